// Text drawing: faces and their stand-ins, the cell, stretching, clipping and
// the glyph cache, read back from the back buffer.
#include "headless_game.h"
#include "kit/host.h"
#include "kit/kit_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kPaper = RGB(10, 200, 30);
constexpr COLORREF kInk = RGB(250, 20, 120);
constexpr COLORREF kBox = RGB(0, 0, 170);

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return s;
}

class KitText : public HeadlessGame {
  protected:
    void SetUp() override {
        Paint(KitToPixel(kPaper));
        settextcolor(kInk);
        setbkcolor(kBox);
    }

    static void Paint(uint32_t px) {
        kit_internal::Canvas &c = kit_internal::TheCanvas();
        std::fill(c.pixels, c.pixels + c.w * c.h, px);
    }
    static uint32_t Px(int x, int y) { return KitBackBuffer()[y * KIT_LOGICAL_W + x]; }
    // Pixels of a rectangle (clipped) equal to one colour.
    static int Count(uint32_t px, int x0 = 0, int y0 = 0, int x1 = KIT_LOGICAL_W, int y1 = KIT_LOGICAL_H) {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, KIT_LOGICAL_H); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, KIT_LOGICAL_W); ++x)
                n += Px(x, y) == px;
        return n;
    }
    static int Changed() { return KIT_LOGICAL_W * KIT_LOGICAL_H - Count(KitToPixel(kPaper)); }
    static std::vector<uint32_t> Snapshot() {
        return std::vector<uint32_t>(KitBackBuffer(), KitBackBuffer() + KIT_LOGICAL_W * KIT_LOGICAL_H);
    }
};

TEST_F(KitText, FacesResolveToTheirStandIns) {
    std::string wenkai = Lower(kit_internal::FontFileFor(u"问藏书房"));
    EXPECT_NE(wenkai.find("lxgw"), std::string::npos) << wenkai;

    struct Case {
        const char16_t *face;
        const char *why;
    } sansCases[] = {{u"黑体", "the HUD face"}, {u"没有这种字体", "an unknown name"}, {u"", "an empty name"}};
    for (const Case &c : sansCases) {
        std::string file = Lower(kit_internal::FontFileFor(c.face));
        bool cjkSans = file.find("notosanscjk") != std::string::npos || file.find("wqy") != std::string::npos;
        EXPECT_TRUE(cjkSans) << c.why << ": " << file;
    }
    // An installed family is used as it is.
    EXPECT_EQ(kit_internal::FontFileFor(u"LXGW WenKai"), kit_internal::FontFileFor(u"问藏书房"));
}

TEST_F(KitText, OpaqueFillsExactlyTheCell) {
    const char16_t *line = u"  中文  ";
    settextstyle(30, 0, HandFace);
    setbkmode(OPAQUE);
    int w = textwidth(line);
    ASSERT_GT(w, 40);
    EXPECT_EQ(textheight(line), 30);
    const int x = 100, y = 200, h = 30;
    outtextxy(x, y, line);

    uint32_t box = KitToPixel(kBox), paper = KitToPixel(kPaper);
    for (auto [px, py] : {std::pair{x, y}, {x + w - 1, y}, {x, y + h - 1}, {x + w - 1, y + h - 1}})
        EXPECT_EQ(Px(px, py), box) << px << "," << py;
    for (auto [px, py] : {std::pair{x - 1, y}, {x + w, y}, {x, y - 1}, {x, y + h}, {x + w, y + h}})
        EXPECT_EQ(Px(px, py), paper) << px << "," << py;
    // Everything changed lies inside the cell, and the glyphs are in the text colour.
    EXPECT_EQ(Count(paper, x, y, x + w, y + h), 0);
    EXPECT_EQ(Changed(), w * h);
    EXPECT_GT(Count(KitToPixel(kInk), x, y, x + w, y + h), 20);
}

TEST_F(KitText, TransparentBlendsGlyphsOverTheBuffer) {
    settextstyle(60, 0, HandFace);
    setbkmode(TRANSPARENT);
    outtextxy(100, 100, u"  永远  ");
    int w = textwidth(u"  永远  ");
    uint32_t paper = KitToPixel(kPaper), ink = KitToPixel(kInk);
    EXPECT_EQ(Count(KitToPixel(kBox)), 0);
    EXPECT_EQ(Px(100, 100), paper);
    EXPECT_EQ(Px(100 + w - 1, 159), paper);
    int solid = Count(ink), edge = 0;
    for (int y = 90; y < 170; ++y)
        for (int x = 90; x < 110 + w; ++x) {
            uint32_t p = Px(x, y);
            if (p == paper || p == ink) continue;
            ++edge;
            // Anti-aliased edges lie between paper and ink in every channel.
            for (int sh : {0, 8, 16}) {
                int a = (paper >> sh) & 0xFF, b = (ink >> sh) & 0xFF, v = (p >> sh) & 0xFF;
                ASSERT_GE(v, std::min(a, b));
                ASSERT_LE(v, std::max(a, b));
            }
        }
    EXPECT_GT(solid, 100);
    EXPECT_GT(edge, 20);
    // Nothing outside the region drawn.
    EXPECT_EQ(Changed(), solid + edge);
}

TEST_F(KitText, GlyphsSitInsideTheirCell) {
    setbkmode(TRANSPARENT);
    const char16_t *line = u"【国】gjpÅ"; // tall CJK strokes, Latin descenders and an accent
    for (int h : {15, 30, 60, 150}) {
        for (const char16_t *face : {HandFace, HeiFace}) {
            Paint(KitToPixel(kPaper));
            settextstyle(h, 0, face);
            int w = textwidth(line);
            outtextxy(50, 300, line);
            // The em fills the cell; Latin descenders and accents may overhang it
            // by a quarter of the height, as in the faces the game was drawn with.
            int slack = h / 4 + 1;
            int right = std::min(51 + w, KIT_LOGICAL_W);
            int near = (right - 49) * (h + 2 + 2 * slack) -
                       Count(KitToPixel(kPaper), 49, 299 - slack, right, 301 + h + slack);
            EXPECT_GT(near, w * h / 20) << "height " << h;
            EXPECT_EQ(Changed(), near) << "height " << h << " " << KitUtf16ToUtf8(face);
        }
    }
}

TEST_F(KitText, WidthStretchesTheEm) {
    const char16_t *prompt = u"按下方向键以调整投影位置";
    settextstyle(60, 50, HandFace);
    int stretched = textwidth(prompt);
    EXPECT_NEAR(stretched, 600, 12);
    int latinStretched = textwidth(u"ENEMY");
    settextstyle(60, 25, HandFace);
    EXPECT_NEAR(textwidth(prompt), 300, 12);
    settextstyle(60, 0, HandFace);
    int natural = textwidth(prompt);
    int latinNatural = textwidth(u"ENEMY");
    EXPECT_GT(natural, 300);
    // Latin letters stretch by the same factor.
    EXPECT_NEAR((double)latinStretched / latinNatural, (double)stretched / natural, 0.06);

    settextstyle(150, 150, HandFace);
    EXPECT_NEAR(textwidth(u"书"), 150, 3);
    // Leading spaces push a caption right.
    settextstyle(30, 0, HandFace);
    EXPECT_GT(textwidth(u"                    奖励"), textwidth(u"奖励") + 20 * 5);
}

TEST_F(KitText, MissingGlyphsAndFacesFallBack) {
    setbkmode(TRANSPARENT);
    struct Case {
        const char16_t *face;
        const char16_t *text;
    } cases[] = {
        {HandFace, u"【】：（）"},          {HandFace, u"——"},
        {HandFace, u"OPERATION COMPLETED"}, {HeiFace, u"ENEMY 100%"},
        {u"没有这种字体", u"按下方向键"},   {u"没有这种字体", u"Score: 12"},
    };
    for (const Case &c : cases) {
        Paint(KitToPixel(kPaper));
        // Large enough that thin strokes such as the dash have fully inked pixels.
        settextstyle(60, 0, c.face);
        outtextxy(10, 10, c.text);
        EXPECT_GT(textwidth(c.text), 0) << KitUtf16ToUtf8(c.text);
        EXPECT_GT(Count(KitToPixel(kInk)), 10) << KitUtf16ToUtf8(c.text);
    }
}

TEST_F(KitText, SurrogatePairsAreOneGlyph) {
    settextstyle(40, 0, HeiFace);
    int one = textwidth(u"中");
    int pair = textwidth(u"\U00020BB7"); // a CJK extension B character
    EXPECT_NEAR(pair, one, 2);
    // Lone halves are drawn as replacement marks, not read past.
    EXPECT_GT(textwidth(u"a\xD800"), textwidth(u"a"));
    EXPECT_GT(textwidth(u"\xDC00"
                        u"b"),
              textwidth(u"b"));
    setbkmode(TRANSPARENT);
    outtextxy(10, 10, u"\U00020BB7");
    EXPECT_GT(Count(KitToPixel(kInk)), 10);
}

TEST_F(KitText, OffScreenAndEmptyLinesAreSafe) {
    settextstyle(60, 0, HandFace);
    setbkmode(OPAQUE);
    for (auto [x, y] : {std::pair{100000, 100},
                        {100, 100000},
                        {-100000, 100},
                        {100, -100000},
                        {INT_MAX, INT_MAX},
                        {INT_MIN, INT_MIN},
                        {INT_MAX, 0},
                        {0, INT_MIN},
                        {-5000, -61},
                        {800, 0},
                        {0, 900}})
        outtextxy(x, y, u"按下方向键以调整投影位置");
    EXPECT_EQ(Changed(), 0);
    outtextxy(100, 100, u"");
    outtextxy(100, 100, nullptr);
    EXPECT_EQ(Changed(), 0);
    EXPECT_EQ(textwidth(u""), 0);
    EXPECT_EQ(textwidth(nullptr), 0);
}

TEST_F(KitText, PartlyOffScreenLinesAreClipped) {
    settextstyle(60, 0, HandFace);
    setbkmode(OPAQUE);
    const char16_t *line = u"按下方向键以调整投影位置";
    int w = textwidth(line);
    uint32_t box = KitToPixel(kBox);

    // Past the right edge: the cell stops at column 799 and nothing wraps into the next rows.
    outtextxy(600, 100, line);
    EXPECT_EQ(Px(799, 100), box);
    EXPECT_EQ(Px(799, 159), box);
    EXPECT_EQ(Changed(), 200 * 60);

    // Past the left and top edges: only the visible part of the cell.
    Paint(KitToPixel(kPaper));
    outtextxy(-w / 2, -30, line);
    EXPECT_EQ(Px(0, 0), box);
    EXPECT_EQ(Changed(), (w - w / 2) * 30);

    // Past the bottom edge.
    Paint(KitToPixel(kPaper));
    outtextxy(0, 880, line);
    EXPECT_EQ(Changed(), w * 20);
}

TEST_F(KitText, DrawingSurvivesTheCacheFillingUp) {
    settextstyle(30, 0, HandFace);
    setbkmode(TRANSPARENT);
    const char16_t *caption = u"当前等级：3";
    outtextxy(20, 20, caption);
    std::vector<uint32_t> before = Snapshot();
    // More distinct glyphs than the cache holds, so it is cleared at least once.
    std::u16string many;
    for (char16_t c = 0x4E00; c < 0x4E00 + 6000; ++c) {
        many.push_back(c);
        if (many.size() == 100) {
            outtextxy(0, 500, many.c_str());
            many.clear();
        }
    }
    Paint(KitToPixel(kPaper));
    outtextxy(20, 20, caption);
    EXPECT_EQ(Snapshot(), before);
}

TEST(KitTextNoFonts, WarnsOnceAndDrawsNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // An empty configuration: fontconfig knows no fonts at all.
            std::string conf = testing::TempDir() + "kit_text_no_fonts.conf";
            FILE *f = std::fopen(conf.c_str(), "w");
            std::fputs("<?xml version=\"1.0\"?><fontconfig><cachedir>/nonexistent</cachedir></fontconfig>\n",
                       f);
            std::fclose(f);
            setenv("FONTCONFIG_FILE", conf.c_str(), 1);
            KitSelectBackend(KitBackend::Headless);
            initgraph(800, 900);
            settextstyle(30, 0, HandFace);
            outtextxy(10, 10, u"你好");
            settextstyle(20, 0, HeiFace);
            outtextxy(10, 10, u"ENEMY");
            bool blank =
                std::all_of(KitBackBuffer(), KitBackBuffer() + 800 * 900, [](uint32_t p) { return p == 0; });
            std::fprintf(stderr, blank ? "blank\n" : "drawn\n");
            std::exit(textwidth(u"你好") == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^kit: no font[^\n]*\nblank\n$");
}

} // namespace
