/*
 * Turns one pad's state into held keys and a pointer velocity, keeping nothing between calls.
 */
#include "kit_pad.h"

#include "kit.h"

#include <cmath>

void KitPadKeys(const KitPadControls &c, bool held[256]) {
    auto hold = [&](bool on, int vk) {
        if (on) held[vk] = true;
    };
    hold(c.dpadUp || c.leftY < -KitStickArrowZone, VK_UP);
    hold(c.dpadDown || c.leftY > KitStickArrowZone, VK_DOWN);
    hold(c.dpadLeft || c.leftX < -KitStickArrowZone, VK_LEFT);
    hold(c.dpadRight || c.leftX > KitStickArrowZone, VK_RIGHT);
    hold(c.a, 'Z');
    hold(c.b, 'X');
    hold(c.leftShoulder || c.rightShoulder, VK_SHIFT);
    hold(c.y, VK_SPACE);
    hold(c.start, VK_ESCAPE);
}

void KitPadPointerVelocity(const KitPadControls &c, int gameW, double *vx, double *vy) {
    *vx = *vy = 0;
    double x = c.rightX, y = c.rightY;
    double magnitude = std::sqrt(x * x + y * y);
    // Returning here also keeps a centred stick from dividing by a zero magnitude below.
    if (magnitude <= KitStickPointerZone) return;
    // Past the dead zone the speed grows with the square, for fine aim near the centre.
    double t = std::fmin((magnitude - KitStickPointerZone) / (32767.0 - KitStickPointerZone), 1.0);
    // Halfway past the dead zone t is 0.5, so a 600-wide game gets 0.25 * 600 / 1.2 = 125 pixels a
    // second.
    double speed = t * t * gameW / KitPointerCrossSeconds;
    *vx = speed * x / magnitude;
    *vy = speed * y / magnitude;
}
