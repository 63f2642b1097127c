// Focus pause: leaving the window mid-fight opens the pause screen, as Esc would.
#include "kit_internal.h"

using namespace kit_internal;

namespace {
bool focusLost = false; // since the last bracketed Esc poll, and not regained
bool escForced = false; // Esc reads held for this bracket only
bool escBefore = false; // what Esc was before the bracket forced it
} // namespace

void KitInjectFocus(bool focused) { focusLost = !focused; }

void KitSetFocusPauseActive(bool active) {
    bool &esc = Input().keys[VK_ESCAPE];
    if (active && focusLost) {
        focusLost = false;
        escForced = true;
        escBefore = esc;
        esc = true;
    } else if (!active && escForced) {
        escForced = false;
        esc = escBefore;
    }
}
