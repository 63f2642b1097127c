// Sound output through SDL's audio device. SDL converts to whatever the device takes.
#include "kit/kit.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>

namespace {

void (*source)(float *, int) = nullptr;

SDL_AudioDeviceID device = 0;
// The open runs on a thread of the sound's and may sit in a driver that never
// answers (a sound server that takes the connection and says nothing). It holds
// no lock while it waits, so the close can give up on it after a moment.
std::mutex state;
std::condition_variable settled;
bool underway = false;  // an open in the driver's hands
bool closed = false;    // no open may start the device from now on
bool abandoned = false; // the close stopped waiting for a stuck open
constexpr auto StuckOpenWait = std::chrono::milliseconds(750);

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

// SDL's side of the open, on the sound's thread, outside the lock: 0 when there is no device.
SDL_AudioDeviceID OpenDevice(int rate) {
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        KitSay("no sound: %s", SDL_GetError());
        return 0;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512; // about 11 ms: the cue's onset comes well within 30
    want.callback = Pull;
    SDL_AudioDeviceID opened = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (opened == 0) {
        KitSay("no sound: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return opened;
}

} // namespace

bool KitAudioOpen(int rate, void (*fill)(float *frames, int count)) {
    {
        std::lock_guard<std::mutex> hold(state);
        if (closed) return false;
        underway = true;
        source = fill;
    }
    const SDL_AudioDeviceID opened = OpenDevice(rate);
    std::lock_guard<std::mutex> hold(state);
    underway = false;
    settled.notify_all();
    if (opened && closed) {
        // The game ended while the driver kept us: put down what was opened, play nothing.
        // Left behind, SDL is still up (the close skipped its teardown), so this is safe.
        SDL_CloseAudioDevice(opened);
        return false;
    }
    if (!opened) return false;
    device = opened;
    SDL_AddEventWatch(Removed, nullptr);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

bool KitAudioClose() {
    std::unique_lock<std::mutex> hold(state);
    closed = true;
    if (abandoned) return false;
    if (!settled.wait_for(hold, StuckOpenWait, [] { return !underway; })) {
        KitSay("the sound device does not answer; leaving it");
        abandoned = true;
        return false;
    }
    if (device) SDL_CloseAudioDevice(device);
    device = 0;
    return true;
}
