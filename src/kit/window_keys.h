// The window's own keys, which the game never hears: M (or the pad's Back)
// mutes and unmutes, - and = step the master volume down and up, F2 switches
// the look. The kit reports them and draws what the answers give it to show;
// the screens above answer (KitSetWindowAnswers). Unanswered, they do nothing.
#pragma once

enum class VolumeKey { Mute, Down, Up };

struct KitWindowAnswers {
    void (*volumeKey)(VolumeKey key) = nullptr;
    // While a change is recent: true, with what the bars show.
    bool (*volumeShown)(int *percent, bool *muted) = nullptr;
    void (*focus)(bool focused) = nullptr; // the window went to the background (false) or came back
    void (*lookKey)() = nullptr;           // F2
    // The words shown over the presented picture for a moment after F2.
    const char16_t *(*lookCaption)() = nullptr;
};
void KitSetWindowAnswers(const KitWindowAnswers &answers);

void KitVolumeKey(VolumeKey key);
// The Windows virtual key of a press, if it is one of them: true when taken.
bool KitVolumeVirtualKey(int vk);
// Whether a Windows virtual key is one of them (its release is never the game's either).
bool KitIsVolumeVirtualKey(int vk);
// While a change is recent (about a second and a half): true, with what to
// show over the picture.
bool KitVolumeShown(int *percent, bool *muted);

// What a window draws over its picture (at x, y, w x h in its pixels) while the
// change shows: a backing plate and ten bars, each a filled rectangle. Returns
// how many rectangles are in out (0 when nothing shows).
struct VolumeRect {
    int x, y, w, h;
    unsigned char r, g, b;
};
int KitVolumeRects(int x, int y, int w, int h, VolumeRect out[11]);
// The window went to the background (false) or came back.
void KitVolumeFocus(bool focused);
