// Touch play: a drag steers the ship with the game's own arrow keys, so it
// moves at the game's speeds and replays and traces hold; a tap anywhere else
// is Space and a click. No platform here: the page's window uses it and the
// tests drive it.
#pragma once

#include <cstdint>

namespace kit_internal {

// One drag, in picture pixels (800 x 900): the ship goes where it stood when the
// finger came down, moved as far as the finger has moved since.
struct TouchSteer {
    bool active = false;
    double shipX = 0, shipY = 0;     // the ship when the drag began (or was taken up again)
    double fingerX = 0, fingerY = 0; // the finger then
    double lastX = 0, lastY = 0;     // the ship at the last look
};

// The arrows held are within half a full step (15 pixels) of the target, so
// the ship stops there instead of rocking round it.
constexpr double TouchSteerZone = 7.5;
// The target may lie this far past the field's side edges (a push past one
// crosses with Space), on the field above and below; a finger further out
// drags the drag's start along, so the way back turns the ship at once.
constexpr double TouchSteerBeyond = 20;
// A ship that jumped this far in a frame crossed to the other side: the drag
// starts anew from there.
constexpr double TouchSteerJump = 100;

void TouchSteerBegin(TouchSteer *s, double fingerX, double fingerY, double shipX, double shipY);
// The arrows the drag holds now (up, down, left, right), the finger and the ship where they are.
void TouchSteerKeys(TouchSteer *s, double fingerX, double fingerY, double shipX, double shipY, bool held[4]);

// Where KitShipAt last put the ship, and whether the fight is reading its keys:
// it said so within the last few frames (a frame may show more than one
// picture), or before the last picture when a prompt waits on its own. A
// dialogue, a pause or a result screen shows picture after picture for longer
// without saying so. Times in microseconds of the counter.
constexpr int64_t TouchFightMicros = 100000;
void TouchShipAt(double x, double y, int64_t now);
bool TouchShip(double *x, double *y, int64_t now);
void TouchPicturePresented();
int64_t TouchNow();
// Whether a menu said KitPointerMenu within TouchFightMicros.
void TouchMenuAt(int64_t now);
bool TouchMenu(int64_t now);

} // namespace kit_internal
