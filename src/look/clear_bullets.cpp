// The clear look's bullets and the player's shots, as the genre draws them: a
// near-white core, a saturated rim of the colour's hue family and a soft glow
// added round it as light. Each is worked out once per shape, size, family and
// heading step into a lit stamp and laid from it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "../kit/kit_lit.h"
#include "../play/geometry.h"
#include "../play/operation.h"
#include "clear_fight.h"

namespace {

struct Vec {
    double x, y;
};

// The hue families, each one saturated rim colour; every bullet colour maps to
// one, so a colour keeps its meaning wherever it is fired. No family is magenta:
// that is the player's.
struct Family {
    const char *name;
    COLORREF rim; // RGB()
};
const Family Families[] = {
    {"red", RGB(255, 52, 72)},     {"orange", RGB(255, 138, 34)}, {"yellow", RGB(255, 214, 36)},
    {"green", RGB(64, 236, 84)},   {"cyan", RGB(34, 202, 255)},   {"blue", RGB(76, 128, 255)},
    {"violet", RGB(168, 96, 255)}, {"white", RGB(186, 208, 255)}, {"silver", RGB(172, 176, 198)},
};
enum { Red, Orange, Yellow, Green, Cyan, Blue, Violet, WhiteFamily, Silver };

constexpr int HeadingSteps = 128;
constexpr double GlowWidth = 3.5;

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double Smooth(double e0, double e1, double v) {
    double t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

COLORREF MixInk(COLORREF a, COLORREF b, double t) {
    auto ch = [&](int shift) {
        double x = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
        return (COLORREF)std::clamp((int)std::lround(x), 0, 255) << shift;
    };
    return ch(0) | ch(8) | ch(16);
}

COLORREF Scale(COLORREF c, double k) { return MixInk(0, c, Clamp01(k)); }

// Signed distance from p to a convex polygon (negative inside).
double PolygonDistance(Vec p, const Vec *v, int n) {
    double best = 1e9;
    bool left = false, right = false;
    for (int i = 0; i < n; ++i) {
        Vec a = v[i], b = v[(i + 1) % n];
        double ex = b.x - a.x, ey = b.y - a.y, px = p.x - a.x, py = p.y - a.y;
        double t = Clamp01((px * ex + py * ey) / (ex * ex + ey * ey));
        best = std::min(best, std::hypot(px - t * ex, py - t * ey));
        // p is inside when on the same side of every edge.
        double cross = ex * py - ey * px;
        left = left || cross > 0;
        right = right || cross < 0;
    }
    return left && right ? best : -best;
}

// A shape about its centre, heading along (c, s): its signed distance at p.
struct Shape {
    int shape, size;
    double c, s;
};

double Distance(const Shape &sh, Vec p) {
    const double r = sh.size;
    // Into the shape's own frame: u along the heading, v across it.
    const double u = p.x * sh.c + p.y * sh.s, v = -p.x * sh.s + p.y * sh.c;
    switch (sh.shape) {
    case Ball:
    case Comet:
        return std::hypot(p.x, p.y) - r;
    case Square: {
        double qx = std::fabs(p.x) - r, qy = std::fabs(p.y) - r;
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0);
    }
    case Triangle: {
        // Set back so that its incircle lies on the bullet's centre, where it hits.
        const double s = r + 1, back = 0.618 * s;
        const Vec t[3] = {{-back, s}, {2 * s - back, 0}, {-back, -s}};
        return PolygonDistance({u, v}, t, 3);
    }
    case Dart: {
        // Shorter than the classic kite (2s ahead, 4s behind), so a dense ring of
        // them leaves the field between them to be seen.
        const double s = r + 1;
        const Vec k[4] = {{0, 0.9 * s}, {1.7 * s, 0}, {0, -0.9 * s}, {-2.8 * s, 0}};
        return PolygonDistance({u, v}, k, 4);
    }
    case Fan: {
        // A sector of radius 2r opening forwards 1.5 radians each way, and its hub.
        const double hub = std::hypot(u, v) - r;
        const double a = std::atan2(v, u), d = std::hypot(u, v);
        double sector;
        if (std::fabs(a) <= 1.5) {
            const double edge = d * std::sin(1.5 - std::fabs(a)); // to the nearer side
            sector = d > 2 * r ? d - 2 * r : -std::min(2 * r - d, edge);
        } else {
            // Outside the opening: the distance to the nearer side, a segment from the hub.
            const double ea = a > 0 ? 1.5 : -1.5;
            const double ex = std::cos(ea), ey = std::sin(ea);
            const double t = std::clamp(u * ex + v * ey, 0.0, 2 * r);
            sector = std::hypot(u - t * ex, v - t * ey);
        }
        return std::min(hub, sector);
    }
    default:
        return 1e9;
    }
}

// How far the shape reaches from its centre, glow included.
int Reach(int shape, int size) {
    const int s = size + 1;
    int body = size;
    if (shape == Fan) body = 2 * size;
    if (shape == Square) body = size * 3 / 2 + 1;
    if (shape == Triangle) body = 2 * s;
    if (shape == Dart) body = 3 * s;
    return body + (int)GlowWidth + 2;
}

// The pixel at distance d from the edge, depth u (0 at the rim, 1 at the core).
KitLitPixel Lit(double d, double u, COLORREF rim, double glow) {
    const COLORREF white = RGB(255, 255, 255);
    if (d >= 1) {
        if (d >= GlowWidth) return {};
        double g = 1 - (d - 1) / (GlowWidth - 1);
        return {KitLitPixel::Add, Scale(rim, glow * g * g)};
    }
    if (d > 0) // the edge's own pixel: light in proportion to its cover
        return {KitLitPixel::Add, Scale(rim, std::max(glow, 0.9 * (1 - d)))};
    const COLORREF body = MixInk(rim, white, 0.5), core = MixInk(rim, white, 0.93);
    COLORREF c = u < 0.5 ? MixInk(rim, body, Smooth(0.22, 0.5, u)) : MixInk(body, core, Smooth(0.5, 0.8, u));
    return {KitLitPixel::Lay, c};
}

struct Stamping {
    std::vector<KitLitPixel> square;
    std::vector<double> distance;
};
Stamping Work;

// Draws one bullet's stamp: the body laid, the glow added.
const KitLitStamp *MakeBulletStamp(uint64_t kind, uint64_t detail, const Shape &sh, int family) {
    const int reach = Reach(sh.shape, sh.size), side = 2 * reach + 1;
    Work.square.assign((size_t)side * side, KitLitPixel{});
    Work.distance.assign((size_t)side * side, 0);
    double deepest = 0.5;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            double d = Distance(sh, {(double)(x - reach), (double)(y - reach)});
            Work.distance[(size_t)y * side + x] = d;
            deepest = std::max(deepest, -d);
        }
    const COLORREF rim = Families[family].rim;
    // Small bullets glow a little brighter, so they read as much as the large.
    const double glow = sh.size <= 6 ? 0.55 : 0.45;
    for (size_t i = 0; i < Work.square.size(); ++i) {
        double d = Work.distance[i];
        Work.square[i] = Lit(d, Clamp01(-d / deepest), rim, glow);
    }
    return KitKeepLitStamp(kind, detail, reach, Work.square.data());
}

int HeadingStep(double angle) {
    double turns = angle / 360.0;
    int step = (int)std::lround((turns - std::floor(turns)) * HeadingSteps);
    return step % HeadingSteps;
}

// The family of every colour, kept: a frame asks for it hundreds of times.
int FamilyFromColour(COLORREF c) {
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
    const double sat = hi == 0 ? 0 : (double)(hi - lo) / hi;
    if (hi < 0x30) return Violet; // the dark bullets glow violet
    if (sat < 0.25) return hi >= 0xC0 ? WhiteFamily : Silver;
    double h;
    if (hi == r)
        h = 60.0 * (g - b) / (hi - lo);
    else if (hi == g)
        h = 60.0 * (b - r) / (hi - lo) + 120;
    else
        h = 60.0 * (r - g) / (hi - lo) + 240;
    if (h < 0) h += 360;
    if (h < 15 || h >= 335) return Red;
    if (h < 42) return Orange;
    if (h < 75) return Yellow;
    if (h < 165) return Green;
    if (h < 205) return Cyan;
    if (h < 255) return Blue;
    return Violet;
}

struct FamilySlot {
    COLORREF colour;
    int family = -1;
};

} // namespace

int ClearBulletFamily(COLORREF colour) {
    static FamilySlot kept[1024];
    FamilySlot &slot = kept[(colour ^ (colour >> 7) ^ (colour >> 15)) % 1024];
    if (slot.family < 0 || slot.colour != colour) slot = {colour, FamilyFromColour(colour)};
    return slot.family;
}

COLORREF ClearFamilyRim(int family) {
    return Families[std::clamp(family, 0, (int)std::size(Families) - 1)].rim;
}

const char *ClearFamilyName(int family) {
    return Families[std::clamp(family, 0, (int)std::size(Families) - 1)].name;
}

void DrawClearBullet(const Bullet &b) {
    if (b.shape < Ball || b.shape > Dart || b.size < 0) return;
    const int family = ClearBulletFamily((COLORREF)b.colour);
    const bool turns = b.shape == Triangle || b.shape == Dart || b.shape == Fan;
    const int step = turns ? HeadingStep(b.angle) : 0;
    const int shape = b.shape == Comet ? Ball : b.shape; // the comet is a ball with a tail
    if (Reach(shape, b.size) > 127) return;
    const uint64_t kind = (uint64_t)shape | (uint64_t)(uint32_t)b.size << 8 | (uint64_t)family << 40;
    const KitLitStamp *stamp = KitFindLitStamp(kind, (uint64_t)step);
    if (!stamp) {
        const double a = 2 * M_PI * step / HeadingSteps;
        stamp = MakeBulletStamp(kind, (uint64_t)step, Shape{shape, b.size, std::cos(a), std::sin(a)}, family);
    }
    if (b.shape == Comet) {
        // The tail as the classic look draws it, in the rim's colour, under the head.
        const double a = Radians(b.angle);
        setlinecolor(Families[family].rim);
        moveto((int)b.x, (int)b.y);
        linerel((int)(-10 * b.speed * std::cos(a)), (int)(-10 * b.speed * std::sin(a)));
    }
    KitPutLitStamp(stamp, (int)b.x, (int)b.y);
}

void DrawClearShot(const Bullet &b) {
    // Light only: the shots lie under everything else of the field and let it show through.
    const bool aimed = b.size == 20;
    const int step = aimed ? HeadingStep(b.angle) : 0;
    const uint64_t kind = (uint64_t)(aimed ? 1 : 2) | (uint64_t)1 << 48;
    const KitLitStamp *stamp = KitFindLitStamp(kind, (uint64_t)step);
    if (!stamp) {
        const double a = 2 * M_PI * step / HeadingSteps, c = aimed ? std::cos(a) : 0,
                     s = aimed ? std::sin(a) : -1;
        // A needle along the flight: half its length and half its width.
        const double half = aimed ? 30 : 16, width = aimed ? 3.8 : 3.4;
        const int reach = (int)half + 6, side = 2 * reach + 1;
        Work.square.assign((size_t)side * side, KitLitPixel{});
        const COLORREF ink = RGB(255, 120, 232), core = RGB(255, 236, 252);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const double px = x - reach, py = y - reach;
                const double u = px * c + py * s, v = -px * s + py * c;
                // Narrowing to the tail, which lies behind the centre.
                const double along = std::clamp(u, -half, half * 0.6);
                const double taper = 1 - 0.7 * Clamp01((half * 0.6 - u) / (1.6 * half));
                const double d = std::hypot(u - along, v) - width * taper;
                if (d >= 4) continue;
                const double fade = 0.5 + 0.5 * Clamp01((u + half) / (1.6 * half));
                COLORREF lit = d <= 0 ? Scale(MixInk(ink, core, Clamp01(-d / width)), 0.72 * fade)
                                      : Scale(ink, 0.3 * fade * (1 - d / 4) * (1 - d / 4));
                Work.square[(size_t)y * side + x] = {KitLitPixel::Add, lit};
            }
        stamp = KitKeepLitStamp(kind, (uint64_t)step, reach, Work.square.data());
    }
    KitPutLitStamp(stamp, (int)b.x, (int)b.y);
}
