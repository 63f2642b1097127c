// Stamps: a small picture drawn once with the kit's primitives, kept as runs of
// pixels, then laid down anywhere for the cost of its runs' fills. Built for the
// clear look's bullets: a rim, the colour and a core about a pixel centre, the
// same pixels wherever the centre lies, drawn hundreds of times a frame.
#pragma once

#include <cstdint>

#include "kit.h"

struct KitStamp;

// Stand-in ink k (1 .. 3) for drawing a stamp; KitPutStamp gives each its colour.
constexpr COLORREF KitStampInk(int k) { return (COLORREF)k; }

// The stamp kept under (kind, detail), or null.
const KitStamp *KitFindStamp(uint64_t kind, uint64_t detail);
// Until KitEndStamp every primitive draws into a blank square of its own that
// reaches reach pixels either side of its centre (*cx, *cy), in stand-in inks.
// False, and nothing redirected, for a reach below 0 or above 64.
bool KitBeginStamp(int reach, int *cx, int *cy);
// Drawing goes back to the back buffer; what was drawn is kept under (kind,
// detail) and returned. Earlier stamps may be let go to make room (a pointer
// from KitFindStamp is good until the next KitEndStamp).
const KitStamp *KitEndStamp(uint64_t kind, uint64_t detail);
// Lays the stamp down with its centre at (x, y), clipped: the pixels of each
// stand-in ink k whose bit (1 << (k - 1)) is in which, in inks[k - 1].
void KitPutStamp(const KitStamp *stamp, int x, int y, const COLORREF inks[3], unsigned which);
