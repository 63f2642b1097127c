// Translucent fills and a copy of the back buffer: what panels laid over a
// picture need (the clear look's screens between the fights).
#pragma once

#include "kit.h"

// Blends colour over the box (inclusive corners, logical pixels, clipped) with
// opacity alpha 0 .. 255; corners rounded by radius.
void KitBlendRoundRect(int left, int top, int right, int bottom, int radius, COLORREF colour, int alpha);
// Blends colour over the ring of pixels whose distance from (cx, cy) lies in
// [inner, outer] (a disc when inner is 0), with opacity alpha 0 .. 255, clipped.
void KitBlendRing(int cx, int cy, int inner, int outer, COLORREF colour, int alpha);
// The back buffer as it is now, as an 800 x 900 image (for putimage).
void KitCopyBackBuffer(IMAGE *out);
// Moves every pixel of the box (inclusive corners, clipped) toward colour by
// alpha / 256, in two multiplies a pixel: for bands as wide as the screen laid
// every frame, where KitBlendRoundRect's exact rounding would cost too much.
void KitShadeRect(int left, int top, int right, int bottom, COLORREF colour, int alpha);
