// A small X client for the window end-to-end test: reads a window's pixels
// straight from the X server, waits for them to match a picture, and closes
// the window the way a window manager's close button does (WM_DELETE_WINDOW).
// Built by window_e2e_test.sh itself; only Xlib, which SDL's headers bring.
//   window_probe grab WIN OUT.ppm
//   window_probe wait WIN REF.ppm TOLERANCE TIMEOUT_MS [differ]
//   window_probe close WIN
//   window_probe diff A.ppm B.ppm
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
};

bool ReadPpm(const char *path, Picture *p) {
    FILE *f = std::fopen(path, "rb");
    if (!f) return false;
    int maxval = 0;
    bool ok = std::fscanf(f, "P6 %d %d %d", &p->w, &p->h, &maxval) == 3 && maxval == 255 && p->w > 0 &&
              p->h > 0 && std::fgetc(f) != EOF;
    if (ok) {
        p->rgb.resize((size_t)p->w * p->h * 3);
        ok = std::fread(p->rgb.data(), 1, p->rgb.size(), f) == p->rgb.size();
    }
    std::fclose(f);
    return ok;
}

bool WritePpm(const char *path, const Picture &p) {
    FILE *f = std::fopen(path, "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", p.w, p.h);
    bool ok = std::fwrite(p.rgb.data(), 1, p.rgb.size(), f) == p.rgb.size();
    return std::fclose(f) == 0 && ok;
}

int BadXError(Display *, XErrorEvent *) { return 0; }

// The window's own pixels; false once it is gone.
bool Grab(Display *d, Window w, Picture *p) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return false;
    XImage *img = XGetImage(d, w, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
    if (!img) return false;
    p->w = a.width;
    p->h = a.height;
    p->rgb.resize((size_t)p->w * p->h * 3);
    auto shift = [](unsigned long mask) {
        int s = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++s;
        }
        return s;
    };
    int rs = shift(img->red_mask), gs = shift(img->green_mask), bs = shift(img->blue_mask);
    unsigned char *out = p->rgb.data();
    for (int y = 0; y < p->h; ++y)
        for (int x = 0; x < p->w; ++x) {
            unsigned long px = XGetPixel(img, x, y);
            *out++ = (unsigned char)((px & img->red_mask) >> rs);
            *out++ = (unsigned char)((px & img->green_mask) >> gs);
            *out++ = (unsigned char)((px & img->blue_mask) >> bs);
        }
    XDestroyImage(img);
    return true;
}

// Pixels, per thousand, off by more than a quarter of the range in some
// channel: scaling softens edges a little, a different picture moves whole shapes.
double Difference(const Picture &a, const Picture &b) {
    if (a.w != b.w || a.h != b.h) return 1000;
    size_t off = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3)
        for (int c = 0; c < 3; ++c)
            if (std::abs((int)a.rgb[i + c] - (int)b.rgb[i + c]) > 64) {
                ++off;
                break;
            }
    return 1000.0 * (double)off / (double)((size_t)a.w * a.h);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: window_probe grab WIN OUT.ppm | wait WIN REF.ppm TOLERANCE TIMEOUT_MS [differ]"
                 " | close WIN | diff A.ppm B.ppm\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) return Usage();
    if (std::strcmp(argv[1], "diff") == 0 && argc == 4) {
        Picture a, b;
        if (!ReadPpm(argv[2], &a) || !ReadPpm(argv[3], &b)) return 2;
        std::printf("%.2f\n", Difference(a, b));
        return 0;
    }
    std::string command = argv[1];
    Window w = (Window)std::strtoul(argv[2], nullptr, 0);
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "window_probe: cannot open the display\n");
        return 2;
    }
    // A window that disappears mid-request is an answer, not a crash.
    XSetErrorHandler(BadXError);

    if (command == "grab" && argc == 4) {
        Picture p;
        if (!Grab(d, w, &p)) return 1;
        return WritePpm(argv[3], p) ? 0 : 1;
    }
    if (command == "wait" && (argc == 6 || argc == 7)) {
        // Polls until the window matches the picture (or, with "differ", until it no longer does).
        Picture ref, now;
        if (!ReadPpm(argv[3], &ref)) {
            std::fprintf(stderr, "window_probe: cannot read %s\n", argv[3]);
            return 2;
        }
        double tolerance = std::atof(argv[4]);
        long timeout = std::atol(argv[5]);
        bool differ = argc == 7 && std::strcmp(argv[6], "differ") == 0;
        auto start = std::chrono::steady_clock::now();
        double best = differ ? -1 : 1000; // the furthest or the closest seen
        for (;;) {
            long elapsed = (long)std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count();
            if (Grab(d, w, &now)) {
                double diff = Difference(now, ref);
                best = differ ? std::max(best, diff) : std::min(best, diff);
                if (differ ? diff > tolerance : diff <= tolerance) {
                    std::printf("after %ld ms, difference %.2f\n", elapsed, diff);
                    return 0;
                }
            }
            if (elapsed >= timeout) {
                std::printf("none in %ld ms; best difference %.2f (window %dx%d, picture %dx%d)\n", elapsed,
                            best, now.w, now.h, ref.w, ref.h);
                if (now.w > 0) WritePpm((std::string(argv[3]) + ".last.ppm").c_str(), now);
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    if (command == "close" && argc == 3) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, w, False, NoEventMask, &e);
        XSync(d, False);
        return 0;
    }
    return Usage();
}
