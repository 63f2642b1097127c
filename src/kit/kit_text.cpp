// Text as the game writes it: one line in the drawing state in force, the
// sharp-text record kept around it (kit_sharp.h). The platform's text draws
// the line (kit_glyphs.cpp over a platform's glyphs, or a platform's own).
#include "kit_internal.h"
#include "kit_lang.h"
#include "kit_sharp.h"

#include <algorithm>

namespace kit_internal {

TextStyle StyleInForce() {
    const DrawState &st = State();
    TextStyle s;
    s.face = st.textFace.c_str();
    s.height = st.textHeight;
    s.width = st.textWidth;
    s.color = st.textColor;
    s.background = st.bkColor;
    s.opaque = st.bkMode == OPAQUE;
    return s;
}

int DrawTextLine(int x, int y, const char16_t *text, bool draw) {
    return DrawTextOn(TheCanvas(), x, y, StyleInForce(), text, draw);
}

int CellHeight(int height) { return std::clamp(height > 0 ? height : 16, 1, kMaxTextCell); }

} // namespace kit_internal

using namespace kit_internal;

// Every line is shown in the language in force, and measured as shown.
void outtextxy(int x, int y, const char16_t *text) {
    const char16_t *original = text;
    text = KitWords(text);
    if (KitTextDrawn)
        KitTextDrawn(text, original, x, y, DrawTextLine(x, y, text, false), CellHeight(State().textHeight));
    if (!SharpTextRecording()) {
        DrawTextLine(x, y, text, true);
        return;
    }
    SharpTextBegin(x, y, DrawTextLine(x, y, text, false), text);
    DrawTextLine(x, y, text, true);
    SharpTextEnd();
}

int textwidth(const char16_t *text) { return DrawTextLine(0, 0, KitWords(text), false); }
int textheight(const char16_t *) { return CellHeight(State().textHeight); }
