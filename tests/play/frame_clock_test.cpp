// WaitFrame on the headless clock: how long it sleeps, what it measures, that
// its periods do not drift, and that it counts every call.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kit/host.h"
#include "kit/kit_internal.h"
#include "play/flow.h"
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

// A machine's clock for the paced clock to keep up with: it moves only as the
// waits sleep, each wake-up late by the profile's next amount (a loaded machine)
// or after a part of what was asked (the page's naps come back sooner), so a
// starved run's timings are the same on every run.
struct MachineClock {
    int64_t now = 5000000000; // up a while; microseconds
    std::vector<int64_t> late;
    size_t next = 0;
    int64_t napPercent = 100; // of each nap asked, what passes
    bool absoluteNaps = true;
    int64_t idleLead = 0; // how long an idle naps at once
    int naps = 0;
    int64_t Late() { return late.empty() ? 0 : late[next++ % late.size()]; }
};
MachineClock machine;
const kit_internal::RealClock MachineClockFns = {
    [] { return machine.now; },
    []() -> int64_t { return 1000000; },
    [](int64_t micros) {
        machine.now += std::max<int64_t>(micros * machine.napPercent / 100, 1) + machine.Late();
        ++machine.naps;
        return true;
    },
    []() -> int64_t { return machine.absoluteNaps ? 500 : -1; },
    [](int64_t counter) {
        if (!machine.absoluteNaps) return false;
        machine.now = std::max(machine.now, counter) + machine.Late();
        ++machine.naps;
        return true;
    },
    [] { return machine.idleLead; },
};

// The game in a window runs on the virtual clock paced to the real one. Waits
// that move it a little at a time (a prompt's idles, a loop of polls) must never
// leave it ahead of the wall clock: the next sleep would wait the lead out,
// and the picture would freeze for as long. However late the machine wakes it
// (a stall of its own between two waits too), or however soon.
TEST(PacedClock, WaitsNeverRunTheGamesClockAheadOfTheWallClock) {
    struct Machine {
        const char *name;
        std::vector<int64_t> late;
        int64_t napPercent;
        bool absoluteNaps;
        int64_t stallMicros; // taken from the game between the clock's start and the wait
        int64_t idleLead = 0;
    };
    const Machine machines[] = {
        {"a quiet machine", {}, 100, true, 0},
        {"a loaded one", {0, 2000, 300, 7000, 0, 45000}, 100, true, 0},
        {"a loaded one, the game stalled after its first sleep", {900, 0, 4000}, 100, true, 30000},
        {"a stall past what is ever made up", {}, 100, true, 200000},
        {"the page: naps come back after a quarter", {}, 25, false, 0},
        {"the page, loaded", {0, 0, 16000}, 25, false, 20000},
        // Its naps on the scheduler's timers, each a task of the page's: the idles nap a frame at once.
        {"the page, its idles napping a frame at once", {}, 100, false, 0, 16667},
        {"the page, loaded, its idles napping a frame at once", {0, 0, 16000}, 100, false, 20000, 16667},
    };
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
    // A window's clock, with no window open (its events have nowhere to come from).
    KitSelectBackend(KitBackend::Window);
    KitPaceVirtualClock(true);
    kit_internal::UseRealClock(&MachineClockFns);
    for (const Machine &m : machines)
        for (const Wait &w : waits) {
            SCOPED_TRACE(testing::Message() << m.name << ", " << w.name);
            machine.late = m.late;
            machine.next = 0;
            machine.napPercent = m.napPercent;
            machine.absoluteNaps = m.absoluteNaps;
            machine.idleLead = m.idleLead;
            KitSetVirtualClock(KitVirtualMicros()); // paced afresh from here
            const int64_t wallStart = machine.now, start = KitVirtualMicros();
            Sleep(1);
            machine.now += m.stallMicros;
            machine.naps = 0;
            w.run();
            const double wall = (machine.now - wallStart) / 1000.0,
                         game = (KitVirtualMicros() - start) / 1000.0;
            EXPECT_GT(game, 100.0);
            EXPECT_LE(game, wall + 2.5) << "the game's clock ran ahead of the wall clock";
            // 200 idles, a millisecond of the game's clock each, one nap each one by one: batched, far fewer.
            if (m.idleLead && w.run == waits[0].run) EXPECT_LT(machine.naps, 100);
            // The next frame's sleep takes its own length (and a lead of the polls'), nothing owed from
            // before.
            const int64_t before = machine.now;
            machine.late.clear();
            Sleep(16);
            EXPECT_LE((machine.now - before) / 1000.0, 16.0 + 2.5);
        }
    kit_internal::UseRealClock(nullptr);
    KitPaceVirtualClock(false);
    KitSelectBackend(KitBackend::Headless);
}

} // namespace
