// The kit as the programs that run the game see it: the entry points, the
// simulator, the recorder, the tests and the benchmarks. The game itself
// includes only kit.h.
#pragma once

#include "kit.h"
#include "kit_pad.h"

// ---- backends and hooks ---------------------------------------------------------
enum class KitBackend { Window, Headless };
void KitSelectBackend(KitBackend b); // before initgraph
// The program's lines shown over the window's picture as for a player without a
// terminal, whatever the terminal (the simulator's --lines-in-window).
void KitShowLinesInWindow();
KitBackend KitCurrentBackend();
bool KitWindowOpen();

struct KitHooks {
    void (*onFlush)() = nullptr;   // after every FlushBatchDraw
    void (*onPoll)() = nullptr;    // in every key/mouse poll, sleep and idle
    void (*onPresent)() = nullptr; // after every picture presented (a window's: at most once a display frame)
};
void KitSetHooks(const KitHooks &hooks);
KitHooks KitHooksNow();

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
// What the settings screen takes: F1's request, a keyboard key (its virtual
// key) and a pad's button (KIT_PAD_A ...) pressed while it is open.
void KitInjectSettingsRequest();
void KitInjectKeyboardKey(int vk);
void KitInjectPadButton(int button);

// ---- the clock -----------------------------------------------------------------------
// Headless virtual clock, in microseconds since start.
int64_t KitVirtualMicros();
// Moves the virtual clock on to micros, never back (a kept replay starts where its operation began).
void KitAdvanceVirtualClock(int64_t micros);
// The C runtime generator's state: crt::srand with it goes on with the same numbers.
uint32_t KitRandomState();
// The window backend runs on the headless virtual clock, paced to the wall
// clock: a run recorded or replayed in the window meets the very clock a
// headless replay of it does. Before initgraph.
void KitPaceVirtualClock(bool on);
bool KitVirtualClockPaced();
// The replay theatre's hold on the clock: set anywhere, back too (a seek); the
// paced clock's speed (2: twice the wall clock); running ahead of the wall clock
// without a wait (catching up after a seek); and a real wait of about ms that
// leaves the virtual clock where it stands (paused), the window's events pumped.
void KitSetVirtualClock(int64_t micros);
void KitSetPaceRate(double rate);
void KitRunAhead(bool on);
void KitHoldClock(unsigned ms);

// ---- recording -----------------------------------------------------------------------
// With a tap set, every real input of the window (keys and pad buttons as the
// virtual keys they hold, mouse and pad-pointer messages in window pixels,
// focus, and what the settings screen takes: F1, and the keyboard's keys and
// the pads' buttons pressed while it is open) goes to the tap instead of the
// game; the recorder hands it on later through the injection calls above.
// nullptr: straight to the game.
struct KitInputEvent {
    enum Kind { Key, Mouse, PadClick, Focus, SettingsRequest, KeyboardKey, PadButton } kind = Key;
    int vk = 0;        // Key, KeyboardKey; PadButton: the button
    bool down = false; // Key; Focus: true when the window gained it
    unsigned msg = 0;  // Mouse, PadClick: WM_MOUSEMOVE, WM_LBUTTONDOWN or WM_LBUTTONUP
    int x = 0, y = 0;
};
void KitSetInputTap(void (*tap)(const KitInputEvent &e));
// The tap now set (nullptr: none), to be set back after another's turn.
void (*KitInputTapNow())(const KitInputEvent &e);

// ---- pictures ------------------------------------------------------------------------
// Drawn over every presented picture and taken off again, so the back buffer
// keeps only the game's drawing (the theatre's controls); nullptr: none.
void KitSetPresentOverlay(void (*draw)());
// While held, a flush presents nothing (the theatre catching up after a seek).
void KitHoldPresents(bool hold);
// The back buffer (800 x 900 XRGB pixels) and writing it out.
const uint32_t *KitBackBuffer();
// A file written whole or not at all; false with the reason in *why when given.
bool KitWritePng(const char *path, const uint32_t *pixels, int w, int h, std::string *why = nullptr);
// Decode a PNG file (no path translation). False on any error.
bool KitReadPng(const char *path, IMAGE *out);

// ---- files (platforms/*/outputs.cpp) ------------------------------------------------------------
// What a name stands for, to tell two names of one file apart: its device and
// inode (volume and file index on Windows), or for a file not there yet its
// folder's and its own name. "" for what is no plain file (a terminal, a pipe,
// the null device), which any number of names may share.
std::string KitFileIdentity(const char *path);
// Standard input, output and error opened on the null device where they are
// closed, so no file opened later takes their numbers. First thing in main.
void KitOpenClosedStandardStreams();

// ---- stop requests (kit_stop.cpp) --------------------------------------------------------
// SIGINT, SIGTERM and SIGHUP (on Windows Ctrl+C, Ctrl+Break and the console's
// closing) are only noted when they come; the next poll, sleep, idle or flush
// hands the signal to onStop, between two steps of the game, where every output
// can be closed whole; then the program ends as the signal would have ended it.
// A second request while the first waits ends the program at once.
void KitCatchStopSignals(void (*onStop)(int signal));
// Ends the program as the signal would have (the status a shell shows for it).
[[noreturn]] void KitEndBySignal(int signal);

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
