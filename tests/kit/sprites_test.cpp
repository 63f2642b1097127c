// Masked blits and the animation clock of sprite sheets.
#include "kit/host.h"
#include "kit/sprites.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Draws small synthetic images on the headless backend and reads single pixels back from its
// buffer to check where masked pictures land and which animation frame shows. Each drawing test
// clears the buffer through Fresh before it draws, since Px reads whatever the buffer holds. A
// Sprite carries its animation clock from one draw to the next, so repeated draws of one object
// give the sequence of frames under test.
constexpr int W = KIT_LOGICAL_W;
constexpr int H = KIT_LOGICAL_H;

// No bounds check: x and y must lie inside the buffer, and initgraph must have run.
uint32_t Px(int x, int y) { return KitBackBuffer()[(size_t)y * W + x]; }

void Fresh(COLORREF bk = 0) {
    KitSelectBackend(KitBackend::Headless);
    initgraph(W, H);
    setbkcolor(bk);
    cleardevice();
}

IMAGE Row(std::vector<uint32_t> px) {
    IMAGE img;
    // The width has to be read before px is moved from below.
    img.width = (int)px.size();
    img.height = 1;
    img.pixels = std::move(px);
    return img;
}

// Three 10 x 7 frames of colours 0x100000, 0x200000, 0x300000 and one white
// remainder column: 31 pixels wide.
uint32_t FrameColour(int frame) { return 0x100000u * (uint32_t)frame; }

struct Sheet {
    IMAGE picture, mask;
};

Sheet ThreeFrames() {
    Sheet s;
    s.picture.width = s.mask.width = 31;
    s.picture.height = s.mask.height = 7;
    s.mask.pixels.assign(31 * 7, 0); // opaque everywhere
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 31; ++x)
            s.picture.pixels.push_back(x == 30 ? 0xFFFFFF : FrameColour(x / 10 + 1));
    return s;
}

// The frame on screen after one drawing at (100.7, 200.2), whose window is
// x 95..104, y 197..203.
int DrawAndRead(Sprite &s) {
    // Clearing before each draw keeps an earlier frame's pixels from being read as this one's, and
    // the black ground lets 0 mean undrawn.
    Fresh();
    DrawAnimatedSprite(s, 100.7f, 200.2f);
    uint32_t c = Px(95, 197);
    EXPECT_EQ(Px(104, 203), c);
    EXPECT_EQ(Px(94, 197), 0u);
    EXPECT_EQ(Px(105, 197), 0u); // the remainder column never shows
    EXPECT_EQ(Px(95, 196), 0u);
    EXPECT_EQ(Px(95, 204), 0u);
    for (int f = 1; f <= 3; ++f)
        if (c == FrameColour(f)) return f;
    // No frame colour matched; the 0 then shows up in the caller's sequence as a mismatch.
    return 0;
}

// tickCountdown is how many draws the first frame gets, frameTicks how many each later one gets.
// With 2 and 1, frame 1 shows once, then 2, 2, 3, 3, and after the wrap 1, 1.
TEST(Sprites, AnimationHoldsEachFrameForItsTicks) {
    Sheet sheet = ThreeFrames();
    struct Case {
        int frameTicks, tickCountdown, frameCount;
        std::vector<int> frames;
    } cases[] = {
        {2, 1, 3, {1, 2, 2, 3, 3, 1, 1, 2}},
        {1, 1, 3, {1, 2, 3, 1, 2, 3, 1, 2}},
        {1, 2, 3, {1, 1, 2, 3, 1, 2, 3, 1}}, // a countdown of 2 shows the first frame twice
        {3, 1, 3, {1, 2, 2, 2, 3, 3, 3, 1}},
    };
    for (const Case &c : cases) {
        // A new sprite for each case, so no clock position carries over.
        Sprite s;
        s.image = &sheet.picture;
        s.mask = &sheet.mask;
        s.frameTicks = c.frameTicks;
        s.tickCountdown = c.tickCountdown;
        s.frameCount = c.frameCount;
        std::vector<int> seen;
        for (size_t i = 0; i < c.frames.size(); ++i)
            seen.push_back(DrawAndRead(s));
        EXPECT_EQ(seen, c.frames) << "frameTicks " << c.frameTicks << ", countdown " << c.tickCountdown;
    }
}

TEST(Sprites, FramesAreCentredWithTruncation) {
    Sheet sheet = ThreeFrames();
    Sprite s;
    s.image = &sheet.picture;
    s.mask = &sheet.mask;
    s.frameCount = 3;
    // Left = trunc(-3.5 - 5) = -8 and top = trunc(1.9 - 3) = -1: columns 0..1
    // and rows 0..5 show (rounding down would give one fewer of each).
    Fresh();
    DrawAnimatedSprite(s, -3.5f, 1.9f);
    // The last visible corner: -8 + 10 - 1 = 1 across and -1 + 7 - 1 = 5 down.
    EXPECT_EQ(Px(1, 5), FrameColour(1));
    EXPECT_EQ(Px(2, 0), 0u);
    EXPECT_EQ(Px(0, 6), 0u);
}

TEST(Sprites, MaskKeepsTheBackgroundWherePictureIsTransparent) {
    MaskedSprite m;
    m.picture = Row({0, 0x00FF00, 0, 0x0000FF});
    m.mask = Row({0xFFFFFF, 0, 0xFFFFFF, 0});
    Fresh(RGB(0x80, 0x80, 0x80));
    DrawMasked(m, 10, 10);
    EXPECT_EQ(Px(10, 10), 0x808080u);
    EXPECT_EQ(Px(11, 10), 0x00FF00u);
    EXPECT_EQ(Px(12, 10), 0x808080u);
    EXPECT_EQ(Px(13, 10), 0x0000FFu);

    // Windows take the same part of both images.
    Fresh(RGB(0x80, 0x80, 0x80));
    // Two columns from source column 1: the opaque green, then a transparent one. The pixel after
    // them shows that the width is kept.
    DrawMaskedWindow(m, 10, 10, 2, 1, 1, 0);
    EXPECT_EQ(Px(10, 10), 0x00FF00u);
    EXPECT_EQ(Px(11, 10), 0x808080u);
    EXPECT_EQ(Px(12, 10), 0x808080u);

    Sprite s;
    s.image = &m.picture;
    s.mask = &m.mask;
    Fresh(RGB(0x80, 0x80, 0x80));
    DrawMaskedWindow(s, 20, 20, 1, 1, 3, 0);
    EXPECT_EQ(Px(20, 20), 0x0000FFu);
    EXPECT_EQ(Px(21, 20), 0x808080u);
}

TEST(Sprites, NothingToShowDrawsNothing) {
    Fresh();
    Sprite none; // no images
    none.frameCount = 3;
    DrawAnimatedSprite(none, 100, 100);
    // Drawn twice so that the clock has visibly stepped though there is no picture.
    DrawAnimatedSprite(none, 100, 100);
    EXPECT_EQ(none.currentFrame, 2); // the clock still runs
    Sprite zero;
    IMAGE pic = Row({0xFFFFFF});
    zero.image = &pic;
    // No frames means no frame width to divide out; the white pixel would show if anything were
    // drawn.
    zero.frameCount = 0;
    DrawAnimatedSprite(zero, 100, 100);
    DrawMasked(MaskedSprite{}, 0, 0);
    DrawMaskedWindow(MaskedSprite{}, 0, 0, 10, 10, 0, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(Px(x, y), 0u);
}

TEST(Sprites, LoadsPictureAndMaskAtTheirOwnSize) {
    fs::path old = fs::current_path();
    char tmpl[] = "/tmp/sprites_test.XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    // The image paths are relative, so the files are written and loaded from the temporary
    // directory.
    fs::current_path(dir);
    fs::create_directories("image/crarcter");
    Sheet sheet = ThreeFrames();
    ASSERT_TRUE(KitWritePng("image/crarcter/p.png", sheet.picture.pixels.data(), 31, 7));
    ASSERT_TRUE(KitWritePng("image/crarcter/p_mask.png", sheet.mask.pixels.data(), 31, 7));
    MaskedSprite m;
    // Backslashes here, forward slashes when written: both must reach the same files.
    LoadMaskedSprite(&m, u"image\\crarcter\\p.png", u"image\\crarcter\\p_mask.png");
    EXPECT_EQ(m.picture.width, 31);
    EXPECT_EQ(m.picture.height, 7);
    EXPECT_EQ(m.picture.pixels, sheet.picture.pixels);
    EXPECT_EQ(m.mask.pixels, sheet.mask.pixels);
    // The working directory belongs to the whole process, so it goes back before the temporary one
    // is deleted.
    fs::current_path(old);
    fs::remove_all(dir);
}

} // namespace
