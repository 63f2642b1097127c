// What the SDL platform's files share: the window, the picture's shape, the
// keys of the keyboard and the pads combined, the pads' pointer. Inside
// src/kit/platforms/sdl only.
#pragma once

#include <SDL.h>

namespace kit_sdl {

// ---- the window (window.cpp) ----------------------------------------------------
extern SDL_Window *window;
extern SDL_Renderer *renderer;
extern bool padsUp; // the game controller subsystem is running
// The game's own window size, the pixels its mouse positions are reckoned in,
// and the picture's shape as its aspect ratio stretches the 800 x 900 buffer.
extern int gameW, gameH;
extern double pictureW, pictureH;
bool StartVideo();
void Draw(); // the last picture again, with what is laid over it
void ToggleFullscreen();
void NoteWindow(bool byPlayer);
[[noreturn]] void Quit(); // closing the window ends the game at once

// ---- X11 (x11.cpp) ----------------------------------------------------------------
void WatchX11Window();
void ForgetX11Window();
bool X11WithoutWindowManager();
// The window's size as the X server has it now; false where it is no X11 window.
bool X11WindowSize(int *w, int *h);
// Sizes the window at once, ahead of anything drawn after.
void X11ResizeWindow(int w, int h);

// ---- keys, the mouse and the event pump (events.cpp) -----------------------------
// Hands the game a key's change once the keyboard and the pads agree on it.
void SyncKey(int vk);
// Releases made while no window was open never arrive: nothing stays held.
void ForgetHeldKeys();
// A pointer message on its way to the game (pad: the pad pointer's click).
void Pointer(bool pad, unsigned kind, int x, int y);
void HoldPointerMessages(); // after a present; see events.cpp
void ForgetPointerMessages();
void Pump();

// ---- gamepads (pads.cpp): SDL's controllers into the kit's pads (kit/kit_pad.h) ----
void PlugPad(int deviceIndex);
void UnplugPad(SDL_JoystickID id);
void PadButton(SDL_JoystickID id, int button, bool down);
void PadAxis(SDL_JoystickID id, int axis, int value);

} // namespace kit_sdl
