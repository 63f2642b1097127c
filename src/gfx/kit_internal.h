// Shared inside the kit layer only: the back buffer, the drawing state, the
// input state and the backend seam. Never included outside src/gfx.
#pragma once

#include "host.h"

#include <deque>

namespace kit_internal {

// The 800 x 900 logical back buffer, page-aligned so uploads stay fast.
struct Canvas {
    uint32_t* pixels = nullptr; // XRGB
    int w = KIT_LOGICAL_W;
    int h = KIT_LOGICAL_H;
};
Canvas& TheCanvas(); // allocated on first use, lives for the run

struct DrawState {
    COLORREF lineColor = 0xFFFFFF;
    COLORREF fillColor = 0xFFFFFF;
    COLORREF textColor = 0xFFFFFF;
    COLORREF bkColor = 0x000000;
    int bkMode = OPAQUE;
    int textHeight = 16;
    int textWidth = 0;
    std::u16string textFace = u"黑体";
    int curX = 0; // moveto / linerel pen
    int curY = 0;
    float aspectX = 1.0f;
    float aspectY = 1.0f;
};
DrawState& State();
void ResetDrawState(); // initgraph: settings at their defaults

// Input shared by both backends: key table and mouse queue.
struct InputState {
    bool keys[256] = {};
    std::deque<MOUSEMSG> mouse; // bounded in PushMouse
    int mouseX = 0;
    int mouseY = 0;
};
InputState& Input();
void PushMouse(unsigned kind, int x, int y);

const KitHooks& Hooks();
// The window backend's news of where the window now is; byPlayer: a fullscreen switch.
void NotePlacement(const KitPlacement& p, bool byPlayer);

// One backend: the window (SDL2) or headless (memory and a virtual clock).
struct Backend {
    void (*open)(int w, int h);
    void (*close)();
    void (*present)(const uint32_t* pixels, float xs, float ys);
    void (*pump)(); // process pending platform events (window close, keys, mouse)
    int64_t (*counter)();
    int64_t (*frequency)();
    void (*sleep)(unsigned ms);
    int64_t (*calendar)();
    void (*idle)();
    void (*pollStep)(); // what one key or mouse poll costs (headless: a tick of virtual time)
    short (*keyState)(int vk) = nullptr; // the platform's own key state (Windows), beside injected keys
};
const Backend& WindowBackend();
const Backend& HeadlessBackend();
const Backend& Current();

// Presents the back buffer, after F2's look switch and with its note for a moment.
void PresentFrame();

// Text: rasterise one line at (x, y) in the text colour; returns its advance width.
int DrawTextLine(int x, int y, const char16_t* text, bool draw);
// The font file a face name resolves to ("" when no font can be loaded).
std::string FontFileFor(const char16_t* face);

// Full path lookup for a game path ("image\\x.png" -> "image/x.png" in the
// working directory, then the installed data directory).
std::string ResolveDataPath(const char16_t* gamePath);

} // namespace kit_internal
