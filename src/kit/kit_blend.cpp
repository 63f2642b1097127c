#include "kit_blend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kit_internal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace kit_internal;

namespace {
// One XRGB pixel moved toward (cr, cg, cb) by alpha / 255.
uint32_t Blend(uint32_t p, int cr, int cg, int cb, int alpha) {
    int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    r += (cr - r) * alpha / 255;
    g += (cg - g) * alpha / 255;
    b += (cb - b) * alpha / 255;
    return (uint32_t)(r << 16 | g << 8 | b);
}

// A run of pixels blended: over a large area by a table a channel, worked out
// once from the same sums (three loads a pixel instead of three divisions).
class Blender {
  public:
    Blender(COLORREF colour, int alpha, long long area) : alpha_(alpha) {
        const uint32_t px = KitToPixel(colour);
        c_[0] = (px >> 16) & 0xFF;
        c_[1] = (px >> 8) & 0xFF;
        c_[2] = px & 0xFF;
        tabled_ = area >= 512; // past some 300 pixels the tables pay for themselves
        if (!tabled_) return;
        for (int k = 0; k < 3; ++k)
            for (int v = 0; v < 256; ++v)
                table_[k][v] = (uint8_t)(v + (c_[k] - v) * alpha / 255);
    }

    void Run(uint32_t *row, int x0, int x1) const {
        if (!tabled_) {
            for (int x = x0; x <= x1; ++x)
                row[x] = Blend(row[x], c_[0], c_[1], c_[2], alpha_);
            return;
        }
        for (int x = x0; x <= x1; ++x) {
            uint32_t p = row[x];
            row[x] = (uint32_t)table_[0][(p >> 16) & 0xFF] << 16 | (uint32_t)table_[1][(p >> 8) & 0xFF] << 8 |
                     table_[2][p & 0xFF];
        }
    }

  private:
    int alpha_;
    int c_[3];
    bool tabled_;
    uint8_t table_[3][256];
};

// The largest d with d * d <= n, for n >= 0.
long long FloorSqrt(long long n) {
    long long d = (long long)std::sqrt((double)n);
    while (d * d > n)
        --d;
    while ((d + 1) * (d + 1) <= n)
        ++d;
    return d;
}
} // namespace

void KitBlendRoundRect(int left, int top, int right, int bottom, int radius, COLORREF colour, int alpha) {
    Canvas &c = TheCanvas();
    alpha = std::clamp(alpha, 0, 255);
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    radius = std::clamp(radius, 0, std::min(right - left, bottom - top) / 2);
    const int y0 = std::max(top, 0), y1 = std::min(bottom, c.h - 1);
    const Blender blend(colour, alpha, (long long)(right - left + 1) * (y1 - y0 + 1));
    for (int y = y0; y <= y1; ++y) {
        // Inset of this row at a rounded corner.
        int inset = 0;
        int dy = y < top + radius ? top + radius - y : (y > bottom - radius ? y - (bottom - radius) : 0);
        if (dy > 0) {
            int dx = 0;
            while (dx < radius && (radius - dx) * (radius - dx) + dy * dy > radius * radius)
                ++dx;
            inset = dx;
        }
        const int x0 = std::max(left + inset, 0), x1 = std::min(right - inset, c.w - 1);
        blend.Run(c.pixels + (size_t)y * c.w, x0, x1);
    }
}

void KitBlendRing(int cx, int cy, int inner, int outer, COLORREF colour, int alpha) {
    Canvas &c = TheCanvas();
    alpha = std::clamp(alpha, 0, 255);
    if (outer < 0 || alpha == 0) return;
    inner = std::max(inner, 0);
    const long long in2 = (long long)inner * inner, out2 = (long long)outer * outer;
    const int y0 = std::max(cy - outer, 0), y1 = std::min(cy + outer, c.h - 1);
    const Blender blend(colour, alpha, 3 * out2);
    for (int y = y0; y <= y1; ++y) {
        // The row's pixels with in2 <= dx^2 + dy^2 <= out2: out to o either side,
        // less the hole of those with dx^2 < in2 - dy^2.
        const long long dy2 = (long long)(y - cy) * (y - cy);
        const long long o = FloorSqrt(out2 - dy2), h = in2 - dy2 > 0 ? FloorSqrt(in2 - dy2 - 1) : -1;
        uint32_t *row = c.pixels + (size_t)y * c.w;
        auto run = [&](long long a, long long b) {
            a = std::max(a, 0LL);
            b = std::min(b, (long long)c.w - 1);
            if (a <= b) blend.Run(row, (int)a, (int)b);
        };
        if (h < 0) {
            run(cx - o, cx + o);
        } else if (h < o) {
            run(cx - o, cx - h - 1);
            run(cx + h + 1, cx + o);
        }
    }
}

void KitCopyBackBuffer(IMAGE *out) {
    const Canvas &c = TheCanvas();
    out->width = c.w;
    out->height = c.h;
    out->pixels.assign(c.pixels, c.pixels + (size_t)c.w * c.h);
}

void KitShadeRect(int left, int top, int right, int bottom, COLORREF colour, int alpha) {
    Canvas &c = TheCanvas();
    alpha = std::clamp(alpha, 0, 256);
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const int x0 = std::max(left, 0), x1 = std::min(right, c.w - 1);
    const int y0 = std::max(top, 0), y1 = std::min(bottom, c.h - 1);
    if (x0 > x1 || y0 > y1) return;
    const uint32_t keep = (uint32_t)(256 - alpha), px = KitToPixel(colour);
    // The colour's share, worked out once: red and blue in one word, green in another.
    const uint32_t rb = ((px & 0xFF00FF) * (uint32_t)alpha >> 8) & 0xFF00FF;
    const uint32_t g = ((px & 0x00FF00) * (uint32_t)alpha >> 8) & 0x00FF00;
    auto one = [&](uint32_t p) {
        return ((((p & 0xFF00FF) * keep >> 8) & 0xFF00FF) + rb) |
               ((((p & 0x00FF00) * keep >> 8) & 0x00FF00) + g);
    };
#if defined(__SSE2__)
    // Four pixels at a time, a channel to a 16-bit lane: the same sums.
    const __m128i k = _mm_set1_epi16((short)keep), zero = _mm_setzero_si128();
    const __m128i share = _mm_unpacklo_epi8(_mm_set1_epi32((int)(rb | g)), zero);
#endif
    for (int y = y0; y <= y1; ++y) {
        uint32_t *row = c.pixels + (size_t)y * c.w;
        int x = x0;
#if defined(__SSE2__)
        for (; x + 3 <= x1; x += 4) {
            __m128i v = _mm_loadu_si128((const __m128i *)(row + x));
            __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), k), 8);
            __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), k), 8);
            lo = _mm_add_epi16(lo, share);
            hi = _mm_add_epi16(hi, share);
            __m128i out = _mm_packus_epi16(lo, hi);
            // The top byte of each pixel as it was.
            out = _mm_or_si128(_mm_and_si128(out, _mm_set1_epi32(0x00FFFFFF)),
                               _mm_and_si128(v, _mm_set1_epi32((int)0xFF000000)));
            _mm_storeu_si128((__m128i *)(row + x), out);
        }
#endif
        for (; x <= x1; ++x)
            row[x] = one(row[x]) | (row[x] & 0xFF000000u);
    }
}
