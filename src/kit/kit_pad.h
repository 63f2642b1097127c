// Gamepads as the game hears them: the keys their controls hold and the
// pointer their right stick moves. No SDL here: the window backends and the
// tests share it.
#pragma once

struct KitPadControls {
    bool dpadUp = false, dpadDown = false, dpadLeft = false, dpadRight = false;
    bool a = false, b = false, x = false, y = false, start = false, back = false;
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
// each button the game key it is bound to (kit.h: KitBindPadButton; by default
// A 'Z', B 'X', either shoulder Shift, Y Space, Start Esc). Keys it does not
// hold are left as they were, so several pads add up.
void KitPadKeys(const KitPadControls &c, bool held[256]);
// Whether the pad holds that button (a KitPadButton).
bool KitPadButtonHeld(const KitPadControls &c, int button);
// The pointer's speed in game window pixels a second.
void KitPadPointerVelocity(const KitPadControls &c, int gameW, double *vx, double *vy);

// ---- the window's pads (inside the kit) --------------------------------------------------
// What a window platform reports of its pads, written once for every platform:
// the keys they hold, A's clicks under the pads' pointer, and that pointer
// moved by the right sticks over time. A pad is known by the platform's id.
namespace kit_internal {

// Where the platform takes what comes of the pads.
struct PadSinks {
    void (*key)(int vk) = nullptr;                                         // PadHolds(vk) changed
    void (*pointer)(bool padClick, unsigned kind, int x, int y) = nullptr; // a click or a move
    void (*redraw)() = nullptr;                                            // the pointer appeared or went
};
// A window opened gameW x gameH: the pointer in its middle, hidden, and where
// the pads' keys and pointer messages go from now on.
void StartPads(int gameW, int gameH, const PadSinks &sinks);

void PadPlugged(int id);
void PadUnplugged(int id);           // lets go of everything it held
KitPadControls *PadControls(int id); // nullptr when no such pad
void PadsChanged();                  // after a pad's controls changed: keys, A's clicks, Back's mute
bool AnyPad();
bool PadHolds(int vk);

// The pads' pointer, in game window pixels; shown from a pad's click or move
// until the mouse moves.
struct PadPointerState {
    double x = 400, y = 450;
    bool shown = false;
};
PadPointerState &PadPointer();
// The mouse at (gx, gy): it takes over from the pads' pointer, which goes on from there.
void MouseTakesPointer(int gx, int gy);
// Moves the pointer by the right sticks for the time since the last call, in
// a gameW x gameH window, sending a move at most every few milliseconds.
void MovePadPointer(int gameW, int gameH);

// The pointer drawn over the picture at (px, py) in the window's pixels: a small
// white arrow with a black rim, as rows; unit pixels to a point (2 on a
// high-density screen). The black rows come first. Fills at most
// PointerRowsMax(unit) rows and says how many.
struct PointerRow {
    int x, y, w, h;
    unsigned char shade;
};
constexpr int PointerRowsMax(int unit) { return 2 * 14 * unit; }
int PointerRows(int px, int py, int unit, PointerRow *rows);

void ForgetPadKeys(); // the window closed: nothing stays held
void RegainPads();    // a window opened again: held buttons hold their keys again, A clicks only anew

} // namespace kit_internal
