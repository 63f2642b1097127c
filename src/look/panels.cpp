/*
 * Draws panels, strip buttons and a banded gradient, and breaks text into rows. Text is measured
 * in the style set last, so a style must be in force before a width is taken, and that width then
 * places the label and its rules. Both strip buttons can shrink their text through the same
 * fitting loop.
 */
#include "panels.h"

#include <algorithm>

#include "../kit/kit_blend.h"
#include "../kit/kit_lang.h"
#include "../kit/palette.h"
#include "look.h"

// The four lines stop 14 short of each corner, where quarter arcs in 28-pixel boxes take over, so
// the border follows the fill's rounding.
void DrawPanel(int left, int top, int right, int bottom, COLORREF fill, int alpha, COLORREF border) {
    const int radius = 14;
    KitBlendRoundRect(left, top, right, bottom, radius, fill, alpha);
    setlinecolor(border);
    line(left + radius, top, right - radius, top);
    line(left + radius, bottom, right - radius, bottom);
    line(left, top + radius, left, bottom - radius);
    line(right, top + radius, right, bottom - radius);
    const double pi = 3.14159265358979;
    arc(left, top, left + 2 * radius, top + 2 * radius, pi / 2, pi);
    arc(right - 2 * radius, top, right, top + 2 * radius, 0, pi / 2);
    arc(left, bottom - 2 * radius, left + 2 * radius, bottom, pi, 3 * pi / 2);
    arc(right - 2 * radius, bottom - 2 * radius, right, bottom, 3 * pi / 2, 2 * pi);
}

void DrawStripButton(int top, int bottom, const char16_t *text, bool lit) {
    std::u16string all = KitWords(text);
    // With no '[' the whole text is the label; with '[' alone, close is npos, which passes the
    // test, and the rest of the text is taken.
    size_t open = all.find(u'['), close = all.find(u']');
    std::u16string label =
        open != std::u16string::npos && close > open ? all.substr(open + 1, close - open - 1) : all;
    DrawPanel(10, top + 6, 790, bottom - 6, lit ? LitRowFill : StripFill, lit ? 235 : 210,
              lit ? WHITE : Gold);
    // Larger text as large as the strip holds, and no wider than its rules allow.
    const int height = std::min(ScaledText(48), std::max(48, bottom - top - 16));
    // At 150 percent 48 becomes 72, which a strip 80 high cuts to 64.
    if (height > 48)
        SetTextStyleToFit(height, HandFace, label.c_str(), 560);
    else
        settextstyle(height, 0, HandFace);
    setbkmode(TRANSPARENT);
    settextcolor(lit ? LitRowText : PanelText);
    int w = textwidth(label.c_str()), h = textheight(label.c_str());
    int x = 400 - w / 2, y = (top + bottom) / 2 - h / 2;
    outtextxy(x, y, label.c_str());
    // The dash runs either side, as rules.
    setlinecolor(lit ? 0x404040 : Gold);
    int mid = (top + bottom) / 2;
    line(60, mid, x - 40, mid);
    line(x + w + 40, mid, 740, mid);
    for (int d : {-1, 1}) {
        line(x - 40, mid + d * 6, x - 28, mid);
        line(x + w + 40, mid + d * 6, x + w + 28, mid);
    }
}

void DrawClassicStripButton(const char16_t *text) {
    if (KitTranslated())
        SetTextStyleToFit(80, HandFace, text, KIT_LOGICAL_W);
    else
        settextstyle(80, 0, HandFace);
    outtextxy(0, 820, text);
}

bool HoldsChinese(const std::u16string &text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x3400 && c <= 0x9FFF; });
}

std::vector<std::u16string> WrapText(const char16_t *text, int width) {
    std::u16string s = KitWords(text);
    size_t first = s.find_first_not_of(u' ');
    s = first == std::u16string::npos ? u"" : s.substr(first);
    std::vector<std::u16string> rows;
    static const char16_t closing[] = u"，。！？；：、”’）)」…—,.!?";
    // A line of words with no Chinese in it (a translation) breaks between words;
    // Chinese breaks between any two characters, as it always has.
    const bool words = !HoldsChinese(s);
    while (!s.empty()) {
        // One unit is taken even when it is wider than the row, so each pass shortens s and the
        // loop ends.
        size_t n = 1;
        while (n < s.size() && textwidth(s.substr(0, n + 1).c_str()) <= width)
            ++n;
        // The cut falls inside a word, so the row ends at the last space before it and that space
        // is dropped. A word too long for a row is cut between units further down.
        if (words && n < s.size() && s[n] != u' ') {
            size_t space = s.rfind(u' ', n);
            if (space != std::u16string::npos && space > 0) {
                rows.push_back(s.substr(0, space));
                s = s.substr(space + 1);
                continue;
            }
        }
        if (words && n < s.size() && s[n] == u' ') {
            rows.push_back(s.substr(0, n));
            s = s.substr(n + 1);
            continue;
        }
        if (n < s.size()) {
            // Never start a row with closing punctuation: take it along, or leave a unit behind.
            if (std::u16string(closing).find(s[n]) != std::u16string::npos) {
                // At a width of 400 the mark may reach 420; past that, the row's last unit moves
                // down with it. A one-unit row stays, since an empty one would never shorten s.
                if (textwidth(s.substr(0, n + 1).c_str()) <= width + width / 20)
                    ++n;
                else if (n > 1)
                    --n;
            }
        }
        rows.push_back(s.substr(0, n));
        s = s.substr(n);
    }
    return rows;
}

void DrawGradient(COLORREF from, COLORREF to, int top, int bottom) {
    const int band = 6;
    // Starting at a multiple of 6 keeps a partial redraw on the same bands: top 20 gives y 18,
    // clipped to rows 20 to 23.
    for (int y = top - top % band; y <= bottom; y += band) {
        int t = y * 256 / (KIT_LOGICAL_H - 1);
        auto mix = [t](int a, int b) { return a + (b - a) * t / 256; };
        COLORREF c = (COLORREF)(mix(from & 0xFF, to & 0xFF) | mix((from >> 8) & 0xFF, (to >> 8) & 0xFF) << 8 |
                                mix((from >> 16) & 0xFF, (to >> 16) & 0xFF) << 16);
        setfillcolor(c);
        solidrectangle(0, std::max(y, top), KIT_LOGICAL_W - 1, std::min(y + band - 1, bottom));
    }
}

// Stops once the height is 12 or less, even if the text is still too wide. The last style tried
// stays in force for the caller's writing.
int SetTextStyleToFit(int height, const char16_t *face, const char16_t *text, int width) {
    settextstyle(height, 0, face);
    while (height > 12 && textwidth(text) > width) {
        height -= 2;
        settextstyle(height, 0, face);
    }
    return height;
}
