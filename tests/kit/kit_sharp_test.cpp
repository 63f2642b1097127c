// Sharp text: which lines a window may write again at its own pixels, and the
// tiles it writes them in, read back as pixels.
#include "headless_game.h"
#include "kit/host.h"
#include "kit/kit_internal.h"
#include "kit/kit_sharp.h"
#include "look/look.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using kit_internal::SharpTextEnable;
using kit_internal::SharpTextShown;
using kit_internal::SharpTextTile;

constexpr COLORREF kPaper = RGB(20, 40, 90);
constexpr COLORREF kInk = RGB(250, 240, 200);

class KitSharp : public HeadlessGame {
  protected:
    void SetUp() override {
        SetLook(Look::Clear);
        SharpTextEnable(true);
        setfillcolor(kPaper);
        solidrectangle(0, 0, 799, 899);
        settextstyle(36, 0, HandFace);
        settextcolor(kInk);
        setbkmode(TRANSPARENT);
    }
    static std::vector<std::u16string> Shown() {
        std::vector<std::u16string> out;
        for (const auto &r : SharpTextShown(KitBackBuffer()))
            out.push_back(r->text);
        return out;
    }
};

// Rows of a picture holding ink: near the ink colour in every channel.
int InkRows(const std::vector<uint32_t> &px, int w, int h) {
    const uint32_t ink = KitToPixel(kInk);
    int top = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t p = px[(size_t)y * w + x];
            bool near = true;
            for (int sh = 0; sh <= 16; sh += 8)
                near = near && std::abs((int)((p >> sh) & 0xFF) - (int)((ink >> sh) & 0xFF)) < 40;
            if (near) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
        }
    return top < 0 ? 0 : bottom - top + 1;
}

// Pixels neither paper nor ink: a glyph's edges.
int MidTones(const std::vector<uint32_t> &px) {
    int n = 0;
    for (uint32_t p : px) {
        int g = (p >> 8) & 0xFF; // green runs from the paper's 40 (the box's 20) to the ink's 240
        n += g > 70 && g < 210;
    }
    return n;
}

TEST_F(KitSharp, OnlyLinesStillShownAsWrittenAreKept) {
    outtextxy(100, 100, u"留在原处");
    outtextxy(100, 300, u"被遮住的");
    outtextxy(100, 500, u"每帧重写");
    setfillcolor(RGB(200, 0, 0));
    solidrectangle(120, 310, 140, 320); // a corner of the second line drawn over
    // The third line written again every frame, as most screens do: one line, not many.
    for (int frame = 0; frame < 10; ++frame) {
        setfillcolor(kPaper);
        solidrectangle(80, 480, 400, 560);
        outtextxy(100, 500, u"每帧重写");
    }
    EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"留在原处", u"每帧重写"}));
    // Forgotten for good: the picture coming back does not bring the line back.
    EXPECT_EQ(Shown().size(), 2u);

    // The classic look keeps its pixels: nothing is kept to write again.
    kit_internal::SharpTextForget();
    SetLook(Look::Classic);
    outtextxy(100, 700, u"旧样子");
    EXPECT_TRUE(Shown().empty());
}

TEST_F(KitSharp, TilesAreTheLineAtTheWindowsPixels) {
    setbkmode(OPAQUE);
    setbkcolor(RGB(120, 20, 0));
    outtextxy(200, 400, u"底色 opaque");
    setbkmode(TRANSPARENT);
    outtextxy(200, 460, u"透明 clear");
    auto runs = SharpTextShown(KitBackBuffer());
    ASSERT_EQ(runs.size(), 2u);
    for (const auto &run : runs) {
        const int bw = run->right - run->left, bh = run->bottom - run->top;
        const int bufferInk = InkRows(run->after, bw, bh);
        ASSERT_GT(bufferInk, 15);
        // At the buffer's own size a tile is exactly what the buffer shows.
        std::vector<uint32_t> tile;
        int x, y, w, h;
        ASSERT_TRUE(SharpTextTile(*run, KitFit{0, 0, 800, 900}, &tile, &x, &y, &w, &h));
        EXPECT_EQ(x, run->left);
        EXPECT_EQ(y, run->top);
        EXPECT_EQ(tile, run->after);

        struct Window {
            KitFit fit;
            double scale;
        };
        // Twice as large with black bars beside it, and the smallest window size of the menu.
        for (const Window &win : {Window{{100, 0, 1600, 1800}, 2.0}, Window{{0, 0, 560, 630}, 0.7}}) {
            ASSERT_TRUE(SharpTextTile(*run, win.fit, &tile, &x, &y, &w, &h));
            EXPECT_NEAR(x, win.fit.x + run->left * win.scale, 1);
            EXPECT_NEAR(y, run->top * win.scale, 1);
            // The box scaled, or a few pixels more where the line comes out wider at that size.
            EXPECT_GE(w, bw * win.scale - 2);
            EXPECT_LE(w, bw * win.scale + 6);
            // Written at that size: the ink is as tall as the scale makes it, and
            // it is the ink's own colour, not a scaled blur of it.
            EXPECT_NEAR(InkRows(tile, w, h), bufferInk * win.scale, 2 + win.scale) << win.scale;
            // Scaled, the buffer's line has soft edges as wide as the scale; written
            // at the window's pixels its edges stay about a pixel wide.
            kit_internal::TextRun scaled = *run;
            scaled.before = run->after;
            scaled.text.clear();
            scaled.opaque = false;
            std::vector<uint32_t> blur;
            int bx, by, bw2, bh2;
            ASSERT_TRUE(SharpTextTile(scaled, win.fit, &blur, &bx, &by, &bw2, &bh2));
            if (win.scale > 1) {
                EXPECT_LT(MidTones(tile) * 4, MidTones(blur) * 3);
            }
            // The corners are the paper the line was written on.
            EXPECT_EQ(tile[0], KitToPixel(kPaper));
            EXPECT_EQ(tile.back(), KitToPixel(kPaper));
        }
    }
}

} // namespace

// A line written again at a window's scale keeps within its tile: its last
// glyph never reaches the tile's right edge, where it would be cut (返回 read
// 返叵). The scaled face's advances round up at some sizes.
TEST_F(KitSharp, ALineAtAnyScaleEndsInsideItsTile) {
    struct Case {
        int height;
        const char16_t *text;
        KitFit fit;
    } cases[] = {
        {20,
         u"↑↓ 选择　←→ 调整　Enter 改键　Esc 或 F1 返回",
         {0, 0, 1422, 1600}}, // 711 x 800 at twice the density
        {20, u"↑↓ 选择　←→ 调整　Enter 改键　Esc 或 F1 返回", {0, 0, 889, 1000}}, // a 1200 x 1000 window
        {26, u"返回", {0, 0, 1422, 1600}},
        {34, u"设置", {0, 0, 1067, 1200}},
        {18, u"按住Shift精确移动", {0, 0, 1778, 2000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " at " + std::to_string(c.fit.w));
        solidrectangle(0, 0, 799, 899);
        settextstyle(c.height, 0, HandFace);
        outtextxy(60, 200, c.text);
        auto runs = SharpTextShown(KitBackBuffer());
        ASSERT_EQ(runs.size(), 1u);
        std::vector<uint32_t> tile;
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(SharpTextTile(*runs[0], c.fit, &tile, &x, &y, &w, &h));
        std::vector<uint32_t> edge;
        for (int row = 0; row < h; ++row)
            edge.push_back(tile[(size_t)row * w + w - 1]);
        EXPECT_EQ(MidTones(edge), 0) << "ink at the tile's right edge";
    }
}
