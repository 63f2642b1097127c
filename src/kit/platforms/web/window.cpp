// The browser's window: the back buffer put on the page's <canvas>, which the
// page lays out with the picture's shape kept (black bars round it); the
// page's keys, mouse, focus, visibility and fullscreen queued by web.js and
// handed to the game at every pump; performance.now() as the counter; sleeps and the
// prompt's waits through Asyncify (the kit's clock naps here), so the game's own loops run unchanged.
#include "kit/kit_fit.h"
#include "kit/kit_internal.h"
#include "kit/kit_pad.h"
#include "kit/kit_sharp.h"
#include "kit/kit_tap.h"
#include "kit/kit_touch.h"
#include "kit/window_keys.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace kit_internal;

namespace {

int gameW = KIT_LOGICAL_W, gameH = KIT_LOGICAL_H;

// clang-format off
EM_JS(void, WebOpen, (int w, int h), { Module.yishen.open(w, h); });
EM_JS(void, WebClose, (), { Module.yishen.close(); });
// The picture, already in the canvas's byte order, drawn at the page's next frame.
EM_JS(void, WebPresent, (const uint8_t *rgba, int w, int h, double picW, double picH), {
    Module.yishen.present(rgba, w, h, picW, picH);
});
// The canvas's own pixels (its CSS size times the screen's density).
EM_JS(void, WebCanvasSize, (int *w, int *h), {
    const c = Module.yishen.canvas;
    HEAP32[w >> 2] = c ? c.width : 0;
    HEAP32[h >> 2] = c ? c.height : 0;
});
// One line of the picture written again at the canvas's pixels, over the scaled picture.
// Fresh: not in the last picture just so, so the page draws its lines again.
EM_JS(void, WebSharpTile, (const uint8_t *rgba, int x, int y, int w, int h, int fresh), {
    Module.yishen.tile(rgba, x, y, w, h, fresh);
});
// One queued event: its kind (1 key, 2 mouse, 3 focus, 4 fullscreen, 5 touch) and three numbers; 0 when none.
EM_JS(int, WebNextEvent, (int *a, int *b, int *c), {
    const e = Module.yishen.events.shift();
    if (!e) return 0;
    HEAP32[a >> 2] = e[1];
    HEAP32[b >> 2] = e[2];
    HEAP32[c >> 2] = e[3];
    return e[0];
});
// A line typed into the page's console panel, said written beside its box; -1 where there is none (Node).
EM_ASYNC_JS(int, WebReadLine, (char *buf, int cap, const char *said), {
    if (!Module.yishen.readLine) return -1;
    const line = await Module.yishen.readLine(said ? UTF8ToString(said) : '');
    if (line === null) return -2;
    return stringToUTF8(line, buf, cap);
});
// Text into the page's console panel as it comes; 0 where there is none (Node).
EM_JS(int, WebConsoleWrite, (const char *utf8), {
    if (!Module.yishen.write) return 0;
    Module.yishen.write(UTF8ToString(utf8));
    return 1;
});
EM_JS(int, WebInPage, (), { return Module.yishen.inNode ? 0 : 1; });
EM_JS(void, WebShowLanguage, (const char *code), {
    if (typeof yishenPage !== 'undefined') yishenPage.speak(UTF8ToString(code));
});
// A nap on a timer of the page's (web.js); the page draws and takes its events meanwhile.
EM_ASYNC_JS(void, WebNap, (int micros), { await Module.yishen.nap(micros); });
// A loop that draws without sleeping gives the page one of its frames to show the picture in.
EM_ASYNC_JS(void, WebYieldFrame, (), { await Module.yishen.yieldFrame(); });
EM_JS(int, WebFramePeriod, (), { return Module.yishen.framePeriod || 16667; });
// The Gamepad API's pads with the standard layout, as the desktop's controllers:
// four slots of seventeen numbers (whether a pad is there, its buttons as 0 or
// 1, then the sticks' four axes in -32768 .. 32767, y downwards).
EM_JS(void, WebPads, (int *out), {
    const pads = typeof navigator !== 'undefined' && navigator.getGamepads ? navigator.getGamepads() : [];
    for (let n = 0; n < 4; ++n) {
        const pad = pads[n];
        const at = (out >> 2) + n * 17;
        HEAP32[at] = pad && pad.connected ? 1 : 0;
        if (!HEAP32[at]) continue;
        const b = function (i) { return pad.buttons[i] && pad.buttons[i].pressed ? 1 : 0; };
        const axis = function (i) { return Math.round(Math.max(-1, Math.min(1, pad.axes[i] || 0)) * 32767); };
        // d-pad up, down, left, right; A, B, X, Y, Start, Back; the shoulders; the sticks
        [b(12), b(13), b(14), b(15), b(0), b(1), b(2), b(3), b(9), b(8), b(4), b(5), axis(0), axis(1), axis(2), axis(3)]
            .forEach(function (v, i) { HEAP32[at + 1 + i] = v; });
    }
});
// Fullscreen asked of the page (it may refuse without a recent key or click);
// the page's news of it comes back as an event.
EM_JS(void, WebToggleFullscreen, (), {
    if (typeof document !== 'undefined' && Module.yishen.toggleFullscreen) Module.yishen.toggleFullscreen();
});
// A page may go fullscreen only at the player's key or click: the first one after the canvas shows.
EM_JS(void, WebFullscreenAtFirstGesture, (), { Module.yishen.fullscreenAtGesture = true; });
// The screen's pixels to a CSS pixel (2 on a high-density screen).
EM_JS(double, WebDensity, (), { return typeof window !== 'undefined' ? window.devicePixelRatio || 1 : 1; });
// One rectangle of colour over the canvas, at its own pixels.
EM_JS(void, WebFillRect, (int x, int y, int w, int h, int r, int g, int b), {
    Module.yishen.rect(x, y, w, h, r, g, b);
});
// clang-format on

// A key is held for the game while its key or a pad's control holds it.
bool keyboardHeld[256] = {};
bool shownHeld[256] = {};

// ---- touch -----------------------------------------------------------------------
// One finger at a time drags (kit_touch.h) or taps; the on-screen buttons hold
// their game keys whatever the fingers do.
TouchSteer steer;
bool dragging = false;           // a finger is down
bool tapping = false;            // and it taps: no fight reads its keys
bool tapOnPicture = false;       // the tap came down on the picture: a click too
double fingerX = 0, fingerY = 0; // picture pixels
bool touchHeld[256] = {};        // the keys the buttons, the drag and the tap hold
bool buttonHeld[256] = {};       // the keys the pad's buttons hold
// A tap's click waits for a pump of the game's own (a poll or a sleep), not
// one of a present: a screen lighting its button under the finger animates
// it over many presents and then drops what came meanwhile, and a finger is
// lifted sooner than that. Past about a second it goes in anyway.
bool tapClick = false;
int tapClickX = 0, tapClickY = 0, tapClickWaited = 0;
constexpr int kTapClickPresents = 60;

void TapClick(bool inPresent) {
    if (!tapClick || (inPresent && ++tapClickWaited < kTapClickPresents)) return;
    tapClick = false;
    DeliverMouse(WM_LBUTTONDOWN, tapClickX, tapClickY);
    DeliverMouse(WM_LBUTTONUP, tapClickX, tapClickY);
}

int ToGameX(double x) { return std::min(gameW - 1, std::max(0, (int)(x * gameW / KIT_LOGICAL_W))); }
int ToGameY(double y) { return std::min(gameH - 1, std::max(0, (int)(y * gameH / KIT_LOGICAL_H))); }

// What the finger holds now: the arrows while a fight reads its keys, Space
// while it taps anything else. A tap still down as a fight takes its keys up
// again (a dialogue ended under it) goes on as a drag from there.
void TouchKeys() {
    double shipX = 0, shipY = 0;
    const bool fight = TouchShip(&shipX, &shipY, TouchNow());
    if (dragging && tapping && fight) {
        tapping = false;
        TouchSteerBegin(&steer, fingerX, fingerY, shipX, shipY);
    }
    bool arrows[4] = {};
    if (dragging && !tapping && fight) TouchSteerKeys(&steer, fingerX, fingerY, shipX, shipY, arrows);
    for (int vk = 0; vk < 256; ++vk)
        touchHeld[vk] = buttonHeld[vk];
    touchHeld[VK_UP] = touchHeld[VK_UP] || arrows[0];
    touchHeld[VK_DOWN] = touchHeld[VK_DOWN] || arrows[1];
    touchHeld[VK_LEFT] = touchHeld[VK_LEFT] || arrows[2];
    touchHeld[VK_RIGHT] = touchHeld[VK_RIGHT] || arrows[3];
    // A menu takes the tap as a click; a finger held through the title into one lets Space go.
    touchHeld[VK_SPACE] = touchHeld[VK_SPACE] || (dragging && tapping && !TouchMenu(TouchNow()));
}

// kind 5: a finger down on the picture (1) or beside it (4), moved (2), up (3),
// at (x, y) picture pixels; a button's key held or let go (10, vk, held).
void TouchEvent(int what, int x, int y) {
    if (what == 10) {
        if (x > 0 && x < 256) buttonHeld[x] = y != 0;
        return;
    }
    fingerX = x;
    fingerY = y;
    if (what == 1 || what == 4) {
        double shipX = 0, shipY = 0;
        dragging = true;
        tapping = !TouchShip(&shipX, &shipY, TouchNow());
        tapOnPicture = what == 1;
        if (!tapping) TouchSteerBegin(&steer, x, y, shipX, shipY);
    }
    if (tapping && tapOnPicture) {
        MouseTakesPointer(ToGameX(x), ToGameY(y));
        DeliverMouse(WM_MOUSEMOVE, ToGameX(x), ToGameY(y));
    }
    if (what == 3) {
        // A tap clicks as the finger leaves, so a fight never reads the button held.
        if (tapping && tapOnPicture) {
            tapClick = true;
            tapClickX = ToGameX(x);
            tapClickY = ToGameY(y);
            tapClickWaited = 0;
        }
        dragging = tapping = false;
        steer.active = false;
    }
}

// The pads read into the kit's pads (the player's button bindings, Back's mute), then
// every key the keyboard or a pad holds handed on.
void SyncKeys() {
    int numbers[4 * 17];
    WebPads(numbers);
    for (int p = 0; p < 4; ++p) {
        const int *v = numbers + p * 17;
        if (!v[0]) {
            if (PadControls(p)) PadUnplugged(p);
            continue;
        }
        PadPlugged(p);
        KitPadControls c;
        c.dpadUp = v[1], c.dpadDown = v[2], c.dpadLeft = v[3], c.dpadRight = v[4];
        c.a = v[5], c.b = v[6], c.x = v[7], c.y = v[8], c.start = v[9], c.back = v[10];
        c.leftShoulder = v[11], c.rightShoulder = v[12];
        c.leftX = v[13], c.leftY = v[14], c.rightX = v[15], c.rightY = v[16];
        *PadControls(p) = c;
    }
    PadsChanged();
    TouchKeys();
    for (int vk = 1; vk < 256; ++vk) {
        bool on = PadHolds(vk) || keyboardHeld[vk] || touchHeld[vk];
        if (on == shownHeld[vk]) continue;
        shownHeld[vk] = on;
        DeliverKey(vk, on);
    }
}

// Noted when the page says it went (kind 4), since it may refuse.
void ToggleFullscreen() { WebToggleFullscreen(); }

// The page went fullscreen or back, by F11, its button, the settings screen or
// the browser's own Esc: saved as the window's F11 is.
void NoteFullscreen(bool on) {
    KitPlacement p = KitCurrentPlacement();
    if (p.fullscreen == on) return;
    p.fullscreen = on;
    NotePlacement(p, true);
}

// The last picture's lines at the canvas's pixels: a line written again the
// same way in the next picture (most screens redraw every frame) is not made again.
struct Tile {
    std::shared_ptr<const TextRun> run;
    int canvasW = 0, canvasH = 0;
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<uint32_t> pixels; // in the canvas's byte order
};
std::vector<Tile> tiles;
bool sharpWanted = false; // the canvas is far enough from the picture's size for sharp lines

// XRGB words to the canvas's R, G, B, A bytes, four pixels at a time (the
// page's SIMD where it has it): the page copies the result as it is.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
void ToCanvasBytes(const uint32_t *from, uint32_t *to, size_t n) {
    const Bytes16 opaque = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Bytes16 v;
        std::memcpy(&v, from + i, 16);
        v = __builtin_shufflevector(v, v, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15) | opaque;
        std::memcpy(to + i, &v, 16);
    }
    for (; i < n; ++i) {
        const uint32_t p = from[i];
        to[i] = 0xFF000000u | (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
    }
}
std::vector<uint32_t> picture = std::vector<uint32_t>((size_t)KIT_LOGICAL_W * KIT_LOGICAL_H);
// The performance counter when the page last had the main thread.
int64_t lastYield = 0;

bool SameLine(const TextRun &a, const TextRun &b) {
    return a.x == b.x && a.y == b.y && a.text == b.text && a.face == b.face && a.height == b.height &&
           a.width == b.width && a.color == b.color && a.opaque == b.opaque && a.background == b.background &&
           a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom &&
           a.before == b.before;
}

void Open(int w, int h) {
    gameW = w < 1 ? 1 : w;
    gameH = h < 1 ? 1 : h;
    PadSinks sinks;
    // A pad's A clicks where its pointer is, as the desktop's does; the keys go by
    // SyncKeys, the pointer is drawn with every picture. The page's pumps come in
    // its presents, so its pointer messages go straight in.
    sinks.pointer = [](bool padClick, unsigned kind, int x, int y) {
        padClick ? DeliverPadClick(kind, x, y) : DeliverMouse(kind, x, y);
    };
    StartPads(gameW, gameH, sinks);
    WebOpen(gameW, gameH);
    // Left fullscreen last time: back at the first key or click, as the page allows.
    if (KitCurrentPlacement().fullscreen) WebFullscreenAtFirstGesture();
    RegainPads();
    sharpWanted = false;
}

void Close() {
    SharpTextEnable(false);
    sharpWanted = false;
    tiles.clear();
    WebClose();
    ForgetKeyboard();
    ForgetPadKeys();
    for (int vk = 0; vk < 256; ++vk)
        keyboardHeld[vk] = shownHeld[vk] = touchHeld[vk] = buttonHeld[vk] = false;
    dragging = tapping = tapClick = false;
    steer.active = false;
    for (bool &k : Input().keys)
        k = false;
}

void PumpPage(bool inPresent) {
    TapClick(inPresent);
    int a = 0, b = 0, c = 0;
    for (int kind; (kind = WebNextEvent(&a, &b, &c)) != 0;) {
        if (kind == 1 && a == 0x70) { // F1: the settings screen, never a game key
            if (b) DeliverSettingsRequest();
        } else if (kind == 1 && KitIsVolumeVirtualKey(a)) { // M, - and =: the sound, as in the window
            if (b) KitVolumeVirtualKey(a);
        } else if (kind == 1 && a > 0 && a < 256)
            // Through the player's key bindings, then beside the pads' keys.
            KeyFromKeyboard(a, b != 0, [](int vk, bool held) { keyboardHeld[vk] = held; });
        else if (kind == 2) {
            MouseTakesPointer(b, c);
            DeliverMouse((unsigned)a, b, c);
        } else if (kind == 3)
            DeliverFocus(a != 0);
        else if (kind == 4)
            NoteFullscreen(a != 0);
        else if (kind == 5)
            TouchEvent(a, b, c);
        SyncKeys();
    }
    SyncKeys();
    MovePadPointer(gameW, gameH);
}

// The picture scaled onto the canvas, then its lines sharp at the canvas's own
// pixels (a large or high-density screen), as the desktop window does.
// The lines are written again only where the canvas is a quarter larger or
// smaller than the picture (a high-density screen, a large or a small page):
// nearer its size the browser's scaling hardly softens them, and a fight's
// lines, redrawn over a moving field, would be made again every frame.
bool FarFromPictureSize(int cw, int ch) {
    auto far = [](int canvas, int picture) { return 4 * canvas >= 5 * picture || 4 * canvas <= 3 * picture; };
    return cw > 0 && ch > 0 && (far(cw, KIT_LOGICAL_W) || far(ch, KIT_LOGICAL_H));
}

void Present(const uint32_t *pixels, float xs, float ys) {
    TouchPicturePresented();
    ToCanvasBytes(pixels, picture.data(), picture.size());
    WebPresent((const uint8_t *)picture.data(), KIT_LOGICAL_W, KIT_LOGICAL_H, KIT_LOGICAL_W * (double)xs,
               KIT_LOGICAL_H * (double)ys);
    int cw = 0, ch = 0;
    WebCanvasSize(&cw, &ch);
    // Switched as the page's size changes; the next picture's lines are recorded from then on.
    if (FarFromPictureSize(cw, ch) != sharpWanted) {
        sharpWanted = !sharpWanted;
        SharpTextEnable(sharpWanted);
        tiles.clear();
    }
    if (SharpTextRecording()) {
        auto runs = SharpTextShown(pixels);
        std::vector<Tile> made;
        for (const auto &run : runs) {
            Tile t;
            const Tile *same = nullptr;
            for (const Tile &old : tiles)
                if (old.canvasW == cw && old.canvasH == ch && SameLine(*old.run, *run)) same = &old;
            const bool fresh = !same;
            if (same) {
                t = *same;
            } else if (!SharpTextTile(*run, KitFit{0, 0, cw, ch}, &t.pixels, &t.x, &t.y, &t.w, &t.h)) {
                continue;
            } else {
                ToCanvasBytes(t.pixels.data(), t.pixels.data(), t.pixels.size());
            }
            t.run = run;
            t.canvasW = cw;
            t.canvasH = ch;
            WebSharpTile((const uint8_t *)t.pixels.data(), t.x, t.y, t.w, t.h, fresh ? 1 : 0);
            made.push_back(std::move(t));
        }
        tiles = std::move(made);
    }
    // A moment after a sound key: its ten steps over the picture, never in the back buffer.
    VolumeRect rects[11];
    const int n = cw > 0 && ch > 0 ? KitVolumeRects(0, 0, cw, ch, rects) : 0;
    for (int i = 0; i < n; ++i)
        WebFillRect(rects[i].x, rects[i].y, rects[i].w, rects[i].h, rects[i].r, rects[i].g, rects[i].b);
    // The pads' pointer over the picture, at the canvas's pixels.
    if (PadPointer().shown && AnyPad() && cw > 0 && ch > 0) {
        const double density = WebDensity();
        const int unit = density >= 2 ? (int)density : 1;
        int px = 0, py = 0;
        KitFromGamePixels(KitFit{0, 0, cw, ch}, gameW, gameH, PadPointer().x, PadPointer().y, &px, &py);
        std::vector<PointerRow> rows(PointerRowsMax(unit));
        const int count = PointerRows(px, py, unit, rows.data());
        for (int i = 0; i < count; ++i)
            WebFillRect(rows[i].x, rows[i].y, rows[i].w, rows[i].h, rows[i].shade, rows[i].shade,
                        rows[i].shade);
    }
    // A loop that presents without ever sleeping (the swelling disc, the victory
    // burst) would hold the page for seconds: it shows the picture a frame at a time.
    if (kit_platform::Counter() - lastYield >= WebFramePeriod()) {
        WebYieldFrame();
        lastYield = kit_platform::Counter();
    }
    PumpPage(true);
}

void Pump() { PumpPage(false); }

} // namespace

const Backend &kit_internal::WindowBackend() {
    static const Backend b{Open, Close, Present, Pump, nullptr, ToggleFullscreen};
    return b;
}

// performance.now() in microseconds.
int64_t kit_platform::Counter() { return (int64_t)(emscripten_get_now() * 1000.0); }
int64_t kit_platform::Frequency() { return 1000000; }

// The page draws and takes its events only while the game naps.
bool kit_platform::Nap(int64_t micros) {
    WebNap((int)micros);
    lastYield = Counter();
    return true;
}
// The page takes its events only while the game naps, and a key tapped and let
// go within one sleep never reaches the game: its frames keep the whole
// milliseconds' timing its input has always had.
int64_t kit_platform::NapLateMicros() { return -1; }
bool kit_platform::NapUntil(int64_t) { return false; }
// As the page's own frames come (web.js times them).
int64_t kit_platform::DisplayPeriodMicros() { return WebFramePeriod(); }
// Every nap is a task of the page's, with the game's stack unwound and wound
// again: a prompt's idles nap a frame at a time, not a thousand times a second.
int64_t kit_platform::IdleLeadMicros() { return WebFramePeriod(); }

bool kit_platform::PanelReadLine(std::string *line, bool *ended, const char *said) {
    char buf[4097];
    int n = WebReadLine(buf, sizeof buf, said);
    if (n == -1) return false;
    *ended = n < 0;
    line->assign(n > 0 ? buf : "", n > 0 ? (size_t)n : 0);
    return true;
}

bool kit_platform::PanelWrite(const char *utf8) { return WebConsoleWrite(utf8) != 0; }
bool kit_platform::InPage() { return WebInPage() != 0; }
void kit_platform::ShowLanguage(const char *code) { WebShowLanguage(code); }

// No bare present to measure against, and no pads to plug in tests.
bool KitBarePresent(const uint32_t *, int, int) { return false; }
int KitPlugTestPad() { return -1; }
void KitSetTestPad(int, const KitPadControls &) {}
void KitUnplugTestPad(int) {}
