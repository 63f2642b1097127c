// The play's state as one piece: taken at the start of a frame and put back
// there (the replay theatre's seek), and its digest (kept replays carry one
// every 600 frames, so a replay that no longer plays back says where).
#pragma once

#include <cstdint>
#include <vector>

#include "frame_clock.h"

// The whole run-wide record, the frame clock and the generator.
struct PlaySnapshot {
    std::vector<unsigned char> game;
    FrameClock pacing;
    uint32_t rand = 0;
};
void CapturePlay(PlaySnapshot *out);
void RestorePlay(const PlaySnapshot &s);

// Of what decides the next frames: the clocks, the gauges, the actors, the
// bullets and the generator. Never of pointers, so the same run gives the same.
uint64_t PlayDigest();
// Kept replays' digests come at the frames this divides.
constexpr int kDigestFrames = 600;
