// Stamps against the primitives they were drawn with: the same pixels wherever
// the centre lies, on the buffer's edges and past them, in any inks.
#include "gfx/host.h"
#include "gfx/kit_stamps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr int W = KIT_LOGICAL_W, H = KIT_LOGICAL_H;
const COLORREF Inks[3] = {RGB(10, 20, 30), RGB(250, 200, 0), RGB(0, 120, 255)};

void Fresh() {
    KitSelectBackend(KitBackend::Headless);
    initgraph(W, H);
    setbkcolor(RGB(40, 0, 40));
    cleardevice();
}

std::vector<uint32_t> Buffer() { return std::vector<uint32_t>(KitBackBuffer(), KitBackBuffer() + W * H); }

// A rim disc, a one-pixel ring in the colour, a pie and the colour's disc, a core:
// every primitive a bullet's stamp is drawn with, overlapping in every order.
void Picture(int x, int y, int size, double heading, const COLORREF ink[3]) {
    setfillcolor(ink[0]);
    solidcircle(x, y, size + 4);
    solidpie(x - 2 * size - 2, y - 2 * size - 2, x + 2 * size + 2, y + 2 * size + 2, -heading - 1.5, 1.5 - heading);
    setlinecolor(ink[1]);
    circle(x, y, size + 3);
    setfillcolor(ink[1]);
    solidpie(x - 2 * size, y - 2 * size, x + 2 * size, y + 2 * size, -heading - 1.5, 1.5 - heading);
    solidrectangle(x - size / 2, y - size, x + size / 2, y + size);
    setfillcolor(ink[2]);
    solidcircle(x, y, size / 2);
}

const KitStamp *Stamp(int size, double heading) {
    uint64_t detail;
    std::memcpy(&detail, &heading, sizeof detail);
    if (const KitStamp *kept = KitFindStamp((uint64_t)size, detail)) return kept;
    int cx, cy;
    EXPECT_TRUE(KitBeginStamp(2 * size + 2, &cx, &cy));
    const COLORREF stand[3] = {KitStampInk(1), KitStampInk(2), KitStampInk(3)};
    Picture(cx, cy, size, heading, stand);
    return KitEndStamp((uint64_t)size, detail);
}

TEST(KitStamps, LaidDownAnywhereTheyAreThePixelsOfTheirPrimitives) {
    struct Case {
        int x, y, size;
        double heading;
    } cases[] = {
        {400, 450, 4, 0.0},  {123, 77, 10, 1.2}, {300, 600, 7, -2.5}, {0, 0, 6, 0.7},      // a corner
        {799, 450, 9, 3.1},  {400, 899, 5, 4.0}, {-8, 300, 8, 0.3},   {805, 905, 10, 2.0}, // off the buffer
        {400, -20, 12, 5.5}, {50, 450, 20, 0.0},
    };
    for (const Case &c : cases) {
        Fresh();
        Picture(c.x, c.y, c.size, c.heading, Inks);
        std::vector<uint32_t> want = Buffer();
        const KitStamp *stamp = Stamp(c.size, c.heading);
        ASSERT_NE(stamp, nullptr);
        Fresh();
        KitPutStamp(stamp, c.x, c.y, Inks, 1 | 2 | 4);
        EXPECT_TRUE(Buffer() == want) << "at (" << c.x << ", " << c.y << "), size " << c.size;
    }
}

TEST(KitStamps, EachInkGoesDownOnItsOwnAndTheRestLeaveTheBufferAlone) {
    Fresh();
    std::vector<uint32_t> blank = Buffer();
    Picture(200, 200, 8, 1.0, Inks);
    std::vector<uint32_t> whole = Buffer();
    const KitStamp *stamp = Stamp(8, 1.0);
    // The rim first, then the others over it, as a comet's tail goes between them.
    Fresh();
    KitPutStamp(stamp, 200, 200, Inks, 1);
    std::vector<uint32_t> rim = Buffer();
    KitPutStamp(stamp, 200, 200, Inks, 2 | 4);
    EXPECT_TRUE(Buffer() == whole);
    int rimPixels = 0, changed = 0;
    for (int i = 0; i < W * H; ++i) {
        if (rim[i] != blank[i]) {
            ++changed;
            rimPixels += rim[i] == KitToPixel(Inks[0]);
        }
    }
    EXPECT_GT(rimPixels, 0);
    EXPECT_EQ(changed, rimPixels) << "only the rim's ink went down";
}

TEST(KitStamps, KeptByTheirKeyAndRefusedWhenTooLarge) {
    Fresh();
    const KitStamp *a = Stamp(5, 0.25), *b = Stamp(5, 0.5);
    EXPECT_NE(a, b);
    EXPECT_EQ(KitFindStamp(5, 0), nullptr);
    EXPECT_EQ(Stamp(5, 0.25), a);
    // More than are kept at once: the early ones are let go, the latest found.
    for (uint64_t k = 0; k < 2100; ++k) {
        int x, y;
        ASSERT_TRUE(KitBeginStamp(1, &x, &y));
        setfillcolor(KitStampInk(1 + k % 3));
        solidrectangle(x, y, x + (int)(k % 2), y);
        KitEndStamp(1000, k);
    }
    EXPECT_EQ(KitFindStamp(1000, 0), nullptr);
    const KitStamp *last = KitFindStamp(1000, 2099);
    ASSERT_NE(last, nullptr);
    Fresh();
    KitPutStamp(last, 300, 300, Inks, 1 | 2 | 4);
    EXPECT_EQ(KitBackBuffer()[300 * W + 300], KitToPixel(Inks[2099 % 3]));
    EXPECT_EQ(KitBackBuffer()[300 * W + 301], KitToPixel(Inks[2099 % 3]));
    EXPECT_EQ(KitBackBuffer()[300 * W + 302], KitToPixel(RGB(40, 0, 40)));
    int cx, cy;
    EXPECT_FALSE(KitBeginStamp(65, &cx, &cy));
    EXPECT_FALSE(KitBeginStamp(-1, &cx, &cy));
    // A refused stamp leaves drawing on the buffer.
    setfillcolor(Inks[1]);
    solidcircle(10, 10, 2);
    EXPECT_EQ(KitBackBuffer()[10 * W + 10], KitToPixel(Inks[1]));
}

} // namespace
