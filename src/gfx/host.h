// The kit as the programs that run the game see it: the entry points, the
// simulator, the recorder, the tests and the benchmarks. The game itself
// includes only kit.h.
#pragma once

#include "kit.h"
#include "kit_pad.h"

// ---- backends and hooks ---------------------------------------------------------
enum class KitBackend { Window, Headless };
void KitSelectBackend(KitBackend b); // before initgraph
KitBackend KitCurrentBackend();
bool KitWindowOpen();

struct KitHooks {
    void (*onFlush)() = nullptr; // after every FlushBatchDraw
    void (*onPoll)() = nullptr;  // in every key/mouse poll, sleep and idle
};
void KitSetHooks(const KitHooks &hooks);

// ---- input injection --------------------------------------------------------------
// The headless backend's only input, also usable over the window backend
// (autopilot, replays). Mouse positions are window pixels.
void KitInjectKey(int vk, bool down);
void KitInjectMouse(unsigned kind, int x, int y);
// The window gained (true) or lost focus; see KitSetFocusPauseActive.
void KitInjectFocus(bool focused);
// A click of the gamepad's pointer (WM_LBUTTONDOWN or WM_LBUTTONUP): queued like
// the mouse's, but the left button is not held, so it never opens the pause screen.
void KitInjectPadClick(unsigned kind, int x, int y);

// ---- the clock -----------------------------------------------------------------------
// Headless virtual clock, in microseconds since start.
int64_t KitVirtualMicros();
// The window backend runs on the headless virtual clock, paced to the wall
// clock: a run recorded or replayed in the window meets the very clock a
// headless replay of it does. Before initgraph.
void KitPaceVirtualClock(bool on);

// ---- recording -----------------------------------------------------------------------
// With a tap set, every real input of the window (keys and pad buttons as the
// virtual keys they hold, mouse and pad-pointer messages in window pixels,
// focus) goes to the tap instead of the game; the recorder hands it on later
// through the injection calls above. nullptr: straight to the game.
struct KitInputEvent {
    enum Kind { Key, Mouse, PadClick, Focus } kind = Key;
    int vk = 0;        // Key
    bool down = false; // Key; Focus: true when the window gained it
    unsigned msg = 0;  // Mouse, PadClick: WM_MOUSEMOVE, WM_LBUTTONDOWN or WM_LBUTTONUP
    int x = 0, y = 0;
};
void KitSetInputTap(void (*tap)(const KitInputEvent &e));

// ---- pictures ------------------------------------------------------------------------
// The back buffer (800 x 900 XRGB pixels) and writing it out.
const uint32_t *KitBackBuffer();
bool KitWritePng(const char *path, const uint32_t *pixels, int w, int h);
// Decode a PNG file (no path translation). False on any error.
bool KitReadPng(const char *path, IMAGE *out);

// ---- tests and benchmarks ------------------------------------------------------------
// Tests over the window backend: a virtual pad, seen by the kit as a pad being
// plugged in (SDL: through its own virtual joystick). Returns a handle, -1
// when none can be had.
int KitPlugTestPad();
void KitSetTestPad(int handle, const KitPadControls &c);
void KitUnplugTestPad(int handle);

// A bare upload-and-present of an 800 x 900 picture into a w x h window of its
// own, the floor FlushBatchDraw is measured against. nullptr closes that
// window; false when no window can be had (or the platform has no such floor).
bool KitBarePresent(const uint32_t *pixels, int w, int h);
