// Tests over the window: a virtual pad through SDL's own virtual joystick,
// which the window meets as a pad plugged in.
#include "kit/kit_internal.h"
#include "sdl.h"

#include <SDL.h>

#include <vector>

namespace {
// Stands in for a gamepad by attaching virtual joysticks to SDL and setting their buttons and
// sticks from a whole KitPadControls at a time. The handle given out is an index into testPads, so
// it must be plugged before it is set or unplugged. Entries are never erased: unplugging only
// nulls the joystick, which keeps the other handles right and makes later calls on that one do
// nothing.
struct TestPad {
    SDL_Joystick *joystick = nullptr;
    SDL_JoystickID id = -1;
};
std::vector<TestPad> testPads;

// Device indexes shift as devices come and go, so the index is looked up afresh from the lasting
// instance id.
int DeviceIndexOf(SDL_JoystickID id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
}
} // namespace

int KitPlugTestPad() {
    if (!kit_sdl::padsUp) return -1;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Sized by SDL's controller enums, so their values serve directly as this joystick's button
    // and axis numbers.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "yishen test pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return -1;
    TestPad t;
    t.joystick = SDL_JoystickOpen(index);
    if (!t.joystick) return -1;
    t.id = SDL_JoystickInstanceID(t.joystick);
    testPads.push_back(t);
    return (int)testPads.size() - 1;
}

void KitSetTestPad(int handle, const KitPadControls &c) {
    if (handle < 0 || handle >= (int)testPads.size() || !testPads[handle].joystick) return;
    SDL_Joystick *j = testPads[handle].joystick;
    const struct {
        int button;
        bool on;
    } buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, c.a},
        {SDL_CONTROLLER_BUTTON_B, c.b},
        {SDL_CONTROLLER_BUTTON_X, c.x},
        {SDL_CONTROLLER_BUTTON_Y, c.y},
        {SDL_CONTROLLER_BUTTON_START, c.start},
        {SDL_CONTROLLER_BUTTON_BACK, c.back},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, c.leftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, c.rightShoulder},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, c.dpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, c.dpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, c.dpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, c.dpadRight},
    };
    // SDL applies these values at its next joystick update, not here.
    for (const auto &b : buttons)
        SDL_JoystickSetVirtualButton(j, b.button, b.on ? 1 : 0);
    // Clamped before narrowing: 40000 becomes 32767, where a bare cast would wrap to -25536.
    auto axis = [](int v) { return (Sint16)(v < -32768 ? -32768 : v > 32767 ? 32767 : v); };
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, axis(c.leftX));
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, axis(c.leftY));
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_RIGHTX, axis(c.rightX));
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_RIGHTY, axis(c.rightY));
}

void KitUnplugTestPad(int handle) {
    if (handle < 0 || handle >= (int)testPads.size() || !testPads[handle].joystick) return;
    TestPad &t = testPads[handle];
    int index = DeviceIndexOf(t.id);
    SDL_JoystickClose(t.joystick);
    t.joystick = nullptr;
    if (index >= 0) SDL_JoystickDetachVirtual(index);
}
