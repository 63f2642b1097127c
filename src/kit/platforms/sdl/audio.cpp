// Sound output through SDL's audio device. SDL converts to whatever the device takes.
#include "kit/kit.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>
#include <dlfcn.h>

namespace {

void (*source)(float *, int) = nullptr;

SDL_AudioDeviceID device = 0;
std::mutex opening; // the open runs on a thread of the sound's; the close waits for it
bool closed = false;

void Pull(void *, Uint8 *stream, int bytes) { source((float *)stream, bytes / (int)(2 * sizeof(float))); }

// An unplugged device stops calling back: the game plays on silent, and says so once.
int Removed(void *, SDL_Event *e) {
    if (e->type == SDL_AUDIODEVICEREMOVED && !e->adevice.iscapture && e->adevice.which == device) {
        KitSay("the sound device is gone; playing silent");
        device = 0;
    }
    return 0;
}

// ALSA, which SDL may try, writes its own complaints on stderr when there is no
// card; its handler is set quiet so the player reads the one line below.
void QuietAlsa(const char *, int, const char *, int, const char *, ...) {}
void SilenceAlsa() {
    void *alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using SetHandler = int (*)(void (*)(const char *, int, const char *, int, const char *, ...));
    if (auto set = (SetHandler)dlsym(alsa, "snd_lib_error_set_handler")) set(QuietAlsa);
}

} // namespace

bool KitAudioOpen(int rate, void (*fill)(float *frames, int count)) {
    std::lock_guard<std::mutex> hold(opening);
    if (closed) return false;
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        KitSay("no sound: %s", SDL_GetError());
        return false;
    }
    source = fill;
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512; // about 11 ms: the cue's onset comes well within 30
    want.callback = Pull;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        KitSay("no sound: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_AddEventWatch(Removed, nullptr);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void KitAudioClose() {
    std::lock_guard<std::mutex> hold(opening);
    if (closed) return;
    closed = true;
    if (device) SDL_CloseAudioDevice(device);
    device = 0;
}
