// The looks' own colours, named once, 0x00BBGGRR like every COLORREF (the
// kit's sixteen standard ones are in palette.h): the clear look's golds, its
// panels and the text written on them.
#pragma once

#include "../kit/palette.h"

constexpr COLORREF Gold = 0x5AC8E8;       // panel borders and rules
constexpr COLORREF BrightGold = 0x66DDFF; // the fight's captions, marks and sparks
constexpr COLORREF PaleGold = 0xBEF0FF;   // a lit word, the seek bar's knob
constexpr COLORREF TallyGold = 0x33DDFF;  // the tally's figures, a key being waited for
constexpr COLORREF LitGold = 0x66E6FF;    // the settings' lit row and its rule

constexpr COLORREF PanelFill = 0x2A1A10;  // a deep blue under the panels' text
constexpr COLORREF PanelText = 0xF0F4F8;  // text on a panel
constexpr COLORREF LitRowFill = 0xE8F4FF; // a lit row or button, near white
constexpr COLORREF LitRowText = 0x202020; // text on a lit row
constexpr COLORREF QuietText = 0xC0C0C0;  // hints and notes under the rows
constexpr COLORREF DimText = 0x808080;    // a row that cannot be chosen, a word fading
constexpr COLORREF NightShade = 0x100406; // the dark laid over a picture that words stand on
constexpr COLORREF StripFill = 0x201810;  // a strip button at rest
constexpr COLORREF MenuBackdropTop = 0x302018, MenuBackdropBottom = 0x100804; // the menus' gradient
