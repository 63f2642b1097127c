// Kit primitives and blits against brute-force pixel references, clipping with
// wild coordinates, and the mouse queue.
#include "kit/host.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr int W = KIT_LOGICAL_W;
constexpr int H = KIT_LOGICAL_H;
constexpr double kPi = 3.14159265358979323846;
constexpr COLORREF kInk = RGB(255, 0, 0); // 0xFF0000 in the buffer
constexpr COLORREF kFill = RGB(0, 0, 255);

uint32_t Px(int x, int y) { return KitBackBuffer()[(size_t)y * W + x]; }
bool Lit(int x, int y, COLORREF c = kInk) { return Px(x, y) == KitToPixel(c); }

void Fresh() {
    KitSelectBackend(KitBackend::Headless);
    initgraph(W, H);
    setbkcolor(0);
    cleardevice();
    setlinecolor(kInk);
    setfillcolor(kFill);
}

// Pixels left over in the last page of the buffer's allocation: a stray write
// past the end lands here first.
uint32_t *Tail() { return const_cast<uint32_t *>(KitBackBuffer()) + (size_t)W * H; }
constexpr int kTailPixels = 800;

// Every buffer pixel against a predicate; reports the first few mismatches.
void ExpectBuffer(const std::function<bool(int, int)> &expectLit, COLORREF c, const char *what) {
    int bad = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (Lit(x, y, c) != expectLit(x, y) && ++bad <= 5)
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is "
                              << (Lit(x, y, c) ? "lit" : "unlit");
    EXPECT_EQ(bad, 0) << what;
}

// Rounded centre distance equals r: r - 0.5 <= d < r + 0.5.
bool OnCircle(double dx, double dy, double r) {
    double d = std::sqrt(dx * dx + dy * dy);
    return d >= r - 0.5 && d < r + 0.5;
}

// Screen angle of (dx, dy) (y down) within the counter-clockwise sweep st..en;
// *edge when it lies on a boundary ray, where rounding may go either way.
bool InSweepRef(double dx, double dy, double st, double en, bool *edge) {
    *edge = false;
    if (dx == 0 && dy == 0) return true;
    double span = std::fmod(en - st, 2 * kPi);
    if (span < 0) span += 2 * kPi;
    if (span < 1e-9 || span > 2 * kPi - 1e-9) return true;
    double phi = std::fmod(std::atan2(-dy, dx) - st, 2 * kPi);
    if (phi < 0) phi += 2 * kPi;
    if (phi < 1e-6 || std::fabs(phi - span) < 1e-6 || phi > 2 * kPi - 1e-6) *edge = true;
    return phi <= span;
}

TEST(KitRaster, CirclesMatchTheRoundedDistanceRule) {
    struct Case {
        int cx, cy, r;
    } cases[] = {{400, 450, 0},
                 {400, 450, 1},
                 {400, 450, 2},
                 {401, 300, 37},
                 {0, 0, 50},
                 {799, 899, 20},
                 {-30, 450, 45},
                 {400, 1200, 500},
                 // either side of the largest circle whose rows the kit keeps
                 {400, 450, 255},
                 {10, 880, 256}};
    for (const Case &c : cases) {
        Fresh();
        circle(c.cx, c.cy, c.r);
        ExpectBuffer([&](int x, int y) { return OnCircle(x - c.cx, y - c.cy, c.r); }, kInk, "circle");
        Fresh();
        solidcircle(c.cx, c.cy, c.r);
        ExpectBuffer([&](int x, int y) { return std::hypot(x - c.cx, y - c.cy) < c.r + 0.5; }, kFill,
                     "solidcircle");
    }
}

TEST(KitRaster, ConsecutiveRadiiLeaveNoHole) {
    // The swelling disc: every radius in turn covers exactly the solid disc.
    Fresh();
    for (int r = 0; r <= 450; ++r)
        circle(400, 450, r);
    ExpectBuffer([](int x, int y) { return std::hypot(x - 400, y - 450) < 450.5; }, kInk, "circles 0..450");

    // The ten-pixel gauge ring, also around a centre between pixels (odd box).
    for (int odd = 0; odd <= 1; ++odd) {
        Fresh();
        for (int i = 0; i < 10; ++i)
            arc(330 - i, 380 - i, 470 + odd + i, 520 + odd + i, 0.3, 0.3);
        double c = odd ? 0.5 : 0.0;
        ExpectBuffer(
            [&](int x, int y) {
                double d = std::hypot(x - 400 - c, y - 450 - c);
                return d >= 69.5 + c && d < 79.5 + c; // radii 70 + c .. 79 + c
            },
            kInk, "ring of ten arcs");
    }
}

TEST(KitRaster, ArcAndPieSweepCounterClockwiseOnScreen) {
    const double st[][2] = {
        {0, kPi / 2},         {1.5 * kPi, 0.5 * kPi},         {kPi / 2, 0},     {-kPi / 2, 0},
        {5 * kPi, 5.5 * kPi}, {1.570795, 1.570795 + 6.28318}, {1.570795, -2.5}, {-1.7, 1.5}};
    for (const auto &a : st) {
        Fresh();
        solidpie(300, 350, 500, 550, a[0], a[1]);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                bool edge = false;
                bool want =
                    std::hypot(x - 400, y - 450) < 100.5 && InSweepRef(x - 400, y - 450, a[0], a[1], &edge);
                if (!edge) {
                    ASSERT_EQ(Lit(x, y, kFill), want)
                        << "pie " << a[0] << ".." << a[1] << " at " << x << "," << y;
                }
            }
        Fresh();
        arc(300, 350, 500, 550, a[0], a[1]);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                bool edge = false;
                bool want =
                    OnCircle(x - 400, y - 450, 100) && InSweepRef(x - 400, y - 450, a[0], a[1], &edge);
                if (!edge) {
                    ASSERT_EQ(Lit(x, y), want) << "arc " << a[0] << ".." << a[1] << " at " << x << "," << y;
                }
            }
    }
}

TEST(KitRaster, PieQuartersAsSeenOnScreen) {
    struct Case {
        double st, en;
        bool upperRight, upperLeft, lowerLeft, lowerRight;
    } cases[] = {
        {0, kPi / 2, true, false, false, false},          {1.5 * kPi, 0.5 * kPi, true, false, false, true},
        {0.5 * kPi, 1.5 * kPi, false, true, true, false}, {kPi / 2, 0, false, true, true, true},
        {-kPi / 2, 0, false, false, false, true},
    };
    for (const Case &c : cases) {
        Fresh();
        solidpie(300, 350, 500, 550, c.st, c.en);
        EXPECT_EQ(Lit(430, 420, kFill), c.upperRight) << c.st << ".." << c.en;
        EXPECT_EQ(Lit(370, 420, kFill), c.upperLeft) << c.st << ".." << c.en;
        EXPECT_EQ(Lit(370, 480, kFill), c.lowerLeft) << c.st << ".." << c.en;
        EXPECT_EQ(Lit(430, 480, kFill), c.lowerRight) << c.st << ".." << c.en;
    }
}

TEST(KitRaster, EqualAnglesDrawTheWholeShape) {
    for (double a : {0.0, 1.570795, -4.0, 1.0 + 2 * kPi}) {
        double en = a == 1.0 + 2 * kPi ? 1.0 : a;
        Fresh();
        arc(340, 390, 460, 510, a, en);
        ExpectBuffer([](int x, int y) { return OnCircle(x - 400, y - 450, 60); }, kInk, "full arc");
        Fresh();
        solidpie(340, 390, 460, 510, a, en);
        ExpectBuffer([](int x, int y) { return std::hypot(x - 400, y - 450) < 60.5; }, kFill, "full pie");
    }
}

TEST(KitRaster, EllipseArcFollowsTheBox) {
    // A wide ellipse: its extreme pixels sit on the box edges, none outside.
    Fresh();
    arc(100, 200, 300, 260, 0, 0);
    EXPECT_TRUE(Lit(100, 230));
    EXPECT_TRUE(Lit(300, 230));
    EXPECT_TRUE(Lit(200, 200));
    EXPECT_TRUE(Lit(200, 260));
    EXPECT_FALSE(Lit(200, 230));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (x < 100 || x > 300 || y < 200 || y > 260) {
                ASSERT_FALSE(Lit(x, y)) << x << "," << y;
            }
}

TEST(KitRaster, LinesStepOnePixelPerMajorStepNearTheIdealLine) {
    struct Case {
        int x1, y1, x2, y2;
    } cases[] = {{10, 10, 60, 30}, {60, 30, 10, 10},    {10, 10, 30, 60}, {30, 60, 10, 10},
                 {10, 60, 60, 40}, {10, 60, 30, 10},    {5, 5, 5, 5},     {0, 100, 799, 100},
                 {7, 0, 7, 899},   {100, 100, 140, 140}};
    for (const Case &c : cases) {
        Fresh();
        line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_TRUE(Lit(c.x1, c.y1));
        EXPECT_TRUE(Lit(c.x2, c.y2));
        int dx = c.x2 - c.x1, dy = c.y2 - c.y1;
        bool xMajor = std::abs(dx) >= std::abs(dy);
        int count = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (!Lit(x, y)) continue;
                ++count;
                double t = xMajor ? (dx ? (double)(x - c.x1) / dx : 0) : (double)(y - c.y1) / dy;
                double off = xMajor ? y - (c.y1 + t * dy) : x - (c.x1 + t * dx);
                EXPECT_GE(t, 0);
                EXPECT_LE(t, 1);
                EXPECT_LE(std::fabs(off), 0.5) << "pixel " << x << "," << y;
            }
        EXPECT_EQ(count, std::max(std::abs(dx), std::abs(dy)) + 1);
    }
}

TEST(KitRaster, FarEndpointsClipExactly) {
    Fresh();
    line(-1000000000, -1000000000, 1000000000, 1000000000);
    for (int i = 0; i < W; ++i)
        ASSERT_TRUE(Lit(i, i));
    Fresh();
    line(5, INT_MIN, 5, INT_MAX);
    for (int y = 0; y < H; ++y)
        ASSERT_TRUE(Lit(5, y));
    // Half of the rise comes before x = 0, so the whole visible stretch is on row 1.
    Fresh();
    line(-1000000, 0, 1000000, 1);
    for (int x = 0; x < W; ++x) {
        ASSERT_FALSE(Lit(x, 0));
        ASSERT_TRUE(Lit(x, 1));
    }
}

TEST(KitRaster, PenMovesWithLinerel) {
    Fresh();
    moveto(10, 10);
    linerel(5, 0);
    linerel(0, 5);
    for (int x = 10; x <= 15; ++x)
        EXPECT_TRUE(Lit(x, 10));
    for (int y = 10; y <= 15; ++y)
        EXPECT_TRUE(Lit(15, y));
    EXPECT_FALSE(Lit(10, 11));
    moveto(INT_MAX - 1, 0);
    linerel(INT_MAX, INT_MAX); // no overflow, nothing visible
    linerel(-5, 3);
}

TEST(KitRaster, RectanglesAreInclusiveAndSwapReversedCorners) {
    Fresh();
    solidrectangle(30, 40, 20, 10); // reversed
    ExpectBuffer([](int x, int y) { return x >= 20 && x <= 30 && y >= 10 && y <= 40; }, kFill,
                 "solidrectangle");
    Fresh();
    fillrectangle(100, 100, 110, 105);
    for (int y = 100; y <= 105; ++y)
        for (int x = 100; x <= 110; ++x) {
            bool border = x == 100 || x == 110 || y == 100 || y == 105;
            EXPECT_TRUE(Lit(x, y, border ? kInk : kFill)) << x << "," << y;
        }
    EXPECT_EQ(Px(99, 100), 0u);
    EXPECT_EQ(Px(111, 105), 0u);
}

TEST(KitRaster, RoundRectCutsItsCorners) {
    Fresh();
    solidroundrect(100, 100, 200, 150, 20, 20);
    EXPECT_FALSE(Lit(100, 100, kFill));
    EXPECT_FALSE(Lit(200, 150, kFill));
    EXPECT_FALSE(Lit(102, 148, kFill));
    EXPECT_TRUE(Lit(110, 100, kFill)); // where the top edge starts
    EXPECT_TRUE(Lit(100, 110, kFill));
    EXPECT_TRUE(Lit(190, 150, kFill));
    EXPECT_TRUE(Lit(150, 125, kFill));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (x < 100 || x > 200 || y < 100 || y > 150) {
                ASSERT_FALSE(Lit(x, y, kFill));
            }
    // Corner sizes of zero, or a box thinner than the corners, still fill.
    Fresh();
    solidroundrect(60, 12, 60, 18, 5, 5);
    for (int y = 12; y <= 18; ++y)
        EXPECT_TRUE(Lit(60, y, kFill));
    Fresh();
    solidroundrect(10, 10, 20, 20, 0, 0);
    ExpectBuffer([](int x, int y) { return x >= 10 && x <= 20 && y >= 10 && y <= 20; }, kFill,
                 "square corners");
}

TEST(KitRaster, PolygonsFillPixelCentres) {
    Fresh();
    POINT square[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    solidpolygon(square, 4);
    ExpectBuffer([](int x, int y) { return x >= 10 && x < 20 && y >= 10 && y < 20; }, kFill, "square");

    // A bow tie: both lobes, nothing between them.
    Fresh();
    POINT bow[] = {{100, 100}, {200, 200}, {200, 100}, {100, 200}};
    solidpolygon(bow, 4);
    EXPECT_TRUE(Lit(110, 150, kFill));
    EXPECT_TRUE(Lit(190, 150, kFill));
    EXPECT_FALSE(Lit(150, 110, kFill));
    EXPECT_FALSE(Lit(150, 190, kFill));

    Fresh();
    solidpolygon(square, 2);
    solidpolygon(nullptr, 4);
    ExpectBuffer([](int, int) { return true; }, 0, "degenerate polygons");
}

TEST(KitRaster, WildCoordinatesNeverWriteOutside) {
    std::vector<std::pair<const char *, std::function<void()>>> calls = {
        {"solidrectangle", [] { solidrectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX); }},
        {"fillrectangle", [] { fillrectangle(INT_MAX, INT_MAX, INT_MIN, INT_MIN); }},
        {"solidroundrect", [] { solidroundrect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MAX); }},
        {"circle", [] { circle(400, 450, INT_MAX); }},
        {"circle far", [] { circle(INT_MIN, INT_MAX, INT_MAX); }},
        {"solidcircle", [] { solidcircle(-2000000000, 450, 2000000400); }},
        {"fillcircle", [] { fillcircle(INT_MAX, INT_MIN, 1000); }},
        {"arc", [] { arc(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0.5, 4.0); }},
        {"arc nan", [] { arc(0, 0, 800, 900, NAN, INFINITY); }},
        {"solidpie", [] { solidpie(INT_MIN, -5, INT_MAX, 905, -1.0, 1.0); }},
        {"line", [] { line(INT_MIN, INT_MAX, INT_MAX, INT_MIN); }},
        {"polygon",
         [] {
             POINT p[] = {{INT_MIN, INT_MIN}, {INT_MAX, 0}, {0, INT_MAX}};
             solidpolygon(p, 3);
         }},
        {"negative radii",
         [] {
             circle(400, 450, -1);
             solidcircle(400, 450, -5);
             fillcircle(400, 450, INT_MIN);
         }},
    };
    for (auto &[name, call] : calls) {
        Fresh();
        for (int i = 0; i < kTailPixels; ++i)
            Tail()[i] = 0xDEADBEEF;
        call();
        for (int i = 0; i < kTailPixels; ++i)
            ASSERT_EQ(Tail()[i], 0xDEADBEEFu) << name;
    }
    // The big ones reach every border pixel.
    Fresh();
    solidrectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    for (int x = 0; x < W; ++x)
        ASSERT_TRUE(Lit(x, 0, kFill) && Lit(x, H - 1, kFill));
    for (int y = 0; y < H; ++y)
        ASSERT_TRUE(Lit(0, y, kFill) && Lit(W - 1, y, kFill));
    Fresh();
    solidcircle(400, 450, 2000000000);
    EXPECT_TRUE(Lit(0, 0, kFill) && Lit(W - 1, H - 1, kFill));
    Fresh();
    circle(0, 0, 899); // the swelling disc's last radius, from a corner
    EXPECT_TRUE(Lit(0, 899));
    EXPECT_FALSE(Lit(0, 0));
    EXPECT_FALSE(Lit(799, 0));
}

// ---- ellipses, sweeps and polygons against their rules, whatever the path ------

struct Box {
    int l, t, r, b;
};

// Boxes of odd and even sizes, thin and tiny ones, ones cut by the buffer's
// edges (rows whose mirror about the centre is off the buffer), and a circle
// either side of the size where products outgrow what doubles hold exactly.
const Box kBoxes[] = {
    {100, 200, 301, 261},     {100, 200, 300, 260},  {350, 400, 351, 520},
    {380, 440, 420, 460},     {10, 10, 11, 11},      {5, 5, 5, 40},
    {-50, -80, 200, 120},     {600, 700, 900, 1000}, {-3599, 440, 4400, 8439},
    {-3600, 440, 4400, 8440},
};

// Pixel (x, y) strictly inside the box's ellipse with its doubled radii grown
// by `grow`: u^2 / Rx^2 + v^2 / Ry^2 < 1 on doubled offsets, in exact integers.
bool InBoxEllipse(const Box &b, int grow, int x, int y) {
    int64_t cx2 = (int64_t)b.l + b.r, cy2 = (int64_t)b.t + b.b;
    int64_t rx = (int64_t)b.r - b.l + grow, ry = (int64_t)b.b - b.t + grow;
    if (rx <= 0 || ry <= 0) return false;
    __int128 u = 2 * (int64_t)x - cx2, v = 2 * (int64_t)y - cy2;
    return u * u * ry * ry + v * v * rx * rx < (__int128)rx * rx * ry * ry;
}

TEST(KitRaster, EllipsesGrowAndShrinkByHalfAPixel) {
    for (const Box &b : kBoxes) {
        Fresh();
        solidpie(b.l, b.t, b.r, b.b, 1.0, 1.0);
        ExpectBuffer([&](int x, int y) { return InBoxEllipse(b, 1, x, y); }, kFill, "whole pie");
        Fresh();
        arc(b.l, b.t, b.r, b.b, 2.0, 2.0);
        ExpectBuffer([&](int x, int y) { return InBoxEllipse(b, 1, x, y) && !InBoxEllipse(b, -1, x, y); },
                     kInk, "whole arc");
    }
}

TEST(KitRaster, SweepsOnEllipsesMatchTheReference) {
    // Narrow and wide, rays upright, slanted and flat (a flat ray gets no
    // shortcut), and the gauges' start at 12 o'clock.
    const double sweeps[][2] = {{1.570795, 1.570795 + 2.5},
                                {1.570795, 1.570795 + 5.9},
                                {0.3, 2.0},
                                {-2.9, 1.2},
                                {0, 2.2},
                                {kPi + 1e-7, 0.4},
                                {4.0, 4.0 - 0.01},
                                {-1.5 - 2.1, 1.5 - 2.1},
                                {1.5 * kPi, 0.5 * kPi}};
    const Box boxes[] = {
        {100, 200, 301, 261}, {-50, -80, 200, 120}, {250, 300, 551, 601}, {390, 440, 410, 460}};
    for (const Box &b : boxes)
        for (const auto &s : sweeps) {
            double cx = (b.l + b.r) / 2.0, cy = (b.t + b.b) / 2.0;
            for (int outline = 0; outline <= 1; ++outline) {
                Fresh();
                if (outline)
                    arc(b.l, b.t, b.r, b.b, s[0], s[1]);
                else
                    solidpie(b.l, b.t, b.r, b.b, s[0], s[1]);
                int bad = 0;
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) {
                        bool shape = InBoxEllipse(b, 1, x, y) && !(outline && InBoxEllipse(b, -1, x, y));
                        bool edge = false;
                        bool want = shape && InSweepRef(x - cx, y - cy, s[0], s[1], &edge);
                        if (!edge && Lit(x, y, outline ? kInk : kFill) != want && ++bad <= 3)
                            ADD_FAILURE() << (outline ? "arc " : "pie ") << s[0] << ".." << s[1] << " in box "
                                          << b.l << "," << b.t << " at " << x << "," << y;
                    }
                EXPECT_EQ(bad, 0);
            }
        }
}

// Even-odd at pixel centres with half-open edges: a pixel is filled when an
// odd number of the row's crossings, worked out as the doubles give them, lie
// at or left of it.
bool InPolygon(const std::vector<POINT> &p, int x, int y) {
    int crossings = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const POINT &a = p[i], &b = p[(i + 1) % p.size()];
        if (a.y == b.y || y < std::min(a.y, b.y) || y >= std::max(a.y, b.y)) continue;
        double f = (double)(y - a.y) / (double)((int64_t)b.y - a.y);
        if (a.x + f * ((double)b.x - a.x) <= x) ++crossings;
    }
    return crossings % 2 == 1;
}

// A thick arc in one pass is the very pixels of its arcs one by one, for rings and
// ellipses, odd and even boxes, boxes off the buffer, zero sizes, and sweeps that
// are full, wide, narrow, or end on the horizontal.
TEST(KitRaster, ThickArcIsItsArcsOneByOne) {
    struct Box {
        int l, t, r, b;
    };
    const Box boxes[] = {{250, 300, 550, 600}, {331, 631, 470, 770}, {100, 100, 161, 140},
                         {-40, 820, 120, 980}, {400, 450, 400, 450}, {390, 440, 391, 441},
                         {700, -60, 900, 90},  {420, 420, 380, 380}};
    const double sweeps[][2] = {{0, 0},
                                {kPi / 2, kPi / 2 + 2 * kPi * 0.3},
                                {kPi / 2, kPi / 2 + 2 * kPi * 0.97},
                                {225 * kPi / 180, 270 * kPi / 180},
                                {0, kPi},
                                {kPi, 2 * kPi},
                                {1.5 * kPi, 1.5 * kPi + 1e-3}};
    std::vector<uint32_t> want;
    for (const Box &box : boxes)
        for (const auto &sweep : sweeps)
            for (int thickness : {1, 2, 10, 30}) {
                SCOPED_TRACE(testing::Message()
                             << "box " << box.l << "," << box.t << "," << box.r << "," << box.b << " sweep "
                             << sweep[0] << ".." << sweep[1] << " thickness " << thickness);
                Fresh();
                for (int i = 0; i < thickness; ++i)
                    arc(box.l - i, box.t - i, box.r + i, box.b + i, sweep[0], sweep[1]);
                want.assign(KitBackBuffer(), KitBackBuffer() + (size_t)W * H);
                Fresh();
                KitThickArc(box.l, box.t, box.r, box.b, thickness, sweep[0], sweep[1]);
                int differ = 0;
                for (size_t k = 0; k < want.size(); ++k)
                    differ += KitBackBuffer()[k] != want[k];
                ASSERT_EQ(differ, 0);
            }
}

// A small pie drawn again with the same sweep and size (a fan from frame to
// frame) is drawn from runs kept from before: the very pixels of drawing it
// anew, wherever it lands, in its own fill colour, for boxes of both parities,
// at and past the kept size, and sweeps narrow, wide, whole and flat. The
// reference touches the buffer's left edge, where no pie is kept.
TEST(KitRaster, KeptPiesAreTheirPiesDrawnAnew) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{0, 0},   {1, 1},   {16, 16}, {16, 24},   {17, 16},  {16, 23},
                          {40, 40}, {41, 41}, {65, 64}, {128, 128}, {131, 130}};
    const double sweeps[][2] = {{-0.7 - 1.5, 1.5 - 0.7}, {0.3, 0.3 + 5.1}, {2.0, 2.0}, {0, kPi}, {-1.5, 1.5}};
    const int at[][2] = {{300, 400}, {123, 517}, {700, 31}};
    const COLORREF inks[] = {RGB(10, 20, 30), RGB(200, 0, 100), RGB(255, 255, 255)};
    std::vector<uint32_t> want;
    for (const Size &size : sizes)
        for (const auto &sweep : sweeps) {
            SCOPED_TRACE(testing::Message()
                         << size.w << "x" << size.h << " sweep " << sweep[0] << ".." << sweep[1]);
            Fresh();
            solidpie(0, 300, size.w, 300 + size.h, sweep[0], sweep[1]);
            want.assign(KitBackBuffer(), KitBackBuffer() + (size_t)W * H);
            for (int k = 0; k < 3; ++k) {
                Fresh();
                setfillcolor(inks[k]);
                const int x = at[k][0], y = at[k][1];
                solidpie(x, y, x + size.w, y + size.h, sweep[0], sweep[1]);
                int differ = 0;
                for (int py = 0; py < H; ++py)
                    for (int px = 0; px < W; ++px) {
                        int rx = px - x, ry = py - y + 300;
                        bool lit = rx >= 0 && ry >= 0 && ry < H && want[(size_t)ry * W + rx] != 0;
                        differ += Px(px, py) != (lit ? KitToPixel(inks[k]) : 0u);
                    }
                ASSERT_EQ(differ, 0) << "drawn at " << x << "," << y;
            }
        }
}

TEST(KitRaster, PolygonsFollowTheEvenOddRuleAtPixelCentres) {
    std::vector<std::vector<POINT>> polygons = {
        {{100, 100}, {160, 130}, {130, 190}},                         // slanted triangle
        {{200, 100}, {260, 160}, {200, 220}, {140, 160}},             // diamond: crossings on whole pixels
        {{300, 100}, {300, 180}, {340, 140}},                         // upright edge
        {{400, 100}, {440, 100}, {470, 160}, {380, 170}},             // flat top edge
        {{500, 100}, {580, 120}, {520, 140}, {580, 160}, {500, 180}}, // concave arrow
        {{650, 100}, {680, 190}, {605, 135}, {695, 135}, {620, 190}}, // pentagram: even-odd leaves the middle
        {{-40, 300}, {90, 320}, {30, 420}, {-90, 390}},               // across the left edge
        {{750, 860}, {830, 880}, {790, 950}},                         // across the bottom right corner
        {{-3000000, 500}, {3000000, 520}, {401, 700}},                // corners far beyond the buffer
        {{101, 600}, {101, 600}, {140, 650}, {140, 650}, {101, 700}}, // repeated corners
    };
    // The game's kites and triangles at a spread of headings.
    for (int angle = 0; angle < 360; angle += 29) {
        double a = angle * kPi / 180, l = (angle - 90) * kPi / 180, r = (angle + 90) * kPi / 180;
        float x = 200 + angle, y = 760;
        int s = 20;
        polygons.push_back({{(int)(x + s * std::cos(l)), (int)(y + s * std::sin(l))},
                            {(int)(x + 2 * s * std::cos(a)), (int)(y + 2 * s * std::sin(a))},
                            {(int)(x + s * std::cos(r)), (int)(y + s * std::sin(r))},
                            {(int)(x - 4 * s * std::cos(a)), (int)(y - 4 * s * std::sin(a))}});
        polygons.push_back({{(int)(x + 7 * std::cos(l)), (int)(y - 90 + 7 * std::sin(l))},
                            {(int)(x + 14 * std::cos(a)), (int)(y - 90 + 14 * std::sin(a))},
                            {(int)(x + 7 * std::cos(r)), (int)(y - 90 + 7 * std::sin(r))}});
    }
    Fresh();
    for (const auto &p : polygons) {
        // Each polygon in a colour of its own, so overlaps show which drew a pixel.
        setfillcolor(RGB(0, 0, 1 + (&p - polygons.data())));
        solidpolygon(p.data(), (int)p.size());
    }
    int bad = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint32_t want = 0;
            for (const auto &p : polygons)
                if (InPolygon(p, x, y)) want = KitToPixel(RGB(0, 0, 1 + (&p - polygons.data())));
            if (Px(x, y) != want && ++bad <= 5) ADD_FAILURE() << "polygon pixel " << x << "," << y;
        }
    EXPECT_EQ(bad, 0);
}

// A small polygon drawn again with the same corners about its first one (a
// bullet's, from frame to frame) is laid from runs kept from before: the very
// pixels of the even-odd rule wherever it lands, partly off the buffer too, for
// the game's darts and triangles at fractional places and many headings, a bow
// tie, a concave and a flat corner; and an edge whose doubles round by the
// column (its crossing on row 14 is pushed past a whole pixel at x 10 but not at
// x 300) is drawn anew each time, first where it rounds back.
TEST(KitRaster, KeptPolygonsAreTheirPolygonsDrawnAnew) {
    std::vector<std::vector<POINT>> shapes = {
        {{0, 0}, {75, 25}, {0, 25}},           // the edge that rounds by the column
        {{0, 0}, {40, 40}, {40, 0}, {0, 40}},  // bow tie
        {{0, 0}, {30, 10}, {8, 18}, {30, 30}}, // concave
        {{0, 0}, {0, 0}, {12, 9}, {-3, 20}},   // repeated corner
        {{0, 0}, {25, 0}, {25, 25}},           // flat top, upright side
    };
    // Side, nose, side and tail about (x, y), as the game's bullets are.
    for (int angle = 0; angle < 360; angle += 17)
        for (int s : {5, 13, 20}) {
            double a = angle * kPi / 180, c = std::cos(a), sn = std::sin(a);
            float x = 0.37f * (float)(angle % 3), y = 0.81f * (float)(angle % 2);
            std::vector<POINT> dart = {{(int)(x + s * sn), (int)(y - s * c)},
                                       {(int)(x + 2 * s * c), (int)(y + 2 * s * sn)},
                                       {(int)(x - s * sn), (int)(y + s * c)},
                                       {(int)(x - 4 * s * c), (int)(y - 4 * s * sn)}};
            shapes.push_back(dart);
            dart.pop_back();
            shapes.push_back(dart);
        }
    const int at[][2] = {{300, 100}, {10, 100}, {700, 820}, {400, 450}, {-30, 880}, {300, 100}};
    for (const auto &shape : shapes) {
        SCOPED_TRACE(testing::Message() << "shape " << (&shape - shapes.data()));
        for (const auto &where : at) {
            std::vector<POINT> p = shape;
            for (POINT &q : p)
                q = {q.x + where[0], q.y + where[1]};
            Fresh();
            setfillcolor(RGB(0, 0, 1 + where[0] % 7));
            solidpolygon(p.data(), (int)p.size());
            const uint32_t ink = KitToPixel(RGB(0, 0, 1 + where[0] % 7));
            int bad = 0, lit = 0, want = 0;
            for (int y = std::max(0, where[1] - 90); y < std::min(H, where[1] + 90); ++y)
                for (int x = std::max(0, where[0] - 90); x < std::min(W, where[0] + 90); ++x) {
                    bool in = InPolygon(p, x, y);
                    want += in;
                    bad += Px(x, y) != (in ? ink : 0u);
                }
            for (int k = 0; k < W * H; ++k)
                lit += KitBackBuffer()[k] != 0;
            ASSERT_EQ(bad, 0) << "drawn at " << where[0] << "," << where[1];
            ASSERT_EQ(lit, want) << "drawn at " << where[0] << "," << where[1];
        }
    }
}

// Tall polygons enough to fill what the kit keeps them in, each drawn twice:
// once that is full everything is let go, and every polygon is still its pixels.
TEST(KitRaster, KeptPolygonsOutlastTheirStoreFillingUp) {
    auto expectRule = [](const std::vector<POINT> &p, int k) {
        int bad = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                bad += Lit(x, y, kFill) != InPolygon(p, x, y);
        ASSERT_EQ(bad, 0) << "polygon " << k;
    };
    // Corners apart by k, so no two share their offsets.
    auto polygon = [](int k) {
        return std::vector<POINT>{{300, 100}, {300 + 20 + k % 97, 100 + 250}, {300 - 20 - k / 97, 100 + 200}};
    };
    for (int k = 0; k < 1500; ++k) {
        std::vector<POINT> p = polygon(k);
        for (int pass = 0; pass < 2; ++pass) {
            Fresh();
            solidpolygon(p.data(), (int)p.size());
            if (k % 250 == 0 || k > 1495) expectRule(p, k);
            for (POINT &q : p)
                q.x += 150;
        }
    }
    // The first ones again, kept before the store was let go.
    for (int k = 0; k < 3; ++k) {
        Fresh();
        solidpolygon(polygon(k).data(), 3);
        expectRule(polygon(k), k);
    }
}

TEST(KitRaster, ClearingFillsEveryPixel) {
    Fresh();
    solidcircle(400, 450, 300);
    setbkcolor(RGB(0x21, 0x43, 0x65));
    cleardevice();
    ExpectBuffer([](int, int) { return true; }, RGB(0x21, 0x43, 0x65), "cleared");
}

TEST(KitRaster, PixelsAndClearingUseColorrefs) {
    Fresh();
    setfillcolor(RGB(0x12, 0x34, 0x56));
    solidrectangle(3, 4, 3, 4);
    EXPECT_EQ(Px(3, 4), 0x123456u);
    EXPECT_EQ(getpixel(3, 4), RGB(0x12, 0x34, 0x56));
    const int outside[][2] = {{-1, 0}, {0, -1}, {W, 0}, {0, H}, {INT_MIN, INT_MAX}};
    for (const auto &p : outside)
        EXPECT_EQ(getpixel(p[0], p[1]), 0u);
    setbkcolor(RGB(1, 2, 3));
    cleardevice();
    EXPECT_EQ(Px(0, 0), 0x010203u);
    EXPECT_EQ(Px(W - 1, H - 1), 0x010203u);
}

// ---- blits -------------------------------------------------------------------

IMAGE Numbered(int w, int h) {
    IMAGE img;
    img.width = w;
    img.height = h;
    img.pixels.resize((size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.pixels[(size_t)y * w + x] = 0x010000u + (uint32_t)(y << 8 | x);
    return img;
}

TEST(KitBlit, RasterOperationsOnKnownPixels) {
    struct Case {
        uint32_t rop, want;
    } cases[] = {{SRCCOPY, 0x0F0F33}, {SRCAND, 0x0C0C30}, {SRCPAINT, 0xFFFFF3}, {0x00123456, 0x0F0F33}};
    IMAGE src;
    src.width = 1;
    src.height = 1;
    src.pixels = {0x0F0F33};
    for (const Case &c : cases) {
        Fresh();
        setfillcolor(KitToColorref(0xFCFCF0));
        solidrectangle(10, 10, 10, 10);
        putimage(10, 10, &src, c.rop);
        EXPECT_EQ(Px(10, 10), c.want) << std::hex << c.rop;
        EXPECT_EQ(Px(11, 10), 0u);
    }
}

TEST(KitBlit, WindowsClipToSourceAndBuffer) {
    IMAGE img = Numbered(40, 30);
    struct Case {
        int x, y, w, h, sx, sy;
    } cases[] = {
        {100, 100, 10, 5, 3, 4},
        {-5, -7, 20, 20, 0, 0},
        {790, 890, 40, 30, 0, 0},
        {100, 100, 500, 500, 30, 20},
        {100, 100, 20, 20, -5, -8},
        {0, 0, 40, 30, 35, 25},
        {INT_MAX, 0, 40, 30, 0, 0},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0},
        {10, 10, INT_MAX, INT_MAX, INT_MIN, INT_MIN},
        {10, 10, 0, 5, 0, 0},
        {10, 10, -3, 5, 0, 0},
        {-100, 0, 40, 30, 0, 0},
    };
    for (const Case &c : cases) {
        Fresh();
        for (int i = 0; i < kTailPixels; ++i)
            Tail()[i] = 0xDEADBEEF;
        putimage(c.x, c.y, c.w, c.h, &img, c.sx, c.sy);
        int bad = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                int64_t srcX = (int64_t)c.sx + x - c.x, srcY = (int64_t)c.sy + y - c.y;
                bool in = srcX >= c.sx && srcX < (int64_t)c.sx + c.w && srcY >= c.sy &&
                          srcY < (int64_t)c.sy + c.h && srcX >= 0 && srcX < img.width && srcY >= 0 &&
                          srcY < img.height;
                uint32_t want = in ? img.pixels[(size_t)srcY * img.width + srcX] : 0;
                if (Px(x, y) != want) ++bad;
            }
        EXPECT_EQ(bad, 0) << "window at " << c.x << "," << c.y << " " << c.w << "x" << c.h << " from " << c.sx
                          << "," << c.sy;
        for (int i = 0; i < kTailPixels; ++i)
            ASSERT_EQ(Tail()[i], 0xDEADBEEFu);
    }
}

// Tiles drawn in one call are the very pixels of putimage at each place in turn:
// the background's six, tiles overlapping (the later wins), off the buffer,
// and more than six at once.
TEST(KitBlit, TilesAreTheirBlitsInTurn) {
    IMAGE img = Numbered(300, 200);
    const std::vector<std::vector<POINT>> layouts = {
        {{133, 466}, {-666, 466}, {133, -434}, {-666, -434}, {133, -1334}, {-666, -1334}},
        {{10, 10}, {100, 50}, {50, 100}, {10, 10}},
        {{-400, 0}, {900, 0}, {0, 1000}, {INT_MIN, INT_MIN}, {INT_MAX, 5}},
        {{0, 0},
         {290, 0},
         {580, 0},
         {0, 190},
         {290, 190},
         {580, 190},
         {0, 380},
         {290, 380},
         {145, 95},
         {700, 800}},
    };
    std::vector<uint32_t> want;
    for (const std::vector<POINT> &at : layouts) {
        Fresh();
        for (const POINT &p : at)
            putimage(p.x, p.y, &img);
        want.assign(KitBackBuffer(), KitBackBuffer() + (size_t)W * H);
        Fresh();
        for (int i = 0; i < kTailPixels; ++i)
            Tail()[i] = 0xDEADBEEF;
        KitPutImageTiles(&img, at.data(), (int)at.size());
        int differ = 0;
        for (size_t k = 0; k < want.size(); ++k)
            differ += KitBackBuffer()[k] != want[k];
        EXPECT_EQ(differ, 0) << at.size() << " tiles from " << at[0].x << "," << at[0].y;
        for (int i = 0; i < kTailPixels; ++i)
            ASSERT_EQ(Tail()[i], 0xDEADBEEFu);
    }
}

// A masked sprite in one pass is the very pixels of its mask's SRCAND and then
// its picture's SRCPAINT, over drawn ground: windows inside, cut by the buffer's
// edges and by the images, and a mask of another size than its picture.
TEST(KitBlit, MaskedInOnePassIsItsTwoBlits) {
    IMAGE picture = Numbered(70, 50), mask = Numbered(70, 50), narrow = Numbered(40, 50);
    for (uint32_t &p : mask.pixels)
        p = p * 2654435761u;
    struct Case {
        int x, y, w, h, sx, sy;
        const IMAGE *mask;
    } cases[] = {{100, 100, 30, 50, 20, 0, &mask},   {-10, 880, 70, 50, 0, 0, &mask},
                 {780, -20, 70, 50, 0, 0, &mask},    {300, 300, 100, 100, -5, -5, &mask},
                 {300, 300, 30, 50, 20, 0, &narrow}, {300, 300, 60, 50, 0, 0, nullptr}};
    std::vector<uint32_t> want;
    for (const Case &c : cases) {
        auto ground = [] {
            Fresh();
            setfillcolor(KitToColorref(0x9C5AF3));
            solidrectangle(0, 0, W - 1, H / 2);
        };
        ground();
        putimage(c.x, c.y, c.w, c.h, c.mask, c.sx, c.sy, SRCAND);
        putimage(c.x, c.y, c.w, c.h, &picture, c.sx, c.sy, SRCPAINT);
        want.assign(KitBackBuffer(), KitBackBuffer() + (size_t)W * H);
        ground();
        KitPutMasked(c.x, c.y, c.w, c.h, c.mask, &picture, c.sx, c.sy);
        int differ = 0;
        for (size_t k = 0; k < want.size(); ++k)
            differ += KitBackBuffer()[k] != want[k];
        EXPECT_EQ(differ, 0) << "window at " << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

TEST(KitBlit, WholeImageFormAndNothingToDraw) {
    IMAGE img = Numbered(5, 4);
    Fresh();
    putimage(798, 897, &img);
    EXPECT_EQ(Px(798, 897), img.pixels[0]);
    EXPECT_EQ(Px(799, 899), img.pixels[2 * 5 + 1]);
    Fresh();
    IMAGE empty;
    IMAGE broken; // size without pixels
    broken.width = 10;
    broken.height = 10;
    putimage(0, 0, &empty);
    putimage(0, 0, nullptr);
    putimage(0, 0, &broken);
    putimage(0, 0, 5, 5, nullptr, 0, 0);
    ExpectBuffer([](int, int) { return true; }, 0, "nothing drawn");
}

// ---- mouse queue ------------------------------------------------------------------

TEST(KitMouse, QueueKeepsOrderAndFlushes) {
    Fresh();
    FlushMouseMsgBuffer();
    EXPECT_FALSE(MouseHit());
    MOUSEMSG none = GetMouseMsg();
    EXPECT_EQ(none.uMsg, 0u);
    EXPECT_EQ(none.x, 0);

    KitInjectMouse(WM_MOUSEMOVE, 10, 20);
    KitInjectMouse(WM_LBUTTONDOWN, 11, 21);
    KitInjectMouse(WM_LBUTTONUP, 12, 22);
    EXPECT_TRUE(MouseHit());
    struct Want {
        unsigned kind;
        bool button;
        short x, y;
    } wants[] = {
        {WM_MOUSEMOVE, false, 10, 20}, {WM_LBUTTONDOWN, true, 11, 21}, {WM_LBUTTONUP, false, 12, 22}};
    for (const Want &w : wants) {
        MOUSEMSG m = GetMouseMsg();
        EXPECT_EQ(m.uMsg, w.kind);
        EXPECT_EQ(m.mkLButton, w.button);
        EXPECT_EQ(m.x, w.x);
        EXPECT_EQ(m.y, w.y);
    }
    EXPECT_FALSE(MouseHit());

    KitInjectMouse(WM_LBUTTONDOWN, 1, 1);
    EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);
    KitInjectMouse(WM_LBUTTONUP, 1, 1);
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
    FlushMouseMsgBuffer();
    EXPECT_FALSE(MouseHit());
    EXPECT_EQ(GetMouseMsg().uMsg, 0u);
}

} // namespace
