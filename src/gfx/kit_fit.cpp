/*
 * Scales a picture into a window with one factor for both axes, then maps points between window
 * and game pixels through the resulting rectangle.
 */
#include "kit_fit.h"

#include <algorithm>
#include <cmath>

KitFit KitFitPicture(int outW, int outH, double picW, double picH) {
    KitFit f;
    if (outW < 1 || outH < 1 || picW <= 0 || picH <= 0) return f;
    // The tighter axis decides: 800 x 900 in a 1600 x 900 window gives min(2, 1) = 1, so x becomes
    // 400.
    double scale = std::min(outW / picW, outH / picH);
    f.w = std::clamp((int)std::lround(picW * scale), 1, outW);
    f.h = std::clamp((int)std::lround(picH * scale), 1, outH);
    f.x = (outW - f.w) / 2;
    f.y = (outH - f.h) / 2;
    return f;
}

void KitToGamePixels(const KitFit &fit, int gameW, int gameH, double px, double py, int *gx, int *gy) {
    // The all-zero fit KitFitPicture returns for sizes it rejects would divide by zero below.
    if (fit.w < 1 || fit.h < 1) {
        *gx = *gy = 0;
        return;
    }
    double x = std::floor((px - fit.x) * gameW / fit.w);
    double y = std::floor((py - fit.y) * gameH / fit.h);
    *gx = (int)std::clamp(x, 0.0, (double)std::max(gameW - 1, 0));
    *gy = (int)std::clamp(y, 0.0, (double)std::max(gameH - 1, 0));
}

void KitFromGamePixels(const KitFit &fit, int gameW, int gameH, double gx, double gy, int *px, int *py) {
    *px = fit.x + (int)std::floor((gx + 0.5) * fit.w / std::max(gameW, 1));
    *py = fit.y + (int)std::floor((gy + 0.5) * fit.h / std::max(gameH, 1));
}
