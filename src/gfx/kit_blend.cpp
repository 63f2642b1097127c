/*
 * Blends translucent shapes straight into the shared back buffer and copies that buffer out. Both
 * shapes clamp alpha to 0..255, cut their rows and columns to the canvas, then mix pixel by pixel.
 * Each pixel is visited once per call, so a shape never darkens where its parts meet.
 */
#include "kit_blend.h"

#include <algorithm>

#include "kit_internal.h"

using namespace kit_internal;

namespace {
// One XRGB pixel moved toward (cr, cg, cb) by alpha / 255.
uint32_t Blend(uint32_t p, int cr, int cg, int cb, int alpha) {
    int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    // Signed arithmetic lets a channel move either way: 100 toward 200 at alpha 128 gives 100 +
    // 12800 / 255 = 150. Alpha 255 lands exactly on the colour.
    r += (cr - r) * alpha / 255;
    g += (cg - g) * alpha / 255;
    b += (cb - b) * alpha / 255;
    return (uint32_t)(r << 16 | g << 8 | b);
}
} // namespace

void KitBlendRoundRect(int left, int top, int right, int bottom, int radius, COLORREF colour, int alpha) {
    Canvas &c = TheCanvas();
    alpha = std::clamp(alpha, 0, 255);
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // At most half the shorter side, so opposite corners cannot overlap.
    radius = std::clamp(radius, 0, std::min(right - left, bottom - top) / 2);
    const uint32_t px = KitToPixel(colour);
    const int cr = (px >> 16) & 0xFF, cg = (px >> 8) & 0xFF, cb = px & 0xFF;
    const int y0 = std::max(top, 0), y1 = std::min(bottom, c.h - 1);
    for (int y = y0; y <= y1; ++y) {
        // Inset of this row at a rounded corner.
        int inset = 0;
        int dy = y < top + radius ? top + radius - y : (y > bottom - radius ? y - (bottom - radius) : 0);
        if (dy > 0) {
            int dx = 0;
            // Steps inward until the pixel lies within the corner circle. With radius 10 and dy 6,
            // dx stops at 2, since 64 + 36 = 100.
            while (dx < radius && (radius - dx) * (radius - dx) + dy * dy > radius * radius)
                ++dx;
            inset = dx;
        }
        const int x0 = std::max(left + inset, 0), x1 = std::min(right - inset, c.w - 1);
        uint32_t *row = c.pixels + (size_t)y * c.w;
        for (int x = x0; x <= x1; ++x) {
            row[x] = Blend(row[x], cr, cg, cb, alpha);
        }
    }
}

void KitBlendRing(int cx, int cy, int inner, int outer, COLORREF colour, int alpha) {
    Canvas &c = TheCanvas();
    alpha = std::clamp(alpha, 0, 255);
    if (outer < 0 || alpha == 0) return;
    inner = std::max(inner, 0);
    const uint32_t px = KitToPixel(colour);
    const int cr = (px >> 16) & 0xFF, cg = (px >> 8) & 0xFF, cb = px & 0xFF;
    // Squared distances avoid a root, in 64 bits so large radii fit. Both edges are inclusive:
    // radii 3 and 5 keep offset (3, 4) but skip (2, 2).
    const long long in2 = (long long)inner * inner, out2 = (long long)outer * outer;
    const int y0 = std::max(cy - outer, 0), y1 = std::min(cy + outer, c.h - 1);
    for (int y = y0; y <= y1; ++y) {
        const long long dy2 = (long long)(y - cy) * (y - cy);
        uint32_t *row = c.pixels + (size_t)y * c.w;
        const int x0 = std::max(cx - outer, 0), x1 = std::min(cx + outer, c.w - 1);
        for (int x = x0; x <= x1; ++x) {
            const long long d2 = dy2 + (long long)(x - cx) * (x - cx);
            if (d2 > out2 || d2 < in2) continue;
            row[x] = Blend(row[x], cr, cg, cb, alpha);
        }
    }
}

void KitCopyBackBuffer(IMAGE *out) {
    const Canvas &c = TheCanvas();
    out->width = c.w;
    out->height = c.h;
    // The image gets its own pixels, so later drawing leaves it unchanged.
    out->pixels.assign(c.pixels, c.pixels + (size_t)c.w * c.h);
}
