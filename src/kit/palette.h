// The colours the game calls by name, 0x00BBGGRR like every COLORREF (red in
// the low byte): the kit's sixteen standard ones, then the few of its own.
#pragma once

#include "kit.h"

constexpr COLORREF BLACK = 0x000000;
constexpr COLORREF BLUE = 0xAA0000;
constexpr COLORREF GREEN = 0x00AA00;
constexpr COLORREF CYAN = 0xAAAA00;
constexpr COLORREF RED = 0x0000AA; // a dark red
constexpr COLORREF MAGENTA = 0xAA00AA;
constexpr COLORREF BROWN = 0x0055AA;
constexpr COLORREF LIGHTGRAY = 0xAAAAAA;
constexpr COLORREF DARKGRAY = 0x555555;
constexpr COLORREF LIGHTBLUE = 0xFF5555;
constexpr COLORREF LIGHTGREEN = 0x55FF55;
constexpr COLORREF LIGHTCYAN = 0xFFFF55;
constexpr COLORREF LIGHTRED = 0x5555FF;
constexpr COLORREF LIGHTMAGENTA = 0xFF55FF; // a pink
constexpr COLORREF YELLOW = 0x55FFFF;       // a light yellow
constexpr COLORREF WHITE = 0xFFFFFF;

// The curtain and orbit darts of operations 3 and 4.
constexpr COLORREF SKYBLUE = 0xFFFA57;
