/*
 * Draws antialiased 2D shapes in software. A shape is first written into a Cover, a grid of
 * coverage values with a dirty box; a Paint then supplies a colour for each pixel centre, and the
 * Fill functions blend the two onto a Canvas of premultiplied colours. Shape routines clip through
 * TouchBox and write through Put, so several shapes can gather in one Cover before it is filled.
 * Later steps visit just the dirty box and take the rest to be zero, so code that writes coverage
 * must also widen that box. Covers that are combined must share the same dimensions.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float Pi = 3.14159265358979f;

// Coverage of a pixel whose centre lies d pixels outside a shape's edge.
inline float EdgeCoverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// Clips a box to the cover and widens its dirty box; false when empty.
bool TouchBox(Cover &c, float fx0, float fy0, float fx1, float fy1, int &x0, int &y0, int &x1, int &y1) {
    // The margin leaves room for the soft edge, and the upper bounds are exclusive. A span from
    // 10.2 to 12.7 gives x0 = 9 and x1 = 15, so pixels 9 to 14 are visited.
    x0 = std::max(0, (int)std::floor(fx0) - 1);
    y0 = std::max(0, (int)std::floor(fy0) - 1);
    x1 = std::min(c.w, (int)std::ceil(fx1) + 2);
    y1 = std::min(c.h, (int)std::ceil(fy1) + 2);
    if (x0 >= x1 || y0 >= y1) return false;
    // An empty dirty box is replaced, not merged: taking the minimum with the zeros left by
    // ClearCover would stretch the box to the origin.
    if (c.x0 >= c.x1 || c.y0 >= c.y1) {
        c.x0 = x0, c.y0 = y0, c.x1 = x1, c.y1 = y1;
    } else {
        c.x0 = std::min(c.x0, x0), c.y0 = std::min(c.y0, y0);
        c.x1 = std::max(c.x1, x1), c.y1 = std::max(c.y1, y1);
    }
    return true;
}

// Keeps the larger coverage instead of adding, so overlapping shapes merge without exceeding 1 or
// showing a bright seam. There is no bounds check; x and y must come from a box that TouchBox has
// clipped.
inline void Put(Cover &c, int x, int y, float v) {
    float &d = c.a[(size_t)y * c.w + x];
    if (v > d) d = v;
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    // Projects p onto the line through a and b. When both ends coincide, t stays 0 and the result
    // is the distance to that point.
    float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    float ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// One horizontal box pass over n samples with a stride, in place.
template <typename T> void BoxPass(T *data, int n, int stride, int radius, bool wrap, std::vector<T> &tmp) {
    if (radius <= 0 || n <= 1) return;
    // The samples are copied first because the results overwrite data while the window still needs
    // the old values. The caller passes the same tmp for each row and column so its storage is
    // reused.
    tmp.resize(n);
    for (int i = 0; i < n; i++)
        tmp[i] = data[(size_t)i * stride];
    auto at = [&](int i) -> const T & {
        // In C++ the remainder of a negative number is negative or zero, so n is added before the
        // second modulo: with n = 8, index -1 becomes 7.
        if (wrap) return tmp[((i % n) + n) % n];
        // Without wrapping, the edge sample repeats beyond the ends, so the border does not fade
        // as if its surroundings were empty.
        return tmp[std::clamp(i, 0, n - 1)];
    };
    T sum{};
    for (int i = -radius; i <= radius; i++)
        sum = sum + at(i);
    // The window holds the centre sample plus radius samples on each side; radius 2 averages 5
    // samples.
    float inv = 1.0f / (2 * radius + 1);
    for (int i = 0; i < n; i++) {
        data[(size_t)i * stride] = sum * inv;
        // Slides the window one step by adding the sample that enters and removing the one that
        // leaves, so the cost per sample does not grow with the radius.
        sum = sum + at(i + radius + 1) - at(i - radius);
    }
}

// Supplies the arithmetic BoxPass needs to average four channels at once. Blur views Rgba pixels
// as this type, so both must keep the same layout of four floats.
struct Px4 {
    float r = 0, g = 0, b = 0, a = 0;
    Px4 operator+(const Px4 &o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Px4 operator-(const Px4 &o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    Px4 operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
};

// Box radii whose three passes approximate a Gaussian of the given radius (taken as 2 sigma).
void BoxRadii(float radius, int out[3]) {
    // For radius 8, sigma is 4 and wIdeal is about 8.06. That gives wl = 7, wu = 9 and mIdeal =
    // 1.5, which rounds to m = 2, so the radii are 3, 3 and 4. A zero or negative radius gives
    // three zeros, which BoxPass treats as no change.
    float sigma = std::max(0.0f, radius * 0.5f);
    float wIdeal = std::sqrt(12.0f * sigma * sigma / 3.0f + 1.0f);
    int wl = (int)std::floor(wIdeal);
    // Widths must be odd so that a box is centred on its sample; an even one would shift the
    // image.
    if (wl % 2 == 0) wl--;
    int wu = wl + 2;
    // Number of passes that should use the narrower box so that the combined variance comes
    // closest to sigma squared.
    float mIdeal = (12 * sigma * sigma - 3.0f * wl * wl - 12.0f * wl - 9.0f) / (-4.0f * wl - 4.0f);
    int m = (int)std::lround(mIdeal);
    for (int i = 0; i < 3; i++)
        out[i] = ((i < m ? wl : wu) - 1) / 2;
}

} // namespace

// ---- colours -------------------------------------------------------------------

Rgba Hex(uint32_t rgb, float alpha) {
    // Colours are stored premultiplied, so the channels are scaled by alpha here. Hex(0xFF8000,
    // 0.5) gives about r 0.5, g 0.25, b 0, a 0.5.
    float r = ((rgb >> 16) & 0xFF) / 255.0f, g = ((rgb >> 8) & 0xFF) / 255.0f, b = (rgb & 0xFF) / 255.0f;
    return {r * alpha, g * alpha, b * alpha, alpha};
}
// Multiplies the existing alpha instead of setting it. All four channels scale together to keep
// the colour premultiplied.
Rgba WithAlpha(Rgba c, float alpha) { return {c.r * alpha, c.g * alpha, c.b * alpha, c.a * alpha}; }
// Does not clamp t. Because the inputs are premultiplied, mixing towards a fully transparent
// colour fades without shifting the hue.
Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Source-over for premultiplied colours: s is added whole and d shows through what s leaves
// uncovered. Alphas 0.25 over 0.5 give 0.25 + 0.5 * 0.75 = 0.625.
Rgba Over(Rgba s, Rgba d) {
    float k = 1.0f - s.a;
    return {s.r + d.r * k, s.g + d.g * k, s.b + d.b * k, s.a + d.a * k};
}
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Eases from 0 at e0 to 1 at e1 with zero slope at both ends. The two edges must differ; passing
// e0 greater than e1 gives a falling ramp.
float SmoothStep(float e0, float e1, float v) {
    float t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// ---- paints ----------------------------------------------------------------------

Rgba SampleStops(const std::vector<std::pair<float, Rgba>> &stops, float t) {
    if (stops.empty()) return {};
    // Positions before the first stop take its colour, and those past the last fall through to the
    // final return, so t needs no clamping by the caller.
    if (t <= stops.front().first) return stops.front().second;
    // Expects stops in ascending order. Two stops at the same position make a hard edge, where t
    // exactly on it takes the earlier colour and anything beyond starts from the later one.
    for (size_t i = 1; i < stops.size(); i++) {
        if (t <= stops[i].first) {
            float span = stops[i].first - stops[i - 1].first;
            float k = span > 0 ? (t - stops[i - 1].first) / span : 1.0f;
            return Mix(stops[i - 1].second, stops[i].second, k);
        }
    }
    return stops.back().second;
}

Paint Solid(Rgba c) {
    return [c](float, float) { return c; };
}

// Projects each point onto the axis from (x0, y0) to (x1, y1), giving t = 0 at the start and 1 at
// the end. From (0, 0) to (10, 0), the point (2.5, 7) gives 25 / 100 = 0.25. The lambda captures
// the stops by value, so the paint can outlive this call.
Paint Linear(float x0, float y0, float x1, float y1, std::vector<std::pair<float, Rgba>> stops) {
    float dx = x1 - x0, dy = y1 - y0;
    // The lower limit avoids dividing by zero when both ends coincide.
    float len2 = std::max(1e-6f, dx * dx + dy * dy);
    return [=](float x, float y) { return SampleStops(stops, ((x - x0) * dx + (y - y0) * dy) / len2); };
}

// Uses distance from the centre divided by r as the stop position, so the last colour fills
// everything beyond the last stop.
Paint Radial(float cx, float cy, float r, std::vector<std::pair<float, Rgba>> stops) {
    return [=](float x, float y) {
        float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
        return SampleStops(stops, d / r);
    };
}

// ---- canvases and covers -----------------------------------------------------------

Canvas MakeCanvas(int w, int h, Rgba fill) {
    Canvas c;
    c.w = w, c.h = h;
    c.px.assign((size_t)w * h, fill);
    return c;
}

Cover MakeCover(int w, int h) {
    Cover c;
    c.w = w, c.h = h;
    c.a.assign((size_t)w * h, 0.0f);
    return c;
}

// Zeroes just the dirty box, which makes reusing one large Cover for small shapes cheap, then
// empties the box so the next shape starts a new one.
void ClearCover(Cover &c) {
    for (int y = c.y0; y < c.y1; y++)
        std::fill(c.a.begin() + (size_t)y * c.w + c.x0, c.a.begin() + (size_t)y * c.w + c.x1, 0.0f);
    c.x0 = c.y0 = c.x1 = c.y1 = 0;
}

// Overwrites the pixels without blending. Paints are sampled at pixel centres, hence the
// half-pixel offsets here and in the Fill functions.
void FillCanvas(Canvas &c, const Paint &p) {
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++)
            c.px[(size_t)y * c.w + x] = p(x + 0.5f, y + 0.5f);
}

void CoverCircle(Cover &c, float cx, float cy, float r) { CoverEllipse(c, cx, cy, r, r, 0); }

void CoverEllipse(Cover &c, float cx, float cy, float rx, float ry, float angle) {
    // The larger radius bounds the ellipse at any angle, so the box need not account for the
    // rotation.
    float ext = std::max(rx, ry);
    int x0, y0, x1, y1;
    if (!TouchBox(c, cx - ext, cy - ext, cx + ext, cy + ext, x0, y0, x1, y1)) return;
    float ca = std::cos(angle), sa = std::sin(angle);
    // Keeps the divisions below finite for a flat or zero-sized ellipse.
    rx = std::max(rx, 0.01f), ry = std::max(ry, 0.01f);
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            float px = x + 0.5f - cx, py = y + 0.5f - cy;
            // Rotates the offset by minus angle, into the ellipse's own axes.
            float u = px * ca + py * sa, v = -px * sa + py * ca;
            float qx = u / rx, qy = v / ry;
            float k = std::sqrt(qx * qx + qy * qy);
            float d;
            // At the centre the gradient would be 0 / 0, so the depth is taken directly from the
            // smaller radius.
            if (k < 1e-5f) {
                d = -std::min(rx, ry);
            } else {
                // Estimates the distance in pixels by dividing k - 1, the error in normalised
                // radius, by the gradient length of k. For a circle this is exact: with radius 10
                // and a centre 10.25 away, k is 1.025, g is 0.1 and d is 0.25, giving coverage
                // 0.25.
                float gx = qx / rx, gy = qy / ry;
                float g = std::sqrt(gx * gx + gy * gy) / k;
                d = (k - 1.0f) / g;
            }
            if (d < 0.5f) Put(c, x, y, EdgeCoverage(d));
        }
    }
}

// The band extends hw to each side of radius r, so its full width is 2 * hw. With r = 10 and hw =
// 2, a pixel centre 12.25 away has d = 0.25 and coverage 0.25.
void CoverRing(Cover &c, float cx, float cy, float r, float hw) {
    int x0, y0, x1, y1;
    if (!TouchBox(c, cx - r - hw, cy - r - hw, cx + r + hw, cy + r + hw, x0, y0, x1, y1)) return;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            float d = std::fabs(std::sqrt(dx * dx + dy * dy) - r) - hw;
            if (d < 0.5f) Put(c, x, y, EdgeCoverage(d));
        }
}

void CoverRoundRect(Cover &c, float rx0, float ry0, float rx1, float ry1, float radius) {
    int x0, y0, x1, y1;
    if (!TouchBox(c, rx0, ry0, rx1, ry1, x0, y0, x1, y1)) return;
    float cx = (rx0 + rx1) * 0.5f, cy = (ry0 + ry1) * 0.5f;
    // Half extents of the inner rectangle on which the corner circles are centred. A 20 by 10 box
    // with radius 3 gives 7 and 2; the radius should not exceed half the shorter side, or these
    // turn negative.
    float hx = (rx1 - rx0) * 0.5f - radius, hy = (ry1 - ry0) * 0.5f - radius;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            float qx = std::fabs(x + 0.5f - cx) - hx, qy = std::fabs(y + 0.5f - cy) - hy;
            float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
            // The square root measures distance outside the inner rectangle, and the min term
            // gives negative depth inside it. Subtracting radius moves the edge outwards and
            // rounds the corners.
            float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
            if (d < 0.5f) Put(c, x, y, EdgeCoverage(d));
        }
}

// Fills by the nonzero winding rule, closing the outline from the last point to the first. Each
// row finds its edge crossings to tell inside from outside, then uses the distance to nearby edges
// to soften the border. Fewer than three points draw nothing.
void CoverPolygon(Cover &c, const std::vector<Vec2> &pts) {
    size_t n = pts.size();
    if (n < 3) return;
    float bx0 = pts[0].x, by0 = pts[0].y, bx1 = bx0, by1 = by0;
    for (const Vec2 &p : pts) {
        bx0 = std::min(bx0, p.x), by0 = std::min(by0, p.y);
        bx1 = std::max(bx1, p.x), by1 = std::max(by1, p.y);
    }
    int x0, y0, x1, y1;
    if (!TouchBox(c, bx0, by0, bx1, by1, x0, y0, x1, y1)) return;
    struct Crossing {
        float x;
        int dir;
    };
    std::vector<Crossing> crossings;
    std::vector<size_t> near;
    for (int y = y0; y < y1; y++) {
        float py = y + 0.5f;
        crossings.clear();
        near.clear();
        for (size_t i = 0; i < n; i++) {
            Vec2 a = pts[i], b = pts[(i + 1) % n];
            // The half-open test counts a vertex lying exactly on the scanline once where an
            // outline passes through it. Horizontal edges never match, so the division below
            // cannot be by zero.
            if ((a.y <= py && py < b.y) || (b.y <= py && py < a.y)) {
                float x = a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y);
                crossings.push_back({x, a.y < b.y ? 1 : -1});
            }
            // Coverage changes only within half a pixel of an edge, so edges more than one pixel
            // above or below this row can be ignored.
            if (std::min(a.y, b.y) - 1.0f <= py && py <= std::max(a.y, b.y) + 1.0f) near.push_back(i);
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing &l, const Crossing &r) { return l.x < r.x; });
        size_t ci = 0;
        int winding = 0;
        for (int x = x0; x < x1; x++) {
            float px = x + 0.5f;
            // Crossings are sorted by x, so one forward sweep keeps the winding number current
            // instead of recounting it for each pixel.
            while (ci < crossings.size() && crossings[ci].x < px)
                winding += crossings[ci++].dir;
            // A start value of 1 means no edge is near, which the clamp below turns into full
            // coverage inside and none outside.
            float d = 1.0f;
            for (size_t i : near) {
                Vec2 a = pts[i], b = pts[(i + 1) % n];
                if (px < std::min(a.x, b.x) - 1.0f || px > std::max(a.x, b.x) + 1.0f) continue;
                d = std::min(d, SegmentDistance({px, py}, a, b));
            }
            // The distance is unsigned, so winding chooses the side: 0.2 from an edge gives 0.7
            // inside and 0.3 outside.
            float cov = winding != 0 ? Clamp01(0.5f + d) : Clamp01(0.5f - d);
            if (cov > 0) Put(c, x, y, cov);
        }
    }
}

// Draws a segment with round ends whose radius runs from r0 at a to r1 at b. When a and b
// coincide, it becomes a circle of radius r0.
void CoverCapsule(Cover &c, Vec2 a, Vec2 b, float r0, float r1) {
    float r = std::max(r0, r1);
    int x0, y0, x1, y1;
    if (!TouchBox(c, std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r,
                  std::max(a.y, b.y) + r, x0, y0, x1, y1))
        return;
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            float px = x + 0.5f, py = y + 0.5f;
            float t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0;
            t = std::clamp(t, 0.0f, 1.0f);
            float ex = px - (a.x + t * dx), ey = py - (a.y + t * dy);
            // Subtracts the radius interpolated at the nearest point on the axis, so the taper
            // follows the same t as the projection.
            float d = std::sqrt(ex * ex + ey * ey) - (r0 + (r1 - r0) * t);
            if (d < 0.5f) Put(c, x, y, EdgeCoverage(d));
        }
}

// Draws one capsule per segment; Put's maximum lets their round ends form smooth joins. w0 and w1
// are full widths, halved here into radii, and a single point becomes a dot of width w0.
void CoverStroke(Cover &c, const std::vector<Vec2> &pts, float w0, float w1) {
    if (pts.size() == 1) CoverCircle(c, pts[0].x, pts[0].y, w0 * 0.5f);
    if (pts.size() < 2) return;
    // The taper follows distance along the path, not point index, so unevenly spaced points do not
    // distort it. With lengths 0, 30 and 40 and widths 8 to 4, the middle point gets 8 - 4 * 0.75
    // = 5.
    std::vector<float> len(pts.size(), 0.0f);
    for (size_t i = 1; i < pts.size(); i++)
        len[i] = len[i - 1] + std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
    float total = std::max(len.back(), 1e-6f);
    for (size_t i = 1; i < pts.size(); i++) {
        float ra = Lerp(w0, w1, len[i - 1] / total) * 0.5f, rb = Lerp(w0, w1, len[i] / total) * 0.5f;
        CoverCapsule(c, pts[i - 1], pts[i], ra, rb);
    }
}

void CoverTaperedStroke(Cover &c, const std::vector<Vec2> &pts, float w) {
    if (pts.size() < 2) return;
    std::vector<float> len(pts.size(), 0.0f);
    for (size_t i = 1; i < pts.size(); i++)
        len[i] = len[i - 1] + std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
    float total = std::max(len.back(), 1e-6f);
    // The width swells from 12% of w at both ends to w at the middle. It is evaluated at the
    // points alone, so a two-point path stays thin throughout; the bulge needs points in between.
    auto width = [&](float s) { return w * (0.12f + 0.88f * std::sin(Pi * s)); };
    for (size_t i = 1; i < pts.size(); i++)
        CoverCapsule(c, pts[i - 1], pts[i], width(len[i - 1] / total) * 0.5f, width(len[i] / total) * 0.5f);
}

void CoverArc(Cover &c, float cx, float cy, float r, float a0, float a1, float hw) {
    // Uses roughly one segment per four pixels of arc length, and at least four. Radius 40 over
    // half a turn has length about 125.7, giving 31 segments.
    int steps = std::max(4, (int)(std::fabs(a1 - a0) * r / 4.0f));
    std::vector<Vec2> pts;
    for (int i = 0; i <= steps; i++) {
        float a = a0 + (a1 - a0) * i / steps;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    CoverStroke(c, pts, hw * 2, hw * 2);
}

// Scales coverage by what cut leaves free, so soft edges stay soft: 0.8 cut by 0.5 leaves 0.4. The
// dirty box is not shrunk.
void CoverSubtract(Cover &c, const Cover &cut) {
    for (int y = c.y0; y < c.y1; y++)
        for (int x = c.x0; x < c.x1; x++) {
            size_t i = (size_t)y * c.w + x;
            c.a[i] *= 1.0f - cut.a[i];
        }
}

// Pixels where keep is zero become zero, but they remain inside the dirty box of c.
void CoverIntersect(Cover &c, const Cover &keep) {
    for (int y = c.y0; y < c.y1; y++)
        for (int x = c.x0; x < c.x1; x++) {
            size_t i = (size_t)y * c.w + x;
            c.a[i] *= keep.a[i];
        }
}

void CoverUnion(Cover &c, const Cover &add) {
    if (add.x0 >= add.x1) return;
    int x0, y0, x1, y1;
    // TouchBox pads by one below and two above, so these offsets cancel its margin and c grows by
    // exactly the box of add.
    TouchBox(c, add.x0 + 1, add.y0 + 1, add.x1 - 2, add.y1 - 2, x0, y0, x1, y1);
    for (int y = add.y0; y < add.y1; y++)
        for (int x = add.x0; x < add.x1; x++) {
            size_t i = (size_t)y * c.w + x;
            c.a[i] = std::max(c.a[i], add.a[i]);
        }
}

Cover CoverDilate(const Cover &c, float r) {
    Cover out = MakeCover(c.w, c.h);
    if (c.x0 >= c.x1) return out;
    // Rounding up makes the tap grid and the enlarged box reach every offset that can have a
    // positive weight.
    int ir = (int)std::ceil(r);
    out.x0 = std::max(0, c.x0 - ir), out.y0 = std::max(0, c.y0 - ir);
    out.x1 = std::min(c.w, c.x1 + ir), out.y1 = std::min(c.h, c.y1 + ir);
    struct Tap {
        int dx, dy;
        float k;
    };
    std::vector<Tap> taps;
    for (int dy = -ir; dy <= ir; dy++)
        for (int dx = -ir; dx <= ir; dx++) {
            float d = std::sqrt((float)(dx * dx + dy * dy));
            // Weights form a soft disc: full up to r - 0.5 and zero from r + 0.5. With r = 2, the
            // offset (2, 0) weighs 0.5 and (2, 1) about 0.26.
            float k = Clamp01(r + 0.5f - d);
            if (k > 0) taps.push_back({dx, dy, k});
        }
    for (int y = out.y0; y < out.y1; y++)
        for (int x = out.x0; x < out.x1; x++) {
            float m = 0;
            for (const Tap &t : taps) {
                int sx = x + t.dx, sy = y + t.dy;
                if (sx < 0 || sy < 0 || sx >= c.w || sy >= c.h) continue;
                // Takes the strongest weighted neighbour, not a sum, so the shape grows without
                // its coverage building up. The work per pixel rises with the square of r.
                m = std::max(m, c.a[(size_t)sy * c.w + sx] * t.k);
            }
            out.a[(size_t)y * c.w + x] = m;
        }
    return out;
}

void CoverScale(Cover &c, float k) {
    for (int y = c.y0; y < c.y1; y++)
        for (int x = c.x0; x < c.x1; x++)
            c.a[(size_t)y * c.w + x] *= k;
}

Cover CoverShift(const Cover &c, int dx, int dy) {
    Cover out = MakeCover(c.w, c.h);
    if (c.x0 >= c.x1) return out;
    // Clamping the shifted box drops what leaves the grid and also keeps the reads below inside
    // the source box. With width 100, a box from 90 to 100 shifted by 5 becomes 95 to 100 and
    // reads columns 90 to 94.
    out.x0 = std::clamp(c.x0 + dx, 0, c.w), out.x1 = std::clamp(c.x1 + dx, 0, c.w);
    out.y0 = std::clamp(c.y0 + dy, 0, c.h), out.y1 = std::clamp(c.y1 + dy, 0, c.h);
    for (int y = out.y0; y < out.y1; y++)
        for (int x = out.x0; x < out.x1; x++)
            out.a[(size_t)y * c.w + x] = c.a[(size_t)(y - dy) * c.w + (x - dx)];
    return out;
}

// ---- paths ------------------------------------------------------------------------

std::vector<Vec2> Cubic(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, int steps) {
    // Returns steps + 1 points including both ends, so steps must be at least 1. Points are even
    // in t, not in distance along the curve.
    std::vector<Vec2> out;
    for (int i = 0; i <= steps; i++) {
        float t = (float)i / steps, u = 1 - t;
        float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
    return out;
}

// Samples the same way as Cubic, with one control point and steps + 1 results.
std::vector<Vec2> Quad(Vec2 p0, Vec2 p1, Vec2 p2, int steps) {
    std::vector<Vec2> out;
    for (int i = 0; i <= steps; i++) {
        float t = (float)i / steps, u = 1 - t;
        out.push_back(
            {u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
    }
    return out;
}

// Skips the first point of b when it repeats the last point of a, so joined curves have no
// zero-length segment between them.
void Append(std::vector<Vec2> &a, const std::vector<Vec2> &b) {
    size_t start = 0;
    if (!a.empty() && !b.empty() && std::fabs(a.back().x - b[0].x) < 1e-4f &&
        std::fabs(a.back().y - b[0].y) < 1e-4f)
        start = 1;
    a.insert(a.end(), b.begin() + start, b.end());
}

// Keeps the point order, which reverses the turning direction of the outline. To close a symmetric
// half that ends on the axis, append the mirrored points through Reversed, so they start where the
// half stopped.
std::vector<Vec2> Mirror(const std::vector<Vec2> &pts, float axisX) {
    std::vector<Vec2> out;
    for (const Vec2 &p : pts)
        out.push_back({2 * axisX - p.x, p.y});
    return out;
}

std::vector<Vec2> Reversed(std::vector<Vec2> pts) {
    std::reverse(pts.begin(), pts.end());
    return pts;
}

// Turns p around o by an angle in radians, with positive angles going from the x axis towards the
// y axis: (1, 0) about the origin by a quarter turn becomes (0, 1).
Vec2 Rotate(Vec2 p, Vec2 o, float angle) {
    float ca = std::cos(angle), sa = std::sin(angle);
    float dx = p.x - o.x, dy = p.y - o.y;
    return {o.x + dx * ca - dy * sa, o.y + dx * sa + dy * ca};
}

// ---- compositing ------------------------------------------------------------------

void FillOver(Canvas &dst, const Cover &c, const Paint &p, float opacity) {
    // The box is bounded by the cover's size and not checked against dst, so the cover must not be
    // larger than the canvas. The paint runs only where coverage is positive.
    for (int y = c.y0; y < c.y1; y++)
        for (int x = c.x0; x < c.x1; x++) {
            float k = c.a[(size_t)y * c.w + x] * opacity;
            if (k <= 0) continue;
            Rgba &d = dst.px[(size_t)y * dst.w + x];
            d = Over(WithAlpha(p(x + 0.5f, y + 0.5f), k), d);
        }
}

void FillAdd(Canvas &dst, const Cover &c, const Paint &p, float opacity) {
    for (int y = c.y0; y < c.y1; y++)
        for (int x = c.x0; x < c.x1; x++) {
            float k = c.a[(size_t)y * c.w + x] * opacity;
            if (k <= 0) continue;
            Rgba &d = dst.px[(size_t)y * dst.w + x];
            Rgba s = WithAlpha(p(x + 0.5f, y + 0.5f), k);
            // Colour is summed without a limit and can pass 1, while alpha still accumulates as in
            // Over.
            d.r += s.r, d.g += s.g, d.b += s.b;
            d.a = d.a + s.a * (1 - d.a);
        }
}

void FillAtop(Canvas &dst, const Cover &c, const Paint &p, float opacity) {
    for (int y = c.y0; y < c.y1; y++)
        for (int x = c.x0; x < c.x1; x++) {
            float k = c.a[(size_t)y * c.w + x] * opacity;
            if (k <= 0) continue;
            Rgba &d = dst.px[(size_t)y * dst.w + x];
            // Painting stays within what is already drawn: empty pixels are skipped and the
            // destination alpha is never changed.
            if (d.a <= 0) continue;
            Rgba s = WithAlpha(p(x + 0.5f, y + 0.5f), k);
            float keep = 1 - s.a;
            // The source is scaled by the destination alpha to remain premultiplied. Full-strength
            // red 1 on a pixel with alpha 0.5 gives red 0.5 and alpha still 0.5.
            d.r = s.r * d.a + d.r * keep, d.g = s.g * d.a + d.g * keep, d.b = s.b * d.a + d.b * keep;
        }
}

// Places the top-left corner of src at (dx, dy), which may be negative; parts outside dst are
// skipped.
void DrawOver(Canvas &dst, const Canvas &src, int dx, int dy, float opacity) {
    for (int y = 0; y < src.h; y++) {
        int ty = y + dy;
        if (ty < 0 || ty >= dst.h) continue;
        for (int x = 0; x < src.w; x++) {
            int tx = x + dx;
            if (tx < 0 || tx >= dst.w) continue;
            const Rgba &s = src.px[(size_t)y * src.w + x];
            // Colour is tested as well as alpha because a premultiplied pixel with zero alpha and
            // some colour still adds light through Over.
            if (s.a <= 0 && s.r <= 0 && s.g <= 0 && s.b <= 0) continue;
            Rgba &d = dst.px[(size_t)ty * dst.w + tx];
            d = Over(WithAlpha(s, opacity), d);
        }
    }
}

// Places and clips src like DrawOver, but sums colour as FillAdd does.
void DrawAdd(Canvas &dst, const Canvas &src, int dx, int dy, float opacity) {
    for (int y = 0; y < src.h; y++) {
        int ty = y + dy;
        if (ty < 0 || ty >= dst.h) continue;
        for (int x = 0; x < src.w; x++) {
            int tx = x + dx;
            if (tx < 0 || tx >= dst.w) continue;
            Rgba s = WithAlpha(src.px[(size_t)y * src.w + x], opacity);
            Rgba &d = dst.px[(size_t)ty * dst.w + tx];
            d.r += s.r, d.g += s.g, d.b += s.b;
            d.a = d.a + s.a * (1 - d.a);
        }
    }
}

// Each of the three passes blurs rows, then columns, using a stride of one row for the latter.
// With wrap, opposite edges feed each other, so a tile stays seamless.
void Blur(Canvas &c, float radius, bool wrap) {
    int radii[3];
    BoxRadii(radius, radii);
    std::vector<Px4> tmp;
    Px4 *data = reinterpret_cast<Px4 *>(c.px.data());
    for (int pass = 0; pass < 3; pass++) {
        for (int y = 0; y < c.h; y++)
            BoxPass(data + (size_t)y * c.w, c.w, 1, radii[pass], wrap, tmp);
        for (int x = 0; x < c.w; x++)
            BoxPass(data + x, c.h, c.w, radii[pass], wrap, tmp);
    }
}

void BlurCover(Cover &c, float radius) {
    int radii[3];
    BoxRadii(radius, radii);
    std::vector<float> tmp;
    for (int pass = 0; pass < 3; pass++) {
        for (int y = 0; y < c.h; y++)
            BoxPass(c.a.data() + (size_t)y * c.w, c.w, 1, radii[pass], false, tmp);
        for (int x = 0; x < c.w; x++)
            BoxPass(c.a.data() + x, c.h, c.w, radii[pass], false, tmp);
    }
    // Blurring can spread coverage anywhere, so the whole grid is marked dirty.
    c.x0 = 0, c.y0 = 0, c.x1 = c.w, c.y1 = c.h;
}

// Copies the alpha of src into a cover, blurs it and paints it in one tint. The copy is complete
// before dst is written, so both may be the same canvas. The glow lands at the origin of dst,
// which must be at least as large as src.
void Glow(Canvas &dst, const Canvas &src, float radius, Rgba tint, float strength, bool additive) {
    Cover a = MakeCover(src.w, src.h);
    for (size_t i = 0; i < a.a.size(); i++)
        a.a[i] = src.px[i].a;
    BlurCover(a, radius);
    CoverScale(a, strength);
    if (additive)
        FillAdd(dst, a, Solid(tint));
    else
        FillOver(dst, a, Solid(tint));
}

Canvas Resample(const Canvas &src, int w, int h) {
    // Separable area averaging: columns first, then rows.
    auto weights = [](int srcN, int dstN) {
        std::vector<std::vector<std::pair<int, float>>> out(dstN);
        float scale = (float)srcN / dstN;
        for (int i = 0; i < dstN; i++) {
            float a = i * scale, b = (i + 1) * scale;
            if (scale < 1) { // enlarging: nearest sample
                out[i].push_back({std::min(srcN - 1, (int)((i + 0.5f) * scale)), 1.0f});
                continue;
            }
            for (int s = (int)std::floor(a); s < (int)std::ceil(b) && s < srcN; s++) {
                // Weight is the overlap between source pixel s and the span of output pixel i, and
                // the weights sum to about 1. Shrinking 5 to 2 has scale 2.5, so the first output
                // uses 0.4, 0.4 and 0.2 of samples 0 to 2.
                float wgt = std::min(b, (float)s + 1) - std::max(a, (float)s);
                if (wgt > 0) out[i].push_back({s, wgt / scale});
            }
        }
        return out;
    };
    auto wx = weights(src.w, w), wy = weights(src.h, h);
    // The intermediate image already has the new width but still the old height, so the second
    // pass handles fewer pixels when narrowing.
    Canvas mid = MakeCanvas(w, src.h);
    for (int y = 0; y < src.h; y++)
        for (int x = 0; x < w; x++) {
            Rgba acc{};
            for (auto [s, k] : wx[x]) {
                const Rgba &p = src.px[(size_t)y * src.w + s];
                acc.r += p.r * k, acc.g += p.g * k, acc.b += p.b * k, acc.a += p.a * k;
            }
            mid.px[(size_t)y * w + x] = acc;
        }
    Canvas out = MakeCanvas(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            Rgba acc{};
            for (auto [s, k] : wy[y]) {
                const Rgba &p = mid.px[(size_t)s * w + x];
                acc.r += p.r * k, acc.g += p.g * k, acc.b += p.b * k, acc.a += p.a * k;
            }
            out.px[(size_t)y * w + x] = acc;
        }
    return out;
}

// The rectangle may extend past src, even with negative x or y; pixels with no source keep the
// default fill of MakeCanvas.
Canvas Crop(const Canvas &src, int x, int y, int w, int h) {
    Canvas out = MakeCanvas(w, h);
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            int sx = x + i, sy = y + j;
            if (sx >= 0 && sy >= 0 && sx < src.w && sy < src.h)
                out.px[(size_t)j * w + i] = src.px[(size_t)sy * src.w + sx];
        }
    return out;
}
