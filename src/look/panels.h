// The clear look's furniture for the screens between the fights: panels,
// strip buttons and text wrapped to a width. Drawing only.
#pragma once

#include <string>
#include <vector>

#include "../kit/kit.h"
#include "colours.h"

// A rounded panel: fill blended at alpha over what is there, then a one-pixel border.
void DrawPanel(int left, int top, int right, int bottom, COLORREF fill, int alpha, COLORREF border);
// A button filling the strip from top to bottom across the screen. The text is
// the classic one ("——————[鉴 定]——————"): its bracketed word is the label,
// centred, and its dash runs are drawn as rules either side. Lit: the pointer is over it.
void DrawStripButton(int top, int bottom, const char16_t *text, bool lit);
// The classic look's strip button: its text from the left edge at 80 pixels,
// as it always was (the Chinese runs off the picture); a translation is
// written smaller where it would.
void DrawClassicStripButton(const char16_t *text);
// Whether a line holds a Chinese character: Chinese keeps its layout (a row
// breaks anywhere); a translation without one is laid out by words.
bool HoldsChinese(const std::u16string &text);
// Rows of text no wider than width in the text style in force: a row breaks
// between any two units, never before closing punctuation; leading spaces are dropped.
std::vector<std::u16string> WrapText(const char16_t *text, int width);
// A gradient down the whole screen in bands of a few pixels; only the rows
// from top to bottom are drawn, so a part can be drawn again alone.
void DrawGradient(COLORREF from, COLORREF to, int top = 0, int bottom = KIT_LOGICAL_H - 1);
// The text style at that height, made smaller where the text (as shown in the
// language in force) is wider than width: a translation's caption still fits.
// The height it settles on.
int SetTextStyleToFit(int height, const char16_t *face, const char16_t *text, int width);
