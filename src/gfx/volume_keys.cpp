// The sound keys and the moment their change stays on screen.
#include "volume_keys.h"

#include "../audio/audio.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
// Holds only the clock's epoch until a key is handled, and that can lie close to now, so
// everChanged has to be tested first.
Clock::time_point changed;
bool everChanged = false;
constexpr int Step = 10; // percent

} // namespace

void KitVolumeKey(VolumeKey key) {
    switch (key) {
    case VolumeKey::Mute:
        AudioSetMuted(!AudioMuted());
        break;
    case VolumeKey::Down:
    case VolumeKey::Up: {
        // Integer division rounds down for Up, and adding Step - 1 rounds up for Down: from 45, Up
        // gives 55 and then 50, Down gives 35, then 44 and then 40.
        const int v = AudioMasterVolume() + (key == VolumeKey::Up ? Step : -Step);
        // On the steps, whatever --volume began at.
        AudioSetMasterVolume((v + (key == VolumeKey::Up ? 0 : Step - 1)) / Step * Step);
        // Stepping the volume also ends a mute, so the new level is heard.
        AudioSetMuted(false);
        break;
    }
    }
    changed = Clock::now();
    everChanged = true;
}

bool KitVolumeVirtualKey(int vk) {
    switch (vk) {
    case 'M':
        KitVolumeKey(VolumeKey::Mute);
        return true;
    case 0xBD: // VK_OEM_MINUS
    case 0x6D: // VK_SUBTRACT
        KitVolumeKey(VolumeKey::Down);
        return true;
    case 0xBB: // VK_OEM_PLUS, the = key
    case 0x6B: // VK_ADD
        KitVolumeKey(VolumeKey::Up);
        return true;
    default:
        return false;
    }
}

bool KitVolumeShown(int* percent, bool* muted) {
    // On false, percent and muted are left as they were.
    if (!everChanged || Clock::now() - changed > std::chrono::milliseconds(1500)) return false;
    *percent = AudioMasterVolume();
    *muted = AudioMuted();
    return true;
}

void KitVolumeFocus(bool focused) { AudioSetBackground(!focused); }
