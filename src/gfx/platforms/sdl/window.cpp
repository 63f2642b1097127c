// Window backend over SDL2: one resizable window, one streaming texture the
// back buffer is uploaded into at every flush and drawn with its shape kept,
// events pumped on the game thread, gamepads beside the keyboard.
#include "gfx/kit_fit.h"
#include "gfx/kit_internal.h"
#include "gfx/kit_pad.h"
#include "gfx/volume_keys.h"
#include "gfx/kit_sharp.h"
#include "gfx/kit_tap.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

using namespace kit_internal;

namespace {

SDL_Window *window = nullptr;
SDL_Renderer *renderer = nullptr;
SDL_Texture *texture = nullptr;
// The lines of the flushed picture written again at the window's pixels, packed
// into one texture each time the picture is drawn.
SDL_Texture *sharpAtlas = nullptr;
constexpr int kAtlasSize = 2048;
std::vector<std::shared_ptr<const TextRun>> sharpRuns;
std::vector<uint32_t> sharpTile;
bool videoUp = false;
bool padsUp = false;
// Either shift key holds VK_SHIFT down.
bool leftShift = false;
bool rightShift = false;

// The game's own window size, the pixels its mouse positions are reckoned in,
// and the picture's shape as its aspect ratio stretches the 800 x 900 buffer.
int gameW = KIT_LOGICAL_W;
int gameH = KIT_LOGICAL_H;
double pictureW = KIT_LOGICAL_W;
double pictureH = KIT_LOGICAL_H;
bool havePicture = false; // the texture holds a flushed picture to draw again
// Fullscreen made by hand (no window manager), and where the window was before.
bool coveringDisplay = false;
SDL_Rect beforeCover{};

// A key is held for the game while its key or its pad button is.
bool keyboardHeld[256] = {};
bool padHeld[256] = {};
bool shownHeld[256] = {};

struct Pad {
    SDL_GameController *controller = nullptr;
    SDL_JoystickID id = -1;
    KitPadControls controls;
};
std::vector<Pad> pads;
bool padA = false; // A of any pad, for its clicks

// The pads' pointer, in game window pixels; drawn only while a pad moves it.
double pointerX = KIT_LOGICAL_W / 2.0;
double pointerY = KIT_LOGICAL_H / 2.0;
bool pointerShown = false;
int pointerSentX = -1, pointerSentY = -1;
uint64_t pointerTick = 0;
uint64_t pointerSentTick = 0;

// The screens drop what is queued between their read and FlushMouseMsgBuffer,
// right after a flush; where presenting is slow (a large window, a software
// renderer) the X server delivers the clicks just then. So pointer messages met
// in the flush's own pump wait for the next poll or sleep, as if they came a moment later.
bool pumpAfterPresent = false;
struct PointerMessage {
    bool pad;
    unsigned kind;
    int x, y;
};
std::vector<PointerMessage> laterPointer;

[[noreturn]] void CannotOpen(const char *why) {
    std::fflush(stdout);
    std::fprintf(stderr, "yishen: cannot open a window: %s (%s)\n", why, SDL_GetError());
    std::exit(1);
}

// Closing the window ends the game at once.
[[noreturn]] void Quit() {
    std::fflush(stdout);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    std::exit(0);
}

// Under X11 a window destroyed or a connection cut from outside (xdotool
// windowclose, xkill) reaches Xlib's handlers, not SDL's events; both mean the
// player closed the game. Xlib comes in with SDL, so it is looked up, not linked.
unsigned long xWindow = 0;
XErrorHandler previousXError = nullptr;

int OnXError(Display *display, XErrorEvent *e) {
    if (xWindow && e->resourceid == xWindow) {
        std::fflush(stdout);
        std::exit(0);
    }
    return previousXError ? previousXError(display, e) : 0;
}

int OnXConnectionLost(Display *) {
    std::fflush(stdout);
    std::exit(0);
}

void WatchX11Window() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    xWindow = (unsigned long)info.info.x11.window;
    static bool installed = false;
    if (installed) return;
    installed = true;
    using SetError = XErrorHandler (*)(XErrorHandler);
    using SetIOError = XIOErrorHandler (*)(XIOErrorHandler);
    if (auto set = (SetError)dlsym(RTLD_DEFAULT, "XSetErrorHandler")) previousXError = set(OnXError);
    if (auto set = (SetIOError)dlsym(RTLD_DEFAULT, "XSetIOErrorHandler")) set(OnXConnectionLost);
}

bool Has(const char *variable) {
    const char *v = std::getenv(variable);
    return v && *v;
}

bool StartVideo() {
    if (videoUp) return true;
    // Ctrl+C in the terminal should end the program as usual, not become a window event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Unpaced loops (growing discs, blood splashes) must run as fast as drawing allows.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // Measured under Xvfb: GLES2 presents in half the time of desktop GL or the
    // software renderer. SDL falls back to the others when it is not there.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    // Smooth scaling for the smaller window sizes.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    const char *asked = std::getenv("SDL_VIDEODRIVER");
    bool chosen = asked && *asked;
    if (!chosen && !Has("DISPLAY") && !Has("WAYLAND_DISPLAY")) {
        SDL_SetError("neither DISPLAY nor WAYLAND_DISPLAY is set");
        return false;
    }
    // Only X11 there: skip the Wayland probe and its own complaint on stderr.
    if (!chosen && Has("DISPLAY") && !Has("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // With no usable display SDL settles for an invisible driver; nobody would see the game.
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!chosen && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetError("only the %s video driver is available", driver);
        return false;
    }
    videoUp = true;
    // Pads are a comfort: without the subsystem the keyboard still plays.
    padsUp = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return true;
}

// ---- keys: the keyboard and the pads, combined ------------------------------------

// Hands the game a key's change once the keyboard and the pads agree on it.
void SyncKey(int vk) {
    bool held = keyboardHeld[vk] || padHeld[vk];
    if (held == shownHeld[vk]) return;
    shownHeld[vk] = held;
    DeliverKey(vk, held);
}

void ForgetHeldKeys() {
    leftShift = rightShift = false;
    for (int vk = 0; vk < 256; ++vk)
        keyboardHeld[vk] = padHeld[vk] = shownHeld[vk] = false;
    padA = false;
    for (bool &k : Input().keys)
        k = false;
}

void Close() {
    SharpTextEnable(false);
    sharpRuns.clear();
    if (sharpAtlas) SDL_DestroyTexture(sharpAtlas);
    sharpAtlas = nullptr;
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    xWindow = 0;
    havePicture = false;
    coveringDisplay = false;
    laterPointer.clear();
    pumpAfterPresent = false;
    // Releases made while no window was open never arrive: nothing stays held.
    ForgetHeldKeys();
}

void SyncPads();
void ToggleFullscreen();

void Open(int w, int h) {
    Close();
    if (!StartVideo()) CannotOpen("no display");
    w = w < 1 ? 1 : w;
    h = h < 1 ? 1 : h;
    gameW = w;
    gameH = h;
    pictureW = w;
    pictureH = h;
    pointerX = w / 2.0;
    pointerY = h / 2.0;
    pointerShown = false;
    // High density: the window's pixels are drawn into directly, not blown up from its points.
    window = SDL_CreateWindow("疫病之上有医神", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) CannotOpen("the window was refused");
    KitPlacement kept = KitCurrentPlacement();
    if (kept.w > 0 && kept.h > 0) SDL_SetWindowSize(window, kept.w, kept.h);
    if (kept.placed) SDL_SetWindowPosition(window, kept.x, kept.y);
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) CannotOpen("no renderer");
    // After the renderer: a GL renderer may have made a new X window.
    WatchX11Window();
    // The hint is not enough for every renderer: the software one keeps vsync until told.
    SDL_RenderSetVSync(renderer, 0);
    // XRGB: no alpha to blend, and it presents faster than ARGB.
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, KIT_LOGICAL_W,
                                KIT_LOGICAL_H);
    if (!texture) CannotOpen("no texture");
    // Without the atlas the lines are shown scaled with the rest.
    sharpAtlas = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kAtlasSize,
                                   kAtlasSize);
    SharpTextEnable(sharpAtlas != nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    if (kept.fullscreen) ToggleFullscreen();
    // Pad buttons held through a closed window hold their keys again; A clicks only when pressed anew.
    for (const Pad &p : pads)
        padA = padA || p.controls.a;
    SyncPads();
}

// ---- drawing the picture ------------------------------------------------------------

// A small white arrow with a black rim, over the picture, never in the back buffer.
void DrawPointer(const KitFit &fit) {
    int px = 0, py = 0;
    KitFromGamePixels(fit, gameW, gameH, pointerX, pointerY, &px, &py);
    // As large in points as anywhere: a high-density window has more pixels to each.
    int winW = 1, winH = 1, outW = 1, outH = 1;
    SDL_GetWindowSize(window, &winW, &winH);
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    int unit = winH > 0 && outH >= 2 * winH ? outH / winH : 1;
    for (int pass = 0; pass < 2; ++pass) {
        int rim = pass == 0 ? unit : 0; // black first, a unit wider all round
        Uint8 shade = pass == 0 ? 0 : 255;
        SDL_SetRenderDrawColor(renderer, shade, shade, shade, 255);
        for (int row = 0; row < 14 * unit; ++row) {
            SDL_Rect r{px - rim, py + row - rim, row / 2 + 1 + 2 * rim, 1 + 2 * rim};
            SDL_RenderFillRect(renderer, &r);
        }
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
}

// A moment after a sound key: ten steps of volume in the picture's top right
// corner, red when muted; over the picture, never in the back buffer.
void DrawVolume(const KitFit &fit) {
    int percent = 0;
    bool muted = false;
    if (!KitVolumeShown(&percent, &muted)) return;
    const int unit = std::max(1, fit.h / 90); // 10 pixels of a 900-high picture
    const int w = 10 * 2 * unit + 3 * unit, h = 5 * unit;
    const int x = fit.x + fit.w - w - 2 * unit, y = fit.y + 2 * unit;
    SDL_SetRenderDrawColor(renderer, 20, 16, 16, 255);
    SDL_Rect back{x, y, w, h};
    SDL_RenderFillRect(renderer, &back);
    for (int s = 0; s < 10; ++s) {
        const bool lit = s < percent / 10;
        if (muted)
            SDL_SetRenderDrawColor(renderer, lit ? 200 : 70, 40, 40, 255);
        else
            SDL_SetRenderDrawColor(renderer, lit ? 232 : 70, lit ? 200 : 70, lit ? 90 : 70, 255);
        const int barH = unit + (3 * unit * (s + 1)) / 10;
        SDL_Rect bar{x + 2 * unit + 2 * unit * s, y + h - unit - barH, unit + (unit > 1 ? unit / 2 : 0), barH};
        SDL_RenderFillRect(renderer, &bar);
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
}

// The picture's lines, sharp: each tile opaque, drawn over the scaled picture.
void DrawSharpText(const KitFit &fit) {
    if (sharpRuns.empty() || (fit.w == KIT_LOGICAL_W && fit.h == KIT_LOGICAL_H)) return;
    int shelfX = 0, shelfY = 0, shelfH = 0;
    for (const auto &run : sharpRuns) {
        int x = 0, y = 0, w = 0, h = 0;
        if (!SharpTextTile(*run, fit, &sharpTile, &x, &y, &w, &h) || w > kAtlasSize) continue;
        if (shelfX + w > kAtlasSize) {
            shelfX = 0;
            shelfY += shelfH;
            shelfH = 0;
        }
        if (shelfY + h > kAtlasSize) break; // the rest stay scaled
        SDL_Rect src{shelfX, shelfY, w, h}, dest{x, y, w, h};
        SDL_UpdateTexture(sharpAtlas, &src, sharpTile.data(), w * (int)sizeof(uint32_t));
        SDL_RenderCopy(renderer, sharpAtlas, &src, &dest);
        shelfX += w;
        shelfH = std::max(shelfH, h);
    }
}

void Draw() {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    KitFit fit = KitFitPicture(outW, outH, pictureW, pictureH);
    // Only a picture smaller than the window leaves old pixels to clear.
    if (!havePicture || fit.w < outW || fit.h < outH) SDL_RenderClear(renderer);
    if (havePicture) {
        SDL_Rect dest{fit.x, fit.y, fit.w, fit.h};
        SDL_RenderCopy(renderer, texture, nullptr, &dest);
        DrawSharpText(fit);
    }
    if (pointerShown && !pads.empty()) DrawPointer(fit);
    DrawVolume(fit);
    SDL_RenderPresent(renderer);
}

void Present(const uint32_t *pixels, float xs, float ys) {
    if (!renderer) return;
    SDL_UpdateTexture(texture, nullptr, pixels, KIT_LOGICAL_W * (int)sizeof(uint32_t));
    pictureW = KIT_LOGICAL_W * (double)xs;
    pictureH = KIT_LOGICAL_H * (double)ys;
    havePicture = true;
    if (SharpTextRecording())
        sharpRuns = SharpTextShown(pixels);
    else
        sharpRuns.clear();
    Draw();
    pumpAfterPresent = true;
}

// Under X11 with no window manager running nobody answers SDL's fullscreen
// request, and SDL believes it anyway; there the window is laid over the display itself.
bool X11WithoutWindowManager() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    using InternAtom = Atom (*)(Display *, const char *, Bool);
    using GetProperty = int (*)(Display *, Window, Atom, long, long, Bool, Atom, Atom *, int *,
                                unsigned long *, unsigned long *, unsigned char **);
    using Free = int (*)(void *);
    auto intern = (InternAtom)dlsym(RTLD_DEFAULT, "XInternAtom");
    auto get = (GetProperty)dlsym(RTLD_DEFAULT, "XGetWindowProperty");
    auto release = (Free)dlsym(RTLD_DEFAULT, "XFree");
    if (!intern || !get || !release) return false;
    Display *display = info.info.x11.display;
    Atom check = intern(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return true;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    int status = get(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                     &count, &after, &data);
    if (data) release(data);
    return status != Success || count == 0;
}

// Where the window is, for the settings: its size only when the player made it
// other than the game's, nothing of it while it covers the display.
void NoteWindow(bool byPlayer) {
    KitPlacement p = KitCurrentPlacement();
    p.fullscreen = coveringDisplay || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
    if (!p.fullscreen) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        bool own = w == gameW && h == gameH;
        p.w = own ? 0 : w;
        p.h = own ? 0 : h;
        SDL_GetWindowPosition(window, &p.x, &p.y);
        p.placed = true;
    }
    NotePlacement(p, byPlayer);
}

// Borderless fullscreen on the display the window is on, and back.
void ToggleFullscreen() {
    if (coveringDisplay) {
        coveringDisplay = false;
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, beforeCover.w, beforeCover.h);
        SDL_SetWindowPosition(window, beforeCover.x, beforeCover.y);
    } else if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) {
        SDL_SetWindowFullscreen(window, 0);
    } else if (X11WithoutWindowManager()) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) return;
        SDL_GetWindowPosition(window, &beforeCover.x, &beforeCover.y);
        SDL_GetWindowSize(window, &beforeCover.w, &beforeCover.h);
        coveringDisplay = true;
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, bounds.w, bounds.h);
    } else {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    Draw();
    NoteWindow(true);
}

// ---- the mouse ------------------------------------------------------------------------

// Event positions are window points; the picture is laid out in the renderer's pixels.
void ToGame(int ex, int ey, int *gx, int *gy) {
    int winW = 1, winH = 1, outW = 1, outH = 1;
    SDL_GetWindowSize(window, &winW, &winH);
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    double px = (ex + 0.5) * outW / (winW > 0 ? winW : 1);
    double py = (ey + 0.5) * outH / (winH > 0 ? winH : 1);
    KitToGamePixels(KitFitPicture(outW, outH, pictureW, pictureH), gameW, gameH, px, py, gx, gy);
}

void Pointer(bool pad, unsigned kind, int x, int y) {
    if (pumpAfterPresent)
        laterPointer.push_back({pad, kind, x, y});
    else if (pad)
        DeliverPadClick(kind, x, y);
    else
        DeliverMouse(kind, x, y);
}

void MouseMessage(unsigned kind, int ex, int ey) {
    int gx = 0, gy = 0;
    ToGame(ex, ey, &gx, &gy);
    // The mouse takes over from the pads' pointer, which goes on from here.
    if (pointerShown) {
        pointerShown = false;
        Draw();
    }
    pointerX = gx;
    pointerY = gy;
    Pointer(false, kind, gx, gy);
}

// ---- the keyboard ----------------------------------------------------------------------

int VirtualKey(SDL_Scancode sc) {
    switch (sc) {
    case SDL_SCANCODE_UP:
        return VK_UP;
    case SDL_SCANCODE_DOWN:
        return VK_DOWN;
    case SDL_SCANCODE_LEFT:
        return VK_LEFT;
    case SDL_SCANCODE_RIGHT:
        return VK_RIGHT;
    case SDL_SCANCODE_SPACE:
        return VK_SPACE;
    case SDL_SCANCODE_ESCAPE:
        return VK_ESCAPE;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return VK_RETURN;
    case SDL_SCANCODE_F2:
        return VK_F2;
    default:
        break;
    }
    // Letters and digits poll by their character codes, as on Windows.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0) return '0';
    return -1;
}

void Key(const SDL_KeyboardEvent &k, bool down) {
    SDL_Scancode sc = k.keysym.scancode;
    bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
    if (down && ((enter && (k.keysym.mod & KMOD_ALT)) || sc == SDL_SCANCODE_F11)) {
        if (!k.repeat) ToggleFullscreen();
        return; // the game never hears the toggle's Enter
    }
    if (sc == SDL_SCANCODE_M || sc == SDL_SCANCODE_MINUS || sc == SDL_SCANCODE_KP_MINUS ||
        sc == SDL_SCANCODE_EQUALS || sc == SDL_SCANCODE_KP_PLUS) {
        if (down && !k.repeat)
            KitVolumeKey(sc == SDL_SCANCODE_M       ? VolumeKey::Mute
                         : sc == SDL_SCANCODE_MINUS || sc == SDL_SCANCODE_KP_MINUS ? VolumeKey::Down
                                                                                  : VolumeKey::Up);
        return;
    }
    if (sc == SDL_SCANCODE_LSHIFT || sc == SDL_SCANCODE_RSHIFT) {
        (sc == SDL_SCANCODE_LSHIFT ? leftShift : rightShift) = down;
        keyboardHeld[VK_SHIFT] = leftShift || rightShift;
        SyncKey(VK_SHIFT);
        return;
    }
    int vk = VirtualKey(sc);
    if (vk < 0) return;
    keyboardHeld[vk] = down;
    SyncKey(vk);
}

// ---- gamepads ----------------------------------------------------------------------------

Pad *FindPad(SDL_JoystickID id) {
    for (Pad &p : pads)
        if (p.id == id) return &p;
    return nullptr;
}

void PlugPad(int deviceIndex) {
    SDL_GameController *c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (FindPad(id)) {
        SDL_GameControllerClose(c); // opened twice: the handle is counted
        return;
    }
    Pad p;
    p.controller = c;
    p.id = id;
    pads.push_back(p);
}

// The pads' keys and A's clicks from what every pad now holds.
void SyncPads() {
    bool held[256] = {};
    bool a = false;
    for (const Pad &p : pads) {
        KitPadKeys(p.controls, held);
        a = a || p.controls.a;
    }
    for (int vk = 0; vk < 256; ++vk) {
        if (held[vk] == padHeld[vk]) continue;
        padHeld[vk] = held[vk];
        SyncKey(vk);
    }
    if (a != padA) {
        padA = a;
        Pointer(true, a ? WM_LBUTTONDOWN : WM_LBUTTONUP, (int)pointerX, (int)pointerY);
    }
}

void UnplugPad(SDL_JoystickID id) {
    for (size_t i = 0; i < pads.size(); ++i) {
        if (pads[i].id != id) continue;
        SDL_GameControllerClose(pads[i].controller);
        pads.erase(pads.begin() + (long)i);
        break;
    }
    // A pad that is gone holds nothing any more.
    SyncPads();
    if (pads.empty() && pointerShown) {
        pointerShown = false;
        Draw();
    }
}

void PadButton(SDL_JoystickID id, int button, bool down) {
    Pad *p = FindPad(id);
    if (!p) return;
    KitPadControls &c = p->controls;
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        c.dpadUp = down;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        c.dpadDown = down;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        c.dpadLeft = down;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        c.dpadRight = down;
        break;
    case SDL_CONTROLLER_BUTTON_A:
        c.a = down;
        if (down) pointerShown = true; // a click shows where it lands
        break;
    case SDL_CONTROLLER_BUTTON_B:
        c.b = down;
        break;
    case SDL_CONTROLLER_BUTTON_Y:
        c.y = down;
        break;
    case SDL_CONTROLLER_BUTTON_BACK:
        if (down) KitVolumeKey(VolumeKey::Mute);
        break;
    case SDL_CONTROLLER_BUTTON_START:
        c.start = down;
        break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        c.leftShoulder = down;
        break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        c.rightShoulder = down;
        break;
    default:
        return;
    }
    SyncPads();
}

void PadAxis(SDL_JoystickID id, int axis, int value) {
    Pad *p = FindPad(id);
    if (!p) return;
    KitPadControls &c = p->controls;
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        c.leftX = value;
        break;
    case SDL_CONTROLLER_AXIS_LEFTY:
        c.leftY = value;
        break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        c.rightX = value;
        return; // the pointer moves with time, in MovePointer
    case SDL_CONTROLLER_AXIS_RIGHTY:
        c.rightY = value;
        return;
    default:
        return;
    }
    SyncPads();
}

// Moves the pads' pointer by the right sticks for the time since the last pump,
// and queues a move message at most every few milliseconds while it goes.
void MovePointer() {
    uint64_t now = SDL_GetPerformanceCounter();
    double seconds = pointerTick ? (double)(now - pointerTick) / (double)SDL_GetPerformanceFrequency() : 0;
    pointerTick = now;
    if (pads.empty()) return;
    seconds = seconds > 0.05 ? 0.05 : seconds;
    double vx = 0, vy = 0;
    for (const Pad &p : pads) {
        double x = 0, y = 0;
        KitPadPointerVelocity(p.controls, gameW, &x, &y);
        vx += x;
        vy += y;
    }
    if (vx != 0 || vy != 0) {
        pointerX = std::fmin(std::fmax(pointerX + vx * seconds, 0.0), gameW - 1.0);
        pointerY = std::fmin(std::fmax(pointerY + vy * seconds, 0.0), gameH - 1.0);
        pointerShown = true;
    }
    int x = (int)pointerX, y = (int)pointerY;
    if (x == pointerSentX && y == pointerSentY) return;
    double sinceSent = (double)(now - pointerSentTick) / (double)SDL_GetPerformanceFrequency();
    if (sinceSent < 0.008) return;
    pointerSentX = x;
    pointerSentY = y;
    pointerSentTick = now;
    Pointer(false, WM_MOUSEMOVE, x, y);
}

// ---- events ------------------------------------------------------------------------------

void WindowEvent(const SDL_WindowEvent &w) {
    switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE:
        Quit();
    case SDL_WINDOWEVENT_FOCUS_LOST:
        KitVolumeFocus(false);
        DeliverFocus(false);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        KitVolumeFocus(true);
        DeliverFocus(true);
        break;
    case SDL_WINDOWEVENT_MOVED:
        NoteWindow(false);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        NoteWindow(false);
        Draw();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
        // Draws the last picture again at once, even through a long sleep.
        Draw();
        break;
    default:
        break;
    }
}

void Pump() {
    if (!window) return;
    if (!pumpAfterPresent && !laterPointer.empty()) {
        for (const PointerMessage &m : laterPointer)
            m.pad ? DeliverPadClick(m.kind, m.x, m.y) : DeliverMouse(m.kind, m.x, m.y);
        laterPointer.clear();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            Quit();
        case SDL_WINDOWEVENT:
            WindowEvent(e.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            Key(e.key, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION:
            MouseMessage(WM_MOUSEMOVE, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                MouseMessage(e.type == SDL_MOUSEBUTTONDOWN ? WM_LBUTTONDOWN : WM_LBUTTONUP, e.button.x,
                             e.button.y);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            PlugPad(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            UnplugPad(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            PadButton(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            PadAxis(e.caxis.which, e.caxis.axis, e.caxis.value);
            break;
        default:
            break;
        }
    }
    MovePointer();
    pumpAfterPresent = false;
}

// The reference FlushBatchDraw is measured against: upload and present only.
struct Bare {
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    SDL_Texture *texture = nullptr;
} bare;

} // namespace

const Backend &kit_internal::WindowBackend() {
    static const Backend b{Open, Close, Present, Pump};
    return b;
}

int64_t kit_platform::Counter() { return (int64_t)SDL_GetPerformanceCounter(); }
int64_t kit_platform::Frequency() { return (int64_t)SDL_GetPerformanceFrequency(); }
bool kit_platform::Nap(int64_t micros) {
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
    return true;
}

bool KitBarePresent(const uint32_t *pixels, int w, int h) {
    if (!pixels) {
        if (bare.texture) SDL_DestroyTexture(bare.texture);
        if (bare.renderer) SDL_DestroyRenderer(bare.renderer);
        if (bare.window) SDL_DestroyWindow(bare.window);
        bare = Bare{};
        return true;
    }
    if (!bare.window) {
        if (!StartVideo()) return false;
        bare.window =
            SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
        if (!bare.window) return false;
        bare.renderer = SDL_CreateRenderer(bare.window, -1, 0);
        if (!bare.renderer) return false;
        SDL_RenderSetVSync(bare.renderer, 0);
        bare.texture = SDL_CreateTexture(bare.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                         KIT_LOGICAL_W, KIT_LOGICAL_H);
        if (!bare.texture) return false;
    }
    SDL_Rect dest{0, 0, w, h};
    SDL_UpdateTexture(bare.texture, nullptr, pixels, KIT_LOGICAL_W * (int)sizeof(uint32_t));
    SDL_RenderCopy(bare.renderer, bare.texture, nullptr, &dest);
    SDL_RenderPresent(bare.renderer);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    return true;
}

// ---- test pads ---------------------------------------------------------------------------

namespace {
struct TestPad {
    SDL_Joystick *joystick = nullptr;
    SDL_JoystickID id = -1;
};
std::vector<TestPad> testPads;

int DeviceIndexOf(SDL_JoystickID id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
}
} // namespace

int KitPlugTestPad() {
    if (!padsUp) return -1;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "yishen test pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return -1;
    TestPad t;
    t.joystick = SDL_JoystickOpen(index);
    if (!t.joystick) return -1;
    t.id = SDL_JoystickInstanceID(t.joystick);
    testPads.push_back(t);
    return (int)testPads.size() - 1;
}

void KitSetTestPad(int handle, const KitPadControls &c) {
    if (handle < 0 || handle >= (int)testPads.size() || !testPads[handle].joystick) return;
    SDL_Joystick *j = testPads[handle].joystick;
    const struct {
        int button;
        bool on;
    } buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, c.a},
        {SDL_CONTROLLER_BUTTON_B, c.b},
        {SDL_CONTROLLER_BUTTON_Y, c.y},
        {SDL_CONTROLLER_BUTTON_START, c.start},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, c.leftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, c.rightShoulder},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, c.dpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, c.dpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, c.dpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, c.dpadRight},
    };
    for (const auto &b : buttons)
        SDL_JoystickSetVirtualButton(j, b.button, b.on ? 1 : 0);
    auto axis = [](int v) { return (Sint16)(v < -32768 ? -32768 : v > 32767 ? 32767 : v); };
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, axis(c.leftX));
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, axis(c.leftY));
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_RIGHTX, axis(c.rightX));
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_RIGHTY, axis(c.rightY));
}

void KitUnplugTestPad(int handle) {
    if (handle < 0 || handle >= (int)testPads.size() || !testPads[handle].joystick) return;
    TestPad &t = testPads[handle];
    int index = DeviceIndexOf(t.id);
    SDL_JoystickClose(t.joystick);
    t.joystick = nullptr;
    if (index >= 0) SDL_JoystickDetachVirtual(index);
}
