// The end-of-frame pacing every loop of the game shares: sleep, in whole
// milliseconds, up to the end of the frame's period, and count the frame.
#include "flow.h"
#include "game_state.h"

FrameClock Pacing;

// The frame order's hooks for the programs above, and the seeding.
void (*AfterWaitFrame)() = nullptr;
void (*OperationBegins)() = nullptr;
void (*AttemptEnds)(bool won) = nullptr;

long long SeedOverride = -1;
void SeedRandom() { crt::srand(SeedOverride >= 0 ? (unsigned)SeedOverride : (unsigned)CalendarTime()); }

void WaitFrame() {
    int64_t now = 0;
    QueryPerformanceCounter(&now);
    const int64_t f = Pacing.counterFrequency;
    Pacing.frameWorkMs = ((double)now - (double)Pacing.frameStart) / (double)f * 1000.0;
    // Each frame ends a whole number of periods after the first of a run of paced
    // frames, so the sleeps' whole milliseconds are made up on the next frame instead
    // of adding up: 60 frames take 1000 ms, where truncated sleeps alone took 960.
    if (Pacing.pacedFrames == 0 || Pacing.paceFps != Game.Fps) {
        Pacing.paceStart = Pacing.frameStart;
        Pacing.paceFps = Game.Fps;
        Pacing.pacedFrames = 0;
    }
    const double sincePaceStart = ((double)now - (double)Pacing.paceStart) / (double)f * 1000.0;
    Pacing.sleepMs = (double)((Pacing.pacedFrames + 1) * 1000) / (double)Game.Fps - sincePaceStart;
    // A frame that overran gets no sleep and nothing is made up later: the next
    // run of paced frames starts after it.
    if (Pacing.sleepMs > 0 && Pacing.sleepMs < 1000) {
        // The game's clock sleeps the whole milliseconds; the real window wakes
        // on the deadline itself, so its periods do not swing by the millisecond.
        KitSleepFrame((unsigned)Pacing.sleepMs, now + (int64_t)(Pacing.sleepMs / 1000.0 * (double)f));
        Pacing.pacedFrames += 1;
    } else {
        Pacing.pacedFrames = 0;
    }
    // Taken after the sleep, so the sleep is not counted as the next frame's work.
    QueryPerformanceCounter(&Pacing.frameStart);
    Pacing.frameCount++;
    if (AfterWaitFrame) AfterWaitFrame();
}
