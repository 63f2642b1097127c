// Drawing primitives and blits into the 800 x 900 back buffer. Every routine
// clips analytically before it touches a pixel, so wild coordinates cost no
// more than sane ones and nothing is written outside the buffer.
#include "kit_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace kit_internal;

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The back buffer, looked up once per primitive.
struct Surface {
    uint32_t *pixels;
    int64_t w, h;

    uint32_t *Row(int64_t y) const { return pixels + (size_t)y * (size_t)w; }

    // Fill x0..x1 (inclusive) of row y, both ends in any range.
    void Span(int64_t y, int64_t x0, int64_t x1, uint32_t px) const {
        if (y < 0 || y >= h) return;
        if (x0 < 0) x0 = 0;
        if (x1 >= w) x1 = w - 1;
        if (x0 > x1) return;
        Fill(Row(y) + x0, x1 - x0 + 1, px);
    }

    void Plot(int64_t x, int64_t y, uint32_t px) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        Row(y)[x] = px;
    }
};

Surface Target() {
    Canvas &c = TheCanvas();
    return Surface{c.pixels, c.w, c.h};
}

// Clamp a double to a range that converts to int64 safely.
int64_t ClampToInt64(double v) {
    if (!(v > -4e12)) return -4000000000000LL; // also NaN
    if (v > 4e12) return 4000000000000LL;
    return (int64_t)v;
}

// ClampToInt64(std::ceil(v)) without the library call for everyday values.
int64_t CeilToInt64(double v) {
    if (v > -1e12 && v < 1e12) {
        int64_t t = (int64_t)v; // towards zero
        return t + ((double)t < v);
    }
    return ClampToInt64(std::ceil(v));
}

// Bresenham's pixels from (x1, y1) to (x2, y2), both inclusive. Step i along
// the major axis lands on minor offset floor((2 i dMinor + dMajor) / (2 dMajor)),
// so only the visible stretch of the major axis is walked.
void DrawLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t px) {
    const Surface s = Target();
    if (std::max(x1, x2) < 0 || std::min(x1, x2) >= s.w || std::max(y1, y2) < 0 || std::min(y1, y2) >= s.h)
        return;
    int64_t adx = x2 > x1 ? x2 - x1 : x1 - x2;
    int64_t ady = y2 > y1 ? y2 - y1 : y1 - y2;
    int sx = x2 >= x1 ? 1 : -1;
    int sy = y2 >= y1 ? 1 : -1;
    bool xMajor = adx >= ady;
    int64_t major0 = xMajor ? x1 : y1;
    int smaj = xMajor ? sx : sy;
    int smin = xMajor ? sy : sx;
    int64_t minor0 = xMajor ? y1 : x1;
    int64_t dMaj = xMajor ? adx : ady;
    int64_t dMin = xMajor ? ady : adx;
    int64_t limit = xMajor ? s.w - 1 : s.h - 1;
    // Steps whose major coordinate lies in 0..limit.
    int64_t iLo, iHi;
    if (smaj > 0) {
        iLo = std::max<int64_t>(0, -major0);
        iHi = std::min<int64_t>(dMaj, limit - major0);
    } else {
        iLo = std::max<int64_t>(0, major0 - limit);
        iHi = std::min<int64_t>(dMaj, major0);
    }
    if (iLo > iHi) return;
    if (dMaj == 0) {
        s.Plot(x1, y1, px);
        return;
    }
    int64_t den = 2 * dMaj;
    __int128 num = (__int128)2 * iLo * dMin + dMaj;
    int64_t q = (int64_t)(num / den);
    int64_t rem = (int64_t)(num % den);
    for (int64_t i = iLo; i <= iHi; ++i) {
        int64_t major = major0 + smaj * i;
        int64_t minor = minor0 + smin * q;
        if (xMajor)
            s.Plot(major, minor, px);
        else
            s.Plot(minor, major, px);
        rem += 2 * dMin;
        if (rem >= den) {
            rem -= den;
            ++q;
        }
    }
}

// An ellipse inscribed in a box, held in doubled coordinates so a box of odd
// size keeps its half-pixel centre exactly: pixel x sits at 2x - cx2 from the
// centre, and the box's width is rx2.
struct Ellipse2 {
    int64_t cx2, cy2, rx2, ry2;
};

Ellipse2 BoxEllipse(int64_t l, int64_t t, int64_t r, int64_t b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return Ellipse2{l + r, t + b, r - l, b - t};
}

// Pixels of row y strictly inside the ellipse with doubled radii (Rx, Ry)
// around the ellipse's centre; false if none. A pixel at doubled offsets
// (u, v) is inside when u^2/Rx^2 + v^2/Ry^2 < 1. Any size, in doubles.
bool InsideSpanAnySize(const Ellipse2 &e, int64_t Rx, int64_t Ry, int64_t y, int64_t *x0, int64_t *x1) {
    if (Rx <= 0 || Ry <= 0) return false;
    double v = (double)(2 * y - e.cy2);
    double fx = (double)Rx, fy = (double)Ry;
    if (std::fabs(v) >= fy) return false;
    auto inside = [&](int64_t x) {
        double u = (double)(2 * x - e.cx2);
        return u * u * fy * fy + v * v * fx * fx < fx * fx * fy * fy;
    };
    double m = fx * std::sqrt(std::max(0.0, 1.0 - (v / fy) * (v / fy)));
    int64_t lo = ClampToInt64(std::floor((e.cx2 - m) / 2.0)) + 1;
    int64_t hi = ClampToInt64(std::ceil((e.cx2 + m) / 2.0)) - 1;
    // The square root is within a hair of the truth; settle the ends by the exact test.
    for (int k = 0; k < 3 && !inside(lo) && lo <= hi; ++k)
        ++lo;
    for (int k = 0; k < 3 && inside(lo - 1); ++k)
        --lo;
    for (int k = 0; k < 3 && !inside(hi) && hi >= lo; ++k)
        --hi;
    for (int k = 0; k < 3 && inside(hi + 1); ++k)
        ++hi;
    if (lo > hi) return false;
    *x0 = lo;
    *x1 = hi;
    return true;
}

// Doubled radii up to this keep every product of the inside test below 2^53,
// where the test in doubles is the same as in integers.
constexpr int64_t kExactRadius2 = 8000;

// The inside spans of one ellipse, row by row. Within the exact sizes the
// half-width is settled in integers from the last row's, which gives the very
// pixels of InsideSpanAnySize without its doubles.
struct SpanWalker {
    const Ellipse2 &e;
    int64_t Rx, Ry;
    bool exact;
    int64_t u = 0;      // doubled half-width of the last row
    bool known = false; // u holds a row's value

    SpanWalker(const Ellipse2 &ellipse, int64_t rx, int64_t ry)
        : e(ellipse), Rx(rx), Ry(ry), exact(rx <= kExactRadius2 && ry <= kExactRadius2) {}

    [[gnu::always_inline]] bool Next(int64_t y, int64_t *x0, int64_t *x1) {
        if (!exact) return InsideSpanAnySize(e, Rx, Ry, y, x0, x1);
        if (Rx <= 0 || Ry <= 0) return false;
        int64_t v = 2 * y - e.cy2;
        if (v <= -Ry || v >= Ry) return false;
        // Doubled offsets u of the centre's parity with u^2 Ry^2 < k are inside.
        int64_t ry2 = Ry * Ry;
        int64_t k = Rx * Rx * (ry2 - v * v);
        if (!known) {
            int64_t parity = e.cx2 & 1;
            u = (int64_t)((double)Rx * std::sqrt((double)(ry2 - v * v)) / (double)Ry);
            u -= (u ^ parity) & 1;
            known = true;
        }
        // Rows away from the ends move by one step at most: that step without a
        // branch, both ways tested at once, the rest in loops that then seldom run.
        auto wider = [&] { return (u + 2) * (u + 2) * ry2 < k; };
        auto narrower = [&] { return (u >= 0) & (u * u * ry2 >= k); };
        u += 2 * ((int64_t)wider() - (int64_t)narrower());
        while (wider())
            u += 2;
        while (narrower())
            u -= 2;
        if (u < 0) return false;
        *x0 = (e.cx2 - u) / 2;
        *x1 = (e.cx2 + u) / 2;
        return true;
    }
};

// Visible rows an ellipse of doubled radius Ry can touch.
bool RowRange(const Surface &s, const Ellipse2 &e, int64_t Ry, int64_t *y0, int64_t *y1) {
    int64_t lo = (e.cy2 - Ry) / 2 - 1, hi = (e.cy2 + Ry) / 2 + 1;
    *y0 = std::max<int64_t>(lo, 0);
    *y1 = std::min<int64_t>(hi, s.h - 1);
    return *y0 <= *y1;
}

// The angular sweep counter-clockwise on screen from st to en, tested on
// doubled offsets from the centre with two cross products.
struct Sweep {
    bool full;
    bool wide; // more than half a turn: inside unless in the open gap
    double ux, uy, vx, vy;
};

Sweep MakeSweep(double st, double en) {
    Sweep s{};
    if (!std::isfinite(st) || !std::isfinite(en)) {
        s.full = true;
        return s;
    }
    double span = std::fmod(en - st, kTwoPi);
    if (span < 0) span += kTwoPi;
    s.full = span < 1e-9 || span > kTwoPi - 1e-9;
    s.wide = span > kTwoPi / 2;
    s.ux = std::cos(st);
    s.uy = std::sin(st);
    s.vx = std::cos(en);
    s.vy = std::sin(en);
    return s;
}

constexpr double kSweepTol = 1e-9;

// The sweep's test along one row of an ellipse, with the row's products
// taken once. Offsets px are doubled and from the centre; py = -v, since the
// sweep's angles have y up and the screen y down.
struct SweepRow {
    const Sweep &s;
    int64_t cx2;
    double py, apy, upy, pvx;

    SweepRow(const Sweep &sweep, const Ellipse2 &e, int64_t y)
        : s(sweep), cx2(e.cx2), py(-(double)(2 * y - e.cy2)), apy(std::fabs(py)), upy(sweep.ux * py),
          pvx(py * sweep.vx) {}

    double Offset(int64_t x) const { return (double)(2 * x - cx2); }

    bool Test(double px) const {
        if (px == 0 && py == 0) return true;
        double tol = kSweepTol * (std::fabs(px) + apy);
        bool a = upy - s.uy * px >= -tol; // start ray to point, counter-clockwise
        bool b = px * s.vy - pvx >= -tol; // point to end ray, counter-clockwise
        // Past half a turn the gap from the end ray round to the start ray is under half a turn.
        return s.wide ? (a | b) : (a & b);
    }

    void Pixels(uint32_t *row, int64_t a, int64_t b, uint32_t px) const {
        for (int64_t x = a; x <= b; ++x)
            if (Test(Offset(x))) row[x] = px;
    }
};

// Up to two runs of one row, a0..a1 and b0..b1 inclusive; one whose start
// lies past its end is absent.
struct RowSpans {
    int64_t a0 = 1, a1 = 0, b0 = 1, b1 = 0;
};

// Along a row each of the sweep's two tests is a >= -tol with
// a + tol = E(px) = e0 + m * px, m one slope left of the centre and another
// right of it, and the doubles stray from E by a few units in the last place of
// the row's largest offset. With both rays clear of the horizontal both slopes
// share a sign, so E crosses zero once: outside a band around that place a test
// cannot change, and a run of pixels free of both bands needs a single test.
// The band is a thousandfold the rounding wide, so its own rounding cannot let
// a change slip past it.
struct SweepPlan {
    Sweep s;
    bool banded; // both rays clear of the horizontal
    // Per test: 1 / slope right and left of the centre, 1 / the smaller |slope|.
    double invRightA, invLeftA, invFlatA;
    double invRightB, invLeftB, invFlatB;
};

SweepPlan WorkOutSweepPlan(double st, double en) {
    SweepPlan p{};
    p.s = MakeSweep(st, en);
    const Sweep &s = p.s;
    p.banded = !s.full && std::fabs(s.uy) > 1e-6 && std::fabs(s.vy) > 1e-6;
    if (!p.banded) return p;
    double k = kSweepTol;
    p.invRightA = 1 / (-s.uy + k);
    p.invLeftA = 1 / (-s.uy - k);
    p.invFlatA = 1 / (std::fabs(s.uy) - k);
    p.invRightB = 1 / (s.vy + k);
    p.invLeftB = 1 / (s.vy - k);
    p.invFlatB = 1 / (std::fabs(s.vy) - k);
    return p;
}

// A bullet keeps its heading from frame to frame, so a fan asks for the same
// plan every frame: plans are kept by their two angles' bits, and a kept one
// saves the four trig calls and the divisions.
// *seen: the plan was kept from an earlier call.
SweepPlan MakeSweepPlan(double st, double en, bool *seen = nullptr) {
    struct Kept {
        uint64_t st, en;
        bool known;
        SweepPlan plan;
    };
    static Kept kept[512];
    uint64_t a, b;
    std::memcpy(&a, &st, sizeof a);
    std::memcpy(&b, &en, sizeof b);
    Kept &k = kept[((a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full)) >> 55];
    bool hit = k.known && k.st == a && k.en == b;
    if (!hit) k = Kept{a, b, true, WorkOutSweepPlan(st, en)};
    if (seen) *seen = hit;
    return k.plan;
}

struct Band {
    int64_t lo, hi; // pixels to test one by one; empty when lo > hi
};

// Where one test's e0 + m * px crosses zero along a row, and the band's half-width.
struct Zero {
    double root, w;
};

inline Zero FindZero(double e0, double invRight, double invLeft, double invFlat, double margin) {
    double root = -e0 * invRight;
    if (!(root >= 0)) root = -e0 * invLeft;
    return Zero{root, margin * invFlat};
}

// Pixels a..b (offsets p0..p1) the band touches, outwards, so a run either
// side of it lies wholly on one side of the zero.
inline Band ZeroBand(const Zero &z, double p0, double p1, int64_t a, int64_t b) {
    double lo = z.root - z.w, hi = z.root + z.w;
    if (!(lo <= hi)) return Band{a, b};
    if (hi < p0 || lo > p1) return Band{1, 0};
    lo = std::max(lo, p0);
    hi = std::min(hi, p1);
    // px = 2x - cx2: back to pixels, both quotients within 0 .. b - a.
    double l = (lo - p0) / 2, h = (hi - p0) / 2;
    int64_t hl = (int64_t)h;
    return Band{a + (int64_t)l, std::min(a + hl + ((double)hl < h), b)};
}

// Pixels a..b of a row, off the centre pixel, cut by the two rays' bands: a
// test for each stretch between them, pixel by pixel within them.
[[gnu::always_inline]] inline void SweepRun(uint32_t *row, const SweepRow &r, int64_t a, int64_t b,
                                            const Zero &za, const Zero &zb, uint32_t px) {
    double p0 = r.Offset(a), p1 = r.Offset(b);
    bool clearA = za.root + za.w < p0 || za.root - za.w > p1;
    bool clearB = zb.root + zb.w < p0 || zb.root - zb.w > p1;
    if (clearA && clearB) {
        // Most runs of an outline: one answer for the whole run.
        if (r.Test(p0)) Fill(row + a, b - a + 1, px);
        return;
    }
    Band first = clearA ? Band{1, 0} : ZeroBand(za, p0, p1, a, b);
    Band second = clearB ? Band{1, 0} : ZeroBand(zb, p0, p1, a, b);
    if (second.lo < first.lo) std::swap(first, second);
    int64_t x = a;
    for (const Band &band : {first, second}) {
        if (band.lo > band.hi || band.hi < x) continue;
        int64_t lo = std::max(band.lo, x);
        if (lo > x && r.Test(r.Offset(x))) Fill(row + x, lo - x, px);
        r.Pixels(row, lo, band.hi, px);
        x = band.hi + 1;
    }
    if (x <= b && r.Test(r.Offset(x))) Fill(row + x, b - x + 1, px);
}

// Rows with fewer pixels than this are cheaper tested pixel by pixel.
constexpr int64_t kShortRow = 6;

// The pixels of a row's runs within the sweep.
[[gnu::always_inline]] inline void SweepRowFill(const Surface &surf, const Ellipse2 &e, const SweepPlan &plan,
                                                int64_t y, RowSpans cut, uint32_t px) {
    if (y < 0 || y >= surf.h) return;
    // Cut the runs to the buffer.
    cut.a0 = std::max<int64_t>(cut.a0, 0);
    cut.b0 = std::max<int64_t>(cut.b0, 0);
    cut.a1 = std::min<int64_t>(cut.a1, surf.w - 1);
    cut.b1 = std::min<int64_t>(cut.b1, surf.w - 1);
    int64_t na = cut.a1 - cut.a0 + 1, nb = cut.b1 - cut.b0 + 1;
    if (na <= 0 && nb <= 0) return;
    uint32_t *row = surf.Row(y);
    if (plan.s.full) {
        Fill(row + cut.a0, na, px);
        Fill(row + cut.b0, nb, px);
        return;
    }
    SweepRow r(plan.s, e, y);
    // The centre row holds the one pixel inside whatever the rays.
    if (!plan.banded || std::max<int64_t>(na, 0) + std::max<int64_t>(nb, 0) < kShortRow || r.py == 0) {
        r.Pixels(row, cut.a0, cut.a1, px);
        r.Pixels(row, cut.b0, cut.b1, px);
        return;
    }
    double far = std::max(std::fabs(r.Offset(na > 0 ? cut.a0 : cut.b0)),
                          std::fabs(r.Offset(nb > 0 ? cut.b1 : cut.a1)));
    double margin = 1e-12 * (far + r.apy);
    double kpy = kSweepTol * r.apy;
    Zero za = FindZero(r.upy + kpy, plan.invRightA, plan.invLeftA, plan.invFlatA, margin);
    Zero zb = FindZero(kpy - r.pvx, plan.invRightB, plan.invLeftB, plan.invFlatB, margin);
    if (na > 0) SweepRun(row, r, cut.a0, cut.a1, za, zb, px);
    if (nb > 0) SweepRun(row, r, cut.b0, cut.b1, za, zb, px);
}

// Circles of the sizes the game draws (every bullet, the gauges, the chance
// ring): the walker's half-width on each row from the centre, worked out once
// per doubled radius R (odd: a circle about a pixel centre grown or shrunk by
// half a pixel), so such a circle costs only its fills. Row dy from the centre
// reaches out to HalfWidths(R)[|dy|] pixels either side, for |dy| <= (R - 1) / 2.
constexpr int64_t kKeptRadius2 = 511;

const int16_t *HalfWidths(int64_t R) {
    static std::vector<int16_t> kept[kKeptRadius2 / 2 + 1];
    std::vector<int16_t> &rows = kept[R / 2];
    if (rows.empty()) {
        const Ellipse2 centred{0, 0, R - 1, R - 1};
        SpanWalker walker(centred, R, R);
        for (int64_t dy = 0; dy <= (R - 1) / 2; ++dy) {
            int64_t x0, x1;
            rows.push_back(walker.Next(dy, &x0, &x1) ? (int16_t)x1 : (int16_t)-1);
        }
    }
    return rows.data();
}

// The rows of a ring about a pixel centre from the kept half-widths: pixels
// inside doubled radius outer and outside inner (no hole when inner <= 0);
// false when the ellipse is no such circle or too large to keep.
template <class RowFn>
bool KeptCircleRows(const Surface &s, const Ellipse2 &e, int64_t outer, int64_t inner, RowFn fn) {
    if (e.rx2 != e.ry2 || (e.rx2 & 1) || (e.cx2 & 1) || (e.cy2 & 1) || outer > kKeptRadius2 || outer <= 0)
        return false;
    const int64_t cx = e.cx2 / 2, cy = e.cy2 / 2, reach = (outer - 1) / 2,
                  hole = inner > 0 ? (inner - 1) / 2 : -1;
    const int16_t *out = HalfWidths(outer);
    const int16_t *in = inner > 0 ? HalfWidths(inner) : nullptr;
    int64_t y0 = std::max<int64_t>(cy - reach, 0), y1 = std::min<int64_t>(cy + reach, s.h - 1);
    for (int64_t y = y0; y <= y1; ++y) {
        int64_t dy = y > cy ? y - cy : cy - y;
        int64_t o = out[dy], i = dy <= hole ? in[dy] : -1;
        RowSpans row;
        if (i >= 0)
            row = RowSpans{cx - o, cx - i - 1, cx + i + 1, cx + o};
        else
            row.a0 = cx - o, row.a1 = cx + o;
        fn(y, row);
    }
    return true;
}

// Each visible row of an ellipse once with its spans; a row and its mirror
// about the centre (v negated) have the same spans, worked out once.
template <class SpansFn, class RowFn>
void EllipseRows(const Surface &s, const Ellipse2 &e, SpansFn spans, RowFn fn) {
    int64_t y0, y1;
    if (!RowRange(s, e, e.ry2 + 1, &y0, &y1)) return;
    for (int64_t y = y0; y <= y1; ++y) {
        int64_t mirror = e.cy2 - y;
        if (mirror < y && mirror >= y0) continue; // drawn with its mirror
        RowSpans row;
        if (!spans(y, &row)) continue;
        int64_t rows[2] = {y, mirror};
        int n = mirror > y && mirror <= y1 ? 2 : 1;
        for (int k = 0; k < n; ++k)
            fn(rows[k], row);
    }
}

// Outline pixels: inside the ellipse grown by half a pixel, outside the one
// shrunk by half a pixel. Consecutive radii share no pixel and leave none out,
// so the outlines of the ellipse and of the ones grown by 1 .. n pixels are
// together the pixels inside the largest grown by half a pixel and outside the
// ellipse shrunk by half a pixel: one band, walked once (grown: 2n, doubled).
template <class RowFn> void EllipseRing(const Surface &s, const Ellipse2 &e, RowFn fn, int64_t grown = 0) {
    if (KeptCircleRows(s, e, e.rx2 + grown + 1, e.rx2 - 1, fn)) return;
    const Ellipse2 largest{e.cx2, e.cy2, e.rx2 + grown, e.ry2 + grown};
    SpanWalker outer(e, largest.rx2 + 1, largest.ry2 + 1), inner(e, e.rx2 - 1, e.ry2 - 1);
    EllipseRows(
        s, largest,
        [&](int64_t y, RowSpans *row) {
            int64_t o0, o1, i0, i1;
            if (!outer.Next(y, &o0, &o1)) return false;
            if (inner.Next(y, &i0, &i1)) {
                *row = RowSpans{o0, i0 - 1, i1 + 1, o1};
            } else {
                row->a0 = o0;
                row->a1 = o1;
            }
            return true;
        },
        fn);
}

template <class RowFn> void EllipseDisc(const Surface &s, const Ellipse2 &e, RowFn fn) {
    if (KeptCircleRows(s, e, e.rx2 + 1, 0, fn)) return;
    SpanWalker outer(e, e.rx2 + 1, e.ry2 + 1);
    EllipseRows(
        s, e,
        [&](int64_t y, RowSpans *row) {
            int64_t o0, o1;
            if (!outer.Next(y, &o0, &o1)) return false;
            row->a0 = o0;
            row->a1 = o1;
            return true;
        },
        fn);
}

Ellipse2 CircleEllipse(int64_t x, int64_t y, int64_t r) { return Ellipse2{2 * x, 2 * y, 2 * r, 2 * r}; }

void SolidBox(const Surface &s, int64_t l, int64_t t, int64_t r, int64_t b, uint32_t px) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    t = std::max<int64_t>(t, 0);
    b = std::min<int64_t>(b, s.h - 1);
    l = std::max<int64_t>(l, 0);
    r = std::min<int64_t>(r, s.w - 1);
    if (l > r) return;
    for (int64_t y = t; y <= b; ++y)
        Fill(s.Row(y) + l, r - l + 1, px);
}

template <class Op> void BlendRow(uint32_t *dst, const uint32_t *src, int n, Op op) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        Quad a0, a1, b0, b1;
        std::memcpy(&a0, dst + i, 16);
        std::memcpy(&a1, dst + i + 4, 16);
        std::memcpy(&b0, src + i, 16);
        std::memcpy(&b1, src + i + 4, 16);
        a0 = op(a0, b0);
        a1 = op(a1, b1);
        std::memcpy(dst + i, &a0, 16);
        std::memcpy(dst + i + 4, &a1, 16);
    }
    for (; i < n; ++i)
        dst[i] = op(dst[i], src[i]);
}

uint32_t LinePixel() { return KitToPixel(State().lineColor); }
uint32_t FillPixel() { return KitToPixel(State().fillColor); }

// One polygon edge, for rows lo <= y < hi: half-open so a shared corner counts once.
struct Edge {
    int64_t lo, hi;
    // The crossing as doubles give it, from the edge's first corner a:
    // a.x + ((y - a.y) / dy) * dx.
    int64_t ay;
    double ax, dx, dy;
    // Within exact sizes the same crossing walks down the rows in integers as
    // top + q + r / den, 0 <= r < den. Off a whole pixel the doubles' few units
    // in the last place cannot carry the crossing past one, so the walk's ceiling
    // is theirs; on a whole pixel the doubles decide.
    bool exact;
    int64_t top, topY, q, r, den, qStep, rStep;

    void Start(const POINT &a, const POINT &b, int64_t y) {
        lo = std::min<int64_t>(a.y, b.y);
        hi = std::max<int64_t>(a.y, b.y);
        ay = a.y;
        ax = (double)a.x;
        dx = (double)b.x - a.x;
        dy = (double)((int64_t)b.y - a.y);
        constexpr int64_t kExact = 1 << 20;
        exact = std::max({std::abs((int64_t)a.x), std::abs((int64_t)b.x), std::abs((int64_t)a.y),
                          std::abs((int64_t)b.y)}) <= kExact;
        if (!exact) return;
        const POINT &t = a.y < b.y ? a : b, &u = a.y < b.y ? b : a;
        top = t.x;
        topY = t.y;
        den = (int64_t)u.y - t.y;
        int64_t run = (int64_t)u.x - t.x;
        qStep = FloorDiv(run, den);
        rStep = run - qStep * den;
        int64_t num = (std::max(y, lo) - topY) * run;
        q = FloorDiv(num, den);
        r = num - q * den;
    }

    static int64_t FloorDiv(int64_t n, int64_t d) { // d > 0
        int64_t q = n / d;
        return q - (n % d < 0);
    }

    // The first pixel at or right of the crossing on row y; then on to row y + 1.
    // With shaky, a crossing whose pixel hangs on where the edge lies is told there.
    int64_t Ceiling(int64_t y, bool *shaky = nullptr) {
        if (!exact) return CeilToInt64(ax + ((double)(y - ay) / dy) * dx);
        // Off a whole pixel the walk rounds up; on one at the corner row, or down
        // a straight edge, the doubles land exactly on it too.
        int64_t c = top + q + (r != 0);
        if (r == 0 && y != topY && dx != 0) {
            const double along = ((double)(y - ay) / dy) * dx;
            c = CeilToInt64(ax + along);
            // The doubles' step along the edge is the same wherever it lies; at or
            // short of the whole pixel, adding the corner's column keeps it there,
            // but past it the sum may or may not round back, by the column.
            if (shaky && along > (double)(top + q - (int64_t)ax)) *shaky = true;
        }
        // Without a branch: the carry goes either way at random.
        r += rStep;
        int64_t carry = -(int64_t)(r >= den);
        r -= den & carry;
        q += qStep - carry;
        return c;
    }
};

} // namespace

void cleardevice() {
    Canvas &c = TheCanvas();
    uint32_t px = KitToPixel(State().bkColor);
    uint32_t *__restrict p = c.pixels;
    size_t n = (size_t)c.w * c.h, i = 0;
    // The buffer is page-aligned: sixteen pixels a store round.
    Quad q = {px, px, px, px};
    for (; i + 16 <= n; i += 16) {
        std::memcpy(p + i, &q, 16);
        std::memcpy(p + i + 4, &q, 16);
        std::memcpy(p + i + 8, &q, 16);
        std::memcpy(p + i + 12, &q, 16);
    }
    for (; i < n; ++i)
        p[i] = px;
}

void line(int x1, int y1, int x2, int y2) { DrawLine(x1, y1, x2, y2, LinePixel()); }

void moveto(int x, int y) {
    State().curX = x;
    State().curY = y;
}

void linerel(int dx, int dy) {
    DrawState &s = State();
    int64_t x2 = (int64_t)s.curX + dx, y2 = (int64_t)s.curY + dy;
    DrawLine(s.curX, s.curY, x2, y2, LinePixel());
    s.curX = (int)std::clamp<int64_t>(x2, INT32_MIN, INT32_MAX);
    s.curY = (int)std::clamp<int64_t>(y2, INT32_MIN, INT32_MAX);
}

void circle(int x, int y, int radius) {
    if (radius < 0) return;
    const Surface s = Target();
    uint32_t px = LinePixel();
    EllipseRing(s, CircleEllipse(x, y, radius), [&](int64_t row, const RowSpans &spans) {
        s.Span(row, spans.a0, spans.a1, px);
        s.Span(row, spans.b0, spans.b1, px);
    });
}

void arc(int left, int top, int right, int bottom, double stangle, double endangle) {
    const Surface s = Target();
    Ellipse2 e = BoxEllipse(left, top, right, bottom);
    SweepPlan plan = MakeSweepPlan(stangle, endangle);
    uint32_t px = LinePixel();
    EllipseRing(s, e, [&](int64_t row, const RowSpans &spans) { SweepRowFill(s, e, plan, row, spans, px); });
}

void KitThickArc(int left, int top, int right, int bottom, int thickness, double stangle, double endangle) {
    if (thickness <= 0) return;
    // Growing a box given backwards would shrink it: those are drawn arc by arc.
    if (left > right || top > bottom) {
        for (int i = 0; i < thickness; ++i)
            arc(left - i, top - i, right + i, bottom + i, stangle, endangle);
        return;
    }
    const Surface s = Target();
    Ellipse2 e = BoxEllipse(left, top, right, bottom);
    SweepPlan plan = MakeSweepPlan(stangle, endangle);
    uint32_t px = LinePixel();
    // Every arc's sweep is tested about the same centre, so the band's pixels pass it as theirs do.
    EllipseRing(
        s, e, [&](int64_t row, const RowSpans &spans) { SweepRowFill(s, e, plan, row, spans, px); },
        2 * (int64_t)(thickness - 1));
}

void solidcircle(int x, int y, int radius) {
    if (radius < 0) return;
    const Surface s = Target();
    uint32_t px = FillPixel();
    EllipseDisc(s, CircleEllipse(x, y, radius),
                [&](int64_t row, const RowSpans &spans) { s.Span(row, spans.a0, spans.a1, px); });
}

void fillcircle(int x, int y, int radius) {
    if (radius < 0) return;
    solidcircle(x, y, radius);
    circle(x, y, radius);
}

void solidrectangle(int left, int top, int right, int bottom) {
    SolidBox(Target(), left, top, right, bottom, FillPixel());
}

void fillrectangle(int left, int top, int right, int bottom) {
    const Surface s = Target();
    int64_t l = left, t = top, r = right, b = bottom;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    SolidBox(s, l, t, r, b, FillPixel());
    uint32_t px = LinePixel();
    s.Span(t, l, r, px);
    s.Span(b, l, r, px);
    SolidBox(s, l, t, l, b, px);
    SolidBox(s, r, t, r, b, px);
}

void solidroundrect(int left, int top, int right, int bottom, int ellipsewidth, int ellipseheight) {
    const Surface s = Target();
    int64_t l = left, t = top, r = right, b = bottom;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    int64_t ew = std::clamp<int64_t>(ellipsewidth, 0, r - l);
    int64_t eh = std::clamp<int64_t>(ellipseheight, 0, b - t);
    uint32_t px = FillPixel();
    if (ew == 0 || eh == 0) {
        SolidBox(s, l, t, r, b, px);
        return;
    }
    // Corner ellipses inscribed in ew x eh boxes at the four corners.
    Ellipse2 tl = BoxEllipse(l, t, l + ew, t + eh), tr = BoxEllipse(r - ew, t, r, t + eh);
    Ellipse2 bl = BoxEllipse(l, b - eh, l + ew, b), br = BoxEllipse(r - ew, b - eh, r, b);
    SpanWalker tlw(tl, tl.rx2 + 1, tl.ry2 + 1), trw(tr, tr.rx2 + 1, tr.ry2 + 1);
    SpanWalker blw(bl, bl.rx2 + 1, bl.ry2 + 1), brw(br, br.rx2 + 1, br.ry2 + 1);
    int64_t y0 = std::max<int64_t>(t, 0), y1 = std::min<int64_t>(b, s.h - 1);
    for (int64_t y = y0; y <= y1; ++y) {
        SpanWalker *lw = nullptr;
        SpanWalker *rw = nullptr;
        if (2 * y < tl.cy2)
            lw = &tlw, rw = &trw;
        else if (2 * y > bl.cy2)
            lw = &blw, rw = &brw;
        if (!lw) {
            s.Span(y, l, r, px);
            continue;
        }
        int64_t a0, a1, b0, b1;
        if (!lw->Next(y, &a0, &a1)) continue;
        if (!rw->Next(y, &b0, &b1)) continue;
        s.Span(y, a0, b1, px);
    }
}

namespace {

// One run of a kept pie, from the pixel at (cx2 >> 1, cy2 >> 1).
struct PieRun {
    int16_t dy, x0, x1;
};

// A small pie's pixels about its centre: every test of its rows is on offsets
// from the centre, so they are the same wherever it is drawn whole.
struct PieKey {
    uint64_t st = 0, en = 0; // the angles' bits
    int64_t rx2 = -1, ry2 = -1, parity = 0;

    bool operator==(const PieKey &o) const {
        return st == o.st && en == o.en && rx2 == o.rx2 && ry2 == o.ry2 && parity == o.parity;
    }
};

struct KeptPie {
    PieKey key;
    std::vector<PieRun> runs;
};

// Pies up to this doubled radius are kept.
constexpr int64_t kKeptPie2 = 128;

// Left, top, right and bottom pixels a disc can reach.
void DiscReach(const Ellipse2 &e, int64_t *l, int64_t *t, int64_t *r, int64_t *b) {
    *l = ((e.cx2 - e.rx2) >> 1) - 1;
    *r = ((e.cx2 + e.rx2) >> 1) + 1;
    *t = ((e.cy2 - e.ry2) >> 1) - 1;
    *b = ((e.cy2 + e.ry2) >> 1) + 1;
}

// The slot a small pie wholly in the buffer is kept in (null for any other):
// the one holding it, else the one it would take; and the pie's key.
KeptPie *KeptPieSlot(const Surface &s, const Ellipse2 &e, double st, double en, PieKey *key) {
    int64_t l, t, r, b;
    DiscReach(e, &l, &t, &r, &b);
    if (e.rx2 > kKeptPie2 || e.ry2 > kKeptPie2 || l < 0 || t < 0 || r >= s.w || b >= s.h) return nullptr;
    // Two ways a set, the one used longer ago given up: fans whose keys share a
    // set would otherwise push each other out every frame.
    struct Set {
        KeptPie way[2];
        int older = 0;
    };
    static Set kept[1024];
    std::memcpy(&key->st, &st, sizeof st);
    std::memcpy(&key->en, &en, sizeof en);
    key->rx2 = e.rx2;
    key->ry2 = e.ry2;
    key->parity = (e.cx2 & 1) | (e.cy2 & 1) << 1;
    uint64_t size = (uint64_t)(e.rx2 << 10 | e.ry2 << 2 | key->parity);
    uint64_t h = (key->st * 0x9E3779B97F4A7C15ull) ^ (key->en * 0xC2B2AE3D27D4EB4Full) ^
                 (size * 0x165667B19E3779F9ull);
    Set &set = kept[h >> 54];
    int w = set.way[1].key == *key ? 1 : set.way[0].key == *key ? 0 : set.older;
    set.older = 1 - w;
    return &set.way[w];
}

// The pie drawn once into a scratch surface of its own, read back as runs.
void WorkOutKeptPie(const Ellipse2 &e, const SweepPlan &plan, std::vector<PieRun> *runs) {
    const int64_t ox = (e.rx2 >> 1) + 2, oy = (e.ry2 >> 1) + 2;
    const Ellipse2 at{2 * ox + (e.cx2 & 1), 2 * oy + (e.cy2 & 1), e.rx2, e.ry2};
    static std::vector<uint32_t> scratch;
    const int64_t w = 2 * ox + 2, h = 2 * oy + 2;
    scratch.assign((size_t)(w * h), 0);
    const Surface s{scratch.data(), w, h};
    EllipseDisc(s, at, [&](int64_t row, const RowSpans &spans) { SweepRowFill(s, at, plan, row, spans, 1); });
    runs->clear();
    for (int64_t y = 0; y < h; ++y) {
        const uint32_t *row = s.Row(y);
        for (int64_t x = 0; x < w; ++x) {
            if (!row[x]) continue;
            int64_t x1 = x;
            while (x1 + 1 < w && row[x1 + 1])
                ++x1;
            runs->push_back(PieRun{(int16_t)(y - oy), (int16_t)(x - ox), (int16_t)(x1 - ox)});
            x = x1;
        }
    }
}

} // namespace

void solidpie(int left, int top, int right, int bottom, double stangle, double endangle) {
    const Surface s = Target();
    Ellipse2 e = BoxEllipse(left, top, right, bottom);
    uint32_t px = FillPixel();
    // A fan keeps its heading and size from frame to frame: its pie is drawn
    // from runs kept from an earlier frame.
    PieKey key;
    KeptPie *k = KeptPieSlot(s, e, stangle, endangle, &key);
    if (!k || !(k->key == key)) {
        bool seen;
        SweepPlan plan = MakeSweepPlan(stangle, endangle, &seen);
        // Only a sweep asked for before is likely to come again: a turning one
        // changes its angles every frame and would only pay for the keeping.
        if (!k || !seen) {
            EllipseDisc(
                s, e, [&](int64_t row, const RowSpans &spans) { SweepRowFill(s, e, plan, row, spans, px); });
            return;
        }
        k->key = key;
        WorkOutKeptPie(e, plan, &k->runs);
    }
    const int64_t cx = e.cx2 >> 1, cy = e.cy2 >> 1;
    for (const PieRun &run : k->runs)
        Fill(s.Row(cy + run.dy) + cx + run.x0, run.x1 - run.x0 + 1, px);
}

namespace {

// One run of a kept polygon, from its first corner.
struct PolygonRun {
    int16_t dy, dx, n;
};

// A small polygon's corners from its first one: its crossings are walked on
// those offsets, so it fills the same pixels wherever it lies wholly in the
// buffer (but for the few whose doubles round by the column, never kept).
struct PolygonKey {
    int16_t d[6] = {};
    int32_t num = 0; // 0: nothing kept

    bool operator==(const PolygonKey &o) const { return num == o.num && std::memcmp(d, o.d, sizeof d) == 0; }
};

struct KeptPolygon {
    PolygonKey key;
    uint32_t first = 0, count = 0; // its runs in the store
};

// Polygons reaching up to this many pixels from their first corner are kept:
// every pointed bullet, every aimed shot.
constexpr int64_t kKeptPolygonReach = 255;

// Two ways a set, the one used longer ago given up, as for the pies; enough sets
// for a full pool's darts and triangles, rims and bodies apart. The runs go one
// after another into a store of fixed size taken once, so keeping costs no heap
// from frame to frame; when it is full, everything kept is let go at once.
struct KeptPolygons {
    static constexpr size_t kSets = 4096, kRuns = size_t(1) << 18;
    struct Set {
        KeptPolygon way[2];
        int older = 0;
    } sets[kSets];
    PolygonRun runs[kRuns];
    size_t used = 0;

    // Room for a polygon of this many rows (four corners cross a row at most four
    // times: two runs), making it if need be.
    void MakeRoom(int64_t rows) {
        if (used + 2 * (size_t)rows <= kRuns) return;
        for (Set &set : sets)
            set = Set{};
        used = 0;
    }
};

KeptPolygons &Kept() {
    static KeptPolygons *kept = new KeptPolygons;
    return *kept;
}

// The slot a small polygon of three or four corners is kept in: the one holding
// it, else the one it would take.
KeptPolygon *KeptPolygonSlot(const POINT *p, int num, PolygonKey *key) {
    key->num = num;
    uint64_t h = (uint64_t)num;
    for (int i = 1; i < num; ++i) {
        key->d[2 * i - 2] = (int16_t)(p[i].x - p[0].x);
        key->d[2 * i - 1] = (int16_t)(p[i].y - p[0].y);
        h = (h ^ (uint16_t)key->d[2 * i - 2] ^ (uint64_t)(uint16_t)key->d[2 * i - 1] << 16) *
            0x9E3779B97F4A7C15ull;
    }
    static_assert(KeptPolygons::kSets == size_t(1) << 12, "the hash's top 12 bits pick the set");
    KeptPolygons::Set &set = Kept().sets[h >> 52];
    int w = set.way[1].key == *key ? 1 : set.way[0].key == *key ? 0 : set.older;
    set.older = 1 - w;
    return &set.way[w];
}

} // namespace

void solidpolygon(const POINT *points, int num) {
    if (!points || num < 3) return;
    const Surface s = Target();
    int64_t xmin = points[0].x, xmax = points[0].x, ymin = points[0].y, ymax = points[0].y;
    for (int i = 1; i < num; ++i) {
        xmin = std::min<int64_t>(xmin, points[i].x);
        xmax = std::max<int64_t>(xmax, points[i].x);
        ymin = std::min<int64_t>(ymin, points[i].y);
        ymax = std::max<int64_t>(ymax, points[i].y);
    }
    uint32_t px = FillPixel();
    // A bullet's polygon comes again, here or elsewhere, from frame to frame: a
    // small one wholly in the buffer is laid from the runs it filled before.
    KeptPolygons &kept = Kept();
    KeptPolygon *keep = nullptr;
    PolygonKey key;
    const int64_t x0 = points[0].x, y0 = points[0].y;
    if (num <= 4 && xmin >= 0 && ymin >= 0 && xmax < s.w && ymax < s.h && xmax - x0 <= kKeptPolygonReach &&
        x0 - xmin <= kKeptPolygonReach && ymax - y0 <= kKeptPolygonReach && y0 - ymin <= kKeptPolygonReach) {
        keep = KeptPolygonSlot(points, num, &key);
        if (keep->key == key) {
            uint32_t *first = s.Row(y0) + x0;
            const PolygonRun *r = kept.runs + keep->first;
            for (uint32_t i = 0; i < keep->count; ++i)
                Fill(first + r[i].dy * s.w + r[i].dx, r[i].n, px);
            return;
        }
        kept.MakeRoom(ymax - ymin + 1); // the slot stays where it is, if empty
        *keep = KeptPolygon{PolygonKey{}, (uint32_t)kept.used, 0};
    }
    ymin = std::max<int64_t>(ymin, 0);
    ymax = std::min<int64_t>(ymax, s.h - 1);
    if (ymin > ymax) return;
    // The game's polygons have three or four corners.
    Edge localEdges[8];
    int64_t localXs[8];
    int localActive[8];
    std::vector<Edge> heapEdges;
    std::vector<int64_t> heapXs;
    std::vector<int> heapActive;
    Edge *edges = localEdges;
    int64_t *xs = localXs;
    int *active = localActive;
    if (num > 8) {
        heapEdges.resize((size_t)num);
        heapXs.resize((size_t)num);
        heapActive.resize((size_t)num);
        edges = heapEdges.data();
        xs = heapXs.data();
        active = heapActive.data();
    }
    int count = 0;
    for (int i = 0; i < num; ++i) {
        const POINT &a = points[i];
        const POINT &b = points[(i + 1) % num];
        if (a.y == b.y) continue;
        edges[count++].Start(a, b, ymin);
    }
    bool shaky = false;
    bool *watch = keep ? &shaky : nullptr;
    // Wholly in the buffer when kept: no span is cut.
    auto span = [&](int64_t row, int64_t from, int64_t to) {
        if (keep && from <= to)
            kept.runs[keep->first + keep->count++] =
                PolygonRun{(int16_t)(row - y0), (int16_t)(from - x0), (int16_t)(to - from + 1)};
        s.Span(row, from, to, px);
    };
    for (int64_t y = ymin; y <= ymax;) {
        // The rows up to the next corner cross the same edges.
        int64_t next = ymax + 1;
        int n = 0;
        for (int i = 0; i < count; ++i) {
            const Edge &g = edges[i];
            if (y < g.lo) {
                next = std::min(next, g.lo);
            } else if (y < g.hi) {
                active[n++] = i;
                next = std::min(next, g.hi);
            }
        }
        if (n == 2) {
            // Every row of a convex polygon: one span between two crossings.
            Edge a = edges[active[0]], b = edges[active[1]];
            for (int64_t row = y; row < next; ++row) {
                int64_t c0 = a.Ceiling(row, watch), c1 = b.Ceiling(row, watch);
                span(row, std::min(c0, c1), std::max(c0, c1) - 1);
            }
            edges[active[0]] = a;
            edges[active[1]] = b;
        } else if (n > 0) {
            for (int64_t row = y; row < next; ++row) {
                int m = 0;
                for (int k = 0; k < n; ++k) {
                    int64_t c = edges[active[k]].Ceiling(row, watch);
                    // Sorted as they come; the crossings' ceilings pair up as the crossings do.
                    int j = m++;
                    for (; j > 0 && xs[j - 1] > c; --j)
                        xs[j] = xs[j - 1];
                    xs[j] = c;
                }
                // Even-odd: fill pixel centres between each pair of crossings.
                for (int k = 0; k + 1 < m; k += 2)
                    span(row, xs[k], xs[k + 1] - 1);
            }
        }
        y = next;
    }
    if (keep && !shaky) {
        keep->key = key;
        kept.used += keep->count;
    }
}

COLORREF getpixel(int x, int y) {
    const Surface s = Target();
    if (x < 0 || y < 0 || x >= s.w || y >= s.h) return 0;
    return KitToColorref(s.Row(y)[x]);
}

void putimage(int x, int y, const IMAGE *img, uint32_t rop) {
    if (!img) return;
    putimage(x, y, img->width, img->height, img, 0, 0, rop);
}

namespace {

// A blit's window cut to its source and to the buffer: source pixels s0..s1
// (half-open) land at source + off.
struct BlitWindow {
    int64_t s0x, s0y, s1x, s1y, offX, offY;
};

bool CutBlit(const Surface &s, int x, int y, int w, int h, const IMAGE *img, int sx, int sy,
             BlitWindow *out) {
    if (!img || img->width <= 0 || img->height <= 0 || w <= 0 || h <= 0) return false;
    if (img->pixels.size() < (size_t)img->width * img->height) return false;
    // The window in source coordinates, then cut to the source and the buffer;
    // destination = (x, y) + (source - (sx, sy)).
    BlitWindow b;
    b.offX = (int64_t)x - sx;
    b.offY = (int64_t)y - sy;
    b.s0x = std::max<int64_t>({sx, 0, -b.offX});
    b.s0y = std::max<int64_t>({sy, 0, -b.offY});
    b.s1x = std::min<int64_t>({(int64_t)sx + w, img->width, s.w - b.offX});
    b.s1y = std::min<int64_t>({(int64_t)sy + h, img->height, s.h - b.offY});
    *out = b;
    return b.s0x < b.s1x && b.s0y < b.s1y;
}

// One source row of a cut window into the buffer.
void CopyRow(const Surface &s, const IMAGE *img, const BlitWindow &b, int64_t row) {
    std::memcpy(s.Row(row + b.offY) + b.s0x + b.offX, img->pixels.data() + (size_t)row * img->width + b.s0x,
                (size_t)(b.s1x - b.s0x) * sizeof(uint32_t));
}

} // namespace

void putimage(int x, int y, int w, int h, const IMAGE *img, int sx, int sy, uint32_t rop) {
    const Surface s = Target();
    BlitWindow b;
    if (!CutBlit(s, x, y, w, h, img, sx, sy, &b)) return;
    int n = (int)(b.s1x - b.s0x);
    for (int64_t row = b.s0y; row < b.s1y; ++row) {
        const uint32_t *src = img->pixels.data() + (size_t)row * img->width + b.s0x;
        uint32_t *dst = s.Row(row + b.offY) + b.s0x + b.offX;
        if (rop == SRCAND) {
            BlendRow(dst, src, n, [](auto d, auto s) { return d & s; });
        } else if (rop == SRCPAINT) {
            BlendRow(dst, src, n, [](auto d, auto s) { return d | s; });
        } else {
            CopyRow(s, img, b, row);
        }
    }
}

void KitPutMasked(int x, int y, int w, int h, const IMAGE *mask, const IMAGE *picture, int sx, int sy) {
    const Surface s = Target();
    BlitWindow m, p;
    bool both = CutBlit(s, x, y, w, h, mask, sx, sy, &m) && CutBlit(s, x, y, w, h, picture, sx, sy, &p);
    if (!both || m.s0x != p.s0x || m.s0y != p.s0y || m.s1x != p.s1x || m.s1y != p.s1y) {
        putimage(x, y, w, h, mask, sx, sy, SRCAND);
        putimage(x, y, w, h, picture, sx, sy, SRCPAINT);
        return;
    }
    // Each pixel read and written once for both blits.
    int n = (int)(m.s1x - m.s0x);
    // A sprite's rows are short and far apart in its sheet, which the hardware
    // does not guess: the sheets' rows a few ahead are asked for by hand.
    constexpr int64_t kAhead = 4;
    for (int64_t row = m.s0y; row < m.s1y; ++row) {
        const uint32_t *ms = mask->pixels.data() + (size_t)row * mask->width + m.s0x;
        const uint32_t *ps = picture->pixels.data() + (size_t)row * picture->width + m.s0x;
        uint32_t *dst = s.Row(row + m.offY) + m.s0x + m.offX;
        if (row + kAhead < m.s1y)
            for (int i = 0; i < n; i += 16) {
                __builtin_prefetch(ms + kAhead * mask->width + i);
                __builtin_prefetch(ps + kAhead * picture->width + i);
            }
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            Quad d, a, b;
            std::memcpy(&d, dst + i, 16);
            std::memcpy(&a, ms + i, 16);
            std::memcpy(&b, ps + i, 16);
            d = (d & a) | b;
            std::memcpy(dst + i, &d, 16);
        }
        for (; i < n; ++i)
            dst[i] = (dst[i] & ms[i]) | ps[i];
    }
}

void KitPutImageTiles(const IMAGE *img, const POINT *at, int n) {
    if (!img || !at || n <= 0) return;
    const Surface s = Target();
    // The game tiles its background with six copies; more are drawn in turns of six.
    constexpr int kTiles = 6;
    for (int first = 0; first < n; first += kTiles) {
        BlitWindow tiles[kTiles];
        int count = 0;
        int64_t top = s.h, bottom = -1; // buffer rows any tile reaches
        for (int i = first; i < std::min(n, first + kTiles); ++i) {
            BlitWindow &b = tiles[count];
            if (!CutBlit(s, at[i].x, at[i].y, img->width, img->height, img, 0, 0, &b)) continue;
            top = std::min(top, b.s0y + b.offY);
            bottom = std::max(bottom, b.s1y - 1 + b.offY);
            ++count;
        }
        // Buffer row by buffer row, the tiles in their order (the last to reach a
        // pixel still wins): the buffer streams through once, where tile by tile
        // it is walked in narrow strided columns the prefetch keeps up with badly.
        for (int64_t y = top; y <= bottom; ++y)
            for (int k = 0; k < count; ++k) {
                const BlitWindow &b = tiles[k];
                int64_t row = y - b.offY;
                if (row >= b.s0y && row < b.s1y) CopyRow(s, img, b, row);
            }
    }
}
