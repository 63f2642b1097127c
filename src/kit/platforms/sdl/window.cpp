// Window backend over SDL2: one resizable window, one streaming texture the
// back buffer is uploaded into at every flush and drawn with its shape kept,
// and what is laid over the picture (the pads' pointer, the volume, sharp text).
// Events: events.cpp; gamepads: pads.cpp; X11's own ways: x11.cpp.
#include "kit/kit_fit.h"
#include "kit/kit_internal.h"
#include "kit/kit_pad.h"
#include "kit/kit_sharp.h"
#include "kit/window_keys.h"
#include "sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

using namespace kit_internal;

namespace kit_sdl {
SDL_Window *window = nullptr;
SDL_Renderer *renderer = nullptr;
bool padsUp = false;
int gameW = KIT_LOGICAL_W;
int gameH = KIT_LOGICAL_H;
double pictureW = KIT_LOGICAL_W;
double pictureH = KIT_LOGICAL_H;
} // namespace kit_sdl

using namespace kit_sdl;

namespace {

SDL_Texture *texture = nullptr;
// The lines of the flushed picture written again at the window's pixels, packed
// into one texture each time the picture is drawn.
SDL_Texture *sharpAtlas = nullptr;
constexpr int kAtlasSize = 2048;
std::vector<std::shared_ptr<const TextRun>> sharpRuns;
std::vector<uint32_t> sharpTile;
bool videoUp = false;
bool havePicture = false; // the texture holds a flushed picture to draw again
// Fullscreen made by hand (no window manager), and where the window was before.
bool coveringDisplay = false;
SDL_Rect beforeCover{};

[[noreturn]] void CannotOpen(const char *why) {
    KitFatal(1, "cannot open a window: %s (%s)", why, SDL_GetError());
}

bool Has(const char *variable) {
    const char *v = std::getenv(variable);
    return v && *v;
}

} // namespace

void kit_sdl::Quit() {
    std::fflush(stdout);
    if (window) SDL_DestroyWindow(window);
    // An open under way on the sound's thread must not meet SDL_Quit; one stuck in
    // the driver is left SDL as it is, and the process ends around it.
    if (KitAudioClose()) SDL_Quit();
    std::exit(0);
}

bool kit_sdl::StartVideo() {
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

namespace {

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
    ForgetX11Window();
    havePicture = false;
    coveringDisplay = false;
    ForgetPointerMessages();
    ForgetHeldKeys();
}

// The largest output the renderer takes: its texture limit, or where it names
// none a side no renderer is known to pass (beyond it Mesa's software path
// aborts inside xcb). In window points, for the window's own size calls.
void LargestWindow(int *w, int *h) {
    SDL_RendererInfo info;
    int maxW = 0, maxH = 0;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        maxW = info.max_texture_width;
        maxH = info.max_texture_height;
    }
    maxW = maxW > 0 ? maxW : 16384;
    maxH = maxH > 0 ? maxH : 16384;
    int winW = 1, winH = 1, outW = 1, outH = 1;
    SDL_GetWindowSize(window, &winW, &winH);
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    *w = winW > 0 && outW > winW ? (int)((int64_t)maxW * winW / outW) : maxW;
    *h = winH > 0 && outH > winH ? (int)((int64_t)maxH * winH / outH) : maxH;
}

// A window made larger than that from outside (xdotool windowsize, a window
// manager deaf to the maximum) is sized back, and not drawn until it is.
// Asked before every picture: a resize from outside reaches the server before SDL's events tell of it.
bool WithinRendererLimit() {
    int maxW = 0, maxH = 0, winW = 0, winH = 0;
    LargestWindow(&maxW, &maxH);
    if (!X11WindowSize(&winW, &winH)) SDL_GetWindowSize(window, &winW, &winH);
    if (winW <= maxW && winH <= maxH) return true;
    SDL_SetWindowSize(window, std::min(winW, maxW), std::min(winH, maxH));
    X11ResizeWindow(std::min(winW, maxW), std::min(winH, maxH));
    return false;
}

// GL that a CPU draws (Mesa's llvmpipe, softpipe, swrast) spends milliseconds of
// a core on every frame's one textured quad, far more than the game's own drawing.
bool GlDrawnOnCpu() {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char *(*)(unsigned);
    auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned kGlRenderer = 0x1F01;
    const char *name = glGetString ? reinterpret_cast<const char *>(glGetString(kGlRenderer)) : nullptr;
    if (!name) return false;
    for (const char *soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (std::strstr(name, soft)) return true;
    return false;
}

// By its index: the render-driver hint would otherwise be taken over the flag.
int SoftwareDriver() {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "software") == 0) return i;
    }
    return -1;
}

void Open(int w, int h) {
    Close();
    if (!StartVideo()) CannotOpen("no display");
    w = w < 1 ? 1 : w;
    h = h < 1 ? 1 : h;
    gameW = w;
    gameH = h;
    pictureW = w;
    pictureH = h;
    PadSinks sinks;
    sinks.key = SyncKey;
    sinks.pointer = Pointer;
    sinks.redraw = Draw;
    StartPads(w, h, sinks);
    // High density: the window's pixels are drawn into directly, not blown up from its points.
    window = SDL_CreateWindow("疫病之上有医神", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) CannotOpen("the window was refused");
    renderer = KitCurrentPresent() == KitPresent::Framebuffer ? nullptr : SDL_CreateRenderer(window, -1, 0);
    if (renderer && KitCurrentPresent() == KitPresent::Auto && GlDrawnOnCpu()) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    // The framebuffer path: the window system's own (shared-memory) picture,
    // scaled on the CPU only when the window is not at the picture's size.
    if (!renderer) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, SoftwareDriver(), SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) CannotOpen("no renderer");
    // After the renderer, which may have made the window anew where it was first put.
    // Of the size and at the place it was left, but never out of sight on
    // today's displays nor larger than their usable area.
    KitPlacement kept = KitCurrentPlacement();
    KitFit wanted{0, 0, w, h}, areas[16];
    SDL_GetWindowPosition(window, &wanted.x, &wanted.y);
    if (kept.w > 0 && kept.h > 0) wanted.w = kept.w, wanted.h = kept.h;
    if (kept.placed) wanted.x = kept.x, wanted.y = kept.y;
    int count = 0;
    for (int i = 0; i < SDL_GetNumVideoDisplays() && count < 16; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0) areas[count++] = KitFit{r.x, r.y, r.w, r.h};
    }
    KitFit at = KitKeepOnScreen(wanted, areas, count);
    SDL_SetWindowSize(window, at.w, at.h);
    if (kept.placed)
        SDL_SetWindowPosition(window, at.x, at.y);
    else if (at.w != wanted.w || at.h != wanted.h)
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    // After the renderer: a GL renderer may have made a new X window.
    WatchX11Window();
    // The hint is not enough for every renderer: the software one keeps vsync until told.
    SDL_RenderSetVSync(renderer, 0);
    // XRGB: no alpha to blend, and it presents faster than ARGB.
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, KIT_LOGICAL_W,
                                KIT_LOGICAL_H);
    if (!texture) CannotOpen("no texture");
    int maxW = 0, maxH = 0;
    LargestWindow(&maxW, &maxH);
    SDL_SetWindowMaximumSize(window, maxW, maxH);
    // Shown only once it has its limit: nothing from outside sizes it before.
    SDL_ShowWindow(window);
    // The atlas is made when a picture is first drawn at another size than its own.
    SharpTextEnable(true);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    if (kept.fullscreen) ToggleFullscreen();
    RegainPads();
}

// ---- drawing the picture ------------------------------------------------------------

// A small white arrow with a black rim, over the picture, never in the back buffer.
void DrawPointer(const KitFit &fit) {
    int px = 0, py = 0;
    KitFromGamePixels(fit, gameW, gameH, PadPointer().x, PadPointer().y, &px, &py);
    // As large in points as anywhere: a high-density window has more pixels to each.
    int winW = 1, winH = 1, outW = 1, outH = 1;
    SDL_GetWindowSize(window, &winW, &winH);
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    int unit = winH > 0 && outH >= 2 * winH ? outH / winH : 1;
    std::vector<PointerRow> rows(PointerRowsMax(unit));
    const int n = PointerRows(px, py, unit, rows.data());
    for (int i = 0; i < n; ++i) {
        SDL_SetRenderDrawColor(renderer, rows[i].shade, rows[i].shade, rows[i].shade, 255);
        SDL_Rect r{rows[i].x, rows[i].y, rows[i].w, rows[i].h};
        SDL_RenderFillRect(renderer, &r);
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
}

// A moment after a sound key: ten steps of volume in the picture's top right
// corner, red when muted; over the picture, never in the back buffer.
void DrawVolume(const KitFit &fit) {
    VolumeRect rects[11];
    const int n = KitVolumeRects(fit.x, fit.y, fit.w, fit.h, rects);
    for (int i = 0; i < n; ++i) {
        SDL_SetRenderDrawColor(renderer, rects[i].r, rects[i].g, rects[i].b, 255);
        SDL_Rect r{rects[i].x, rects[i].y, rects[i].w, rects[i].h};
        SDL_RenderFillRect(renderer, &r);
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
}

// The picture's lines, sharp: each tile opaque, drawn over the scaled picture.
void DrawSharpText(const KitFit &fit) {
    if (sharpRuns.empty() || (fit.w == KIT_LOGICAL_W && fit.h == KIT_LOGICAL_H)) return;
    // 16 MB, filled by the renderer as it is made: only once a line needs it.
    // Without it the lines are shown scaled with the rest.
    if (!sharpAtlas)
        sharpAtlas = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                       kAtlasSize, kAtlasSize);
    if (!sharpAtlas) return;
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

} // namespace

void kit_sdl::Draw() {
    if (!WithinRendererLimit()) return;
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
    if (PadPointer().shown && AnyPad()) DrawPointer(fit);
    DrawVolume(fit);
    SDL_RenderPresent(renderer);
}

namespace {

void Present(const uint32_t *pixels, float xs, float ys) {
    if (!renderer || !WithinRendererLimit()) return;
    SDL_UpdateTexture(texture, nullptr, pixels, KIT_LOGICAL_W * (int)sizeof(uint32_t));
    pictureW = KIT_LOGICAL_W * (double)xs;
    pictureH = KIT_LOGICAL_H * (double)ys;
    havePicture = true;
    if (SharpTextRecording())
        sharpRuns = SharpTextShown(pixels);
    else
        sharpRuns.clear();
    // Nobody sees a minimised or hidden window: the picture is kept for when it shows again.
    if (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return;
    Draw();
    HoldPointerMessages();
}

} // namespace

// Where the window is, for the settings: its size only when the player made it
// other than the game's, nothing of it while it covers the display.
void kit_sdl::NoteWindow(bool byPlayer) {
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
void kit_sdl::ToggleFullscreen() {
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

const Backend &kit_internal::WindowBackend() {
    static const Backend b{Open, Close, Present, Pump, nullptr, ToggleFullscreen};
    return b;
}

// The monotonic clock itself (SDL's counter is the raw one, which no timed sleep
// takes), in nanoseconds: a frame's deadline is a time clock_nanosleep sleeps to.
int64_t kit_platform::Counter() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}
int64_t kit_platform::Frequency() { return 1000000000; }
bool kit_platform::NapUntil(int64_t counter) {
    timespec t{(time_t)(counter / 1000000000), (long)(counter % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
    return true;
}
bool kit_platform::Nap(int64_t micros) {
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
    return true;
}
// A sleep wakes a tenth of a millisecond late or more, which a frame's period shows.
int64_t kit_platform::NapLateMicros() { return 500; }

// Asked again now and then: the window may be moved to another display.
// A nap costs little here: the idles nap as they come.
int64_t kit_platform::IdleLeadMicros() { return 0; }

int64_t kit_platform::DisplayPeriodMicros() {
    static int64_t period = 16667;
    static Uint32 askedAt = 0;
    static bool asked = false;
    const Uint32 now = SDL_GetTicks();
    if (window && (!asked || now - askedAt > 1000)) {
        asked = true;
        askedAt = now;
        SDL_DisplayMode mode;
        const int display = SDL_GetWindowDisplayIndex(window);
        period = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 20
                     ? 1000000 / mode.refresh_rate
                     : 16667;
    }
    return period;
}
void kit_platform::FilesChanged() {}
// A desktop's console is the terminal itself.
bool kit_platform::PanelReadLine(std::string *, bool *, const char *) { return false; }
bool kit_platform::PanelWrite(const char *) { return false; }
bool kit_platform::InPage() { return false; }
void kit_platform::ShowLanguage(const char *) {}
