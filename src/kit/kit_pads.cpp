// The window's pads, whatever the platform reads them from (kit_pad.h).
#include "kit_internal.h"
#include "kit_pad.h"
#include "kit_tap.h"
#include "window_keys.h"

#include <cmath>
#include <vector>

using namespace kit_internal;

namespace {

struct Pad {
    int id = -1;
    KitPadControls controls;
};
std::vector<Pad> pads;
PadSinks sinks;
bool padHeld[256] = {};
bool padA = false;       // A of any pad, for its clicks
bool padClicked = false; // A's press went out as a click, so its release does too
// A button of any pad, for its presses: a press, never the release, as a key's;
// held through a reopened window it stays one press.
bool buttonHeld[KIT_PAD_BUTTONS] = {};
int lastPressed = -1;
bool capturing = false;
PadPointerState pointer;
int pointerSentX = -1, pointerSentY = -1;
int64_t pointerTick = 0;
int64_t pointerSentTick = 0;

void Redraw() {
    if (sinks.redraw) sinks.redraw();
}

} // namespace

namespace kit_internal {

void StartPads(int gameW, int gameH, const PadSinks &s) {
    pointer = PadPointerState{gameW / 2.0, gameH / 2.0, false};
    sinks = s;
}

void MouseTakesPointer(int gx, int gy) {
    if (pointer.shown) {
        pointer.shown = false;
        Redraw();
    }
    pointer.x = gx;
    pointer.y = gy;
}

void PadPlugged(int id) {
    if (PadControls(id)) return;
    Pad p;
    p.id = id;
    pads.push_back(p);
}

KitPadControls *PadControls(int id) {
    for (Pad &p : pads)
        if (p.id == id) return &p.controls;
    return nullptr;
}

bool AnyPad() { return !pads.empty(); }
bool PadHolds(int vk) { return vk >= 0 && vk < 256 && padHeld[vk]; }
PadPointerState &PadPointer() { return pointer; }

// The pads' keys, A's clicks and their buttons' presses (the mute's, and the
// settings screen's rebinding) from what every pad now holds.
void PadsChanged() {
    bool held[256] = {};
    bool a = false;
    for (const Pad &p : pads) {
        KitPadKeys(p.controls, held);
        a = a || p.controls.a;
    }
    for (int b = 0; b < KIT_PAD_BUTTONS; ++b) {
        bool on = false;
        for (const Pad &p : pads)
            on = on || KitPadButtonHeld(p.controls, b);
        if (on && !buttonHeld[b]) {
            if (SettingsInputOpen()) DeliverPadButton(b);
            if (KitPadButtonDoes(b) == KIT_PAD_MUTE && !capturing) KitVolumeKey(VolumeKey::Mute);
        }
        buttonHeld[b] = on;
    }
    for (int vk = 0; vk < 256; ++vk) {
        if (held[vk] == padHeld[vk]) continue;
        padHeld[vk] = held[vk];
        if (sinks.key) sinks.key(vk);
    }
    if (a != padA) {
        padA = a;
        // A clicks under the pointer once the right stick has brought it out;
        // while it is hidden A is only its button's job (the menus' choose),
        // never also a click on whatever lies where the pointer waits.
        const bool click = a ? pointer.shown : padClicked;
        padClicked = a && click;
        if (click && sinks.pointer)
            sinks.pointer(true, a ? WM_LBUTTONDOWN : WM_LBUTTONUP, (int)pointer.x, (int)pointer.y);
    }
}

void PadUnplugged(int id) {
    for (size_t i = 0; i < pads.size(); ++i)
        if (pads[i].id == id) {
            pads.erase(pads.begin() + (long)i);
            break;
        }
    // A pad that is gone holds nothing any more.
    PadsChanged();
    if (pads.empty() && pointer.shown) {
        pointer.shown = false;
        Redraw();
    }
}

void MovePadPointer(int gameW, int gameH) {
    const int64_t now = kit_platform::Counter(), frequency = kit_platform::Frequency();
    double seconds = pointerTick ? (double)(now - pointerTick) / (double)frequency : 0;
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
        pointer.x = std::fmin(std::fmax(pointer.x + vx * seconds, 0.0), gameW - 1.0);
        pointer.y = std::fmin(std::fmax(pointer.y + vy * seconds, 0.0), gameH - 1.0);
        pointer.shown = true;
    }
    int x = (int)pointer.x, y = (int)pointer.y;
    if (x == pointerSentX && y == pointerSentY) return;
    double sinceSent = (double)(now - pointerSentTick) / (double)frequency;
    if (sinceSent < 0.008) return;
    pointerSentX = x;
    pointerSentY = y;
    pointerSentTick = now;
    if (sinks.pointer) sinks.pointer(false, WM_MOUSEMOVE, x, y);
}

int PointerRows(int px, int py, int unit, PointerRow *rows) {
    int n = 0;
    for (int pass = 0; pass < 2; ++pass) {
        int rim = pass == 0 ? unit : 0; // black first, a unit wider all round
        unsigned char shade = pass == 0 ? 0 : 255;
        for (int row = 0; row < 14 * unit; ++row)
            rows[n++] = PointerRow{px - rim, py + row - rim, row / 2 + 1 + 2 * rim, 1 + 2 * rim, shade};
    }
    return n;
}

void ForgetPadKeys() {
    for (bool &k : padHeld)
        k = false;
    padA = false;
    padClicked = false;
}

void RegainPads() {
    for (const Pad &p : pads)
        padA = padA || p.controls.a;
    PadsChanged();
}

} // namespace kit_internal

void KitInjectPadButton(int button) {
    if (button >= 0 && button < KIT_PAD_BUTTONS) lastPressed = button;
}

bool KitPadHeld(int vk) { return PadHolds(vk); }

int KitTakePadButton() {
    int b = lastPressed;
    lastPressed = -1;
    return b;
}

void KitPadCapture(bool on) { capturing = on; }
