// The frame clock's own record: the pacing every loop of the game shares
// (frame_clock.cpp), apart from what the game plays; reset with the game.
#pragma once

#include <cstdint>

struct FrameClock {
    int64_t counterFrequency = 0;
    int64_t frameStart = 0;
    double frameWorkMs = 0;
    double sleepMs = 0; // what was left of the period, to its end
    int frameCount = 0;
    // The run of paced frames: where it began, its rate, and how many it holds.
    int64_t paceStart = 0;
    int paceFps = 0;
    int64_t pacedFrames = 0;
};
extern FrameClock Pacing;
