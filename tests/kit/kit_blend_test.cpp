// Blended rings and boxes against a pixel-by-pixel reference: which pixels, and
// the blend's rounding, for small rings and large (the large take the tables).
#include "kit/host.h"
#include "kit/kit_blend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Compares the kit's translucent drawing with slow per-pixel formulas kept here. Each case puts
// the same patterned picture on a headless back buffer, draws one shape over it, then reads the
// buffer back and counts pixels that differ from the formula applied to the untouched pattern.
// Redrawing the pattern first keeps one case's shape out of the next, and counting gives one
// failure per shape instead of one per pixel.
constexpr int W = KIT_LOGICAL_W, H = KIT_LOGICAL_H;

// A field with every channel value somewhere, so the blend's rounding shows.
std::vector<uint32_t> Field() {
    std::vector<uint32_t> f((size_t)W * H);
    // The multipliers are odd, so each channel runs through all 256 values in any 256 consecutive
    // pixels. The top byte stays 0, which the whole-word comparisons below rely on.
    for (int i = 0; i < W * H; ++i)
        f[i] = (uint32_t)((i * 7) & 0xFF) << 16 | (uint32_t)((i * 13 + 5) & 0xFF) << 8 |
               (uint32_t)((i * 3 + 1) & 0xFF);
    return f;
}

void Show(const std::vector<uint32_t> &f) {
    KitSelectBackend(KitBackend::Headless);
    initgraph(W, H);
    IMAGE img;
    img.width = W;
    img.height = H;
    img.pixels = f;
    putimage(0, 0, &img);
}

uint32_t Blend(uint32_t p, COLORREF colour, int alpha) {
    uint32_t c = KitToPixel(colour);
    uint32_t out = 0;
    for (int sh : {16, 8, 0}) {
        // Signed ints matter here: the division truncates toward zero when darkening too. From 10
        // to 0 at alpha 100, -1000 / 255 gives -3, so the result is 7, not 6.
        int v = (p >> sh) & 0xFF, k = (c >> sh) & 0xFF;
        out |= (uint32_t)(v + (k - v) * alpha / 255) << sh;
    }
    return out;
}

TEST(KitBlend, RingsBlendExactlyThePixelsBetweenTheirRadii) {
    struct Case {
        int cx, cy, inner, outer, alpha;
    } cases[] = {
        {400, 450, 0, 0, 255},  {400, 450, 0, 5, 100},   {400, 450, 3, 9, 200},   {120, 700, 52, 60, 150},
        {400, 450, 0, 34, 36},  {5, 5, 10, 40, 90},      {795, 890, 0, 70, 255},  {400, 450, 20, 10, 120},
        {-30, 450, 25, 45, 60}, {400, 450, 300, 700, 1}, {400, 450, 0, 120, 220},
    };
    const COLORREF colour = RGB(255, 221, 102);
    const std::vector<uint32_t> field = Field();
    for (const Case &c : cases) {
        Show(field);
        KitBlendRing(c.cx, c.cy, c.inner, c.outer, colour, c.alpha);
        int bad = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                long long d2 = (long long)(x - c.cx) * (x - c.cx) + (long long)(y - c.cy) * (y - c.cy);
                // Both radii are inclusive, so 0 .. 0 is the centre pixel alone, while 20 .. 10
                // matches nothing and the picture must stay untouched.
                bool in = d2 >= (long long)c.inner * c.inner && d2 <= (long long)c.outer * c.outer;
                uint32_t want = in ? Blend(field[y * W + x], colour, c.alpha) : field[y * W + x];
                bad += KitBackBuffer()[y * W + x] != want;
            }
        EXPECT_EQ(bad, 0) << "ring at (" << c.cx << ", " << c.cy << ") " << c.inner << " .. " << c.outer;
    }
}

TEST(KitBlend, LargeAndSmallBoxesRoundAlike) {
    const std::vector<uint32_t> field = Field();
    for (int size : {10, 200}) {
        Show(field);
        KitBlendRoundRect(100, 100, 100 + size, 100 + size, 0, RGB(20, 0, 30), 210);
        int bad = 0;
        // Right and bottom edges belong to the box: size 10 covers 11 x 11 pixels.
        for (int y = 100; y <= 100 + size; ++y)
            for (int x = 100; x <= 100 + size; ++x)
                bad += KitBackBuffer()[y * W + x] != Blend(field[y * W + x], RGB(20, 0, 30), 210);
        EXPECT_EQ(bad, 0) << "box of " << size;
        EXPECT_EQ(KitBackBuffer()[99 * W + 100], field[99 * W + 100]);
    }
}

// The shade works four pixels at a time: boxes of every width, clipped, give
// each pixel the same p * (256 - alpha) / 256 + colour * alpha / 256 a channel.
TEST(KitBlend, ShadedBoxesShadeEveryPixelAlike) {
    const std::vector<uint32_t> field = Field();
    const COLORREF colour = RGB(6, 140, 250);
    // Left, top, right, bottom, alpha. The unclipped widths 1, 4, 7 and 502 leave every remainder
    // by four, and alpha runs from 0 (unchanged) to 256 (replaced).
    const int boxes[][5] = {{10, 10, 10, 10, 176},   {10, 20, 13, 22, 100},   {3, 5, 9, 40, 256},
                            {-20, -5, 799, 64, 176}, {790, 880, 820, 930, 0}, {100, 100, 601, 103, 33}};
    for (const auto &b : boxes) {
        Show(field);
        KitShadeRect(b[0], b[1], b[2], b[3], colour, b[4]);
        const uint32_t c = KitToPixel(colour);
        int bad = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                uint32_t p = field[y * W + x], want = p;
                if (x >= b[0] && x <= b[2] && y >= b[1] && y <= b[3]) {
                    want = 0;
                    // Each product is divided separately: 255 under 250 at alpha 176 gives 79 +
                    // 171 = 250, where one shared division would give 251.
                    for (int sh : {16, 8, 0})
                        want |= (((p >> sh) & 0xFF) * (256 - b[4]) / 256 + ((c >> sh) & 0xFF) * b[4] / 256)
                                << sh;
                }
                // Only the colour channels are compared; the top byte is masked off.
                bad += (KitBackBuffer()[y * W + x] & 0xFFFFFF) != want;
            }
        EXPECT_EQ(bad, 0) << "box " << b[0] << "," << b[1] << " .. " << b[2] << "," << b[3];
    }
}

} // namespace
