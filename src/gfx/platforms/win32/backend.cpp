// Window backend for Windows: the kit's side of the Win32 files. The window
// and its message thread, GDI text and WIC pictures live behind kit_win32.h;
// here they are wired to the back buffer, the drawing state and the input queue.
#include "win32.h"
#include "gfx/kit_fit.h"
#include "gfx/kit_internal.h"
#include "gfx/kit_tap.h"
#include "gfx/volume_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace kit_internal;

namespace {

// Larger cells would only cost memory; nothing on an 800 x 900 screen needs them.
constexpr int kMaxCell = 1024;

// The window's client size, which is the size the game asked for (the window
// is not resizable), and the picture's size in it at the game's aspect ratio.
int clientW = 1, clientH = 1;
double pictureW = KIT_LOGICAL_W, pictureH = KIT_LOGICAL_H;
// Keys a recording has heard go down, so a focus loss can let them go.
bool recordedDown[256] = {};

// Closing the window ends the game at once.
void Pump() {
    if (kit_win32::WindowCloseRequested()) {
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
                        if (InputTapped()) DeliverKey(vk, false);
                    }
                KitVolumeFocus(e.x != 0);
                DeliverFocus(e.x != 0);
                continue;
            }
            if (e.kind == kit_win32::kKeyDownEvent || e.kind == kit_win32::kKeyUpEvent) {
                // Only a recording hears keys as events; the game polls them.
                bool down = e.kind == kit_win32::kKeyDownEvent;
                if (down && KitVolumeVirtualKey(e.x)) continue;
                if (!InputTapped() || e.x < 0 || e.x >= 256 || recordedDown[e.x] == down) continue;
                recordedDown[e.x] = down;
                DeliverKey(e.x, down);
                continue;
            }
            // Window pixels as the game reckons them: the picture's, clamped at its bars.
            int gx = 0, gy = 0;
            KitToGamePixels(KitFitPicture(clientW, clientH, pictureW, pictureH), clientW, clientH, e.x + 0.5,
                            e.y + 0.5, &gx, &gy);
            DeliverMouse(e.kind, gx, gy);
        }
}

void Open(int w, int h) {
    w = w < 1 ? 1 : w;
    h = h < 1 ? 1 : h;
    clientW = w;
    clientH = h;
    pictureW = w;
    pictureH = h;
    if (!kit_win32::WindowOpen(w, h, u"疫病之上有医神")) {
        std::fflush(stdout);
        std::fprintf(stderr, "yishen: cannot open a window\n");
        std::exit(1);
    }
}

void Close() { kit_win32::WindowClose(); }

// The picture keeps the game's aspect ratio, as large as fits, with black bars
// (none at the sizes the game opens its window with).
void Present(const uint32_t *pixels, float xs, float ys) {
    pictureW = KIT_LOGICAL_W * (double)xs;
    pictureH = KIT_LOGICAL_H * (double)ys;
    KitFit fit = KitFitPicture(clientW, clientH, pictureW, pictureH);
    kit_win32::WindowPresent(pixels, KIT_LOGICAL_W, KIT_LOGICAL_H, fit.x, fit.y, fit.w, fit.h);
}

// The real keyboard, as the game was written for it; replays and scripts come
// in through the kit's injected keys beside it. While a recording takes the
// input the game hears only what the recorder hands on.
short KeyState(int vk) { return InputTapped() ? 0 : kit_win32::KeyState(vk); }

inline uint32_t Mix(uint32_t dst, uint32_t src, unsigned a) {
    uint32_t out = 0;
    for (int sh = 0; sh <= 16; sh += 8) {
        unsigned d = (dst >> sh) & 0xFF, s = (src >> sh) & 0xFF;
        unsigned v = s * a + d * (255 - a) + 128;
        out |= ((v + (v >> 8)) >> 8) << sh;
    }
    return out;
}

} // namespace

const Backend &kit_internal::WindowBackend() {
    static const Backend b{Open, Close, Present, Pump, KeyState};
    return b;
}

// ---- text ------------------------------------------------------------------------

namespace kit_internal {

int DrawTextLine(int x, int y, const char16_t *text, bool draw) {
    if (!text) return 0;
    DrawState &st = State();
    int h = std::clamp(st.textHeight > 0 ? st.textHeight : 16, 1, kMaxCell);
    int w = std::clamp(st.textWidth, 0, kMaxCell);
    const char16_t *face = st.textFace.c_str();
    int64_t width = kit_win32::TextMeasure(face, h, w, text);
    Canvas &cv = TheCanvas();
    // Nothing of a cell above, below or right of the buffer can show.
    if (!draw || width <= 0 || y >= cv.h || (int64_t)y + h <= 0 || x >= cv.w || (int64_t)x + width <= 0)
        return (int)width;

    // Only the part of the cell inside the buffer is rendered.
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = (int)std::min<int64_t>((int64_t)x + width, cv.w),
        y1 = (int)std::min<int64_t>((int64_t)y + h, cv.h);
    if (st.bkMode == OPAQUE) {
        uint32_t bk = KitToPixel(st.bkColor);
        for (int row = y0; row < y1; ++row)
            std::fill(cv.pixels + (size_t)row * cv.w + x0, cv.pixels + (size_t)row * cv.w + x1, bk);
    }
    static std::vector<uint8_t> coverage;
    if (!kit_win32::TextRender(face, h, w, text, x - x0, y - y0, x1 - x0, y1 - y0, &coverage))
        return (int)width;
    uint32_t px = KitToPixel(st.textColor);
    int boxW = x1 - x0;
    for (int row = y0; row < y1; ++row) {
        const uint8_t *cov = coverage.data() + (size_t)(row - y0) * boxW;
        uint32_t *dst = cv.pixels + (size_t)row * cv.w + x0;
        for (int c = 0; c < boxW; ++c) {
            unsigned a = cov[c];
            if (a == 255)
                dst[c] = px;
            else if (a)
                dst[c] = Mix(dst[c], px, a);
        }
    }
    return (int)width;
}

// On Windows faces are asked for by name, so the name stands for the file.
std::string FontFileFor(const char16_t *face) { return kit_win32::TextFaceFor(face); }

} // namespace kit_internal

void outtextxy(int x, int y, const char16_t *text) { DrawTextLine(x, y, text, true); }
int textwidth(const char16_t *text) { return DrawTextLine(0, 0, text, false); }
int textheight(const char16_t *) {
    return std::clamp(State().textHeight > 0 ? State().textHeight : 16, 1, kMaxCell);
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

// The present floor is measured by the benchmarks on the build host only.
bool KitBarePresent(const uint32_t *, int, int) { return false; }
