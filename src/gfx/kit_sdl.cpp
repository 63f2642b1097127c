// Window backend over SDL2: one window, one streaming texture the back buffer
// is uploaded into at every flush, events pumped on the game thread.
#include "kit_internal.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

using namespace kit_internal;

namespace {

SDL_Window *window = nullptr;
SDL_Renderer *renderer = nullptr;
SDL_Texture *texture = nullptr;
bool videoUp = false;
// Either shift key holds VK_SHIFT down.
bool leftShift = false;
bool rightShift = false;

// A long sleep is cut into slices this long, with events pumped between them.
constexpr int64_t kSleepSliceMicros = 4000;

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
    return true;
}

void Close() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    xWindow = 0;
    // Releases made while no window was open never arrive: nothing stays held.
    leftShift = rightShift = false;
    for (bool &k : Input().keys)
        k = false;
}

void Open(int w, int h) {
    Close();
    if (!StartVideo()) CannotOpen("no display");
    w = w < 1 ? 1 : w;
    h = h < 1 ? 1 : h;
    window = SDL_CreateWindow("疫病之上有医神", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_SHOWN);
    if (!window) CannotOpen("the window was refused");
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
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
}

void Present(const uint32_t *pixels, float xs, float ys) {
    if (!renderer) return;
    SDL_UpdateTexture(texture, nullptr, pixels, KIT_LOGICAL_W * (int)sizeof(uint32_t));
    SDL_Rect dest{0, 0, (int)std::lround(KIT_LOGICAL_W * (double)xs),
                  (int)std::lround(KIT_LOGICAL_H * (double)ys)};
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    // Only a picture smaller than the window leaves old pixels to clear.
    if (dest.w < outW || dest.h < outH) SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &dest);
    SDL_RenderPresent(renderer);
}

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
    default:
        break;
    }
    // Letters and digits poll by their character codes, as on Windows.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0) return '0';
    return -1;
}

void Key(SDL_Scancode sc, bool down) {
    InputState &in = Input();
    if (sc == SDL_SCANCODE_LSHIFT || sc == SDL_SCANCODE_RSHIFT) {
        (sc == SDL_SCANCODE_LSHIFT ? leftShift : rightShift) = down;
        in.keys[VK_SHIFT] = leftShift || rightShift;
        return;
    }
    int vk = VirtualKey(sc);
    if (vk >= 0) in.keys[vk] = down;
}

void Pump() {
    if (!window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            Quit();
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) Quit();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            Key(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION:
            PushMouse(WM_MOUSEMOVE, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                PushMouse(e.type == SDL_MOUSEBUTTONDOWN ? WM_LBUTTONDOWN : WM_LBUTTONUP, e.button.x,
                          e.button.y);
            break;
        default:
            break;
        }
    }
}

int64_t Counter() { return (int64_t)SDL_GetPerformanceCounter(); }
int64_t Frequency() { return (int64_t)SDL_GetPerformanceFrequency(); }

// Sleeps in slices so that the window answers even through a five-second pause.
void SleepFor(unsigned ms) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        Pump();
        int64_t left = std::chrono::duration_cast<std::chrono::microseconds>(end - Clock::now()).count();
        if (left <= 0) return;
        std::this_thread::sleep_for(
            std::chrono::microseconds(left < kSleepSliceMicros ? left : kSleepSliceMicros));
    }
}

int64_t Calendar() { return (int64_t)std::time(nullptr); }
void Idle() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
void PollStep() {}

// The reference FlushBatchDraw is measured against: upload and present only.
struct Bare {
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    SDL_Texture *texture = nullptr;
} bare;

} // namespace

const Backend &kit_internal::WindowBackend() {
    static const Backend b{Open,      Close,    Present,  Pump, Counter,
                           Frequency, SleepFor, Calendar, Idle, PollStep};
    return b;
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
