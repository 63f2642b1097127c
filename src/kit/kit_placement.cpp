// Where the player put the window, shared by the window backends and the settings.
#include "kit_internal.h"

#include <cstring>

namespace {
KitPlacement Kept;
void (*Listener)() = nullptr;
} // namespace

void KitSetPlacement(const KitPlacement &p) { Kept = p; }

namespace {
KitPresent Present = KitPresent::Auto;
// Indexed by KitPresent's value, so the order must follow the enum and the count must match
// KitParsePresent's loop.
constexpr const char *PresentNames[] = {"auto", "gl", "framebuffer"};
} // namespace

void KitSetPresent(KitPresent how) { Present = how; }
KitPresent KitCurrentPresent() { return Present; }
const char *KitPresentName(KitPresent how) { return PresentNames[(int)how]; }
// A null or unknown name returns false and leaves *how untouched.
bool KitParsePresent(const char *name, KitPresent *how) {
    for (int i = 0; i < 3; ++i)
        if (name && std::strcmp(name, PresentNames[i]) == 0) {
            *how = (KitPresent)i;
            return true;
        }
    return false;
}
KitPlacement KitCurrentPlacement() { return Kept; }
void KitSetSettingsListener(void (*changed)()) { Listener = changed; }

// An open window's backend does the switch itself; otherwise only the stored flag flips, and the
// listener is told here.
void KitToggleFullscreen() {
    if (kit_internal::Current().toggleFullscreen && KitWindowOpen()) {
        kit_internal::Current().toggleFullscreen();
        return;
    }
    Kept.fullscreen = !Kept.fullscreen;
    kit_internal::NoteSettingChanged();
}

namespace kit_internal {
// The placement is stored before the listener runs, so KitCurrentPlacement already gives it the
// new one; changes not made by the player are stored silently.
void NotePlacement(const KitPlacement &p, bool byPlayer) {
    Kept = p;
    if (byPlayer) NoteSettingChanged();
}
void NoteSettingChanged() {
    if (Listener) Listener();
}
} // namespace kit_internal
