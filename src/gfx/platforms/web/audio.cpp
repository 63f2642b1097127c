// Sound in the browser is not built yet: the game plays silent, as with no device.
#include "gfx/kit.h"

#include <cstdio>

bool KitAudioOpen(int, void (*)(float *, int)) {
    std::fprintf(stderr, "yishen: no sound: the browser build has no sound yet\n");
    return false;
}

void KitAudioClose() {}
