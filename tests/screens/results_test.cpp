// The results screen: the slide, the bonus, the value format and the Space wait.
#include <gtest/gtest.h>

#include <vector>

#include "classic_look.h"
#include "headless_game.h"
#include "kit/host.h"
#include "play/operation.h"
#include "screens/screens.h"

namespace {

std::vector<uint32_t> Region(int left, int top, int right, int bottom) {
    std::vector<uint32_t> out;
    const uint32_t *p = KitBackBuffer();
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            out.push_back(p[y * 800 + x]);
    return out;
}

// What the first line looks like in the frame its value first shows: the
// caption at x = 190 (it reaches into the value's box) and the value as `text`.
std::vector<uint32_t> ExpectedLineOne(const char16_t *text) {
    setbkcolor(0x000000);
    cleardevice();
    settextstyle(60, 0, HandFace);
    settextcolor(0xFFFFFF);
    setbkmode(TRANSPARENT);
    outtextxy(190, 200, u"剩余体力值：");
    outtextxy(420, 200, text);
    return Region(420, 200, 800, 250);
}

// The back buffer as it was at the n-th flush of the final step.
std::vector<uint32_t> FlushShots[4];
int Flushes = 0;
void KeepFlush() {
    if (Flushes < 4) FlushShots[Flushes] = Region(0, 0, 800, 900);
    ++Flushes;
}

class Results : public HeadlessGame {
  protected:
    void SetUp() override {
        Game.Fps = 60;
        Game.Strength = -60;
        Game.Hp = 250;
        Game.Score = 1000;
        Game.OperationSeconds = 100.7;
        Flushes = 0;
        KitSetHooks(KitHooks{KeepFlush, nullptr});
    }
    // One frame of the results over a black picture, settled first as the loop does.
    void Step() {
        setbkcolor(0x000000);
        cleardevice();
        SettleWin();
        ResultsScreenStep();
    }
};

uint64_t PictureHash() {
    const uint32_t *p = KitBackBuffer();
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < 800 * 900; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Frame hashes of one slide, frames counted from 1; stops after the final step.
std::vector<uint64_t> Slide(int hp, double seconds, int *finalFrame) {
    ResetGameState();
    Game.Fps = 60;
    Game.Strength = -60;
    Game.Hp = hp;
    Game.Score = 1000;
    Game.OperationSeconds = seconds;
    std::vector<uint64_t> hashes;
    *finalFrame = 0;
    for (int frame = 1; frame <= 70; ++frame) {
        setbkcolor(0x000000);
        cleardevice();
        SettleWin();
        ResultsScreenStep();
        hashes.push_back(PictureHash());
        if (Game.OperationDone) {
            *finalFrame = frame;
            break;
        }
        if (frame <= 20) {
            EXPECT_EQ(Game.ResultsHpStep, frame);
        }
        EXPECT_EQ(Game.Score, 1000) << "bonus early, frame " << frame;
    }
    return hashes;
}

int FirstDifference(const std::vector<uint64_t> &a, const std::vector<uint64_t> &b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) return (int)i + 1;
    return 0;
}

// A value first shows in the frame where a run with another value starts to differ.
// Space held all along only matters in the last frame.
TEST_F(Results, SlideTimingAndTheFinalStepInFrame59) {
    KitInjectKey(VK_SPACE, true);
    int finalA, finalB, finalC;
    std::vector<uint64_t> a = Slide(250, 100.7, &finalA);
    EXPECT_EQ(Game.Score, 1000 + 250 + (360 - 100) * 1000);
    // ready for the next operation
    EXPECT_EQ(Game.ResultsHpStep, 0);
    EXPECT_EQ(Game.ResultsTimeStep, 0);
    EXPECT_EQ(Game.ResultsScoreStep, 0);
    std::vector<uint64_t> otherHp = Slide(11111, 100.7, &finalB);
    std::vector<uint64_t> otherTime = Slide(250, 222.2, &finalC);
    EXPECT_EQ(finalA, 59);
    EXPECT_EQ(finalB, 59);
    EXPECT_EQ(FirstDifference(a, otherHp), 20);
    EXPECT_EQ(FirstDifference(a, otherTime), 39);
}

TEST_F(Results, CaptionsSlideTenPixelsAFrame) {
    for (int frame = 1; frame <= 5; ++frame)
        Step();
    std::vector<uint32_t> got = Region(0, 0, 800, 900);
    setbkcolor(0x000000);
    cleardevice();
    settextstyle(60, 0, HandFace);
    settextcolor(0xFFFFFF);
    setbkmode(TRANSPARENT);
    outtextxy(40, 200, u"剩余体力值：");
    EXPECT_TRUE(got == Region(0, 0, 800, 900)) << "frame 5 shows the first caption at x = 40, alone";
}

TEST_F(Results, BonusIsAddedOnce) {
    struct Case {
        double seconds;
        int hp, score, total;
    } cases[] = {
        {100.7, 250, 1000, 1000 + 250 + 260000},
        {360.0, 250, 1000, 1250},               // only the HP left
        {400.2, 250, 1000, 1000 + 250 - 40000}, // no lower bound
        {359.99, 0, -5000, -5000 + 1000},
    };
    for (const Case &c : cases) {
        Game.OperationSeconds = c.seconds;
        Game.Hp = c.hp;
        Game.Score = c.score;
        Game.OperationDone = 0;
        KitInjectKey(VK_SPACE, true);
        for (int frame = 1; frame <= 59; ++frame)
            Step();
        EXPECT_EQ(Game.OperationDone, 1) << c.seconds;
        EXPECT_EQ(Game.Score, c.total) << c.seconds;
    }
}

// The tally is play's: the screen alone draws and waits, and leaves the score as it found it.
TEST_F(Results, TheScreenAloneLeavesTheScore) {
    KitInjectKey(VK_SPACE, true);
    for (int frame = 1; frame <= 59 && !Game.OperationDone; ++frame) {
        setbkcolor(0x000000);
        cleardevice();
        ResultsScreenStep();
    }
    EXPECT_EQ(Game.OperationDone, 1);
    EXPECT_EQ(Game.Score, 1000);
}

// Values are written "%05d": compared with the text written directly.
TEST_F(Results, ValuesAreZeroPaddedToFiveDigits) {
    struct Case {
        int hp;
        const char16_t *shown;
    } cases[] = {{123, u"00123"}, {-5, u"-0005"}, {0, u"00000"}, {1234567, u"1234567"}, {99999, u"99999"}};
    for (const Case &c : cases) {
        Game.ResultsHpStep = 19; // the next frame writes the value
        Game.Hp = c.hp;
        Step();
        std::vector<uint32_t> got = Region(420, 200, 800, 250);
        EXPECT_EQ(got, ExpectedLineOne(c.shown)) << c.hp;
        Game.ResultsHpStep = 0;
        Game.ResultsTimeStep = 0;
    }
}

// The score, the total and the banner, each presented half a second apart.
TEST_F(Results, FinalStepShowsScoreThenTotal) {
    Game.Score = 1234567;
    Game.Hp = 1;
    Game.OperationSeconds = 360;
    Game.ResultsHpStep = Game.ResultsTimeStep = Game.ResultsScoreStep = 20;
    KitInjectKey(VK_SPACE, true);
    int64_t before = KitVirtualMicros();
    Step();
    EXPECT_GE(KitVirtualMicros() - before, 1000000) << "two half-second pauses";
    ASSERT_EQ(Flushes, 3);
    EXPECT_EQ(Game.Score, 1234568);
    // the banner: dark-red cells behind white letters
    int red = 0;
    for (int y = 500; y < 560; ++y)
        for (int x = 140; x < 700; ++x)
            red += (FlushShots[2][y * 800 + x] & 0xFFFFFF) == KitToPixel(0x0000AA);
    EXPECT_GT(red, 1000);
    int redBefore = 0;
    for (int y = 500; y < 560; ++y)
        for (int x = 140; x < 700; ++x)
            redBefore += (FlushShots[1][y * 800 + x] & 0xFFFFFF) == KitToPixel(0x0000AA);
    EXPECT_EQ(redBefore, 0);
}

TEST_F(Results, BannerWaitsForSpaceUpTo300Frames) {
    struct Case {
        bool space;
        int frames;
    } cases[] = {{true, 0}, {false, 300}};
    for (const Case &c : cases) {
        KitInjectKey(VK_SPACE, c.space);
        Game.OperationDone = 0;
        Game.ResultsHpStep = Game.ResultsTimeStep = Game.ResultsScoreStep = 20;
        int before = Pacing.frameCount;
        Step();
        EXPECT_EQ(Pacing.frameCount - before, c.frames) << c.space;
        EXPECT_EQ(Game.OperationDone, 1);
    }
}

// Space pressed while the banner waits closes it on the next poll.
int PressAtFrame = 0;
void PressSpaceLater() {
    if (Pacing.frameCount == PressAtFrame) KitInjectKey(VK_SPACE, true);
}

TEST_F(Results, SpaceDuringTheWaitClosesAtOnce) {
    KitInjectKey(VK_SPACE, false);
    PressAtFrame = Pacing.frameCount + 40;
    KitSetHooks(KitHooks{nullptr, PressSpaceLater});
    Game.ResultsHpStep = Game.ResultsTimeStep = Game.ResultsScoreStep = 20;
    int before = Pacing.frameCount;
    Step();
    EXPECT_EQ(Pacing.frameCount - before, 40);
    EXPECT_EQ(Game.OperationDone, 1);
}

} // namespace
