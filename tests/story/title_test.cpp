// The title sequence and the start screen: frames per stage with and without Space,
// the title card's frames and pauses, the start button's area, its hover transitions,
// the click and the closing stripes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classic_look.h"
#include "headless_game.h"
#include "kit/host.h"
#include "play/flow.h"
#include "play/game_state.h"
#include "story/story.h"

namespace {

// Virtual milliseconds since the case began.
int64_t Zero = 0;
int64_t Ms() { return (KitVirtualMicros() - Zero) / 1000; }

// Flushes that follow the one before within the same virtual microsecond: the frames of
// a transition or of the stripes, drawn without pacing.
int Unpaced = 0;
int64_t LastFlushMicros = -1;

std::function<void()> OnFlush, OnPoll;
int Flushes = 0;
void FlushHook() {
    ++Flushes;
    if (KitVirtualMicros() == LastFlushMicros) ++Unpaced;
    LastFlushMicros = KitVirtualMicros();
    if (OnFlush) OnFlush();
}
void PollHook() {
    if (OnPoll) OnPoll();
}

using Picture = std::vector<uint32_t>;
Picture Shot() { return Picture(KitBackBuffer(), KitBackBuffer() + 800 * 900); }

bool SameAs(const IMAGE &img) { return img.width == 800 && img.height == 900 && Shot() == img.pixels; }

class Title : public HeadlessGame {
  protected:
    void SetUp() override { Fresh(800, 900); }
    // What start-up leaves for the title: the sheets, the white picture, the card actor.
    void Fresh(int width, int height) {
        Restart(width, height);
        Game.WindowWidth = width;
        Game.WindowHeight = height;
        QueryPerformanceFrequency(&Pacing.counterFrequency);
        LoadSharedImages();
        BeginBatchDraw();
        OnFlush = OnPoll = nullptr;
        Flushes = Unpaced = 0;
        LastFlushMicros = -1;
        Zero = KitVirtualMicros();
        KitSetHooks(KitHooks{FlushHook, PollHook});
    }
};

// Flushes and paced frames of the whole sequence. A: 76 paced ticks and two more
// flushes; B: 600; C: 91 and the last glyph; D: 29 + 90 and the cover; E: 15 + 9 and
// the start picture.
TEST_F(Title, FramesPerStageWithAndWithoutSpace) {
    struct Case {
        const char *name;
        int pressAtFlush;   // Space goes down at this flush (0: before the start; -1: never)
        int releaseAfterMs; // and up this long after (-1: held)
        int flushes, frames;
    };
    const Case cases[] = {
        {"no Space", -1, -1, 78 + 600 + 92 + 120 + 25, 76 + 600 + 91 + 119 + 24},
        {"held from the start", 0, -1, 120 + 25, 119 + 24},
        // Let go during B's first pause: A is not taken up again, B runs whole.
        {"tapped in A", 10, 60, 10 + 600 + 92 + 120 + 25, 10 + 600 + 91 + 119 + 24},
        {"held from B's 300th", 78 + 300, -1, 78 + 300 + 120 + 25, 76 + 300 + 119 + 24},
        {"held from C's 50th", 78 + 600 + 50, -1, 78 + 600 + 50 + 120 + 25, 76 + 600 + 50 + 119 + 24},
        {"held from D on: nothing skipped", 78 + 600 + 92 + 10, -1, 915, 910},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(800, 900);
        int64_t pressedAt = -1;
        Picture coverShown;
        if (c.pressAtFlush == 0) {
            KitInjectKey(VK_SPACE, true);
            pressedAt = Ms();
        }
        OnFlush = [&] {
            if (Flushes == c.pressAtFlush) {
                KitInjectKey(VK_SPACE, true);
                pressedAt = Ms();
            }
            if (Flushes == c.flushes - 25) coverShown = Shot();
        };
        OnPoll = [&] {
            if (pressedAt >= 0 && c.releaseAfterMs >= 0 && Ms() - pressedAt >= c.releaseAfterMs)
                KitInjectKey(VK_SPACE, false);
        };
        TitleSequence();
        EXPECT_EQ(Flushes, c.flushes);
        EXPECT_EQ(Pacing.frameCount, c.frames);
        // D ends on the whole cover, E on the whole start picture; the slots keep them.
        IMAGE cover, start;
        loadimage(&cover, u"image\\title\\cover.png");
        loadimage(&start, u"image\\title\\start1.png");
        EXPECT_EQ(ScenePictures.screen.pixels, cover.pixels);
        EXPECT_EQ(ScenePictures.start.pixels, start.pixels);
        EXPECT_TRUE(coverShown == cover.pixels) << "the cover is shown whole at the end of D";
        EXPECT_TRUE(SameAs(start));
        int maskLit = 0;
        for (int y = 0; y < 400 && y < ScenePictures.blood.mask.height; ++y)
            for (int x = 0; x < 400 && x < ScenePictures.blood.mask.width; ++x)
                maskLit +=
                    ScenePictures.blood.mask.pixels[(size_t)(y * ScenePictures.blood.mask.width + x)] != 0;
        EXPECT_EQ(maskLit, 0) << "the mask's square is black after E";
    }
}

// Stage A: the card's frame k is drawn from the sheet window k - 1 at the centre; the
// first frame holds one tick and every later one two, running on across the sheets;
// the pauses of ticks 18, 39 and 58 come before their flushes.
TEST_F(Title, TitleCardFramesAndPauses) {
    // Ticks 18 and 58 draw from the sheet they then load over.
    IMAGE sheets[4];
    const char16_t *files[4] = {u"image\\title\\title.png", u"image\\title\\title2.png",
                                u"image\\title\\title3.png", u"image\\title\\title4.png"};
    for (int k = 0; k < 4; ++k)
        loadimage(&sheets[k], files[k]);
    if (sheets[0].width < 10 || sheets[2].width < 10) GTEST_SKIP() << "no title sheets";
    std::vector<int64_t> tickAt(77, -1); // first flush of each tick, in ms
    std::vector<std::string> wrong;
    int64_t whiteAt39 = -1;
    OnFlush = [&] {
        int i = Pacing.frameCount;
        if (Flushes > 78) return;
        if (tickAt[(size_t)i] < 0) tickAt[(size_t)i] = Ms();
        if (i == 39 || i == 76) {
            if (!SameAs(ScenePictures.screen)) wrong.push_back("tick " + std::to_string(i) + " not white");
            if (i == 39 && whiteAt39 < 0) whiteAt39 = Ms();
            return;
        }
        const IMAGE &sheet = sheets[i <= 18 ? 0 : i < 39 ? 1 : i <= 58 ? 2 : 3];
        int frame = i == 0 ? 1 : (1 + (i + 1) / 2 - 1) % 10 + 1;
        int w = sheet.width / 10, h = sheet.height;
        int left = 400 - w / 2, top = 450 - h / 2;
        const uint32_t *p = KitBackBuffer();
        for (int y = std::max(0, top); y < std::min(900, top + h); ++y)
            for (int x = std::max(0, left); x < std::min(800, left + w); ++x)
                if (p[y * 800 + x] !=
                    sheet.pixels[(size_t)((y - top) * sheet.width + (frame - 1) * w + x - left)]) {
                    wrong.push_back("tick " + std::to_string(i) + " frame " + std::to_string(frame));
                    return;
                }
    };
    OnPoll = [&] {
        if (Flushes >= 78) KitInjectKey(VK_SPACE, true); // the rest is not looked at
    };
    TitleSequence();
    EXPECT_EQ(wrong, std::vector<std::string>{});
    // Never shown again: the sheets' memory is let go with the card.
    for (const IMAGE &sheet : ScenePictures.titleSheets)
        EXPECT_TRUE(sheet.pixels.empty() && sheet.pixels.capacity() == 0);
    EXPECT_GE(tickAt[0], 1000) << "a second of white first";
    // A paced tick is 33 ms; one that slept past its frame (the first, after the second
    // of white, and those of the pauses) gets no sleep after it.
    for (int i = 1; i <= 76; ++i) {
        int64_t gap = tickAt[(size_t)i] - tickAt[(size_t)i - 1];
        int64_t want = i == 18 || i == 58 ? 3033 : i == 40 ? 1000 : i == 1 || i == 19 || i == 59 ? 0 : 33;
        EXPECT_NEAR(gap, want, 2) << "tick " << i;
    }
}

// ---- the start screen ---------------------------------------------------------------

struct Move {
    int ms;
    unsigned kind;
    int x, y;
    int highlight;   // StartHighlight expected 50 ms later
    int transitions; // hover transitions played since the previous move
};

struct Watch {
    std::vector<Move> moves;
    size_t next = 0, sampled = 0;
    int lastUnpaced = 0;
    std::vector<std::string> wrong;
    bool overran = false;
};

// Moves and presses at their times (from the poll hook, so a pass's closing flush of the
// queue cannot drop them); 50 ms after each, the highlight and the unpaced flushes since
// the move before, 30 per hover transition.
void Drive(Watch &w) {
    // A screen that has not ended by 10 s is ended by presses on the button, and fails.
    if (Ms() > 10000 && Ms() % 100 == 0) {
        w.overran = true;
        KitInjectMouse(WM_LBUTTONDOWN, Game.WindowWidth / 2, (int)(0.9 * Game.WindowHeight));
    }
    while (w.next < w.moves.size() && Ms() >= w.moves[w.next].ms) {
        const Move &m = w.moves[w.next++];
        KitInjectMouse(m.kind, m.x, m.y);
    }
    if (w.sampled < w.next && Ms() >= w.moves[w.sampled].ms + 50) {
        const Move &m = w.moves[w.sampled++];
        int extra = Unpaced - w.lastUnpaced;
        w.lastUnpaced = Unpaced;
        if (Game.StartHighlight != m.highlight || extra != 30 * m.transitions)
            w.wrong.push_back("(" + std::to_string(m.x) + ", " + std::to_string(m.y) + "): highlight " +
                              std::to_string(Game.StartHighlight) + ", " + std::to_string(extra) +
                              " unpaced flushes");
    }
}

// The active area is open at every border; a press inside while not highlighted first
// highlights, then starts on that same message; a press outside does nothing.
TEST_F(Title, StartButtonAreaAtTwoWindowSizes) {
    struct Case {
        int width, height;
        std::vector<Move> moves;
    };
    auto at = [](int ms, int x, int y, int h, int t) { return Move{ms, WM_MOUSEMOVE, x, y, h, t}; };
    // 800 x 900: x 266 .. 543.2, y 765 .. 864, borders on whole pixels.
    const std::vector<Move> full = {
        at(100, 400, 800, 1, 1),  at(200, 266, 800, 1, 0),  at(300, 400, 765, 1, 0),
        at(400, 400, 864, 1, 0),  at(500, 265, 800, 0, 1),  at(600, 266, 800, 0, 0),
        at(700, 400, 765, 0, 0),  at(800, 400, 864, 0, 0),  at(900, 267, 800, 1, 1),
        at(1000, 200, 800, 0, 1), at(1100, 543, 800, 1, 1), at(1200, 544, 800, 0, 1),
        at(1300, 400, 766, 1, 1), at(1400, 400, 764, 0, 1), at(1500, 400, 863, 1, 1),
        at(1600, 400, 865, 0, 1),
    };
    // 720 x 810: x 239.4 .. 488.88, y 688.5 .. 777.6.
    const std::vector<Move> scaled = {
        at(100, 240, 750, 1, 1),
        at(200, 239, 750, 0, 1),
        at(300, 488, 750, 1, 1),
        at(400, 489, 750, 0, 1),
        at(500, 360, 689, 1, 1),
        at(600, 360, 688, 0, 1),
        at(700, 360, 777, 1, 1),
        at(800, 360, 778, 0, 1),
        // A press at the old full-size spot is outside here.
        {900, WM_LBUTTONDOWN, 400, 800, 0, 0},
    };
    for (const Case &c : {Case{800, 900, full}, Case{720, 810, scaled}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Fresh(c.width, c.height);
        Watch w;
        w.moves = c.moves;
        int cx = c.width / 2, cy = (int)(0.9 * c.height);
        w.moves.push_back({2000, WM_LBUTTONDOWN, 50, 50, 0, 0}); // outside: nothing
        w.moves.push_back({2100, WM_LBUTTONDOWN, cx, cy, 1, 1}); // not lit yet: lights and starts
        int64_t clickAt = -1;
        int flushesAtClick = -1;
        OnPoll = [&] { Drive(w); };
        OnFlush = [&] {
            if (clickAt < 0 && w.next == w.moves.size()) {
                clickAt = Ms();
                flushesAtClick = Flushes;
            }
        };
        StartScreen();
        int64_t end = Ms();
        EXPECT_EQ(w.wrong, std::vector<std::string>{});
        EXPECT_FALSE(w.overran);
        EXPECT_EQ(w.sampled, w.moves.size() - 1) << "it ends right on the last press";
        EXPECT_GE(clickAt, 2100) << "the press outside did not start";
        EXPECT_EQ(end, clickAt) << "the transition and the stripes are unpaced";
        EXPECT_EQ(Game.StartHighlight, 1);
        EXPECT_EQ(Flushes - flushesAtClick, 30 + 400 - 1) << "a transition, then 400 stripe frames";
    }
}

// A click made while the pointer moves: a sweep of moves onto the button, the press and
// moves away, all queued within one pass. The press lights the button and starts.
TEST_F(Title, AClickWhileMovingIsTaken) {
    Watch w;
    for (int k = 0; k < 300; ++k)
        w.moves.push_back({100, WM_MOUSEMOVE, k, 3 * k, 0, 0});
    w.moves.push_back({100, WM_LBUTTONDOWN, 400, 800, 1, 1});
    for (int k = 0; k < 300; ++k)
        w.moves.push_back({100, WM_MOUSEMOVE, 400, 500 - k, 1, 0});
    OnPoll = [&] { Drive(w); };
    StartScreen();
    EXPECT_FALSE(w.overran);
    EXPECT_EQ(Game.StartHighlight, 1);
    EXPECT_LT(Ms(), 200) << "started in the frame after the press";
}

// Moves queued within one pass: the latest one decides the hover. The last picture is
// buried under stripes in the glitch lines' dark grey.
TEST_F(Title, LatestMoveOfAPassHoversAndStripesClose) {
    Watch w;
    w.moves = {
        {100, WM_MOUSEMOVE, 400, 800, 0, 0},
        {100, WM_MOUSEMOVE, 100, 100, 0, 0}, // same moment, off the button: never lit
        {300, WM_MOUSEMOVE, 410, 810, 1, 1},
        {400, WM_LBUTTONDOWN, 400, 800, 1, 0},
    };
    OnPoll = [&] { Drive(w); };
    StartScreen();
    EXPECT_EQ(w.wrong, std::vector<std::string>{});
    EXPECT_FALSE(w.overran);
    EXPECT_EQ(w.next, w.moves.size());
    const Picture p = Shot();
    const uint32_t grey = KitToPixel(0x555555);
    int striped = 0, broken = 0;
    for (int x = 0; x < 800; ++x) {
        int n = 0;
        for (int y = 0; y < 900; ++y)
            n += p[(size_t)(y * 800 + x)] == grey;
        striped += n == 900;
        broken += n > 0 && n < 900 && n > 450;
    }
    // 1200 stripes over 800 columns leave about a fifth untouched.
    EXPECT_GT(striped, 550);
    EXPECT_LT(striped, 700);
    EXPECT_EQ(broken, 0) << "stripes run the full height";
}

} // namespace
