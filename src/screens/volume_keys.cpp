// The sound keys and the moment their change stays on screen.
#include "window_answers.h"

#include "../audio/audio.h"

#include <atomic>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
// When the last change was made (the clock's ticks; 0: never): the Windows
// window paints from a thread of its own.
std::atomic<int64_t> changed{0};
constexpr int Step = 10; // percent

} // namespace

void AnswerVolumeKey(VolumeKey key) {
    switch (key) {
    case VolumeKey::Mute:
        AudioSetMuted(!AudioMuted());
        break;
    case VolumeKey::Down:
    case VolumeKey::Up: {
        const int v = AudioMasterVolume() + (key == VolumeKey::Up ? Step : -Step);
        // On the steps, whatever --volume began at.
        AudioSetMasterVolume((v + (key == VolumeKey::Up ? 0 : Step - 1)) / Step * Step);
        AudioSetMuted(false);
        break;
    }
    }
    changed = Clock::now().time_since_epoch().count() | 1;
}

bool VolumeChangeShown(int *percent, bool *muted) {
    const int64_t at = changed.load();
    if (!at || Clock::now() - Clock::time_point(Clock::duration(at)) > std::chrono::milliseconds(1500))
        return false;
    *percent = AudioMasterVolume();
    *muted = AudioMuted();
    return true;
}

void AnswerWindowFocus(bool focused) { AudioSetBackground(!focused); }

void AnswerWindowKeys() {
    KitWindowAnswers a;
    a.volumeKey = AnswerVolumeKey;
    a.volumeShown = VolumeChangeShown;
    a.focus = AnswerWindowFocus;
    a.lookKey = AnswerLookKey;
    a.lookCaption = LookCaption;
    KitSetWindowAnswers(a);
}
