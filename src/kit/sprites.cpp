// Masked sprites (mask SRCAND, then picture SRCPAINT) and animated sheets.
#include "sprites.h"

#include <cmath>

namespace {

void MaskedBlits(const IMAGE *picture, const IMAGE *mask, int x, int y, int w, int h, int sx, int sy) {
    // Without a picture nothing is drawn, not even the mask; a null mask is passed on as it is.
    if (!picture) return;
    KitPutMasked(x, y, w, h, mask, picture, sx, sy);
}

// Truncation toward zero that stays defined for any float.
int TruncToInt(float v) {
    // NaN fails both comparisons below, so it is caught first; converting it, or a value outside
    // int's range, would be undefined.
    if (std::isnan(v)) return 0;
    if (v < -1e9f) return -1000000000;
    if (v > 1e9f) return 1000000000;
    return (int)v;
}

} // namespace

void DrawMasked(const MaskedSprite &s, int x, int y) {
    if (s.picture.width <= 0) return;
    if (s.mask.width == s.picture.width && s.mask.height == s.picture.height) {
        KitPutMasked(x, y, s.picture.width, s.picture.height, &s.mask, &s.picture, 0, 0);
        return;
    }
    // Sizes that differ take two blits, mask first: the AND blackens the opaque area so that the
    // OR can fill it with the picture.
    putimage(x, y, &s.mask, SRCAND);
    putimage(x, y, &s.picture, SRCPAINT);
}

void DrawMaskedWindow(const MaskedSprite &s, int x, int y, int w, int h, int sx, int sy) {
    MaskedBlits(&s.picture, &s.mask, x, y, w, h, sx, sy);
}

void DrawMaskedWindow(const Sprite &s, int x, int y, int w, int h, int sx, int sy) {
    MaskedBlits(s.image, s.mask, x, y, w, h, sx, sy);
}

void DrawAnimatedSprite(Sprite &s, float cx, float cy) {
    // Tested before the decrement below: with frameTicks 3, the countdown goes 3, 2, 1 over three
    // drawings, and the fourth call moves on, wrapping from frameCount to 1.
    if (s.tickCountdown == 0) {
        s.tickCountdown = s.frameTicks;
        s.currentFrame = s.currentFrame == s.frameCount ? 1 : s.currentFrame + 1;
    }
    // The clock runs even for a sprite with nothing to show.
    if (s.image && s.frameCount > 0) {
        int fw = s.image->width / s.frameCount;
        int h = s.image->height;
        int left = TruncToInt(cx - (float)(fw / 2));
        int top = TruncToInt(cy - (float)(h / 2));
        // Frames count from 1: in an 800-wide sheet of 8, frame 3 starts at (3 - 1) * 100 = 200.
        DrawMaskedWindow(s, left, top, fw, h, (s.currentFrame - 1) * fw, 0);
    }
    s.tickCountdown -= 1;
}

void LoadMaskedSprite(MaskedSprite *s, const char16_t *picturePath, const char16_t *maskPath) {
    if (!s) return;
    loadimage(&s->picture, picturePath, 0, 0, false);
    loadimage(&s->mask, maskPath, 0, 0, false);
}
