/*
 * Translates a pad's raw controls into held keys and a pointer velocity. The table of button jobs
 * is the shared state: KitBindPadButton changes it, KitPadKeys reads it for each pad, and a change
 * makes the window's pads work out their held keys again. The remaining functions convert between
 * button numbers, names and controls.
 */
#include "kit_pad.h"

#include "kit.h"

#include <cmath>
#include <cstring>

namespace {
// What each button does, in KitPadButton's order.
int Does[KIT_PAD_BUTTONS] = {'Z', 'X', 0, VK_SPACE, VK_SHIFT, VK_SHIFT, VK_ESCAPE, KIT_PAD_MUTE};
const char *const ButtonNames[KIT_PAD_BUTTONS] = {"A", "B", "X", "Y", "LB", "RB", "Start", "Back"};

bool MayDo(int does) {
    if (does == 0 || does == KIT_PAD_MUTE) return true;
    for (int a = 0; a < KitActionCount; ++a)
        if (KitActions[a].vk == does) return true;
    return false;
}
} // namespace

void KitBindPadButton(int button, int does) {
    // A bad button, a job no action has, or the job already set is ignored silently.
    if (button < 0 || button >= KIT_PAD_BUTTONS || !MayDo(does) || Does[button] == does) return;
    Does[button] = does;
    // A button held as its job changes: the old job let go, the new one held.
    kit_internal::PadsChanged();
}
int KitPadButtonDoes(int button) { return button >= 0 && button < KIT_PAD_BUTTONS ? Does[button] : 0; }
const char *KitPadButtonName(int button) {
    return button >= 0 && button < KIT_PAD_BUTTONS ? ButtonNames[button] : nullptr;
}
int KitPadButtonNamed(const char *name) {
    for (int b = 0; b < KIT_PAD_BUTTONS; ++b)
        if (std::strcmp(ButtonNames[b], name) == 0) return b;
    return -1;
}

bool KitPadButtonHeld(const KitPadControls &c, int button) {
    // The order must match Does and ButtonNames, since one index serves all three.
    const bool held[KIT_PAD_BUTTONS] = {c.a, c.b, c.x, c.y, c.leftShoulder, c.rightShoulder, c.start, c.back};
    return button >= 0 && button < KIT_PAD_BUTTONS && held[button];
}

void KitPadKeys(const KitPadControls &c, bool held[256]) {
    auto hold = [&](bool on, int vk) {
        if (on) held[vk] = true;
    };
    hold(c.dpadUp || c.leftY < -KitStickArrowZone, VK_UP);
    hold(c.dpadDown || c.leftY > KitStickArrowZone, VK_DOWN);
    hold(c.dpadLeft || c.leftX < -KitStickArrowZone, VK_LEFT);
    hold(c.dpadRight || c.leftX > KitStickArrowZone, VK_RIGHT);
    // The range test skips unbound buttons (0) and keeps the index inside held.
    for (int b = 0; b < KIT_PAD_BUTTONS; ++b)
        if (Does[b] > 0 && Does[b] < 256) hold(KitPadButtonHeld(c, b), Does[b]);
}

// At gameW 800 full deflection gives 800 / 1.2, about 667 pixels a second; halfway past the dead
// zone t is 0.5 and the speed a quarter of that, about 167. Capping t at 1 keeps diagonals, whose
// magnitude can pass 32767, from going faster.
void KitPadPointerVelocity(const KitPadControls &c, int gameW, double *vx, double *vy) {
    *vx = *vy = 0;
    double x = c.rightX, y = c.rightY;
    double magnitude = std::sqrt(x * x + y * y);
    if (magnitude <= KitStickPointerZone) return;
    // Past the dead zone the speed grows with the square, for fine aim near the centre.
    double t = std::fmin((magnitude - KitStickPointerZone) / (32767.0 - KitStickPointerZone), 1.0);
    double speed = t * t * gameW / KitPointerCrossSeconds;
    *vx = speed * x / magnitude;
    *vy = speed * y / magnitude;
}
