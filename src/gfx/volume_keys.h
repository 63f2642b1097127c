// The sound keys every window shares: M (or the pad's Back) mutes and unmutes,
// - and = step the master volume down and up. The game never hears them.
#pragma once

enum class VolumeKey { Mute, Down, Up };
void KitVolumeKey(VolumeKey key);
// The Windows virtual key of a press, if it is one of them: true when taken.
bool KitVolumeVirtualKey(int vk);
// While a change is recent (about a second and a half): true, with what to
// show over the picture.
bool KitVolumeShown(int* percent, bool* muted);
// The window went to the background (true) or came back.
void KitVolumeFocus(bool focused);
