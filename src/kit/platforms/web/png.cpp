// PNG files in the browser and under Node: read from the virtual file system
// (the page's preloaded data, or the real disk under Node) and decoded in
// JavaScript (web.js), alpha dropped as on the desktop.
#include "kit/kit_internal.h"

#include <emscripten.h>

namespace {

// clang-format off
// In the page a picture is decoded a few milliseconds at a time, between the page's own tasks.
EM_ASYNC_JS(int, WebPngOpen, (const char *path), {
    let bytes;
    try {
        bytes = FS.readFile(UTF8ToString(path));
    } catch (e) {
        return 0;
    }
    const png = Module.yishen.inNode ? Module.yishen.decodePng(bytes) : await Module.yishen.decodePngPaced(bytes);
    Module.yishen.png = png;
    return png ? 1 : 0;
});
EM_JS(int, WebPngWidth, (), { return Module.yishen.png.w; });
EM_JS(int, WebPngHeight, (), { return Module.yishen.png.h; });
EM_JS(void, WebPngPixels, (uint32_t *out), {
    HEAPU32.set(Module.yishen.png.pixels, out >> 2);
    Module.yishen.png = null;
});
EM_JS(int, WebPngWrite, (const char *path, const uint32_t *pixels, int w, int h), {
    const bytes = Module.yishen.encodePng(HEAPU32.subarray(pixels >> 2, (pixels >> 2) + w * h), w, h);
    if (!bytes) return 0;
    try {
        FS.writeFile(UTF8ToString(path), bytes);
    } catch (e) {
        return 0;
    }
    return 1;
});
// clang-format on

} // namespace

bool KitReadPng(const char *path, IMAGE *out) {
    if (!path || !out || !WebPngOpen(path)) return false;
    out->width = WebPngWidth();
    out->height = WebPngHeight();
    out->pixels.resize((size_t)out->width * out->height);
    WebPngPixels(out->pixels.data());
    return true;
}

bool KitWritePng(const char *path, const uint32_t *pixels, int w, int h, std::string *why) {
    bool ok = path && pixels && w > 0 && h > 0 && WebPngWrite(path, pixels, w, h) != 0;
    if (!ok && why) *why = "the picture could not be written";
    return ok;
}
