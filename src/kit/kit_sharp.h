// Sharp text: the lines written into the 800 x 900 buffer, kept with the
// pixels under them, so a window larger or smaller than the buffer can write
// them again at its own pixels instead of showing them scaled. A line counts
// only while the buffer still shows it exactly as it was written: anything
// drawn over it since leaves it to the scaled picture. Inside the kit only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit_fit.h"
#include "kit_internal.h"

namespace kit_internal {

struct TextRun {
    int x = 0, y = 0; // the line's cell, buffer pixels
    std::u16string text;
    std::u16string face;
    int height = 16, width = 0; // as settextstyle had them
    int advance = 0;            // the line's width in the buffer
    COLORREF color = 0, background = 0;
    bool opaque = false;
    int left = 0, top = 0, right = 0,
        bottom = 0;                      // the box kept, clipped to the buffer, right and bottom excluded
    std::vector<uint32_t> before, after; // the box's pixels before and after the line was written
};

// On while a window that scales its picture wants the lines (the clear look only).
void SharpTextEnable(bool on);
bool SharpTextRecording();
// Around one line written at (x, y), advance width pixels wide, in the drawing state in force.
void SharpTextBegin(int x, int y, int width, const char16_t *text);
void SharpTextEnd();
// The lines the flushed buffer still shows as written, oldest first; the others are forgotten.
std::vector<std::shared_ptr<const TextRun>> SharpTextShown(const uint32_t *pixels);
void SharpTextForget();

// A line's style, and the scale of the pixels it is written at (1: the buffer's).
struct TextStyle {
    const char16_t *face = u"";
    int height = 16, width = 0;
    COLORREF color = 0, background = 0;
    bool opaque = false;
    double scaleX = 1.0, scaleY = 1.0;
};
// The platform's text at any pixels: one line with its cell's top left at (x, y)
// of on, sizes multiplied by the style's scale; returns the advance width.
int DrawTextOn(Canvas &on, double x, double y, const TextStyle &style, const char16_t *text, bool draw);
// The drawing state's text settings as a style (scale 1).
TextStyle StyleInForce();

// A line at the window's pixels, for a picture drawn into the window at fit:
// the pixels under it scaled as a linear filter scales them, the line written
// over them at that scale. The tile's top left in the window goes to (*x, *y);
// false when the box is outside the picture.
bool SharpTextTile(const TextRun &run, const KitFit &fit, std::vector<uint32_t> *tile, int *x, int *y, int *w,
                   int *h);

} // namespace kit_internal
