// X11's own ways, where SDL alone would not do: a window closed from outside,
// and fullscreen under no window manager. Xlib comes in with SDL, so it is
// looked up, not linked.
#include "sdl.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {
// Under X11 a window destroyed or a connection cut from outside (xdotool
// windowclose, xkill) reaches Xlib's handlers, not SDL's events; both mean the
// player closed the game.
unsigned long xWindow = 0;
Display *xDisplay = nullptr;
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

} // namespace

void kit_sdl::WatchX11Window() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    xWindow = (unsigned long)info.info.x11.window;
    xDisplay = info.info.x11.display;
    static bool installed = false;
    if (installed) return;
    installed = true;
    using SetError = XErrorHandler (*)(XErrorHandler);
    using SetIOError = XIOErrorHandler (*)(XIOErrorHandler);
    if (auto set = (SetError)dlsym(RTLD_DEFAULT, "XSetErrorHandler")) previousXError = set(OnXError);
    if (auto set = (SetIOError)dlsym(RTLD_DEFAULT, "XSetIOErrorHandler")) set(OnXConnectionLost);
}

void kit_sdl::ForgetX11Window() { xWindow = 0; }

// Asked of the server, not of SDL's last event: what GL draws into next.
bool kit_sdl::X11WindowSize(int *w, int *h) {
    using GetGeometry = Status (*)(Display *, Drawable, Window *, int *, int *, unsigned *, unsigned *,
                                   unsigned *, unsigned *);
    static auto get = (GetGeometry)dlsym(RTLD_DEFAULT, "XGetGeometry");
    if (!xWindow || !xDisplay || !get) return false;
    Window root;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!get(xDisplay, xWindow, &root, &x, &y, &width, &height, &border, &depth)) return false;
    *w = (int)width;
    *h = (int)height;
    return true;
}

void kit_sdl::X11ResizeWindow(int w, int h) {
    using Resize = int (*)(Display *, Window, unsigned, unsigned);
    using Flush = int (*)(Display *);
    static auto resize = (Resize)dlsym(RTLD_DEFAULT, "XResizeWindow");
    static auto flush = (Flush)dlsym(RTLD_DEFAULT, "XFlush");
    if (!xWindow || !xDisplay || !resize || !flush) return;
    resize(xDisplay, xWindow, (unsigned)w, (unsigned)h);
    flush(xDisplay);
}

// Under X11 with no window manager running nobody answers SDL's fullscreen
// request, and SDL believes it anyway; there the window is laid over the display itself.
bool kit_sdl::X11WithoutWindowManager() {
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
