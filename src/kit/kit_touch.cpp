// Touch play's steering (kit_touch.h).
#include "kit_touch.h"
#include "kit.h"
#include "kit_internal.h"
#include "platform.h"

#include <climits>
#include <cmath>

namespace {
double shipX = 400, shipY = 450;
// Halved so that now minus this cannot overflow at ordinary counter times, yet still reads as long
// past.
int64_t shipSaidAt = INT64_MIN / 2;
int picturesSinceShip = 2; // more than one: no prompt waits on its picture
int64_t menuSaidAt = INT64_MIN / 2;
} // namespace

void KitShipAt(float x, float y) { kit_internal::TouchShipAt(x, y, kit_internal::TouchNow()); }
void KitPointerMenu() { kit_internal::TouchMenuAt(kit_internal::TouchNow()); }

namespace kit_internal {

int64_t TouchNow() { return ToMicros(kit_platform::Counter(), kit_platform::Frequency()); }

void TouchShipAt(double x, double y, int64_t now) {
    shipX = x;
    shipY = y;
    shipSaidAt = now;
    picturesSinceShip = 0;
}

bool TouchShip(double *x, double *y, int64_t now) {
    *x = shipX;
    *y = shipY;
    // After a report the first picture presented leaves the count at 1, so the answer stays true
    // however long that picture waits; from the second on, only the 100000 microsecond window
    // counts.
    return picturesSinceShip <= 1 || now - shipSaidAt < TouchFightMicros;
}

void TouchMenuAt(int64_t now) { menuSaidAt = now; }
bool TouchMenu(int64_t now) { return now - menuSaidAt < TouchFightMicros; }

void TouchPicturePresented() {
    // Stops at 2, since higher counts mean the same and a long menu must not overflow it.
    if (picturesSinceShip < 2) ++picturesSinceShip;
}

void TouchSteerBegin(TouchSteer *s, double fingerX, double fingerY, double shipX, double shipY) {
    s->active = true;
    s->shipX = s->lastX = shipX;
    s->shipY = s->lastY = shipY;
    s->fingerX = fingerX;
    s->fingerY = fingerY;
}

void TouchSteerKeys(TouchSteer *s, double fingerX, double fingerY, double shipX, double shipY, bool held[4]) {
    for (int i = 0; i < 4; ++i)
        held[i] = false;
    // The arrows are cleared first, so an inactive drag releases them all.
    if (!s->active) return;
    // A crossing put the ship on the other side: the finger goes on from there.
    if (std::fabs(shipX - s->lastX) > TouchSteerJump || std::fabs(shipY - s->lastY) > TouchSteerJump)
        TouchSteerBegin(s, fingerX, fingerY, shipX, shipY);
    // Updated only after the jump test, which compares against the previous call's position.
    s->lastX = shipX;
    s->lastY = shipY;
    double x = s->shipX + fingerX - s->fingerX, y = s->shipY + fingerY - s->fingerY;
    const double left = -TouchSteerBeyond, right = KIT_LOGICAL_W + TouchSteerBeyond;
    if (x < left || x > right) {
        const double edge = x < left ? left : right;
        // The overshoot moves into the drag's start: a target of 850 is cut to 820 and fingerX
        // grows by 30, so moving the finger back 10 gives 810 at once.
        s->fingerX += x - edge;
        x = edge;
    }
    if (y < 0 || y > KIT_LOGICAL_H) {
        const double edge = y < 0 ? 0 : KIT_LOGICAL_H;
        s->fingerY += y - edge;
        y = edge;
    }
    // Strict tests: with the ship at 400, a target of 407.5 holds nothing and 408 holds right.
    held[0] = y < shipY - TouchSteerZone;
    held[1] = y > shipY + TouchSteerZone;
    held[2] = x < shipX - TouchSteerZone;
    held[3] = x > shipX + TouchSteerZone;
}

} // namespace kit_internal
