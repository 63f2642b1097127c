// Window backend for Windows: the kit's side of the Win32 files. The window
// and its message thread and the WIC pictures live behind win32.h, GDI's
// glyphs behind kit/platform.h; here they are wired to the back buffer, the
// drawing state and the input queue.
#include "kit/kit_fit.h"
#include "kit/kit_internal.h"
#include "kit/kit_pad.h"
#include "kit/kit_tap.h"
#include "kit/window_keys.h"
#include "win32.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace kit_internal;

namespace {

// The game's own window size, the pixels its mouse positions are reckoned in,
// and the picture's shape as its aspect ratio stretches the 800 x 900 buffer.
int gameW = 1, gameH = 1;
double pictureW = KIT_LOGICAL_W, pictureH = KIT_LOGICAL_H;
// Keys a recording has heard go down, so a focus loss can let them go.
bool recordedDown[256] = {};

// The pads' pointer as the window should show it.
void ShowPointer() {
    const PadPointerState &p = PadPointer();
    kit_win32::WindowPointer(p.shown && AnyPad(), p.x, p.y, gameW, gameH);
}

void PadKey(int vk) { DeliverKey(vk, PadHolds(vk)); }
void PadPointerMessage(bool padClick, unsigned kind, int x, int y) {
    padClick ? DeliverPadClick(kind, x, y) : DeliverMouse(kind, x, y);
}

// Where the window stands, for the settings.
void NoteWhere(bool save) {
    const kit_win32::WindowPlace w = kit_win32::WindowWhere();
    KitPlacement p;
    p.fullscreen = w.fullscreen;
    p.w = w.w;
    p.h = w.h;
    p.placed = w.placed;
    p.x = w.x;
    p.y = w.y;
    NotePlacement(p, save);
}

// Closing the window ends the game at once, the window's last place kept
// (the settings are written as the game ends).
void Pump() {
    if (kit_win32::WindowCloseRequested()) {
        NoteWhere(false);
        std::fflush(stdout);
        std::exit(0);
    }
    kit_win32::WindowEvent events[64];
    int n;
    while ((n = kit_win32::WindowTakeEvents(events, 64)) > 0)
        for (int i = 0; i < n; ++i) {
            const kit_win32::WindowEvent &e = events[i];
            if (e.kind == kit_win32::kFocusEvent) {
                // A key released in another window never reaches this one.
                for (int vk = 0; vk < 256 && !e.x; ++vk)
                    if (recordedDown[vk]) {
                        recordedDown[vk] = false;
                        if (InputTapped()) KeyFromKeyboard(vk, false, DeliverKey);
                    }
                KitVolumeFocus(e.x != 0);
                DeliverFocus(e.x != 0);
                continue;
            }
            if (e.kind == kit_win32::kPlaceEvent) {
                NoteWhere(e.x != 0);
                continue;
            }
            if (e.kind == kit_win32::kKeyDownEvent || e.kind == kit_win32::kKeyUpEvent) {
                // Only a recording hears keys as events; the game polls them.
                bool down = e.kind == kit_win32::kKeyDownEvent;
                if (down && KitVolumeVirtualKey(e.x)) continue;
                if (e.x == 0x70) { // F1: the settings screen, never a game key
                    if (down) DeliverSettingsRequest();
                    continue;
                }
                if (!InputTapped() || e.x < 0 || e.x >= 256 || recordedDown[e.x] == down) continue;
                recordedDown[e.x] = down;
                KeyFromKeyboard(e.x, down, DeliverKey);
                continue;
            }
            // Window pixels as the game reckons them: the picture's, clamped at its bars.
            int clientW = 1, clientH = 1, gx = 0, gy = 0;
            kit_win32::WindowClientSize(&clientW, &clientH);
            KitToGamePixels(KitFitPicture(clientW, clientH, pictureW, pictureH), gameW, gameH, e.x + 0.5,
                            e.y + 0.5, &gx, &gy);
            MouseTakesPointer(gx, gy);
            DeliverMouse(e.kind, gx, gy);
        }
    kit_win32::PollPads();
    MovePadPointer(gameW, gameH);
    ShowPointer();
}

void Open(int w, int h) {
    w = w < 1 ? 1 : w;
    h = h < 1 ? 1 : h;
    gameW = w;
    gameH = h;
    pictureW = w;
    pictureH = h;
    const KitPlacement kept = KitCurrentPlacement();
    kit_win32::WindowPlace place;
    place.fullscreen = kept.fullscreen;
    place.w = kept.w;
    place.h = kept.h;
    place.placed = kept.placed;
    place.x = kept.x;
    place.y = kept.y;
    if (!kit_win32::WindowOpen(w, h, u"疫病之上有医神", place)) {
        KitFatal(1, "cannot open a window");
    }
    PadSinks sinks;
    sinks.key = PadKey;
    sinks.pointer = PadPointerMessage;
    sinks.redraw = ShowPointer;
    StartPads(w, h, sinks);
    RegainPads();
}

void Close() {
    kit_win32::WindowClose();
    // Releases made while no window was open never arrive: nothing the pads held stays held.
    for (int vk = 0; vk < 256; ++vk)
        if (PadHolds(vk)) DeliverKey(vk, false);
    ForgetPadKeys();
}

// The picture keeps the game's aspect ratio, as large as fits, with black bars
// (none at the sizes the game opens its window with).
void Present(const uint32_t *pixels, float xs, float ys) {
    pictureW = KIT_LOGICAL_W * (double)xs;
    pictureH = KIT_LOGICAL_H * (double)ys;
    kit_win32::WindowPresent(pixels, KIT_LOGICAL_W, KIT_LOGICAL_H, pictureW, pictureH);
}

// The real keyboard, as the game was written for it; replays and scripts come
// in through the kit's injected keys beside it. While a recording takes the
// input the game hears only what the recorder hands on.
// Enter with Alt held is the fullscreen toggle's, never the game's.
short KeyState(int vk) {
    if (InputTapped()) return 0;
    if (vk == VK_RETURN && kit_win32::KeyState(kit_win32::kAltKey) < 0) return 0;
    return kit_win32::KeyState(vk);
}

} // namespace

const Backend &kit_internal::WindowBackend() {
    static const Backend b{Open, Close, Present, Pump, KeyState, kit_win32::WindowToggleCover};
    return b;
}

// ---- pictures ----------------------------------------------------------------------

bool KitReadPng(const char *path, IMAGE *out) {
    if (!path || !out) return false;
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    if (!kit_win32::PngRead(path, &w, &h, &pixels)) return false;
    out->width = w;
    out->height = h;
    out->pixels.swap(pixels);
    return true;
}

bool KitWritePng(const char *path, const uint32_t *pixels, int w, int h, std::string *why) {
    bool ok = kit_win32::PngWrite(path, pixels, w, h);
    if (!ok && why) *why = "the picture could not be written";
    return ok;
}

int KitPlugTestPad() { return kit_win32::PlugTestPad(); }
void KitSetTestPad(int handle, const KitPadControls &c) { kit_win32::SetTestPad(handle, c); }
void KitUnplugTestPad(int handle) { kit_win32::UnplugTestPad(handle); }

// The present floor is measured by the benchmarks on the build host only.
bool KitBarePresent(const uint32_t *, int, int) { return false; }
