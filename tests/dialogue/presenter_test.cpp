// The dialogue presenter: glitch-in, the text phase's t, Space, the portrait,
// its draws from the generator, its trace line; and the closing splash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classic_look.h"
#include "dialogue/story_text.h"
#include "headless_game.h"
#include "kit/host.h"
#include "present_probe.h"
#include "story/story.h"

namespace {

using probe::Seen;

constexpr COLORREF Cream = 0xC7F2F8;

enum class Kind { Portrait, Plain, Dark };

void Present(Kind kind, const char16_t *text) {
    switch (kind) {
    case Kind::Portrait:
        PresentPortraitLine(ScenePictures.doctor, text);
        break;
    case Kind::Plain:
        PresentLine(text);
        break;
    case Kind::Dark:
        PresentDarkLine(text);
        break;
    }
}

class Presenter : public HeadlessGame {
  protected:
    void SetUp() override {
        probe::WatchFlushes();
        probe::LoadPortraits();
    }

    // Runs one line over a background and returns the flushes it made.
    int Run(Kind kind, const char16_t *text, bool spaceFromStart = false) {
        background = kind == Kind::Dark ? 0x000000 : Cream;
        lineColour = kind == Kind::Dark ? 0x555555 : 0x000000;
        setbkcolor(background);
        framesBefore = Pacing.frameCount;
        KitInjectKey(VK_SPACE, spaceFromStart);
        Present(kind, text);
        KitInjectKey(VK_SPACE, false);
        return Seen.count;
    }
    int Waits() const { return Pacing.frameCount - framesBefore; }
    void ExpectTextFrame(int flush, int t, Kind kind, const char16_t *text) {
        ASSERT_TRUE(Seen.kept.count(flush)) << flush;
        const MaskedSprite *portrait = kind == Kind::Portrait ? &ScenePictures.doctor : nullptr;
        COLORREF textColour = kind == Kind::Dark ? 0xFFFFFF : 0x000000;
        EXPECT_EQ(probe::Mismatches(Seen.kept[flush], t, text, portrait, textColour, lineColour, background),
                  0)
            << "flush " << flush << " should show t = " << t;
    }
    int Glitches(int flush) { return probe::GlitchCount(Seen.kept[flush], lineColour, background); }

    COLORREF background = Cream, lineColour = 0;
    int framesBefore = 0;
};

// A line under 8 units holds for no frame: 29 glitch frames, then t = 0, 1, 102 … 809.
TEST_F(Presenter, ShortLineShowsTwentyNineGlitchFramesAndTenTextFrames) {
    const std::vector<int> ts = {0, 1, 102, 203, 304, 405, 506, 607, 708, 809};
    for (Kind kind : {Kind::Portrait, Kind::Plain, Kind::Dark}) {
        SCOPED_TRACE((int)kind);
        Seen = probe::Flushes{};
        for (int f = 1; f <= 40; ++f)
            Seen.keep.insert(f);
        const char16_t *text = u"小满：嗯。";
        EXPECT_EQ(Run(kind, text), 29 + 10);
        EXPECT_EQ(Waits(), 29 + 9) << "no wait after the last frame";
        for (int f = 1; f <= 29; ++f)
            EXPECT_GT(Glitches(f), 0) << "glitch-in frame " << f;
        for (size_t i = 0; i < ts.size(); ++i)
            ExpectTextFrame(30 + (int)i, ts[i], kind, text);
        EXPECT_EQ(Glitches(30), 0) << "the first text frame is still held";
        EXPECT_GT(Glitches(31), 0) << "leaving frames flicker";
    }
}

TEST_F(Presenter, EmptyLineIsAShortPause) {
    EXPECT_EQ(Run(Kind::Plain, u""), 39);
    EXPECT_EQ(Waits(), 38);
}

// T = (n / 8) x Fps; Space does not shorten the glitch-in and jumps t to T.
TEST_F(Presenter, HoldFramesSpaceAndFps) {
    struct Case {
        const char16_t *text;
        int fps;
        bool space;
        int textFrames;
        std::vector<int> firstTs; // t of the first text frames
    } cases[] = {
        // 16 units at 60: T = 120; 121 held frames, then 121, 222 … 828
        {u"苏芷：别慌，先把人扶到里间躺下。", 60, false, 121 + 8, {0, 1, 2}},
        {u"苏芷：别慌，先把人扶到里间躺下。", 60, true, 1 + 8, {120, 121, 222, 323}},
        // 16 units at 30: T = 60, and 61 + 61, 162 … 869
        {u"苏芷：别慌，先把人扶到里间躺下。", 30, false, 61 + 9, {0, 1}},
        {u"苏芷：别慌，先把人扶到里间躺下。", 30, true, 1 + 9, {60, 61, 162}},
        // 14 units: k = 1
        {u"苏芷：您只管睡一觉，醒来吧。", 60, true, 1 + 9, {60, 61, 162}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.fps) + (c.space ? " space" : ""));
        Seen = probe::Flushes{};
        for (size_t i = 0; i < c.firstTs.size(); ++i)
            Seen.keep.insert(30 + (int)i);
        Game.Fps = c.fps;
        EXPECT_EQ(Run(Kind::Portrait, c.text, c.space), 29 + c.textFrames);
        for (size_t i = 0; i < c.firstTs.size(); ++i)
            ExpectTextFrame(30 + (int)i, c.firstTs[i], Kind::Portrait, c.text);
    }
}

// A press after t has passed T changes nothing.
TEST_F(Presenter, SpaceAfterTheHoldChangesNothing) {
    Seen.pressSpaceAt[31] = 1; // read by the third text frame
    Seen.keep = {32, 33};
    const char16_t *text = u"……";
    EXPECT_EQ(Run(Kind::Plain, text), 39);
    ExpectTextFrame(32, 102, Kind::Plain, text);
    ExpectTextFrame(33, 203, Kind::Plain, text);
}

// 120 units at 60 fps: T = 900, so the line never leaves by jumps of 101.
TEST_F(Presenter, LineOfHundredTwentyUnitsSlidesToTheEnd) {
    std::u16string longLine(120, u'长');
    Seen.keep = {30 + 900};
    EXPECT_EQ(Run(Kind::Plain, longLine.c_str()), 29 + 901);
    ExpectTextFrame(30 + 900, 900, Kind::Plain, longLine.c_str());
    EXPECT_EQ(Glitches(30 + 900), 0);

    // Space in the middle ends it after the frame it is read in
    Seen = probe::Flushes{};
    Seen.pressSpaceAt[29 + 100] = 1;
    Seen.keep = {29 + 100, 30 + 100};
    EXPECT_EQ(Run(Kind::Plain, longLine.c_str()), 29 + 101);
    ExpectTextFrame(29 + 100, 99, Kind::Plain, longLine.c_str());
    ExpectTextFrame(30 + 100, 900, Kind::Plain, longLine.c_str());
}

// The generator is drawn in a fixed order: six glitch lines per step and per
// leaving frame, four plus two fragment draws per portrait glitch step.
TEST_F(Presenter, RandomDrawsPerLine) {
    struct Case {
        Kind kind;
        const char16_t *text;
        bool space;
        int draws;
    } cases[] = {
        {Kind::Plain, u"", false, 30 * 6 + 9 * 6},
        {Kind::Dark, u"", false, 30 * 6 + 9 * 6},
        {Kind::Portrait, u"", false, 30 * 12 + 9 * 6},
        {Kind::Portrait, u"苏芷：别慌，先把人扶到里间躺下。", true, 30 * 12 + 8 * 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((int)c.kind);
        crt::srand(4321);
        Run(c.kind, c.text, c.space);
        int next = crt::rand();
        crt::srand(4321);
        for (int i = 0; i < c.draws; ++i)
            crt::rand();
        EXPECT_EQ(crt::rand(), next);
    }
}

// The portrait's scraps come from the draws in their stated order (seed 9 puts
// the first scrap's window on the figure, not on its transparent side).
TEST_F(Presenter, GlitchStepDrawsLinesThenTwoScrapsOfOneWindow) {
    if (ScenePictures.doctor.picture.width == 0) GTEST_SKIP() << "no portrait images in this build";
    Seen.keep = {1, 2, 3};
    crt::srand(9);
    Run(Kind::Portrait, u"");
    // the same first steps, drawn by hand from the same draws
    crt::srand(9);
    for (int step = 1; step <= 3; ++step) {
        cleardevice();
        setlinecolor(0x000000);
        for (int i = 0; i < 6; ++i) {
            int x = crt::rand() % 800;
            line(x, 0, x, 900);
        }
        int x1 = crt::rand() % 100;
        int y1 = crt::rand() % 200 + 100;
        int sx = crt::rand() % 373;
        int sy = crt::rand() % 700;
        DrawMaskedWindow(ScenePictures.doctor, x1, y1, 200, 200, sx, sy);
        int x2 = crt::rand() % 800 - 200;
        int y2 = crt::rand() % 900 - 200;
        DrawMaskedWindow(ScenePictures.doctor, x2, y2, 200, 200, sx, sy);
        probe::Picture want(KitBackBuffer(), KitBackBuffer() + 800 * 900);
        EXPECT_TRUE(Seen.kept[step] == want) << "glitch step " << step;
    }
}

TEST_F(Presenter, OneTraceLinePerCall) {
    probe::StartTrace();
    MaskedSprite stranger;
    Pacing.frameCount = 500;
    PresentPortraitLine(ScenePictures.kami, u"青囊：很好，保持住。");
    int second = Pacing.frameCount;
    PresentPortraitLine(ScenePictures.assistant, u"");
    PresentPortraitLine(ScenePictures.doctor, u"……");
    PresentPortraitLine(stranger, u"……");
    PresentLine(u"（又是那种黑斑。）");
    PresentDarkLine(u"  “苏芷——！”");
    auto calls = probe::ReadPresentCalls();
    ASSERT_EQ(calls.size(), 6u);
    struct Want {
        const char *kind, *who;
        int units;
    } want[] = {{"portrait", "kami", 10}, {"portrait", "assistant", 0}, {"portrait", "doctor", 2},
                {"portrait", "null", 2},  {"plain", "null", 9},         {"dark", "null", 9}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(calls[i].kind, want[i].kind) << i;
        EXPECT_EQ(calls[i].who, want[i].who) << i;
        EXPECT_EQ(calls[i].units, want[i].units) << i;
    }
    EXPECT_EQ(calls[0].frame, 500) << "written at the start of the call";
    EXPECT_EQ(calls[1].frame, second);
}

// Every game key back on its own key alone, as a game without settings has them.
void DefaultKeys() {
    for (int a = 0; a < KitActionCount; ++a) {
        const int keys[KIT_KEYS_PER_ACTION] = {KitActions[a].vk, 0};
        KitBindKeys(KitActions[a].vk, keys);
    }
}

void Bind(int action, int first, int second = 0) {
    const int keys[KIT_KEYS_PER_ACTION] = {first, second};
    KitBindKeys(action, keys);
}

// With the default keys every line of the game is shown as written, character for character.
TEST(KeyWords, DefaultKeysLeaveEveryLineAsWritten) {
    DefaultKeys();
    Bind(VK_SHIFT, VK_SHIFT, 'C'); // a second key changes nothing: the first is named
    const struct {
        const StoryLine *lines;
        int count;
    } tables[] = {{SceneOneLines, SceneOneCount},
                  {SceneTwoLines, SceneTwoCount},
                  {SceneThreeLines, SceneThreeCount},
                  {SceneFourLines, SceneFourCount},
                  {SceneFiveLines, SceneFiveCount},
                  {SceneSixLines, SceneSixCount},
                  {SceneSevenLines, SceneSevenCount},
                  {TutorialBlockA, TutorialBlockACount},
                  {TutorialBlockB, TutorialBlockBCount},
                  {TutorialBlockC, TutorialBlockCCount},
                  {TutorialBlockD, TutorialBlockDCount},
                  {TutorialBlockEFullHp, TutorialBlockEFullHpCount},
                  {TutorialBlockEHurt, TutorialBlockEHurtCount},
                  {TutorialBlockF, TutorialBlockFCount},
                  {TutorialBlockG, TutorialBlockGCount},
                  {TutorialBlockR, TutorialBlockRCount}};
    for (const auto &table : tables)
        for (int i = 0; i < table.count; ++i)
            EXPECT_EQ(WithBoundKeys(table.lines[i].text), std::u16string(table.lines[i].text));
    for (const char16_t *prompt : {u"按下方向键以调整投影位置", u"按下【Z】键以发射子弹"})
        EXPECT_EQ(WithBoundKeys(prompt), std::u16string(prompt));
    DefaultKeys();
}

// A key moved elsewhere is named by the first key now bound to its action, as a player reads it.
TEST(KeyWords, AMovedKeyIsNamedByItsFirstBoundKey) {
    struct Case {
        int action, first, second;
        const char16_t *written, *shown;
    } cases[] = {
        {VK_SHIFT, 'C', 0, u"青囊：别吝惜耐力，按住Shift进入精确慢速模式。",
         u"青囊：别吝惜耐力，按住C进入精确慢速模式。"},
        {VK_SHIFT, KIT_VK_CONTROL, VK_SHIFT, u"按住Shift进入", u"按住Ctrl进入"},
        {'X', 'C', 'X', u"青囊：按住X，近看体力和耐力，同时蓄力。",
         u"青囊：按住C，近看体力和耐力，同时蓄力。"},
        {'Z', 'J', 'Z', u"青囊：按下Z键，可以加速疫病的瓦解。", u"青囊：按下J键，可以加速疫病的瓦解。"},
        {'Z', VK_SPACE, 0, u"按下【Z】键以发射子弹", u"按下【空格】键以发射子弹"},
        {VK_SPACE, VK_RETURN, 0, u"青囊：空格键还有另一个用处。", u"青囊：回车键还有另一个用处。"},
        {VK_SPACE, 'K', 0, u"青囊：看准时机按空格，能以一半体力复苏。",
         u"青囊：看准时机按K，能以一半体力复苏。"},
        {VK_LEFT, 'A', 0, u"青囊：先找找手感，用方向键移动你的投影。",
         u"青囊：先找找手感，用↑/A/↓/→键移动你的投影。"},
        {VK_LEFT, 'A', 0, u"青囊：再按向外的方向键，就能穿到对面。",
         u"青囊：再按向外的A/→键，就能穿到对面。"},
        // Up is no outward key: the crossing's line stays as written.
        {VK_UP, 'W', 0, u"青囊：再按向外的方向键，就能穿到对面。", u"青囊：再按向外的方向键，就能穿到对面。"},
        // A letter inside a Latin word is no key.
        {'X', 'C', 0, u"是XZ，不是Intensify Chance。", u"是XZ，不是Intensify Chance。"},
    };
    for (const Case &c : cases) {
        DefaultKeys();
        Bind(c.action, c.first, c.second);
        EXPECT_EQ(WithBoundKeys(c.written), std::u16string(c.shown)) << KitKeyName(c.first);
    }
    // Every direction moved: the movement prompt names all four.
    Bind(VK_UP, 'W');
    Bind(VK_LEFT, 'A');
    Bind(VK_DOWN, 'S');
    Bind(VK_RIGHT, 'D');
    EXPECT_EQ(WithBoundKeys(u"按下方向键以调整投影位置"), std::u16string(u"按下W/A/S/D键以调整投影位置"));
    DefaultKeys();
}

// Only the picture names the bound key: the line keeps its time and its trace line as written.
TEST_F(Presenter, ABoundKeyIsDrawnAndTheLineKeepsItsTime) {
    const char16_t *written = u"青囊：别吝惜耐力，按住Shift进入精确慢速模式。";
    DefaultKeys();
    probe::StartTrace();
    Seen = probe::Flushes{};
    Seen.keep = {30};
    const int flushes = Run(Kind::Portrait, written);
    ExpectTextFrame(30, 0, Kind::Portrait, written);
    Bind(VK_SHIFT, 'C');
    Seen = probe::Flushes{};
    Seen.keep = {30};
    EXPECT_EQ(Run(Kind::Portrait, written), flushes);
    ExpectTextFrame(30, 0, Kind::Portrait, u"青囊：别吝惜耐力，按住C进入精确慢速模式。");
    DefaultKeys();
    auto calls = probe::ReadPresentCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].units, calls[0].units);
}

// A table plays each line with the presenter of its speaker.
TEST_F(Presenter, PresentLinesPicksThePresenterBySpeaker) {
    probe::StartTrace();
    KitInjectKey(VK_SPACE, true);
    const StoryLine lines[] = {{Speaker::Kami, u"一"},
                               {Speaker::Plain, u"一二"},
                               {Speaker::Doctor, u"一二三"},
                               {Speaker::Assistant, u"一二三四"}};
    PresentLines(lines, 4);
    auto calls = probe::ReadPresentCalls();
    ASSERT_EQ(calls.size(), 4u);
    const char *who[] = {"kami", "null", "doctor", "assistant"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[i].kind, i == 1 ? "plain" : "portrait") << i;
        EXPECT_EQ(calls[i].who, who[i]) << i;
        EXPECT_EQ(calls[i].units, i + 1) << i;
    }
}

// 30 unpaced splash frames and the red out, then the sleep.
TEST_F(Presenter, BloodSplashAndRedOut) {
    setbkcolor(Cream);
    cleardevice();
    int frames = Pacing.frameCount;
    Seen.keep = {30, 31};
    BloodSplashAndRedOut(1234);
    EXPECT_EQ(Seen.count, 31);
    EXPECT_EQ(Pacing.frameCount, frames) << "the splash is not paced";
    // the red out: all dark red but for black glitch lines
    const probe::Picture &red = Seen.kept[31];
    int glitch = probe::GlitchCount(red, 0x000000, 0x0000AA);
    EXPECT_GT(glitch, 0);
    int redPixels = 0;
    for (uint32_t p : red)
        redPixels += p == KitToPixel(0x0000AA);
    EXPECT_EQ(redPixels, 800 * 900 - glitch * 900);
}

TEST_F(Presenter, RedOutSleepsAfterItsFlush) {
    static int64_t flushedAt;
    flushedAt = -1;
    KitSetHooks(KitHooks{[] { flushedAt = KitVirtualMicros(); }, nullptr});
    BloodSplashAndRedOut(5000);
    EXPECT_EQ(KitVirtualMicros() - flushedAt, 5000 * 1000);
}

} // namespace
