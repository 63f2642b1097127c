// Lit stamps: a small picture kept as rows of pixels that are either laid over
// the buffer or added to it as light (each channel saturating at 255). Built for
// the clear look's bullets: a soft glow added round a body laid with its rim and
// light core, drawn once per shape, size, colour family and heading step, then
// laid hundreds of times a frame for the cost of one pass along its rows.
#pragma once

#include <cstdint>

#include "kit.h"

struct KitLitStamp;

// One pixel of a stamp being made: what it does to the buffer under it.
struct KitLitPixel {
    enum Mode : uint8_t { None, Lay, Add } mode = None;
    COLORREF colour = 0;
};

// The stamp kept under (kind, detail), or null.
const KitLitStamp *KitFindLitStamp(uint64_t kind, uint64_t detail);
// Keeps the square of (2 reach + 1)^2 pixels, row by row, centred on its middle
// pixel, under (kind, detail), and returns it; null for a reach below 0 or above
// 127. Earlier stamps may be let go to make room (a pointer from KitFindLitStamp
// is good until the next KitKeepLitStamp).
// Every kept stamp let go (a new fight has shapes of its own); each is made again when next kept.
void KitForgetLitStamps();
const KitLitStamp *KitKeepLitStamp(uint64_t kind, uint64_t detail, int reach, const KitLitPixel *square);
// Lays the stamp with its centre at (x, y), clipped to the buffer.
void KitPutLitStamp(const KitLitStamp *stamp, int x, int y);
