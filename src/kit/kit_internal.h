// Shared inside the kit layer only: the back buffer, the drawing state, the
// input state and the backend seam. Never included outside src/kit.
#pragma once

#include "host.h"
#include "platform.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace kit_internal {

// The 800 x 900 logical back buffer, page-aligned so uploads stay fast.
struct Canvas {
    uint32_t *pixels = nullptr; // XRGB
    int w = KIT_LOGICAL_W;
    int h = KIT_LOGICAL_H;
};
Canvas &TheCanvas(); // allocated on first use, lives for the run

struct DrawState {
    COLORREF lineColor = 0xFFFFFF;
    COLORREF fillColor = 0xFFFFFF;
    COLORREF textColor = 0xFFFFFF;
    COLORREF bkColor = 0x000000;
    int bkMode = OPAQUE;
    int textHeight = 16;
    int textWidth = 0;
    std::u16string textFace = HeiFace;
    int curX = 0; // moveto / linerel pen
    int curY = 0;
    float aspectX = 1.0f;
    float aspectY = 1.0f;
};
DrawState &State();
void ResetDrawState(); // initgraph: settings at their defaults

// Input shared by both backends: key table and mouse queue.
struct InputState {
    bool keys[256] = {};
    // Went down since the menus last asked (KitTakeKeyPress): a press let go
    // between two of their looks still counts.
    bool pressed[256] = {};
    std::deque<MOUSEMSG> mouse; // bounded in PushMouse
    int mouseX = 0;
    int mouseY = 0;
};
InputState &Input();
// A key held or let go, from the window or a script; a press is latched.
void SetKey(int vk, bool down);
void PushMouse(unsigned kind, int x, int y);

const KitHooks &Hooks();
// The window backend's news of where the window now is; byPlayer: a fullscreen switch.
void NotePlacement(const KitPlacement &p, bool byPlayer);
// A keyboard key went down or up: set hears each game key it drives, with
// whether that key is now held (a key bound to nothing is itself).
void KeyFromKeyboard(int vk, bool down, void (*set)(int gameVk, bool held));
void ForgetKeyboard();
// Whether the settings screen is open, taking the pads' button presses (KitSettingsInput).
bool SettingsInputOpen();
// GetAsyncKeyState over a platform that polls its keys: a game key is held
// while any key bound to it is.
short BoundKeyState(int vk, short (*state)(int vk));
// The player changed a setting with a window key (see KitSetSettingsListener).
void NoteSettingChanged();

// The folder part of a path ("." when it has none, "/" at the root) and the rest.
inline void SplitPath(const std::string &path, std::string *folder, std::string *name) {
    size_t slash = path.find_last_of("/\\");
    *folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// The backend in force (KitSelectBackend).
const Backend &Current();

// Presents the back buffer, after F2's look switch and with its note for a moment.
void PresentFrame();
// A flush held for its display frame (kit_core.cpp): presented by the waits once
// the frame comes; the platform's counter when that is, 0 when none is held.
void PresentHeld();
// The lines KitSay said since the last call, for the window's notice.
std::vector<std::string> TakeSaidLines();
// The notice's time up over a picture that stays (a long sleep, a screen that
// does not redraw): the picture presented again without it.
void TakeDownNotice();
int64_t HeldPresentDue();

// The clock in its three forms: the platform's real one in the window, the
// virtual one headless (it moves only when the game sleeps, idles or polls),
// and the virtual one paced to the real one (KitPaceVirtualClock).
int64_t ClockCounter();
int64_t ClockFrequency();
// The real clock the waits read and sleep on, as kit_platform's: a test's stand-in
// makes a loaded machine's late and early wake-ups repeatable; nullptr: the platform's.
struct RealClock {
    int64_t (*counter)();
    int64_t (*frequency)();
    bool (*nap)(int64_t micros);
    int64_t (*napLateMicros)();
    bool (*napUntil)(int64_t counter);
    int64_t (*idleLeadMicros)() = nullptr; // none: every idle naps its millisecond
};
void UseRealClock(const RealClock *stand);
// Counter ticks and microseconds, without overflow: a nanosecond counter times a
// million passes the 64-bit range after two and a half hours of uptime.
inline int64_t ToMicros(int64_t ticks, int64_t f) { return ticks / f * 1000000 + ticks % f * 1000000 / f; }
inline int64_t ToTicks(int64_t micros, int64_t f) {
    return micros / 1000000 * f + micros % 1000000 * f / 1000000;
}
void ClockSleep(unsigned ms); // the window's events pumped all along
void ClockSleepFrame(unsigned ms, int64_t until);
int64_t ClockCalendar();
void ClockIdle();
void ClockPollStep(); // what one key or mouse poll costs

// Text: rasterise one line at (x, y) in the text colour; returns its advance width.
int DrawTextLine(int x, int y, const char16_t *text, bool draw);
// Larger cells would only cost memory; nothing on an 800 x 900 screen needs them.
constexpr int kMaxTextCell = 1024;
// A line's cell height for a settextstyle height (0 or less: 16).
int CellHeight(int height);
// Anti-aliased ink: src over dst with coverage a (0..255), per channel, rounded.
inline uint32_t Mix(uint32_t dst, uint32_t src, unsigned a) {
    uint32_t out = 0;
    for (int sh = 0; sh <= 16; sh += 8) {
        unsigned d = (dst >> sh) & 0xFF, s = (src >> sh) & 0xFF;
        unsigned v = s * a + d * (255 - a) + 128;
        out |= ((v + (v >> 8)) >> 8) << sh;
    }
    return out;
}

// Four pixels at a time: -O2 leaves plain loops with unknown length scalar.
typedef uint32_t Quad __attribute__((vector_size(16)));

// n pixels from p on (the raster's spans, the stamps' runs). Runs up to sixteen take a fixed few stores whose
// places overlap, rather than a loop whose length changes from row to row.
inline void Fill(uint32_t *__restrict p, int64_t n, uint32_t px) {
    if (n <= 0) return;
    if (n < 4) {
        p[0] = px;
        p[n >> 1] = px;
        p[n - 1] = px;
        return;
    }
    Quad q = {px, px, px, px};
    std::memcpy(p, &q, 16);
    std::memcpy(p + n - 4, &q, 16);
    if (n <= 8) return;
    std::memcpy(p + 4, &q, 16);
    std::memcpy(p + n - 8, &q, 16);
    for (int64_t i = 8; i < n - 8; i += 4)
        std::memcpy(p + i, &q, 16);
}

// The font file a face name resolves to ("" when no font can be loaded).
std::string FontFileFor(const char16_t *face);

// Every place a game path ("image\\x.png") is looked for, in that order: the
// working directory, beside the executable, the installed data directory (none
// for a path outside the data roots).
std::vector<std::string> DataPathCandidates(const char16_t *gamePath);
// "" when the place is a file that opens for reading, else why not.
std::string CannotRead(const std::string &place);

// A stop request waits (kit_stop.cpp); HandStop hands it over and ends the
// program, at the places the game may be left: polls, sleeps, idles, flushes.
bool StopPending();
void HandStop();

} // namespace kit_internal
