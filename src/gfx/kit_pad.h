// Gamepads as the game hears them: the keys their controls hold and the
// pointer their right stick moves. No SDL here: the window backends and the
// tests share it.
#pragma once

struct KitPadControls {
    bool dpadUp = false, dpadDown = false, dpadLeft = false, dpadRight = false;
    bool a = false, b = false, y = false, start = false;
    bool leftShoulder = false, rightShoulder = false;
    int leftX = 0, leftY = 0, rightX = 0, rightY = 0; // -32768 .. 32767, y downwards
};

// The left stick counts as an arrow key only past this far along its axis, so
// a resting or slightly worn stick holds nothing and a diagonal holds two.
constexpr int KitStickArrowZone = 13000;
// The right stick moves the pointer only past this far from its centre.
constexpr int KitStickPointerZone = 8000;
// Full deflection crosses the game's window width in about this many seconds.
constexpr double KitPointerCrossSeconds = 1.2;

// Sets held[vk] for every key the pad holds: d-pad and left stick the arrows,
// A 'Z', B 'X', either shoulder Shift, Y Space, Start Esc. Keys it does not
// hold are left as they were, so several pads add up.
void KitPadKeys(const KitPadControls &c, bool held[256]);
// The pointer's speed in game window pixels a second.
void KitPadPointerVelocity(const KitPadControls &c, int gameW, double *vx, double *vy);
