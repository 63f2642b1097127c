// Sound in the browser: WebAudio pulls the game's mix, a block at a time, from
// the page's own audio thread of events. Browsers start sound only after the
// player has pressed a key or clicked, so the page resumes it at the first one.
#include "kit/kit.h"

#include <emscripten.h>

#include <cstdio>

namespace {

void (*source)(float *, int) = nullptr;

// clang-format off
EM_JS(int, WebAudioOpen, (int rate), {
    const Context = typeof AudioContext !== 'undefined' ? AudioContext :
                    typeof webkitAudioContext !== 'undefined' ? webkitAudioContext : null;
    if (!Context) return 0;
    let context;
    try {
        context = new Context({sampleRate: rate});
    } catch (e) {
        return 0;
    }
    const block = 1024;
    const buffer = _malloc(block * 2 * 4);
    const node = context.createScriptProcessor(block, 0, 2);
    node.onaudioprocess = function (e) {
        const left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
        _yishen_audio_pull(buffer, left.length);
        const mix = HEAPF32.subarray(buffer >> 2, (buffer >> 2) + 2 * left.length);
        let peak = Module.yishen.audioPeak || 0;
        for (let i = 0; i < left.length; ++i) {
            left[i] = mix[2 * i];
            right[i] = mix[2 * i + 1];
            peak = Math.max(peak, Math.abs(left[i]), Math.abs(right[i]));
        }
        Module.yishen.audioPeak = peak;
        Module.yishen.audioBlocks = (Module.yishen.audioBlocks || 0) + 1;
    };
    node.connect(context.destination);
    const wake = function () { if (context.state !== 'running') context.resume(); };
    window.addEventListener('keydown', wake);
    window.addEventListener('mousedown', wake);
    wake();
    Module.yishen.audio = context;
    return 1;
});
// clang-format on

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void yishen_audio_pull(float *frames, int count) {
    if (source)
        source(frames, count);
    else
        for (int i = 0; i < 2 * count; ++i)
            frames[i] = 0;
}

bool KitAudioOpen(int rate, void (*fill)(float *frames, int count)) {
    source = fill;
    if (WebAudioOpen(rate)) return true;
    source = nullptr;
    KitSay("no sound: this browser has no WebAudio");
    return false;
}

// The mix stops being pulled; the page's context is let go with the page.
void KitAudioClose() {
    source = nullptr;
    EM_ASM({ if (Module.yishen.audio) Module.yishen.audio.suspend(); });
}
