/*
 * Works out the picture's rectangle in a window, maps points both ways through it, and moves a
 * window's rectangle back onto a display. Both mappings take a KitFit such as KitFitPicture
 * returns, which goes stale once the window's size changes. No state is kept between calls.
 */
#include "kit_fit.h"

#include <algorithm>
#include <cmath>

KitFit KitFitPicture(int outW, int outH, double picW, double picH) {
    KitFit f;
    if (outW < 1 || outH < 1 || picW <= 0 || picH <= 0) return f;
    // The tighter side sets the scale: 800 x 900 in 1000 x 900 gives min(1.25, 1) = 1, so w is 800
    // and x is 100.
    double scale = std::min(outW / picW, outH / picH);
    f.w = std::clamp((int)std::lround(picW * scale), 1, outW);
    f.h = std::clamp((int)std::lround(picH * scale), 1, outH);
    f.x = (outW - f.w) / 2;
    f.y = (outH - f.h) / 2;
    return f;
}

void KitToGamePixels(const KitFit &fit, int gameW, int gameH, double px, double py, int *gx, int *gy) {
    if (fit.w < 1 || fit.h < 1) {
        *gx = *gy = 0;
        return;
    }
    // Kept as doubles until clamped, since converting an out-of-range double to int is undefined.
    double x = std::floor((px - fit.x) * gameW / fit.w);
    double y = std::floor((py - fit.y) * gameH / fit.h);
    *gx = (int)std::clamp(x, 0.0, (double)std::max(gameW - 1, 0));
    *gy = (int)std::clamp(y, 0.0, (double)std::max(gameH - 1, 0));
}

// The half pixel lets the way back land on the same game pixel: at double size 3 gives 7, and 7
// reads as floor(3.5) = 3.
void KitFromGamePixels(const KitFit &fit, int gameW, int gameH, double gx, double gy, int *px, int *py) {
    *px = fit.x + (int)std::floor((gx + 0.5) * fit.w / std::max(gameW, 1));
    *py = fit.y + (int)std::floor((gy + 0.5) * fit.h / std::max(gameH, 1));
}

namespace {
// How far apart two rectangles are, 0 when they touch or overlap; and how much of them is shared.
long long Gap(const KitFit &a, const KitFit &b) {
    long long dx = std::max({0LL, (long long)b.x - (a.x + a.w), (long long)a.x - (b.x + b.w)});
    long long dy = std::max({0LL, (long long)b.y - (a.y + a.h), (long long)a.y - (b.y + b.h)});
    return dx * dx + dy * dy;
}
long long Shared(const KitFit &a, const KitFit &b) {
    long long w = std::min<long long>(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    long long h = std::min<long long>(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}
} // namespace

KitFit KitKeepOnScreen(const KitFit &wanted, const KitFit *areas, int count) {
    KitFit out = wanted;
    out.w = std::max(out.w, KitSmallestWindowW);
    out.h = std::max(out.h, KitSmallestWindowH);
    if (!areas || count < 1) return out;
    int best = 0;
    for (int i = 1; i < count; ++i) {
        long long s = Shared(wanted, areas[i]), b = Shared(wanted, areas[best]);
        // Distance decides only while neither area shares any of the window; a full tie keeps the
        // earlier area.
        if (s > b || (s == b && b == 0 && Gap(wanted, areas[i]) < Gap(wanted, areas[best]))) best = i;
    }
    const KitFit &a = areas[best];
    out.w = std::min(out.w, std::max(a.w, KitSmallestWindowW));
    out.h = std::min(out.h, std::max(a.h, KitSmallestWindowH));
    // The outer max wins when the window is larger than the area, keeping its left and top edges
    // in sight.
    out.x = std::max(a.x, std::min(wanted.x, a.x + a.w - out.w));
    out.y = std::max(a.y, std::min(wanted.y, a.y + a.h - out.h));
    return out;
}
