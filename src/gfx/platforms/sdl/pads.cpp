// Gamepads through SDL's game controllers: plugged and pulled out at any
// time, their buttons and sticks read into the kit's pad controls, which hold
// keys and move the pads' pointer (gfx/kit_pad.h).
#include "gfx/kit_internal.h"
#include "gfx/kit_pad.h"
#include "gfx/kit_tap.h"
#include "gfx/volume_keys.h"
#include "sdl.h"

#include <SDL.h>

#include <cmath>
#include <vector>

using namespace kit_internal;

namespace kit_sdl {
bool padHeld[256] = {};
double pointerX = KIT_LOGICAL_W / 2.0;
double pointerY = KIT_LOGICAL_H / 2.0;
bool pointerShown = false;
} // namespace kit_sdl

using namespace kit_sdl;

namespace {

struct Pad {
    SDL_GameController *controller = nullptr;
    SDL_JoystickID id = -1;
    KitPadControls controls;
};
std::vector<Pad> pads;
bool padA = false; // A of any pad, for its clicks

int pointerSentX = -1, pointerSentY = -1;
uint64_t pointerTick = 0;
uint64_t pointerSentTick = 0;

} // namespace

bool kit_sdl::AnyPad() { return !pads.empty(); }

namespace {

Pad *FindPad(SDL_JoystickID id) {
    for (Pad &p : pads)
        if (p.id == id) return &p;
    return nullptr;
}

} // namespace

void kit_sdl::PlugPad(int deviceIndex) {
    SDL_GameController *c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (FindPad(id)) {
        SDL_GameControllerClose(c); // opened twice: the handle is counted
        return;
    }
    Pad p;
    p.controller = c;
    p.id = id;
    pads.push_back(p);
}

namespace {

// The pads' keys and A's clicks from what every pad now holds.
void SyncPads() {
    bool held[256] = {};
    bool a = false;
    for (const Pad &p : pads) {
        KitPadKeys(p.controls, held);
        a = a || p.controls.a;
    }
    for (int vk = 0; vk < 256; ++vk) {
        if (held[vk] == padHeld[vk]) continue;
        padHeld[vk] = held[vk];
        SyncKey(vk);
    }
    if (a != padA) {
        padA = a;
        Pointer(true, a ? WM_LBUTTONDOWN : WM_LBUTTONUP, (int)pointerX, (int)pointerY);
    }
}

} // namespace

void kit_sdl::UnplugPad(SDL_JoystickID id) {
    for (size_t i = 0; i < pads.size(); ++i) {
        if (pads[i].id != id) continue;
        SDL_GameControllerClose(pads[i].controller);
        pads.erase(pads.begin() + (long)i);
        break;
    }
    // A pad that is gone holds nothing any more.
    SyncPads();
    if (pads.empty() && pointerShown) {
        pointerShown = false;
        Draw();
    }
}

void kit_sdl::PadButton(SDL_JoystickID id, int button, bool down) {
    Pad *p = FindPad(id);
    if (!p) return;
    KitPadControls &c = p->controls;
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        c.dpadUp = down;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        c.dpadDown = down;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        c.dpadLeft = down;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        c.dpadRight = down;
        break;
    case SDL_CONTROLLER_BUTTON_A:
        c.a = down;
        if (down) pointerShown = true; // a click shows where it lands
        break;
    case SDL_CONTROLLER_BUTTON_B:
        c.b = down;
        break;
    case SDL_CONTROLLER_BUTTON_Y:
        c.y = down;
        break;
    case SDL_CONTROLLER_BUTTON_BACK:
        if (down) KitVolumeKey(VolumeKey::Mute);
        break;
    case SDL_CONTROLLER_BUTTON_START:
        c.start = down;
        break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        c.leftShoulder = down;
        break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        c.rightShoulder = down;
        break;
    default:
        return;
    }
    SyncPads();
}

void kit_sdl::PadAxis(SDL_JoystickID id, int axis, int value) {
    Pad *p = FindPad(id);
    if (!p) return;
    KitPadControls &c = p->controls;
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        c.leftX = value;
        break;
    case SDL_CONTROLLER_AXIS_LEFTY:
        c.leftY = value;
        break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        c.rightX = value;
        return; // the pointer moves with time, in MovePointer
    case SDL_CONTROLLER_AXIS_RIGHTY:
        c.rightY = value;
        return;
    default:
        return;
    }
    SyncPads();
}

// Moves the pads' pointer by the right sticks for the time since the last pump,
// and queues a move message at most every few milliseconds while it goes.
void kit_sdl::MovePointer() {
    uint64_t now = SDL_GetPerformanceCounter();
    double seconds = pointerTick ? (double)(now - pointerTick) / (double)SDL_GetPerformanceFrequency() : 0;
    pointerTick = now;
    if (pads.empty()) return;
    seconds = seconds > 0.05 ? 0.05 : seconds;
    double vx = 0, vy = 0;
    for (const Pad &p : pads) {
        double x = 0, y = 0;
        KitPadPointerVelocity(p.controls, gameW, &x, &y);
        vx += x;
        vy += y;
    }
    if (vx != 0 || vy != 0) {
        pointerX = std::fmin(std::fmax(pointerX + vx * seconds, 0.0), gameW - 1.0);
        pointerY = std::fmin(std::fmax(pointerY + vy * seconds, 0.0), gameH - 1.0);
        pointerShown = true;
    }
    int x = (int)pointerX, y = (int)pointerY;
    if (x == pointerSentX && y == pointerSentY) return;
    double sinceSent = (double)(now - pointerSentTick) / (double)SDL_GetPerformanceFrequency();
    if (sinceSent < 0.008) return;
    pointerSentX = x;
    pointerSentY = y;
    pointerSentTick = now;
    Pointer(false, WM_MOUSEMOVE, x, y);
}

void kit_sdl::ForgetPadKeys() {
    for (bool &k : padHeld)
        k = false;
    padA = false;
}

// A clicks only when pressed anew.
void kit_sdl::RegainPads() {
    for (const Pad &p : pads)
        padA = padA || p.controls.a;
    SyncPads();
}
