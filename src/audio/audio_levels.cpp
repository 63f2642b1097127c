// The player's levels; the mixer reads them at every block it mixes.
#include "audio.h"

#include <algorithm>
#include <atomic>

namespace {
// Each value is atomic on its own, so a setter and a reader on different threads need no lock, but
// two levels set in turn can be seen half changed.
std::atomic<int> Master{100}, Music{80}, Effects{100};
std::atomic<bool> Muted{false}, Background{false};
// A setter given 130 stores 100, and one given -5 stores 0.
int Clamp(int percent) { return std::clamp(percent, 0, 100); }
} // namespace

void AudioSetMasterVolume(int percent) { Master = Clamp(percent); }
void AudioSetMusicVolume(int percent) { Music = Clamp(percent); }
void AudioSetEffectsVolume(int percent) { Effects = Clamp(percent); }
void AudioSetMuted(bool muted) { Muted = muted; }
int AudioMasterVolume() { return Master; }
int AudioMusicVolume() { return Music; }
int AudioEffectsVolume() { return Effects; }
bool AudioMuted() { return Muted; }
void AudioSetBackground(bool background) { Background = background; }
bool AudioBackground() { return Background; }
