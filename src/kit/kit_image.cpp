// Data path lookup and loadimage (PNG decoding: kit_png.cpp, or WIC on Windows).
#include "kit_internal.h"

#include "platform.h"
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

using namespace kit_internal;

namespace {
// Bigger pictures than this are taken for corrupt headers.
constexpr int kMaxSide = 16384;
} // namespace

// ---- data paths ------------------------------------------------------------

std::vector<std::string> kit_internal::DataPathCandidates(const char16_t *gamePath) {
    if (!gamePath) return {};
    std::string rel = KitUtf16ToUtf8(gamePath);
    for (char &c : rel)
        if (c == '\\') c = '/';
    // Only relative paths inside the data roots.
    if (rel.empty() || rel[0] == '/' || (rel.size() > 1 && rel[1] == ':')) return {};
    size_t start = 0;
    while (start <= rel.size()) {
        size_t end = rel.find('/', start);
        if (end == std::string::npos) end = rel.size();
        if (rel.compare(start, end - start, "..") == 0 && end - start == 2) return {};
        start = end + 1;
    }
    std::vector<std::string> places{rel};
    const std::vector<std::string> beside = kit_platform::FoldersBesideProgram();
    for (const std::string &folder : beside)
        places.push_back(folder + "/" + rel);
    // Installed under any prefix: <prefix>/bin/yishen beside <prefix>/share/yishen/image.
    if (!beside.empty()) places.push_back(beside.back() + "/share/yishen/" + rel);
#ifdef YISHEN_DATA_DIR
    places.push_back(std::string(YISHEN_DATA_DIR) + "/" + rel);
#endif
    return places;
}

std::string kit_internal::CannotRead(const std::string &place) { return kit_platform::CannotRead(place); }

void KitReturnFreedMemory() { kit_platform::ReturnFreedMemory(); }

// ---- loadimage -----------------------------------------------------------------

void loadimage(IMAGE *img, const char16_t *path, int w, int h, bool resize) {
    if (!img) return;
    // The first place that can be read is the picture's; each one before it is named if it fails.
    std::string tried, full;
    for (const std::string &place : DataPathCandidates(path)) {
        std::string why = CannotRead(place);
        if (why.empty()) {
            full = place;
            break;
        }
        tried += (tried.empty() ? "" : ", ") + place + " (" + why + ")";
    }
    IMAGE pic;
    bool ok = !full.empty() && KitReadPng(full.c_str(), &pic);
    // A zero side takes the picture's own.
    int tw = ok ? (w > 0 ? w : pic.width) : 0;
    int th = ok ? (h > 0 ? h : pic.height) : 0;
    if (tw > (int)kMaxSide || th > (int)kMaxSide) ok = false;
    if (!ok) {
        std::string shown = path ? KitUtf16ToUtf8(path) : "";
        for (char &c : shown)
            if (c == '\\') c = '/';
        if (!full.empty()) tried += (tried.empty() ? "" : ", ") + full + " (not a picture the game can read)";
        KitSay("cannot load %s: %s", shown.c_str(),
               tried.empty() ? "no place to look for it" : ("tried " + tried).c_str());
        return;
    }
    // An empty image takes the requested size; a filled one keeps its own and
    // the new picture is drawn over it from the top-left corner.
    bool empty = img->width <= 0 || img->height <= 0 || img->pixels.size() < (size_t)img->width * img->height;
    // At its own size over the whole slot: the decoded pixels are the picture, taken as they are.
    if (tw == pic.width && th == pic.height && (empty || resize || (img->width == tw && img->height == th))) {
        img->width = tw;
        img->height = th;
        img->pixels = std::move(pic.pixels);
        return;
    }
    if (empty || resize) {
        img->width = tw;
        img->height = th;
        img->pixels.assign((size_t)tw * th, 0);
    }
    int cw = std::min(tw, img->width), ch = std::min(th, img->height);
    for (int y = 0; y < ch; ++y) {
        const uint32_t *src = pic.pixels.data() + (size_t)((int64_t)y * pic.height / th) * pic.width;
        uint32_t *dst = img->pixels.data() + (size_t)y * img->width;
        if (tw == pic.width) {
            std::memcpy(dst, src, (size_t)cw * sizeof(uint32_t));
        } else {
            for (int x = 0; x < cw; ++x)
                dst[x] = src[(int64_t)x * pic.width / tw];
        }
    }
}
