// Drawing primitives and blits into the 800 x 900 back buffer. Every routine
// clips analytically before it touches a pixel, so wild coordinates cost no
// more than sane ones and nothing is written outside the buffer.
#include "kit_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace kit_internal;

namespace {

constexpr double kTwoPi = 6.283185307179586;

uint32_t *Row(int y) { return TheCanvas().pixels + (size_t)y * TheCanvas().w; }
int Width() { return TheCanvas().w; }
int Height() { return TheCanvas().h; }

// Fill x0..x1 (inclusive) of row y, both ends in any range.
void Span(int64_t y, int64_t x0, int64_t x1, uint32_t px) {
    if (y < 0 || y >= Height()) return;
    if (x0 < 0) x0 = 0;
    if (x1 >= Width()) x1 = Width() - 1;
    if (x0 > x1) return;
    std::fill(Row((int)y) + x0, Row((int)y) + x1 + 1, px);
}

void Plot(int64_t x, int64_t y, uint32_t px) {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    Row((int)y)[x] = px;
}

// Clamp a double to a range that converts to int64 safely.
int64_t ClampToInt64(double v) {
    if (!(v > -4e12)) return -4000000000000LL; // also NaN
    if (v > 4e12) return 4000000000000LL;
    return (int64_t)v;
}

// Bresenham's pixels from (x1, y1) to (x2, y2), both inclusive. Step i along
// the major axis lands on minor offset floor((2 i dMinor + dMajor) / (2 dMajor)),
// so only the visible stretch of the major axis is walked.
void DrawLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t px) {
    if (std::max(x1, x2) < 0 || std::min(x1, x2) >= Width() || std::max(y1, y2) < 0 ||
        std::min(y1, y2) >= Height())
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
    int64_t limit = xMajor ? Width() - 1 : Height() - 1;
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
        Plot(x1, y1, px);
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
            Plot(major, minor, px);
        else
            Plot(minor, major, px);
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
// (u, v) is inside when u^2/Rx^2 + v^2/Ry^2 < 1.
bool InsideSpan(const Ellipse2 &e, int64_t Rx, int64_t Ry, int64_t y, int64_t *x0, int64_t *x1) {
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

// Visible rows an ellipse of doubled radius Ry can touch.
bool RowRange(const Ellipse2 &e, int64_t Ry, int64_t *y0, int64_t *y1) {
    int64_t lo = (e.cy2 - Ry) / 2 - 1, hi = (e.cy2 + Ry) / 2 + 1;
    *y0 = std::max<int64_t>(lo, 0);
    *y1 = std::min<int64_t>(hi, Height() - 1);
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

// (u, v): doubled screen offsets, y down; the sweep's angles have y up.
bool InSweep(const Sweep &s, double u, double v) {
    if (s.full) return true;
    double px = u, py = -v;
    if (px == 0 && py == 0) return true;
    double tol = 1e-9 * (std::fabs(px) + std::fabs(py));
    double a = s.ux * py - s.uy * px; // start ray to point, counter-clockwise
    double b = px * s.vy - py * s.vx; // point to end ray, counter-clockwise
    if (!s.wide) return a >= -tol && b >= -tol;
    // The gap from the end ray round to the start ray is under half a turn.
    return !(a < -tol && b < -tol);
}

// Outline pixels: inside the ellipse grown by half a pixel, outside the one
// shrunk by half a pixel. Consecutive radii share no pixel and leave none out.
template <class PixelFn> void EllipseRing(const Ellipse2 &e, PixelFn fn) {
    int64_t y0, y1;
    if (!RowRange(e, e.ry2 + 1, &y0, &y1)) return;
    for (int64_t y = y0; y <= y1; ++y) {
        int64_t o0, o1, i0, i1;
        if (!InsideSpan(e, e.rx2 + 1, e.ry2 + 1, y, &o0, &o1)) continue;
        if (InsideSpan(e, e.rx2 - 1, e.ry2 - 1, y, &i0, &i1)) {
            fn(y, o0, i0 - 1);
            fn(y, i1 + 1, o1);
        } else {
            fn(y, o0, o1);
        }
    }
}

template <class SpanFn> void EllipseDisc(const Ellipse2 &e, SpanFn fn) {
    int64_t y0, y1;
    if (!RowRange(e, e.ry2 + 1, &y0, &y1)) return;
    for (int64_t y = y0; y <= y1; ++y) {
        int64_t o0, o1;
        if (InsideSpan(e, e.rx2 + 1, e.ry2 + 1, y, &o0, &o1)) fn(y, o0, o1);
    }
}

// Spans restricted to a sweep, pixel by pixel within the visible part.
void SweepSpan(const Ellipse2 &e, const Sweep &s, int64_t y, int64_t x0, int64_t x1, uint32_t px) {
    if (s.full) {
        Span(y, x0, x1, px);
        return;
    }
    if (y < 0 || y >= Height()) return;
    x0 = std::max<int64_t>(x0, 0);
    x1 = std::min<int64_t>(x1, Width() - 1);
    uint32_t *row = Row((int)y);
    double v = (double)(2 * y - e.cy2);
    for (int64_t x = x0; x <= x1; ++x)
        if (InSweep(s, (double)(2 * x - e.cx2), v)) row[x] = px;
}

Ellipse2 CircleEllipse(int64_t x, int64_t y, int64_t r) { return Ellipse2{2 * x, 2 * y, 2 * r, 2 * r}; }

void SolidBox(int64_t l, int64_t t, int64_t r, int64_t b, uint32_t px) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    t = std::max<int64_t>(t, 0);
    b = std::min<int64_t>(b, Height() - 1);
    for (int64_t y = t; y <= b; ++y)
        Span(y, l, r, px);
}

// Four pixels at a time: -O2 leaves plain loops with unknown length scalar.
typedef uint32_t Quad __attribute__((vector_size(16)));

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

} // namespace

void cleardevice() {
    Canvas &c = TheCanvas();
    std::fill(c.pixels, c.pixels + (size_t)c.w * c.h, KitToPixel(State().bkColor));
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
    uint32_t px = LinePixel();
    EllipseRing(CircleEllipse(x, y, radius), [&](int64_t row, int64_t a, int64_t b) { Span(row, a, b, px); });
}

void arc(int left, int top, int right, int bottom, double stangle, double endangle) {
    Ellipse2 e = BoxEllipse(left, top, right, bottom);
    Sweep s = MakeSweep(stangle, endangle);
    uint32_t px = LinePixel();
    EllipseRing(e, [&](int64_t row, int64_t a, int64_t b) { SweepSpan(e, s, row, a, b, px); });
}

void solidcircle(int x, int y, int radius) {
    if (radius < 0) return;
    uint32_t px = FillPixel();
    EllipseDisc(CircleEllipse(x, y, radius), [&](int64_t row, int64_t a, int64_t b) { Span(row, a, b, px); });
}

void fillcircle(int x, int y, int radius) {
    if (radius < 0) return;
    solidcircle(x, y, radius);
    circle(x, y, radius);
}

void solidrectangle(int left, int top, int right, int bottom) {
    SolidBox(left, top, right, bottom, FillPixel());
}

void fillrectangle(int left, int top, int right, int bottom) {
    int64_t l = left, t = top, r = right, b = bottom;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    SolidBox(l, t, r, b, FillPixel());
    uint32_t px = LinePixel();
    Span(t, l, r, px);
    Span(b, l, r, px);
    SolidBox(l, t, l, b, px);
    SolidBox(r, t, r, b, px);
}

void solidroundrect(int left, int top, int right, int bottom, int ellipsewidth, int ellipseheight) {
    int64_t l = left, t = top, r = right, b = bottom;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    int64_t ew = std::clamp<int64_t>(ellipsewidth, 0, r - l);
    int64_t eh = std::clamp<int64_t>(ellipseheight, 0, b - t);
    uint32_t px = FillPixel();
    if (ew == 0 || eh == 0) {
        SolidBox(l, t, r, b, px);
        return;
    }
    // Corner ellipses inscribed in ew x eh boxes at the four corners.
    Ellipse2 tl = BoxEllipse(l, t, l + ew, t + eh), tr = BoxEllipse(r - ew, t, r, t + eh);
    Ellipse2 bl = BoxEllipse(l, b - eh, l + ew, b), br = BoxEllipse(r - ew, b - eh, r, b);
    int64_t y0 = std::max<int64_t>(t, 0), y1 = std::min<int64_t>(b, Height() - 1);
    for (int64_t y = y0; y <= y1; ++y) {
        const Ellipse2 *le = nullptr;
        const Ellipse2 *re = nullptr;
        if (2 * y < tl.cy2)
            le = &tl, re = &tr;
        else if (2 * y > bl.cy2)
            le = &bl, re = &br;
        if (!le) {
            Span(y, l, r, px);
            continue;
        }
        int64_t a0, a1, b0, b1;
        if (!InsideSpan(*le, le->rx2 + 1, le->ry2 + 1, y, &a0, &a1)) continue;
        if (!InsideSpan(*re, re->rx2 + 1, re->ry2 + 1, y, &b0, &b1)) continue;
        Span(y, a0, b1, px);
    }
}

void solidpie(int left, int top, int right, int bottom, double stangle, double endangle) {
    Ellipse2 e = BoxEllipse(left, top, right, bottom);
    Sweep s = MakeSweep(stangle, endangle);
    uint32_t px = FillPixel();
    EllipseDisc(e, [&](int64_t row, int64_t a, int64_t b) { SweepSpan(e, s, row, a, b, px); });
}

void solidpolygon(const POINT *points, int num) {
    if (!points || num < 3) return;
    int64_t ymin = points[0].y, ymax = points[0].y;
    for (int i = 1; i < num; ++i) {
        ymin = std::min<int64_t>(ymin, points[i].y);
        ymax = std::max<int64_t>(ymax, points[i].y);
    }
    ymin = std::max<int64_t>(ymin, 0);
    ymax = std::min<int64_t>(ymax, Height() - 1);
    uint32_t px = FillPixel();
    // Crossings of one row; the game's polygons have three or four corners.
    static std::vector<double> xs;
    for (int64_t y = ymin; y <= ymax; ++y) {
        xs.clear();
        for (int i = 0; i < num; ++i) {
            const POINT &a = points[i];
            const POINT &b = points[(i + 1) % num];
            if (a.y == b.y) continue;
            // Half-open in y so a shared corner counts once.
            int64_t lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
            if (y < lo || y >= hi) continue;
            double f = (double)(y - a.y) / (double)((int64_t)b.y - a.y);
            xs.push_back(a.x + f * ((double)b.x - a.x));
        }
        std::sort(xs.begin(), xs.end());
        // Even-odd: fill pixel centres between each pair of crossings.
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            int64_t x0 = ClampToInt64(std::ceil(xs[k]));
            int64_t x1 = ClampToInt64(std::ceil(xs[k + 1])) - 1;
            Span(y, x0, x1, px);
        }
    }
}

COLORREF getpixel(int x, int y) {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
    return KitToColorref(Row(y)[x]);
}

void putimage(int x, int y, const IMAGE *img, uint32_t rop) {
    if (!img) return;
    putimage(x, y, img->width, img->height, img, 0, 0, rop);
}

void putimage(int x, int y, int w, int h, const IMAGE *img, int sx, int sy, uint32_t rop) {
    if (!img || img->width <= 0 || img->height <= 0 || w <= 0 || h <= 0) return;
    if (img->pixels.size() < (size_t)img->width * img->height) return;
    // The window in source coordinates, then cut to the source and the buffer;
    // destination = (x, y) + (source - (sx, sy)).
    int64_t s0x = sx, s0y = sy, s1x = (int64_t)sx + w, s1y = (int64_t)sy + h; // half-open
    int64_t offX = (int64_t)x - sx, offY = (int64_t)y - sy;
    s0x = std::max<int64_t>({s0x, 0, -offX});
    s0y = std::max<int64_t>({s0y, 0, -offY});
    s1x = std::min<int64_t>({s1x, img->width, Width() - offX});
    s1y = std::min<int64_t>({s1y, img->height, Height() - offY});
    if (s0x >= s1x || s0y >= s1y) return;
    int n = (int)(s1x - s0x);
    int dx = (int)(s0x + offX);
    for (int64_t row = s0y; row < s1y; ++row) {
        const uint32_t *src = img->pixels.data() + (size_t)row * img->width + s0x;
        uint32_t *dst = Row((int)(row + offY)) + dx;
        if (rop == SRCAND) {
            BlendRow(dst, src, n, [](auto d, auto s) { return d & s; });
        } else if (rop == SRCPAINT) {
            BlendRow(dst, src, n, [](auto d, auto s) { return d | s; });
        } else {
            std::memcpy(dst, src, (size_t)n * sizeof(uint32_t));
        }
    }
}
