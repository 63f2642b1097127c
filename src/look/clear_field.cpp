// The clear look's near layer: motes of each operation's own kind (bubbles,
// cells, wisps of miasma, blood cells) drifting over the field faster than it
// creeps and following the player further, so the two read as depth. At each of
// the boss's phases they turn and quicken, and the field washes toward the
// plague's colour as its new grade comes in.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "../kit/kit_blend.h"
#include "../kit/kit_lit.h"
#include "../play/geometry.h"
#include "../play/operation.h"
#include "clear_fight.h"

namespace {

constexpr int Motes = 36, Sizes = 4, WashFrames = 45;

struct Mote {
    float x, y;
    int size; // 0 .. Sizes - 1
};

struct DepthRecord {
    int operation = -1, attempt = -1;
    Mote motes[Motes];
    long long frame = 0;
    std::vector<KitLitPixel> square;
};
DepthRecord Depth;

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    return x ^ (x >> 16);
}
float Unit(uint32_t i, uint32_t salt) { return (Hash(i * 2654435761u + salt) >> 8) / 16777216.0f; }

// Each operation's mote: its light at (u, v) from its centre, radius r; 0 .. 1.
float MoteLight(int operation, float u, float v, float r) {
    const float d = std::hypot(u, v) / r;
    switch (operation) {
    case 1: // a bubble: a thin bright ring, a faint inside
        return std::max(0.0f, 1 - std::fabs(d - 0.85f) * 7) + (d < 0.85f ? 0.12f : 0);
    case 3: { // a wisp: long and soft, across the drift
        const float e = std::hypot(u / 1.8f, v) / r;
        return std::max(0.0f, 1 - e) * std::max(0.0f, 1 - e) * 0.9f;
    }
    case 4: // a blood cell: a lit rim round a darker dip
        return d > 1 ? 0 : 0.35f + 0.65f * std::pow(d, 3.0f) * (d < 0.9f ? 1 : (1 - d) * 10);
    default: // a cell: a soft round glow
        return std::max(0.0f, 1 - d * d);
    }
}

COLORREF MoteInk(int operation) {
    switch (operation) {
    case 1:
        return RGB(40, 104, 134);
    case 2:
        return RGB(30, 92, 78);
    case 3:
        return RGB(110, 60, 150);
    case 4:
        return RGB(150, 30, 50);
    default:
        return RGB(80, 80, 100);
    }
}

const KitLitStamp *MoteStamp(int operation, int size) {
    const uint64_t kind = (uint64_t)'M' << 56 | (uint64_t)operation << 8 | (uint64_t)size;
    if (const KitLitStamp *kept = KitFindLitStamp(kind, 0)) return kept;
    const float r = 6.0f + 4.5f * size;
    const int reach = (int)(r * 1.8f) + 1, side = 2 * reach + 1;
    const COLORREF ink = MoteInk(operation);
    Depth.square.assign((size_t)side * side, KitLitPixel{});
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            float l = std::clamp(MoteLight(operation, (float)(x - reach), (float)(y - reach), r), 0.0f, 1.0f);
            if (l <= 0.02f) continue;
            auto ch = [&](int shift) { return (COLORREF)std::lround(((ink >> shift) & 0xFF) * l) << shift; };
            Depth.square[(size_t)y * side + x] = {KitLitPixel::Add, ch(0) | ch(8) | ch(16)};
        }
    return KitKeepLitStamp(kind, 0, reach, Depth.square.data());
}

void Scatter() {
    Depth.operation = Game.OperationNumber;
    Depth.attempt = Game.AttemptNumber;
    for (int i = 0; i < Motes; ++i)
        Depth.motes[i] = {Unit(i, 1) * 1000 - 100, Unit(i, 2) * 1100 - 100,
                          (int)(Unit(i, 3) * Sizes) % Sizes};
}

} // namespace

void DrawClearDepth(float px, float py) {
    if (Game.OperationNumber < 1 || Game.OperationNumber > 4)
        return; // a field of no operation's: no motes of its own
    if (Depth.operation != Game.OperationNumber || Depth.attempt != Game.AttemptNumber) Scatter();
    ++Depth.frame;
    const int phase = ClearFightPhase();
    // Down the field, leaning one way and then the other from phase to phase, faster as the fight goes on.
    const double heading = Radians(90 + (phase % 2 ? 16 : -16) * (phase > 0)),
                 speed = 2.0 + 0.3 * std::min(phase, 6);
    const float dx = (float)(std::cos(heading) * speed), dy = (float)(std::sin(heading) * speed);
    // Nearer than the field, the motes follow the player twice as far.
    const int offX = (int)(-px * 0.3f), offY = (int)(-py * 0.3f);
    for (int i = 0; i < Motes; ++i) {
        Mote &m = Depth.motes[i];
        // Larger motes lie nearer and drift faster.
        const float near = 0.7f + 0.2f * m.size;
        m.x += dx * near + 0.4f * (float)std::sin(Depth.frame / 40.0 + i);
        m.y += dy * near;
        if (m.y > 1050) m.y -= 1200, m.x = Unit(i, (uint32_t)Depth.frame) * 1000 - 100;
        if (m.x < -150) m.x += 1100;
        if (m.x > 950) m.x -= 1100;
        KitPutLitStamp(MoteStamp(Game.OperationNumber, m.size), (int)m.x + offX + 120, (int)m.y + offY + 210);
    }
    const int age = ClearPhaseAge();
    if (age < WashFrames) {
        const double t = 1 - (double)age / WashFrames;
        KitShadeRect(0, 0, KIT_LOGICAL_W - 1, KIT_LOGICAL_H - 1, ClearPlague(Game.OperationNumber).ink,
                     (int)(44 * t * t));
    }
}
