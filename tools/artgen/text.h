// Text for the pictures: the game's faces found through fontconfig, glyphs
// rendered by FreeType into coverage.
#pragma once

#include <string>

#include "raster.h"

enum class FaceKind { Handwriting, Sans, HandwritingBold };

// Looks the faces up once; false (with a warning on stderr) when none is found,
// in which case the text routines draw nothing.
bool LoadFaces();
bool HaveFace(FaceKind kind);
void CloseFaces();

// UTF-8 or UTF-16 text to code points.
std::u32string Utf8To32(const std::string &s);
std::u32string Utf16To32(const char16_t *s);

struct TextBox {
    float width = 0, ascent = 0, descent = 0; // pixels, at the given size
};

// Size is the em size in pixels; spacing is added after each glyph.
TextBox MeasureText(FaceKind kind, const std::u32string &text, float size, float spacing = 0);
// Adds the text's coverage with its baseline starting at (x, y).
void CoverText(Cover &c, FaceKind kind, const std::u32string &text, float x, float y, float size,
               float spacing = 0);
// Same, centred horizontally on cx.
void CoverTextCentred(Cover &c, FaceKind kind, const std::u32string &text, float cx, float y, float size,
                      float spacing = 0);
