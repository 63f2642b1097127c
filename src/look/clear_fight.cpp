// The clear look of the fights. Everything that lasts longer than one frame is
// drawn from Fx, this file's own record, which play never reads.
#include "clear_fight.h"
#include "panels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "../dialogue/key_words.h"
#include "../kit/kit_blend.h"
#include "../kit/kit_lit.h"
#include "../play/geometry.h"
#include "../play/operation.h"
#include "fight_answers.h"
#include "look.h"

namespace {

const double RingTop = 1.570795; // 12 o'clock in the kit's angles

// The ship's own colour: a magenta no script gives a bullet.
const COLORREF ShipInk = RGB(255, 60, 220);
const COLORREF PaleCyan = RGB(190, 255, 255);

// Effects are timed in drawn operation frames; "never" is far in the past.
constexpr long long Never = -1000000;
constexpr int HitFrames = 10, FadeFrames = 6, SlashFrames = 12, ParryFrames = 14;

struct FightFxRecord {
    long long frame = 0;
    long long hitAt = Never, clearedAt = Never, parryAt = Never, slashAt = Never, phaseAt = Never;
    float parryX = 0, parryY = 0;
    float slashX = 0, slashY = 0, slashTop = 0;
    std::vector<Bullet> fading; // the pool as a hit emptied it

    // The dimmed field and what it was made from.
    IMAGE field;
    const IMAGE *fieldFrom = nullptr;
    int fieldOperation = -1, fieldAttempt = -1, fieldPhase = -1;

    MaskedSprite ship; // the player's sheet in the ship's colour
    int shipFromWidth = 0;
    // Per frame of the sheet, its mask ANDed at every offset of the dark outline:
    // one blit in place of eight.
    std::vector<IMAGE> outlines;
};
FightFxRecord Fx;

long long Age(long long at) { return Fx.frame - at; }

// sRGB channel to linear light, by table: a dense frame asks for thousands.
double Linear(int v) {
    static const auto Table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            double c = i / 255.0;
            t[i] = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return Table[v & 0xFF];
}

double Luminance(COLORREF c) {
    return 0.2126 * Linear(c & 0xFF) + 0.7152 * Linear((c >> 8) & 0xFF) + 0.0722 * Linear((c >> 16) & 0xFF);
}

// ---- the field --------------------------------------------------------------------

// Dim the field until its mean is no lighter than this luminance, so a light
// rim or a light colour always stands out three times over.
constexpr double FieldLuminanceCap = 0.05;

COLORREF MeanColour(const IMAGE &img) {
    if (img.pixels.empty()) return 0;
    unsigned long long r = 0, g = 0, b = 0;
    for (uint32_t p : img.pixels) {
        r += (p >> 16) & 0xFF;
        g += (p >> 8) & 0xFF;
        b += p & 0xFF;
    }
    size_t n = img.pixels.size();
    return RGB((int)(r / n), (int)(g / n), (int)(b / n));
}

// The field of the boss's phase: graded a step further toward the plague's own
// colour at each, then dimmed.
void MakeField(int phase) {
    const IMAGE &bg = FightPictures.background;
    Fx.field = bg;
    Fx.fieldFrom = &bg;
    Fx.fieldOperation = Game.OperationNumber;
    Fx.fieldAttempt = Game.AttemptNumber;
    Fx.fieldPhase = phase;
    if (phase > 0) {
        const COLORREF ink = ClearPlague(Game.OperationNumber).ink;
        const double t = std::min(0.6, 0.1 * phase);
        int gain[3];
        for (int k = 0; k < 3; ++k)
            gain[k] = (int)(256 * (1 - t + t * 1.6 * ((ink >> (8 * k)) & 0xFF) / 255));
        for (uint32_t &p : Fx.field.pixels) {
            uint32_t r = std::min(255u, ((p >> 16) & 0xFF) * gain[0] >> 8);
            uint32_t g = std::min(255u, ((p >> 8) & 0xFF) * gain[1] >> 8);
            uint32_t b = std::min(255u, (p & 0xFF) * gain[2] >> 8);
            p = r << 16 | g << 8 | b;
        }
    }
    double l = Luminance(MeanColour(Fx.field));
    if (l > FieldLuminanceCap) {
        // Scaling sRGB by f scales luminance by about f^2.2.
        int f = (int)(256 * std::pow(FieldLuminanceCap / l, 1 / 2.2));
        for (uint32_t &p : Fx.field.pixels) {
            uint32_t r = ((p >> 16) & 0xFF) * f >> 8, g = ((p >> 8) & 0xFF) * f >> 8, b = (p & 0xFF) * f >> 8;
            p = r << 16 | g << 8 | b;
        }
    }
}

// ---- shapes -------------------------------------------------------------------------

void Disc(int x, int y, int r, COLORREF ink) {
    setfillcolor(ink);
    solidcircle(x, y, r);
}

// ---- the ship ---------------------------------------------------------------------------

void MakeShip() {
    const MaskedSprite &from = FightPictures.player;
    Fx.ship.mask = from.mask;
    Fx.ship.picture = from.picture;
    Fx.shipFromWidth = from.picture.width;
    Fx.outlines.clear();
    // Cyan becomes magenta, white stays white, the dark rings turn plum.
    for (uint32_t &p : Fx.ship.picture.pixels) {
        uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        uint32_t nr = std::max({r, g, b}), ng = r, nb = (g + b) * 9 / 20;
        p = nr << 16 | ng << 8 | nb;
    }
}

// The dark outline: the mask's silhouette, two pixels out all round.
constexpr int OutlineReach = 2;
const int OutlineOffsets[][2] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

// Frame f's window of the mask (fw x h from f * fw), ANDed into a picture larger by
// the outline's reach all round at each offset; white where no window reaches.
const IMAGE &ShipOutline(int f, int fw, int h) {
    static const IMAGE None;
    if (f < 0) return None; // a window left of the sheet: nothing
    if (Fx.outlines.size() <= (size_t)f) Fx.outlines.resize((size_t)f + 1);
    IMAGE &out = Fx.outlines[(size_t)f];
    if (out.width == fw + 2 * OutlineReach && out.height == h + 2 * OutlineReach) return out;
    const IMAGE &mask = Fx.ship.mask;
    out.width = fw + 2 * OutlineReach;
    out.height = h + 2 * OutlineReach;
    out.pixels.assign((size_t)out.width * out.height, 0xFFFFFFFFu);
    // As putimage cuts the window to the mask.
    const int sx = f * fw, u0 = std::max(0, -sx), u1 = std::min(fw, mask.width - sx),
              v1 = std::min(h, mask.height);
    for (const auto &o : OutlineOffsets)
        for (int v = 0; v < v1; ++v)
            for (int u = u0; u < u1; ++u)
                out.pixels[(size_t)(v + OutlineReach + o[1]) * out.width + (u + OutlineReach + o[0])] &=
                    mask.pixels[(size_t)v * mask.width + sx + u];
    return out;
}

// The ship's soft light, added: two discs of white, the inner brighter.
const KitLitStamp *ShipGlow() {
    constexpr uint64_t Kind = (uint64_t)'S' << 56;
    if (const KitLitStamp *kept = KitFindLitStamp(Kind, 0)) return kept;
    constexpr int Reach = 34, Side = 2 * Reach + 1;
    std::vector<KitLitPixel> square((size_t)Side * Side);
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            const int d2 = (x - Reach) * (x - Reach) + (y - Reach) * (y - Reach);
            const int add = (d2 <= 34 * 34 ? 36 : 0) + (d2 <= 24 * 24 ? 40 : 0);
            if (add) square[(size_t)y * Side + x] = {KitLitPixel::Add, RGB(add, add, add)};
        }
    return KitKeepLitStamp(Kind, 0, Reach, square.data());
}

bool ShipShown() {
    long long age = Age(Fx.hitAt);
    return age >= HitFrames || (age / 2) % 2 == 0 || ReducedFlashes();
}

// ---- effects ------------------------------------------------------------------------------

// Light along the field's four edges, strongest at the edge and fading smoothly
// inwards, one band a pixel so no step shows; the top edge is the band of gauges'
// foot, which it stays under.
void EdgeGlow(COLORREF ink, int strength) {
    const int depth = 56, top = 66;
    for (int i = 0; i < depth; ++i) {
        double t = 1 - (double)i / depth;
        int a = (int)std::lround(strength * t * t);
        if (a <= 0) continue;
        KitBlendRoundRect(i, top + i, KIT_LOGICAL_W - 1 - i, top + i, 0, ink, a);
        KitBlendRoundRect(i, KIT_LOGICAL_H - 1 - i, KIT_LOGICAL_W - 1 - i, KIT_LOGICAL_H - 1 - i, 0, ink, a);
        KitBlendRoundRect(i, top + i + 1, i, 898 - i, 0, ink, a);
        KitBlendRoundRect(KIT_LOGICAL_W - 1 - i, top + i + 1, KIT_LOGICAL_W - 1 - i, KIT_LOGICAL_H - 2 - i, 0,
                          ink, a);
    }
}

// With fewer flashes, the hit's mark: a thin line round the field in place of the
// glow, deep enough a red that it lightens the darkest field by less than a tenth.
void EdgeOutline() {
    const COLORREF ink = RGB(180, 20, 30);
    const int width = 3, top = 66;
    setfillcolor(ink);
    solidrectangle(0, top, KIT_LOGICAL_W - 1, top + width - 1);
    solidrectangle(0, KIT_LOGICAL_H - width, KIT_LOGICAL_W - 1, KIT_LOGICAL_H - 1);
    solidrectangle(0, top, width - 1, KIT_LOGICAL_H - 1);
    solidrectangle(KIT_LOGICAL_W - width, top, KIT_LOGICAL_W - 1, KIT_LOGICAL_H - 1);
}

void ThickCircle(int x, int y, int r, int width, COLORREF ink) {
    setlinecolor(ink);
    for (int w = 0; w < width; ++w)
        circle(x, y, r + w);
}

void ThickArc(int x, int y, int r, int width, double from, double to, COLORREF ink) {
    setlinecolor(ink);
    KitThickArc(x - r, y - r, x + r, y + r, width, from, to);
}

// The hit point: a white dot in a dark collar, and round it a ring of three
// arcs in the ship's magenta, a colour no bullet has, turning.
void DrawHitbox(const Actor &player) {
    int x = (int)player.x, y = (int)player.y, r = player.hitRadius;
    KitBlendRing(x, y, 0, r + 9, BLACK, 130);
    Disc(x, y, r + 2, BLACK);
    Disc(x, y, r + 1, RGB(255, 200, 245));
    Disc(x, y, std::max(1, r - 1), WHITE);
    const double turn = (double)(Fx.frame % 120) / 120 * 2 * Pi;
    for (int k = 0; k < 3; ++k) {
        double from = turn + k * 2 * Pi / 3;
        ThickArc(x, y, r + 5, 2, from, from + 1.4, ShipInk);
    }
}

// Around the ship, inside the HP and stamina rings: a track, and the charge
// filling it from 12 o'clock; full, it pulses.
void DrawChargeRing(float px, float py) {
    int x = (int)px, y = (int)py;
    const int r = 54, width = 5;
    KitBlendRing(x, y, r - 2, r + width + 1, BLACK, 150);
    int charge = std::clamp(Game.IaiCharge, 0, 60);
    if (charge < 60) {
        if (charge > 0) ThickArc(x, y, r, width, RingTop, RingTop + 2 * Pi * charge / 60, YELLOW);
        return;
    }
    int t = (int)(Fx.frame % 16);
    int swell = t < 8 ? t : 16 - t; // 0 .. 8 and back
    KitBlendRing(x, y, r - 4 - swell / 2, r + width + 3 + swell, YELLOW, 60 + 10 * swell);
    ThickCircle(x, y, r - swell / 4, width + swell / 2, RGB(255, 255, 200));
}

void DrawSlash() {
    long long age = Age(Fx.slashAt);
    if (age >= 8) return;
    int x = (int)Fx.slashX;
    int top = (int)Fx.slashTop;
    if (age < 3 && !ReducedFlashes())
        KitBlendRing(x, (int)Fx.slashY, 0, 80 - 12 * (int)age, WHITE, 190 - 55 * (int)age);
    // The blade: a wide crescent above the ship at the dash's head, thinning as it goes.
    int width = 10 - (int)age;
    KitBlendRing(x, top, 40, 62 + 2 * width, PaleCyan, 70 - 8 * (int)age);
    ThickArc(x, top, 50, width, Pi / 8, Pi - Pi / 8, age < 3 ? WHITE : PaleCyan);
    ThickArc(x, top, 50 + width, 2, Pi / 8, Pi - Pi / 8, ShipInk);
}

void DrawParry() {
    long long age = Age(Fx.parryAt);
    if (age >= ParryFrames) return;
    int x = (int)Fx.parryX, y = (int)Fx.parryY;
    int a = 220 * (ParryFrames - (int)age) / ParryFrames;
    if (age < 3 && !ReducedFlashes()) KitBlendRing(x, y, 0, 40, WHITE, 200 - 60 * (int)age);
    int rad = 26 + 8 * (int)age;
    KitBlendRing(x, y, rad - 5, rad + 2, PaleCyan, a);
    KitBlendRing(x, y, rad + 6, rad + 8, WHITE, a / 2);
}

void DrawFadingPool() {
    long long age = Age(Fx.clearedAt);
    if (age >= FadeFrames) return;
    int a = 200 * (FadeFrames - (int)age) / FadeFrames;
    for (const Bullet &b : Fx.fading)
        if (b.shape != PlayerShot)
            KitBlendRing((int)b.x, (int)b.y, 0, b.size + 1 + (int)age, (COLORREF)b.colour, a);
}

// ---- the victory burst ------------------------------------------------------------------

// Whitens the one-pixel annulus (r - 1, r] around (cx, cy) of an 800 x 900 picture.
void WhitenAnnulus(IMAGE &img, int cx, int cy, int r, int alpha) {
    if (r <= 0) return;
    for (int y = std::max(cy - r, 0); y <= std::min(cy + r, img.height - 1); ++y) {
        long long dy2 = (long long)(y - cy) * (y - cy);
        int outer = (int)std::floor(std::sqrt((double)std::max(0LL, (long long)r * r - dy2)));
        long long in2 = (long long)(r - 1) * (r - 1) - dy2;
        int inner = in2 >= 0 ? (int)std::floor(std::sqrt((double)in2)) + 1 : 0;
        uint32_t *row = img.pixels.data() + (size_t)y * img.width;
        for (int side = -1; side <= 1; side += 2) {
            for (int dx = inner; dx <= outer; ++dx) {
                if (side == 1 && dx == 0) continue; // the centre column once
                int x = cx + side * dx;
                if (x < 0 || x >= img.width) continue;
                uint32_t p = row[x];
                uint32_t rr = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                rr += (255 - rr) * alpha / 255;
                g += (255 - g) * alpha / 255;
                b += (255 - b) * alpha / 255;
                row[x] = rr << 16 | g << 8 | b;
            }
        }
    }
}

struct Spark {
    double angle, speed;
    COLORREF ink;
};

} // namespace

double ContrastRatio(COLORREF a, COLORREF b) {
    double la = Luminance(a), lb = Luminance(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

// ---- what play reports ----------------------------------------------------------------

void FightFxFrame() { Fx.frame += 1; }

void FightFxHit() { Fx.hitAt = Fx.frame; }

void FightFxPoolCleared() {
    Fx.clearedAt = Fx.frame;
    Fx.fading.assign(Game.Bullets, Game.Bullets + Game.BulletLast + 1);
}

void FightFxParry() {
    Fx.parryAt = Fx.frame;
    Fx.parryX = Game.Actors[0].x;
    Fx.parryY = Game.Actors[0].y;
}

void FightFxSlash() {
    Fx.slashAt = Fx.frame;
    Fx.slashX = Game.Actors[0].x;
    Fx.slashY = Fx.slashTop = Game.Actors[0].y;
}

// ---- drawing ---------------------------------------------------------------------------

const IMAGE &ClearFieldBackground() {
    const IMAGE &bg = FightPictures.background;
    const int phase = ClearFightPhase();
    if (Fx.fieldFrom != &bg || Fx.fieldOperation != Game.OperationNumber ||
        Fx.fieldAttempt != Game.AttemptNumber || Fx.fieldPhase != phase || Fx.field.width != bg.width ||
        Fx.field.height != bg.height) {
        // A new phase of the same attempt: the wash marks it.
        if (Fx.fieldPhase >= 0 && phase != Fx.fieldPhase && Fx.fieldOperation == Game.OperationNumber &&
            Fx.fieldAttempt == Game.AttemptNumber)
            Fx.phaseAt = Fx.frame;
        MakeField(phase);
    }
    return Fx.field;
}

int ClearPhaseAge() { return (int)std::min<long long>(Age(Fx.phaseAt), 1 << 20); }

void DrawClearShip(Actor &player) {
    if (Fx.shipFromWidth != FightPictures.player.picture.width || Fx.ship.picture.pixels.empty()) MakeShip();
    // The sprite's clock runs first, with nothing drawn, as DrawAnimatedSprite runs it.
    Sprite s = player.sprite;
    s.image = nullptr;
    DrawAnimatedSprite(s, player.x, player.y);
    player.sprite.tickCountdown = s.tickCountdown;
    player.sprite.currentFrame = s.currentFrame;
    if (Age(Fx.slashAt) <= 5) Fx.slashTop = std::min(Fx.slashTop, player.y);

    const IMAGE &pic = Fx.ship.picture;
    if (!player.sprite.image || pic.width <= 0 || s.frameCount <= 0) return;
    int x = (int)player.x, y = (int)player.y;
    KitPutLitStamp(ShipGlow(), x, y);
    if (!ShipShown()) return;
    int fw = pic.width / s.frameCount, h = pic.height;
    int left = (int)(player.x - (float)(fw / 2)), top = (int)(player.y - (float)(h / 2));
    int sx = (s.currentFrame - 1) * fw;
    putimage(left - OutlineReach, top - OutlineReach, &ShipOutline(s.currentFrame - 1, fw, h), SRCAND);
    DrawMaskedWindow(Fx.ship, left, top, fw, h, sx, 0);
}

void DrawClearSlashTrail() {
    long long age = Age(Fx.slashAt);
    if (age >= SlashFrames) return;
    int x = (int)Fx.slashX, bottom = (int)Fx.slashY, top = (int)Fx.slashTop;
    int a = 150 * (SlashFrames - (int)age) / SlashFrames;
    KitBlendRoundRect(x - 13, top, x + 13, bottom + 13, 13, ShipInk, a / 2);
    // Afterimages every 20 pixels along the dash.
    for (int y = bottom; y > top; y -= 20)
        KitBlendRing(x, y, 0, 17, ShipInk, a * (y - top) / std::max(1, bottom - top));
}

void DrawClearGaugeRings(float px, float py) {
    // The same rings, when the classic look shows them, drawn lighter: a dark track
    // and the value, counter-clockwise from 12 o'clock, so the bullets over them read.
    const int x = (int)px, y = (int)py;
    auto ring = [&](int r, int value, int max, COLORREF ink) {
        KitBlendRing(x, y, r - 1, r + 5, BLACK, 120);
        const double f = 2 * Pi * std::clamp((double)value / std::max(1, max), 0.0, 1.0);
        if (f > 0) ThickArc(x, y, r, 4, RingTop, RingTop + f, ink);
    };
    if (Game.Held.look || Game.Stamina < 0.3 * Game.MaxStamina)
        ring(72, Game.Stamina, Game.MaxStamina, Game.Stamina <= 0 ? RGB(90, 110, 255) : RGB(255, 214, 80));
    if (Game.Held.look || Game.Hp < 0.6 * Game.MaxHp || Game.Hp < Game.RecoverableHp)
        ring(82, Game.Hp, Game.MaxHp, Game.RecoverableHp > Game.Hp ? RGB(240, 50, 70) : RGB(88, 232, 120));
}

void DrawClearEffects() {
    const Actor &player = Game.Actors[0];
    DrawFadingPool();
    DrawSlash();
    DrawParry();
    if (Game.Held.look) DrawChargeRing(player.x, player.y);
}

void DrawClearHitbox(const Actor &player) { DrawHitbox(player); }

void DrawClearHitGlow() {
    long long hit = Age(Fx.hitAt);
    if (hit >= HitFrames) return;
    if (ReducedFlashes())
        EdgeOutline();
    else
        EdgeGlow(RGB(255, 30, 30), 190 * (HitFrames - (int)hit) / HitFrames);
}

void DrawClearHitFlash() {
    if (ReducedFlashes())
        EdgeOutline();
    else
        EdgeGlow(RGB(255, 30, 30), 210);
}

void DrawClearRescueFrame(int radius) {
    const Actor &player = Game.Actors[0];
    int x = (int)player.x, y = (int)player.y;
    // The closing edge, just inside the black (the next frame's rings cover it):
    // red at the edge, white inside it, so its speed reads at a glance.
    if (radius >= 8) {
        ThickCircle(x, y, radius - 3, 4, RGB(255, 60, 60));
        ThickCircle(x, y, radius - 7, 4, WHITE);
    }
    // The rescue's key as the player bound it, on a key-cap clear of the ship:
    // above it, or below when the ship is near the top.
    const std::u16string key = WithBoundKeys(u"空格");
    const int capH = 72, w = ClearKeyCapWidth(capH, key), labelW = 2 * 30 + 12;
    const int total = w + 14 + labelW;
    const int left = std::clamp(x - total / 2, 16, 784 - total);
    const int top = y > 320 ? y - 96 - capH : y + 96;
    KitBlendRoundRect(left - 16, top - 12, left + total + 16, top + capH + 12, 16, BLACK, 200);
    DrawClearKeyCap(left, top, capH, key);
    settextstyle(30, 0, HeiFace);
    setbkmode(TRANSPARENT);
    settextcolor(WHITE);
    outtextxy(left + w + 14, top + (capH - 30) / 2 - 2, u"复苏");
    setbkmode(OPAQUE);
    setlinecolor(BLACK); // the window's rings go on in black
}

void ClearVictoryBurst(float bx, float by) {
    int cx = (int)bx, cy = (int)by;
    IMAGE under;
    KitCopyBackBuffer(&under);
    // Sparks of our own generator: the game's random sequence is play's.
    std::vector<Spark> sparks;
    unsigned seed = 0x9E3779B9u;
    auto next = [&]() {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0;
    };
    const COLORREF inks[] = {WHITE, BrightGold, RGB(255, 170, 230), PaleCyan};
    for (int k = 0; k < 80; ++k)
        sparks.push_back({next() * 2 * Pi, 0.8 + 1.6 * next(), inks[k % 4]});
    const int frames = 900; // the classic disc's one circle a presented frame
    // With fewer flashes: no white burst at the start, the rings' wake paler and no
    // white picture at the end, from which the tally would drop back to the field.
    const bool reduced = ReducedFlashes();
    const int wake = reduced ? 40 : 150;
    for (int f = 0; f < frames; ++f) {
        putimage(0, 0, &under);
        if (f < 30 && !reduced) KitBlendRing(cx, cy, 0, 120 + 8 * f, WHITE, 220 * (30 - f) / 30);
        for (const Spark &s : sparks) {
            double d = s.speed * f;
            if (d > 1000) continue;
            int x = cx + (int)(d * std::cos(s.angle)), y = cy + (int)(d * std::sin(s.angle));
            int x0 = cx + (int)((d - 26) * std::cos(s.angle)), y0 = cy + (int)((d - 26) * std::sin(s.angle));
            setlinecolor(s.ink);
            line(x0, y0, x, y);
            line(x0 + 1, y0, x + 1, y);
            Disc(x, y, 3, s.ink);
        }
        ThickCircle(cx, cy, f, 4, WHITE);
        if (f > 40) ThickCircle(cx, cy, f * 3 / 4, 2, BrightGold);
        if (f > 80) ThickCircle(cx, cy, f / 2, 2, RGB(255, 170, 230));
        // The last stretch whitens the whole picture, as the disc leaves it.
        if (f >= frames - 60 && !reduced)
            KitBlendRoundRect(0, 0, KIT_LOGICAL_W - 1, KIT_LOGICAL_H - 1, 0, WHITE,
                              255 * (f - (frames - 61)) / 60);
        FlushBatchDraw();
        WhitenAnnulus(under, cx, cy, f, wake);
    }
}

void ClearDefeatIris(float fx, float fy) {
    const int x = (int)fx, y = (int)fy;
    // The farthest corner of the picture from the ship, and a little past it.
    const int dx = std::max(x, KIT_LOGICAL_W - 1 - x), dy = std::max(y, KIT_LOGICAL_H - 1 - y);
    const int reach = (int)std::ceil(std::hypot((double)dx, (double)dy)) + 2;
    const int frames = 900; // the classic disc's one circle a presented frame
    int done = 0;
    for (int f = 0; f < frames; ++f) {
        const int r = (int)((long long)reach * (f + 1) / frames);
        if (r > done) KitBlendRing(x, y, done, r, BLACK, 255);
        done = std::max(done, r);
        // Its edge glows a deep red as it closes over the field.
        if (f + 1 < frames) KitBlendRing(x, y, done + 1, done + 4, RGB(150, 10, 30), 200);
        FlushBatchDraw();
    }
}

void DrawClearDefeatCard(int operation, IMAGE *picture) {
    // Night red at the top to black at the foot.
    for (int y = 0; y < KIT_LOGICAL_H; y += 6) {
        const double t = y / (double)KIT_LOGICAL_H;
        setfillcolor(
            RGB((int)(34 * (1 - t) + 4 * t), (int)(5 * (1 - t) + 2 * t), (int)(14 * (1 - t) + 6 * t)));
        solidrectangle(0, y, KIT_LOGICAL_W - 1, y + 5);
    }
    KitBlendRing(400, 250, 0, 260, RGB(120, 10, 40), 40);
    KitBlendRing(400, 250, 0, 170, RGB(160, 20, 50), 40);
    DrawClearPlagueAt(operation, 400, 250, true);
    // The rewind: a ring round the plague turning back, its arrow against the clock.
    ThickArc(400, 250, 150, 3, Pi * 0.62, Pi * 2.38, BrightGold);
    const double head = Pi * 0.62;
    const int hx = 400 + (int)(151 * std::cos(head)), hy = 250 - (int)(151 * std::sin(head));
    const POINT arrow[3] = {{hx - 14, hy - 8}, {hx + 12, hy - 14}, {hx + 2, hy + 12}};
    setfillcolor(BrightGold);
    solidpolygon(arrow, 3);
    setbkmode(TRANSPARENT);
    const char16_t *title = u"手 术 失 败";
    SetTextStyleToFit(64, HandFace, title, 780);
    settextcolor(RGB(236, 64, 84));
    outtextxy(400 - textwidth(title) / 2, 440, title);
    settextstyle(26, 0, HeiFace);
    const char16_t *rewind = u"时光倒转，回到手术之前";
    settextcolor(RGB(236, 214, 160));
    outtextxy(400 - textwidth(rewind) / 2, 530, rewind);
    setbkmode(OPAQUE);
    KitCopyBackBuffer(picture);
}
