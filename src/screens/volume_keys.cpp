// The sound keys and the moment their change stays on screen.
#include "volume_keys.h"

#include "../audio/audio.h"
#include "../kit/kit_internal.h"

#include <atomic>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
// When the last change was made (the clock's ticks; 0: never): the Windows
// window paints from a thread of its own.
std::atomic<int64_t> changed{0};
constexpr int Step = 10; // percent

} // namespace

void KitVolumeKey(VolumeKey key) {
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
    kit_internal::NoteSettingChanged();
}

namespace {
bool VolumeKeyOf(int vk, VolumeKey* key) {
    switch (vk) {
    case 'M':
        *key = VolumeKey::Mute;
        return true;
    case 0xBD: // VK_OEM_MINUS
    case 0x6D: // VK_SUBTRACT
        *key = VolumeKey::Down;
        return true;
    case 0xBB: // VK_OEM_PLUS, the = key
    case 0x6B: // VK_ADD
        *key = VolumeKey::Up;
        return true;
    default:
        return false;
    }
}
} // namespace

bool KitVolumeVirtualKey(int vk) {
    VolumeKey key;
    if (!VolumeKeyOf(vk, &key)) return false;
    KitVolumeKey(key);
    return true;
}

bool KitIsVolumeVirtualKey(int vk) {
    VolumeKey key;
    return VolumeKeyOf(vk, &key);
}

bool KitVolumeShown(int* percent, bool* muted) {
    const int64_t at = changed.load();
    if (!at || Clock::now() - Clock::time_point(Clock::duration(at)) > std::chrono::milliseconds(1500)) return false;
    *percent = AudioMasterVolume();
    *muted = AudioMuted();
    return true;
}

void KitVolumeFocus(bool focused) { AudioSetBackground(!focused); }

int KitVolumeRects(int x, int y, int w, int h, VolumeRect out[11]) {
    int percent = 0;
    bool muted = false;
    if (!KitVolumeShown(&percent, &muted)) return 0;
    const int unit = h / 90 > 1 ? h / 90 : 1; // 10 pixels of a 900-high picture
    const int plateW = 10 * 2 * unit + 3 * unit, plateH = 5 * unit;
    const int left = x + w - plateW - 2 * unit, top = y + 2 * unit;
    out[0] = {left, top, plateW, plateH, 20, 16, 16};
    for (int s = 0; s < 10; ++s) {
        const bool lit = s < percent / 10;
        const int barH = unit + (3 * unit * (s + 1)) / 10;
        VolumeRect& bar = out[1 + s];
        bar = {left + 2 * unit + 2 * unit * s, top + plateH - unit - barH, unit + (unit > 1 ? unit / 2 : 0), barH, 70, 70, 70};
        // Muted: red; otherwise the lit steps gold.
        if (muted) bar.r = lit ? 200 : 70, bar.g = bar.b = 40;
        else if (lit) bar.r = 232, bar.g = 200, bar.b = 90;
    }
    return 11;
}
