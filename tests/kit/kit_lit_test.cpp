// Lit stamps against the rule they keep: a laid pixel takes the stamp's colour,
// an added one the buffer's plus the stamp's, each channel held at 255; the same
// wherever the stamp lies, on the buffer's edges and past them.
#include "kit/host.h"
#include "kit/kit_lit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int W = KIT_LOGICAL_W, H = KIT_LOGICAL_H;

void Fresh() {
    KitSelectBackend(KitBackend::Headless);
    initgraph(W, H);
    // A field with every level of every channel, so saturation shows wherever it happens.
    uint32_t *p = const_cast<uint32_t *>(KitBackBuffer());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            p[y * W + x] = (uint32_t)((x * 7) & 0xFF) << 16 | (uint32_t)((y * 5) & 0xFF) << 8 |
                           (uint32_t)((x + y) & 0xFF);
}

// A disc laid in one colour inside a ring of light, with holes: odd widths, so
// rows end part way through a group of four.
constexpr int Reach = 9;
std::vector<KitLitPixel> Square() {
    const int side = 2 * Reach + 1;
    std::vector<KitLitPixel> sq((size_t)side * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int dx = x - Reach, dy = y - Reach, d2 = dx * dx + dy * dy;
            KitLitPixel &p = sq[(size_t)y * side + x];
            if (d2 <= 16)
                p = {KitLitPixel::Lay, RGB(200, 40 + 10 * dx, 90)};
            else if (d2 <= 64 && (dx + dy) % 5 != 0)
                p = {KitLitPixel::Add, RGB(30 * (dy + 9) % 256, 160, 12 * (dx + 9))};
        }
    return sq;
}

TEST(KitLit, LaidAndAddedPixelsAnywhereOnTheBuffer) {
    const std::vector<KitLitPixel> sq = Square();
    const KitLitStamp *stamp = KitKeepLitStamp(7, 1, Reach, sq.data());
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(KitFindLitStamp(7, 1), stamp);
    EXPECT_EQ(KitFindLitStamp(7, 2), nullptr);
    const int at[][2] = {{400, 450}, {123, 77}, {0, 0},     {799, 899}, {3, 450},
                         {797, 5},   {-8, 300}, {805, 905}, {400, -20}};
    for (const auto &c : at) {
        Fresh();
        std::vector<uint32_t> want(KitBackBuffer(), KitBackBuffer() + W * H);
        for (int dy = -Reach; dy <= Reach; ++dy)
            for (int dx = -Reach; dx <= Reach; ++dx) {
                int x = c[0] + dx, y = c[1] + dy;
                if (x < 0 || y < 0 || x >= W || y >= H) continue;
                const KitLitPixel &p = sq[(size_t)(dy + Reach) * (2 * Reach + 1) + dx + Reach];
                uint32_t &w = want[(size_t)y * W + x], add = KitToPixel(p.colour);
                if (p.mode == KitLitPixel::Lay) w = add;
                if (p.mode != KitLitPixel::Add) continue;
                uint32_t out = 0;
                for (int s = 0; s < 24; s += 8)
                    out |= std::min(255u, ((w >> s) & 0xFF) + ((add >> s) & 0xFF)) << s;
                w = out;
            }
        KitPutLitStamp(stamp, c[0], c[1]);
        std::vector<uint32_t> got(KitBackBuffer(), KitBackBuffer() + W * H);
        EXPECT_TRUE(got == want) << "at (" << c[0] << ", " << c[1] << ")";
    }
}

TEST(KitLit, KeptByTheirKeyAndRefusedWhenTooLarge) {
    const std::vector<KitLitPixel> sq = Square();
    EXPECT_EQ(KitKeepLitStamp(1, 1, 128, sq.data()), nullptr);
    EXPECT_EQ(KitKeepLitStamp(1, 1, -1, sq.data()), nullptr);
    // More than are kept at once: the early ones are let go, the latest found and whole.
    for (uint64_t k = 0; k < 2100; ++k)
        KitKeepLitStamp(1000, k, Reach, sq.data());
    EXPECT_EQ(KitFindLitStamp(1000, 0), nullptr);
    const KitLitStamp *last = KitFindLitStamp(1000, 2099);
    ASSERT_NE(last, nullptr);
    Fresh();
    KitPutLitStamp(last, 300, 300);
    EXPECT_EQ(KitBackBuffer()[300 * W + 300], KitToPixel(RGB(200, 40, 90)));
    // Kept again under its key, a stamp is the new picture.
    std::vector<KitLitPixel> other = sq;
    other[(size_t)Reach * (2 * Reach + 1) + Reach].colour = RGB(1, 2, 3);
    KitPutLitStamp(KitKeepLitStamp(1000, 2099, Reach, other.data()), 300, 300);
    EXPECT_EQ(KitBackBuffer()[300 * W + 300], KitToPixel(RGB(1, 2, 3)));
}

} // namespace
