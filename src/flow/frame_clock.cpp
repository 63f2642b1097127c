// The end-of-frame pacing every loop of the game shares: sleep out what is
// left of 1000 / Fps milliseconds and count the frame.
#include "../operation/game_state.h"
#include "flow.h"

void (*AfterWaitFrame)() = nullptr;

void WaitFrame() {
    int64_t now = 0;
    QueryPerformanceCounter(&now);
    Game.FrameWorkMs = ((double)now - (double)Game.FrameStart) / (double)Game.CounterFrequency * 1000.0;
    Game.SleepMs = 1000.0 / (double)Game.Fps - Game.FrameWorkMs;
    // A frame that overran gets no sleep and nothing is made up later.
    if (Game.SleepMs > 0 && Game.SleepMs < 1000) Sleep((unsigned)Game.SleepMs);
    // Taken after the sleep, so the sleep is not counted as the next frame's work.
    QueryPerformanceCounter(&Game.FrameStart);
    Game.FrameCount++;
    if (AfterWaitFrame) AfterWaitFrame();
}
