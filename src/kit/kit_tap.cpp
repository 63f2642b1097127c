// Input routing for recordings and the gamepad pointer's clicks.
#include "kit_tap.h"

using namespace kit_internal;

namespace {
void (*tap)(const KitInputEvent &) = nullptr;
// Focus as a switch: each press turns it on or off, letting go does nothing.
// Applied before the recorder hears it, so a replay holds focus as the game did.
bool focusToggles = false;
bool focusKeyDown = false;
bool focusOn = false;
} // namespace

void KitSetInputTap(void (*t)(const KitInputEvent &)) { tap = t; }
void (*KitInputTapNow())(const KitInputEvent &) { return tap; }

void KitSetFocusToggles(bool toggles) {
    if (toggles == focusToggles) return;
    const bool wasOn = focusOn;
    focusToggles = toggles;
    focusOn = false;
    // Switched back to holding: nothing stays focused that no key holds.
    if (!toggles && wasOn) kit_internal::DeliverKey(VK_SHIFT, focusKeyDown);
}
bool KitFocusToggles() { return focusToggles; }

void KitInjectPadClick(unsigned kind, int x, int y) {
    InputState &in = Input();
    // Screens that read one message a frame would lose a press queued behind
    // the pointer's last moves; the press carries the position anyway.
    if (kind == WM_LBUTTONDOWN)
        while (!in.mouse.empty() && in.mouse.back().uMsg == WM_MOUSEMOVE)
            in.mouse.pop_back();
    in.mouseX = x;
    in.mouseY = y;
    if (in.mouse.size() >= 256) in.mouse.pop_front();
    MOUSEMSG m;
    m.uMsg = kind;
    m.mkLButton = kind == WM_LBUTTONDOWN;
    m.x = (short)x;
    m.y = (short)y;
    in.mouse.push_back(m);
}

namespace kit_internal {

bool InputTapped() { return tap != nullptr; }

void DeliverKey(int vk, bool down) {
    if (vk < 0 || vk >= 256) return;
    if (vk == VK_SHIFT) {
        const bool pressed = down && !focusKeyDown;
        focusKeyDown = down;
        if (focusToggles) {
            if (!pressed) return;
            focusOn = !focusOn;
            down = focusOn;
        }
    }
    if (!tap) {
        SetKey(vk, down);
        return;
    }
    KitInputEvent e;
    e.kind = KitInputEvent::Key;
    e.vk = vk;
    e.down = down;
    tap(e);
}

static void DeliverPointer(KitInputEvent::Kind kind, unsigned msg, int x, int y) {
    KitInputEvent e;
    e.kind = kind;
    e.msg = msg;
    e.x = x;
    e.y = y;
    tap(e);
}

void DeliverMouse(unsigned kind, int x, int y) {
    if (tap)
        DeliverPointer(KitInputEvent::Mouse, kind, x, y);
    else
        PushMouse(kind, x, y);
}

void DeliverPadClick(unsigned kind, int x, int y) {
    if (tap)
        DeliverPointer(KitInputEvent::PadClick, kind, x, y);
    else
        KitInjectPadClick(kind, x, y);
}

static void DeliverSettingsInput(KitInputEvent::Kind kind, int what, void (*inject)(int)) {
    if (!tap) {
        inject(what);
        return;
    }
    KitInputEvent e;
    e.kind = kind;
    e.vk = what;
    tap(e);
}

void DeliverSettingsRequest() {
    DeliverSettingsInput(KitInputEvent::SettingsRequest, 0, [](int) { KitInjectSettingsRequest(); });
}

void DeliverKeyboardKey(int vk) {
    DeliverSettingsInput(KitInputEvent::KeyboardKey, vk, KitInjectKeyboardKey);
}

void DeliverPadButton(int button) {
    DeliverSettingsInput(KitInputEvent::PadButton, button, KitInjectPadButton);
}

void DeliverFocus(bool focused) {
    if (!tap) {
        KitInjectFocus(focused);
        return;
    }
    KitInputEvent e;
    e.kind = KitInputEvent::Focus;
    e.down = focused;
    tap(e);
}

} // namespace kit_internal
