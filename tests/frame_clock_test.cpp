// WaitFrame on the headless clock: how long it sleeps, what it measures, that
// its periods do not drift, and that it counts every call.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "play/flow.h"
#include "kit/host.h"
#include "play/game_state.h"

namespace {

void FreshClock(int fps) {
    ResetGameState();
    KitSelectBackend(KitBackend::Headless);
    QueryPerformanceFrequency(&Pacing.counterFrequency);
    Game.Fps = fps;
}

struct PaceCase {
    int fps;
    unsigned workMs;
    int64_t sleptMicros;
    double sleepMs; // the remainder WaitFrame computes
};

const PaceCase PaceCases[] = {
    {60, 5, 11000, 1000.0 / 60 - 5}, // 11.67 ms left: sleeps 11, truncated
    {30, 40, 0, 1000.0 / 30 - 40},   // overran: no sleep, nothing made up
    {60, 17, 0, 1000.0 / 60 - 17},   // just over the period
    {30, 0, 33000, 1000.0 / 30},     // no work at all
    {60, 16, 0, 1000.0 / 60 - 16},   // 0.67 ms left truncates to no sleep
    {1, 0, 0, 1000.0},               // a whole second or more is never slept
};

TEST(WaitFrame, SleepsOutTheRestOfThePeriod) {
    for (const PaceCase &c : PaceCases) {
        SCOPED_TRACE(testing::Message() << "fps " << c.fps << ", work " << c.workMs << " ms");
        FreshClock(c.fps);
        QueryPerformanceCounter(&Pacing.frameStart);
        Sleep(c.workMs);
        int64_t before = KitVirtualMicros();
        WaitFrame();
        EXPECT_EQ(KitVirtualMicros() - before, c.sleptMicros);
        EXPECT_DOUBLE_EQ(Pacing.frameWorkMs, (double)c.workMs);
        EXPECT_DOUBLE_EQ(Pacing.sleepMs, c.sleepMs);
        EXPECT_EQ(Pacing.frameCount, 1);
        // The next frame's work is measured from after the sleep.
        int64_t now = 0;
        QueryPerformanceCounter(&now);
        EXPECT_EQ(Pacing.frameStart, now);
    }
}

TEST(WaitFrame, FirstCallMeasuresFromZeroAndDoesNotSleep) {
    FreshClock(30);
    ASSERT_EQ(Pacing.frameStart, 0);
    int64_t before = KitVirtualMicros();
    WaitFrame();
    EXPECT_EQ(KitVirtualMicros() - before, 0);
    EXPECT_GT(Pacing.frameWorkMs, 1000.0);
    EXPECT_EQ(Pacing.frameCount, 1);
}

TEST(WaitFrame, CountsEveryCallWhetherItSleepsOrNot) {
    FreshClock(60);
    QueryPerformanceCounter(&Pacing.frameStart);
    for (int i = 1; i <= 20; ++i) {
        Sleep(i % 2 ? 2 : 30);
        WaitFrame();
        EXPECT_EQ(Pacing.frameCount, i);
    }
}

TEST(WaitFrame, PacedFramesTakeThePeriodOnTheClock) {
    FreshClock(60);
    WaitFrame();
    int64_t start = KitVirtualMicros();
    std::vector<int64_t> periods;
    for (int i = 0; i < 60; ++i) {
        int64_t before = KitVirtualMicros();
        Sleep(3);
        WaitFrame();
        periods.push_back(KitVirtualMicros() - before);
    }
    // 3 ms of work and the rest slept in whole milliseconds, the part of a
    // millisecond cut off made up on the next frame: 60 frames take one second.
    EXPECT_EQ(KitVirtualMicros() - start, 1000000);
    for (int64_t p : periods)
        EXPECT_TRUE(p == 16000 || p == 17000) << p;
}

// A frame that overran is not made up: the frames after it count their periods
// from its end, and a change of rate starts them afresh too.
TEST(WaitFrame, AnOverrunOrANewRateStartsTheCountAfresh) {
    FreshClock(60);
    WaitFrame();
    for (int i = 0; i < 10; ++i)
        WaitFrame();
    Sleep(40); // overran
    WaitFrame();
    int64_t afterOverrun = KitVirtualMicros();
    WaitFrame();
    EXPECT_EQ(KitVirtualMicros() - afterOverrun, 16000) << "a whole period, none of it owed";
    for (int i = 1; i < 60; ++i)
        WaitFrame();
    EXPECT_EQ(KitVirtualMicros() - afterOverrun, 1000000);

    Game.Fps = 30;
    int64_t atNewRate = KitVirtualMicros();
    for (int i = 0; i < 30; ++i)
        WaitFrame();
    EXPECT_EQ(KitVirtualMicros() - atNewRate, 1000000);
}

// The frame's sleep on the game's own clock is its whole milliseconds, wherever
// the deadline the real window wakes on lies: before now, within, or far past.
TEST(WaitFrame, TheFrameSleepKeepsTheGamesClockToWholeMilliseconds) {
    FreshClock(60);
    const int64_t offsets[] = {-5000000, 0, 11500, 12000, 999999999};
    for (int64_t offset : offsets) {
        int64_t now = 0;
        QueryPerformanceCounter(&now);
        int64_t before = KitVirtualMicros();
        KitSleepFrame(11, now + offset);
        EXPECT_EQ(KitVirtualMicros() - before, 11000) << "deadline " << offset << " us on";
    }
}

// The game in a window runs on the virtual clock paced to the real one. Waits
// that move it a little at a time (a prompt's idles, a loop of polls) must never
// leave it ahead of the wall clock: the next sleep would wait the lead out,
// and the picture would freeze for as long.
TEST(PacedClock, WaitsNeverRunTheGamesClockAheadOfTheWallClock) {
    struct Wait {
        const char *name;
        void (*run)();
    };
    const Wait waits[] = {
        {"idles",
         [] {
             for (int i = 0; i < 200; ++i)
                 KitIdle();
         }},
        {"polls",
         [] {
             for (int i = 0; i < 20000; ++i)
                 GetAsyncKeyState(VK_LEFT);
         }},
    };
    using Wall = std::chrono::steady_clock;
    auto ms = [](Wall::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    // A window's clock, with no window open (its events have nowhere to come from).
    KitSelectBackend(KitBackend::Window);
    KitPaceVirtualClock(true);
    for (const Wait &w : waits) {
        SCOPED_TRACE(w.name);
        Sleep(1);
        const Wall::time_point wallStart = Wall::now();
        const int64_t start = KitVirtualMicros();
        w.run();
        const double wall = ms(Wall::now() - wallStart), game = (KitVirtualMicros() - start) / 1000.0;
        EXPECT_GT(game, 100.0);
        EXPECT_LE(game, wall + 3.0) << "the game's clock ran ahead of the wall clock";
        // The next frame's sleep takes its own length, nothing owed from before.
        const Wall::time_point before = Wall::now();
        Sleep(16);
        EXPECT_LT(ms(Wall::now() - before), 16.0 + 100.0);
    }
    KitPaceVirtualClock(false);
    KitSelectBackend(KitBackend::Headless);
}

} // namespace
