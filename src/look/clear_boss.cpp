// The clear look's plague: each operation's own sprite sheet (tools/artgen),
// whole until its strength falls to two fifths and broken after, lit over the
// field as a lit stamp (its solid part laid, its glow added), flashing white for
// a moment each time a shot or the slash lands.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "../kit/kit_lit.h"
#include "../play/operation.h"
#include "clear_fight.h"
#include "look.h"

namespace {

constexpr int Frames = 8, FlashFrames = 4;

struct PlagueRecord {
    int operation = -1;
    IMAGE picture, mask;
    int side = 0;
    float lastStrength = 0;
    long long drawn = 0, flashAt = -100;
    std::vector<KitLitPixel> square;
};
PlagueRecord Plague;

void Load(int operation) {
    Plague = PlagueRecord{};
    Plague.operation = operation;
    char16_t path[] = u"image\\boss\\0.png", mask[] = u"image\\boss\\0_mask.png";
    path[11] = mask[11] = (char16_t)(u'0' + std::clamp(operation, 1, 4));
    loadimage(&Plague.picture, path, 0, 0, false);
    loadimage(&Plague.mask, mask, 0, 0, false);
    Plague.side = Plague.picture.height / 2;
    if (Plague.picture.width != Plague.side * Frames || Plague.mask.width != Plague.picture.width ||
        Plague.mask.height != Plague.picture.height)
        Plague.side = 0; // a sheet that does not fit is not drawn
}

uint32_t Brighter(uint32_t p, int num, int add) {
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8)
        out |= (uint32_t)std::min(255, (int)((p >> s) & 0xFF) * num / 8 + add) << s;
    return out;
}

// One frame of one row of the sheet as a stamp; flashed, its light whitened.
const KitLitStamp *FrameStamp(int row, int frame, bool flash) {
    const uint64_t kind = (uint64_t)'P' << 56 | (uint64_t)Plague.operation << 8 | (uint64_t)row << 4 | flash;
    if (const KitLitStamp *kept = KitFindLitStamp(kind, (uint64_t)frame)) return kept;
    const int side = Plague.side, reach = side / 2, width = 2 * reach + 1;
    Plague.square.assign((size_t)width * width, KitLitPixel{});
    for (int y = 0; y < side && y < width; ++y)
        for (int x = 0; x < side && x < width; ++x) {
            const size_t at = (size_t)(row * side + y) * Plague.picture.width + (size_t)(frame * side + x);
            const uint32_t p = Plague.picture.pixels[at] & 0xFFFFFF;
            const bool solid = (Plague.mask.pixels[at] & 0xFFFFFF) == 0;
            KitLitPixel &out = Plague.square[(size_t)y * width + x];
            if (solid)
                out = {KitLitPixel::Lay, KitToColorref(flash ? Brighter(p, 6, 80) : p)};
            else if (p)
                out = {KitLitPixel::Add, KitToColorref(flash ? Brighter(p, 12, 0) : p)};
        }
    return KitKeepLitStamp(kind, (uint64_t)frame, reach, Plague.square.data());
}

} // namespace

void DrawClearPlagueAt(int operation, int x, int y, bool broken) {
    if (Plague.operation != operation) Load(operation);
    if (Plague.side > 0) KitPutLitStamp(FrameStamp(broken ? 1 : 0, 0, false), x, y);
}

void DrawClearBoss(Actor &boss) {
    // The sprite's clock runs as DrawAnimatedSprite runs it, with nothing drawn.
    Sprite s = boss.sprite;
    s.image = nullptr;
    DrawAnimatedSprite(s, boss.x, boss.y);
    boss.sprite.tickCountdown = s.tickCountdown;
    boss.sprite.currentFrame = s.currentFrame;

    if (Plague.operation != Game.OperationNumber) Load(Game.OperationNumber);
    ++Plague.drawn;
    // A fall of more than the clock's one a frame is a shot or the slash landing.
    if (Game.Strength < Plague.lastStrength - 1.5f) Plague.flashAt = Plague.drawn;
    Plague.lastStrength = Game.Strength;
    if (Plague.side <= 0) return;
    const float initial = Game.Script ? (float)Game.Script->initialStrength : 21600.0f;
    const float fraction = Game.Strength / initial;
    const int row = fraction <= 0.4f ? 1 : 0;
    // Near its end the plague throbs, lit every sixteenth frame for four.
    const bool failing = fraction <= 0.15f && Plague.drawn % 16 < 4;
    const bool flash = !ReducedFlashes() && (Plague.drawn - Plague.flashAt < FlashFrames || failing);
    const int frame = (int)(Plague.drawn / 5 % Frames);
    KitPutLitStamp(FrameStamp(row, frame, flash), (int)boss.x, (int)boss.y);
}
