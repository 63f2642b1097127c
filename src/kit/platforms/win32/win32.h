// The seam between the kit and the Windows API. <windows.h> and kit.h cannot
// share a translation unit (both define COLORREF, POINT, RGB, SRCCOPY, the VK_
// and WM_ names and GetAsyncKeyState), so the files that call Windows include
// only this header and standard ones, and the kit side calls them through it.
// Text is UTF-16 (char16_t, which is wchar_t's size on Windows); paths UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/kit_pad.h"

namespace kit_win32 {

// ---- the window (window.cpp) -------------------------------------
// Where the window stands, as the settings keep it: its client's size in
// points (0: the size the game asks for), its client's top-left corner on the
// desktop, and whether it lies over its monitor (the rest then says where it
// goes back to).
struct WindowPlace {
    bool fullscreen = false;
    int w = 0, h = 0;
    bool placed = false;
    int x = 0, y = 0;
};
// A window of that client size in points, run by a thread of its own, opened
// where kept says (kept within a monitor's work area); false when refused.
// The player may resize it, and Alt+Enter or F11 lays it over its monitor and back.
bool WindowOpen(int clientW, int clientH, const char16_t *title, const WindowPlace &kept);
void WindowClose();
// Over its monitor and back, as F11 does, on the window's own thread.
void WindowToggleCover();
// Where the window stands now (see kPlaceEvent).
WindowPlace WindowWhere();
// Shows a w x h XRGB picture with the shape pictureW : pictureH, as large as
// the client holds (KitFitPicture); the rest of the client is black.
void WindowPresent(const uint32_t *pixels, int w, int h, double pictureW, double pictureH);
// The client's size in pixels now.
void WindowClientSize(int *w, int *h);
// Set once the player has asked the window to close.
bool WindowCloseRequested();

// Kinds of window events beside the mouse's (WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP).
constexpr unsigned kFocusEvent = 0;
constexpr unsigned kKeyDownEvent = 0x0100; // WM_KEYDOWN
constexpr unsigned kKeyUpEvent = 0x0101;   // WM_KEYUP
// The window was moved, resized or switched over its monitor and back
// (WindowWhere says where it is now); x is 1 for news to save at once: a
// fullscreen switch, or the end of the player's drag.
constexpr unsigned kPlaceEvent = 0x0005; // WM_SIZE

struct WindowEvent {
    unsigned kind;
    int x; // client pixels; a key's virtual key; for focus, 1 when the window gained it; see kPlaceEvent
    int y;
};
// The pads' pointer over the picture, at (gx, gy) of the game's gameW x gameH
// pixels; drawn again only when it changes.
void WindowPointer(bool shown, double gx, double gy, int gameW, int gameH);
// Takes up to max queued events, oldest first; returns how many.
int WindowTakeEvents(WindowEvent *out, int max);

// ---- gamepads (pads.cpp) ----------------------------------------------------
// Reads the XInput pads into the kit's pads (plugged, pulled out, changed).
void PollPads();
// Tests: a virtual pad in a slot of its own, read by PollPads as an XInput
// pad's state (host.h's KitPlugTestPad). -1 when every such slot is taken.
int PlugTestPad();
void SetTestPad(int handle, const KitPadControls &c);
void UnplugTestPad(int handle);

// ---- system services (window.cpp) ---------------------------------
short KeyState(int vk);       // GetAsyncKeyState
constexpr int kAltKey = 0x12; // VK_MENU
// UTF-8 text to the console: WriteConsoleW on a real console, else bytes in
// the console's code page (the ANSI one when there is no console).
void ConsoleWriteUtf8(const char *utf8);

// ---- files and pictures (image.cpp) ------------------------------------
bool IsFile(const std::string &utf8Path);
std::wstring Wide(const char *utf8); // UTF-8 to UTF-16, "" when it is not UTF-8
std::string ExeDir();                // folder of the running executable, '/' separated
// PNG through the Windows Imaging Component; XRGB pixels.
bool PngRead(const char *utf8Path, int *w, int *h, std::vector<uint32_t> *pixels);
bool PngWrite(const char *utf8Path, const uint32_t *pixels, int w, int h);

// ---- files (image.cpp) and stop requests (stop.cpp) ------------------------
// Volume and file index of what the path names ("" when it cannot be opened);
// *plain is set when it is a file on a disk (no device, pipe or folder).
std::string FileIdentity(const char *utf8Path, bool *plain);
// True when the file opens for reading.
bool CanRead(const std::string &utf8Path);
// Ctrl+C and Ctrl+Break come as SIGINT, the console's closing (or the session's end) as
// SIGTERM; noted returns false when the program should end at once instead.
void CatchConsoleStops(bool (*noted)(int signal));
// The status Ctrl+C ends a console program with.
[[noreturn]] void EndAsInterrupted();

} // namespace kit_win32
