// Gamepads through SDL's game controllers: plugged and pulled out at any
// time, their buttons and sticks read into the kit's pad controls, which hold
// keys and move the pads' pointer (kit/kit_pad.h).
#include "kit/kit_internal.h"
#include "kit/kit_pad.h"
#include "sdl.h"

#include <SDL.h>

#include <vector>

using namespace kit_internal;

namespace {

struct Controller {
    SDL_GameController *controller = nullptr;
    SDL_JoystickID id = -1;
};
std::vector<Controller> controllers;

} // namespace

void kit_sdl::PlugPad(int deviceIndex) {
    SDL_GameController *c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (PadControls(id)) {
        SDL_GameControllerClose(c); // opened twice: the handle is counted
        return;
    }
    controllers.push_back({c, id});
    PadPlugged(id);
    // What it holds already counts, as XInput's first reading does on Windows: a
    // stick off its centre, a button held through the plugging in.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (SDL_GameControllerGetButton(c, (SDL_GameControllerButton)b)) PadButton(id, b, true);
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
        if (int v = SDL_GameControllerGetAxis(c, (SDL_GameControllerAxis)a)) PadAxis(id, a, v);
}

void kit_sdl::UnplugPad(SDL_JoystickID id) {
    for (size_t i = 0; i < controllers.size(); ++i) {
        if (controllers[i].id != id) continue;
        SDL_GameControllerClose(controllers[i].controller);
        controllers.erase(controllers.begin() + (long)i);
        PadUnplugged(id);
        return;
    }
}

void kit_sdl::PadButton(SDL_JoystickID id, int button, bool down) {
    KitPadControls *p = PadControls(id);
    if (!p) return;
    KitPadControls &c = *p;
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
        break;
    case SDL_CONTROLLER_BUTTON_B:
        c.b = down;
        break;
    case SDL_CONTROLLER_BUTTON_Y:
        c.y = down;
        break;
    case SDL_CONTROLLER_BUTTON_X:
        c.x = down;
        break;
    case SDL_CONTROLLER_BUTTON_BACK:
        c.back = down; // mute by default, in PadsChanged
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
    PadsChanged();
}

void kit_sdl::PadAxis(SDL_JoystickID id, int axis, int value) {
    KitPadControls *p = PadControls(id);
    if (!p) return;
    KitPadControls &c = *p;
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        c.leftX = value;
        break;
    case SDL_CONTROLLER_AXIS_LEFTY:
        c.leftY = value;
        break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        c.rightX = value;
        return; // the pointer moves with time, in MovePadPointer
    case SDL_CONTROLLER_AXIS_RIGHTY:
        c.rightY = value;
        return;
    default:
        return;
    }
    PadsChanged();
}
