// Masked and animated sprites over the kit's images.
#pragma once

#include "kit.h"

// A picture and its mask of equal size: the mask is white where the sprite is
// transparent and black where it is opaque; the picture is black where it is
// transparent. Drawn mask first (SRCAND), then picture (SRCPAINT).
struct MaskedSprite {
    IMAGE picture;
    IMAGE mask;
};

// An animated sheet of frameCount equal frames side by side, frame 1 at the left.
struct Sprite {
    int frameTicks = 1;    // drawings each picture is held
    int tickCountdown = 1; // drawings left before the next picture
    const IMAGE *image = nullptr;
    const IMAGE *mask = nullptr;
    int frameCount = 8;
    int currentFrame = 1; // counted from 1
};

void DrawMasked(const MaskedSprite &s, int x, int y);
void DrawMaskedWindow(const MaskedSprite &s, int x, int y, int w, int h, int sx, int sy);
// The same two blits for a sprite record's image and mask.
void DrawMaskedWindow(const Sprite &s, int x, int y, int w, int h, int sx, int sy);
// Advance one step and draw the current frame centred on (cx, cy).
void DrawAnimatedSprite(Sprite &s, float cx, float cy);
// Load a picture and its mask (own size).
void LoadMaskedSprite(MaskedSprite *s, const char16_t *picturePath, const char16_t *maskPath);
