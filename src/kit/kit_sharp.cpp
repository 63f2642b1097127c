#include "kit_sharp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kit_internal {

namespace {

bool enabled = false;
bool wanted = true; // the look in force writes its lines sharp
std::vector<std::shared_ptr<TextRun>> runs;
std::shared_ptr<TextRun> open;
// A screen that writes its lines once and waits keeps them all; one that
// writes new ones every frame replaces them. Past this many the oldest go.
constexpr size_t kMaxRuns = 256;

void Copy(const TextRun &r, std::vector<uint32_t> *out) {
    const Canvas &cv = TheCanvas();
    int w = r.right - r.left;
    out->resize((size_t)w * (r.bottom - r.top));
    for (int y = r.top; y < r.bottom; ++y)
        std::memcpy(out->data() + (size_t)(y - r.top) * w, cv.pixels + (size_t)y * cv.w + r.left,
                    (size_t)w * sizeof(uint32_t));
}

bool StillShown(const TextRun &r, const uint32_t *pixels) {
    int w = r.right - r.left;
    for (int y = r.top; y < r.bottom; ++y)
        if (std::memcmp(r.after.data() + (size_t)(y - r.top) * w, pixels + (size_t)y * KIT_LOGICAL_W + r.left,
                        (size_t)w * sizeof(uint32_t)) != 0)
            return false;
    return true;
}

bool Inside(const TextRun &a, const TextRun &b) {
    return a.left >= b.left && a.right <= b.right && a.top >= b.top && a.bottom <= b.bottom;
}

} // namespace

void SharpTextEnable(bool on) {
    enabled = on;
    if (!on) SharpTextForget();
}

bool SharpTextRecording() { return enabled && wanted; }

void SharpTextBegin(int x, int y, int width, const char16_t *text) {
    const DrawState &st = State();
    auto r = std::make_shared<TextRun>();
    r->x = x;
    r->y = y;
    r->text = text;
    r->face = st.textFace;
    r->height = st.textHeight > 0 ? st.textHeight : 16;
    r->width = st.textWidth;
    r->color = st.textColor;
    r->background = st.bkColor;
    r->opaque = st.bkMode == OPAQUE;
    r->advance = width;
    // Room for glyphs that reach past their cell (a handwriting face's strokes).
    int pad = 2 + r->height / 8;
    const Canvas &cv = TheCanvas();
    r->left = std::clamp(x - pad, 0, cv.w);
    r->right = std::clamp(x + width + pad, 0, cv.w);
    r->top = std::clamp(y - pad, 0, cv.h);
    r->bottom = std::clamp(y + r->height + pad, 0, cv.h);
    if (r->left >= r->right || r->top >= r->bottom || r->text.empty()) return;
    Copy(*r, &r->before);
    open = std::move(r);
}

void SharpTextEnd() {
    if (!open) return;
    Copy(*open, &open->after);
    // Lines wholly under the new one's box are drawn again with it, or were written over.
    const TextRun &added = *open;
    runs.erase(std::remove_if(runs.begin(), runs.end(),
                              [&](const std::shared_ptr<TextRun> &r) { return Inside(*r, added); }),
               runs.end());
    if (runs.size() >= kMaxRuns) runs.erase(runs.begin());
    runs.push_back(std::move(open));
    open.reset();
}

std::vector<std::shared_ptr<const TextRun>> SharpTextShown(const uint32_t *pixels) {
    runs.erase(std::remove_if(runs.begin(), runs.end(),
                              [&](const std::shared_ptr<TextRun> &r) { return !StillShown(*r, pixels); }),
               runs.end());
    return {runs.begin(), runs.end()};
}

bool SharpTextTile(const TextRun &run, const KitFit &fit, std::vector<uint32_t> *tile, int *x, int *y, int *w,
                   int *h) {
    const double sx = fit.w / (double)KIT_LOGICAL_W, sy = fit.h / (double)KIT_LOGICAL_H;
    TextStyle style;
    style.face = run.face.c_str();
    style.height = run.height;
    style.width = run.width;
    style.color = run.color;
    style.background = run.background;
    style.opaque = false;
    style.scaleX = sx;
    style.scaleY = sy;
    // The face's advances round up at some sizes, so a line can come out wider
    // than the buffer's scaled: the tile reaches as far as it does, keeping the
    // box's room past its end, or its last glyph would be cut (返回 read 返叵).
    Canvas none;
    const int wide = DrawTextOn(none, 0, 0, style, run.text.c_str(), false);
    const double end = std::max(run.right * sx, (run.x + (run.right - run.x - run.advance)) * sx + wide);
    int x0 = std::max(fit.x, (int)std::floor(fit.x + run.left * sx));
    int x1 = std::min(fit.x + fit.w, (int)std::ceil(fit.x + end));
    int y0 = std::max(fit.y, (int)std::floor(fit.y + run.top * sy));
    int y1 = std::min(fit.y + fit.h, (int)std::ceil(fit.y + run.bottom * sy));
    if (x0 >= x1 || y0 >= y1) return false;
    const int bw = run.right - run.left, bh = run.bottom - run.top;
    const int tw = x1 - x0, th = y1 - y0;
    tile->resize((size_t)tw * th);
    // Each window pixel's centre mapped into the buffer, its four neighbours
    // mixed; past the box's edge its edge pixels stand in.
    for (int ty = 0; ty < th; ++ty) {
        double v = (y0 + ty + 0.5 - fit.y) / sy - 0.5 - run.top;
        v = std::clamp(v, 0.0, (double)(bh - 1));
        int r0 = (int)v, r1 = std::min(r0 + 1, bh - 1);
        unsigned fv = (unsigned)std::lround((v - r0) * 256);
        const uint32_t *row0 = run.before.data() + (size_t)r0 * bw;
        const uint32_t *row1 = run.before.data() + (size_t)r1 * bw;
        uint32_t *out = tile->data() + (size_t)ty * tw;
        for (int tx = 0; tx < tw; ++tx) {
            double u = (x0 + tx + 0.5 - fit.x) / sx - 0.5 - run.left;
            u = std::clamp(u, 0.0, (double)(bw - 1));
            int c0 = (int)u, c1 = std::min(c0 + 1, bw - 1);
            unsigned fu = (unsigned)std::lround((u - c0) * 256);
            uint32_t p = 0;
            for (int sh = 0; sh <= 16; sh += 8) {
                unsigned a = (row0[c0] >> sh) & 0xFF, b = (row0[c1] >> sh) & 0xFF;
                unsigned c = (row1[c0] >> sh) & 0xFF, d = (row1[c1] >> sh) & 0xFF;
                unsigned top = a * (256 - fu) + b * fu, bottom = c * (256 - fu) + d * fu;
                p |= ((top * (256 - fv) + bottom * fv + 32768) >> 16) << sh;
            }
            out[tx] = p;
        }
    }
    Canvas on;
    on.pixels = tile->data();
    on.w = tw;
    on.h = th;
    // An opaque line's cell covered what was under it in the buffer: it is
    // filled as the buffer's was, whatever width the line takes at this size.
    if (run.opaque) {
        int cx0 = std::max(0, (int)std::lround(fit.x + run.x * sx) - x0);
        int cx1 = std::min(tw, (int)std::lround(fit.x + (run.x + run.advance) * sx) - x0);
        int cy0 = std::max(0, (int)std::lround(fit.y + run.y * sy) - y0);
        int cy1 = std::min(th, (int)std::lround(fit.y + (run.y + run.height) * sy) - y0);
        for (int ty = cy0; ty < cy1; ++ty)
            std::fill(tile->data() + (size_t)ty * tw + cx0,
                      tile->data() + (size_t)ty * tw + std::max(cx0, cx1), KitToPixel(run.background));
    }
    DrawTextOn(on, fit.x + run.x * sx - x0, fit.y + run.y * sy - y0, style, run.text.c_str(), true);
    *x = x0;
    *y = y0;
    *w = tw;
    *h = th;
    return true;
}

void SharpTextForget() {
    runs.clear();
    open.reset();
}

} // namespace kit_internal

void KitSharpText(bool on) { kit_internal::wanted = on; }
