// Sound in the browser: the page makes the game's mix a block at a time on the
// main thread and an AudioWorklet plays it on the audio thread (web.js).
// Browsers start sound only after the player has pressed a key or clicked, so
// the page resumes it at the first one.
#include "kit/kit.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

void (*source)(float *, int) = nullptr;

// clang-format off
EM_JS(int, WebAudioOpen, (int rate), { return Module.yishen.openAudio(rate); });
// clang-format on

} // namespace

// One block of the mix for the page, and its peak (the page's test reads it).
extern "C" EMSCRIPTEN_KEEPALIVE float yishen_audio_pull(float *frames, int count) {
    if (source)
        source(frames, count);
    else
        for (int i = 0; i < 2 * count; ++i)
            frames[i] = 0;
    float peak = 0;
    for (int i = 0; i < 2 * count; ++i)
        peak = std::max(peak, std::fabs(frames[i]));
    return peak;
}

bool KitAudioOpen(int rate, void (*fill)(float *frames, int count)) {
    source = fill;
    if (WebAudioOpen(rate)) return true;
    source = nullptr;
    KitSay("no sound: this browser has no WebAudio");
    return false;
}

// The mix stops being pulled; the page's context is let go with the page.
bool KitAudioClose() {
    source = nullptr;
    // clang-format off
    EM_ASM({ if (Module.yishen.audio) Module.yishen.audio.suspend(); });
    // clang-format on
    return true;
}
