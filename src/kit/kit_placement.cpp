// Where the player put the window, shared by the window backends and the settings.
#include "kit_internal.h"

namespace {
KitPlacement Kept;
void (*Listener)() = nullptr;
} // namespace

void KitSetPlacement(const KitPlacement& p) { Kept = p; }
KitPlacement KitCurrentPlacement() { return Kept; }
void KitSetSettingsListener(void (*changed)()) { Listener = changed; }

void KitToggleFullscreen() {
    if (kit_internal::Current().toggleFullscreen && KitWindowOpen()) {
        kit_internal::Current().toggleFullscreen();
        return;
    }
    Kept.fullscreen = !Kept.fullscreen;
    kit_internal::NoteSettingChanged();
}

namespace kit_internal {
void NotePlacement(const KitPlacement& p, bool byPlayer) {
    Kept = p;
    if (byPlayer) NoteSettingChanged();
}
void NoteSettingChanged() {
    if (Listener) Listener();
}
} // namespace kit_internal
