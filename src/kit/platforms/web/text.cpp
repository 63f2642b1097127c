// Text in the browser: each line written by the page's 2D canvas in the game's
// fonts (loaded by the page as web fonts), read back as coverage and mixed into
// the buffer in the text colour, with the same cell rules as the desktop: the
// dialogue's handwriting face fills 0.62 of its cell, every other face its whole
// cell. Under Node there is no canvas: text then measures and draws nothing.
#include "kit/kit_internal.h"
#include "kit/kit_sharp.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace {

// clang-format off
EM_JS(int, WebTextLine, (uint32_t *pixels, int cw, int ch, double x, double y, int cell, int stretch,
                         const char16_t *text, int units, const char *face, int color, int opaque,
                         int background, int draw), {
    const ctx = Module.yishen.textCanvas();
    if (!ctx) return 0;
    let str = '';
    for (let i = 0; i < units; ++i) str += String.fromCharCode(HEAPU16[(text >> 1) + i]);
    const faceName = UTF8ToString(face);
    const kai = faceName === '问藏书房';
    const em = Math.max(1, Math.round(cell * (kai ? 0.62 : 1.0)));
    const base = Math.round(cell * (kai ? 0.81 : 0.88));
    const sx = stretch > 0 ? stretch / em : 1;
    const widths = Module.yishen.widths || (Module.yishen.widths = new Map());
    const measured = faceName + '|' + cell + '|' + stretch + '|' + str;
    let width = widths.get(measured);
    if (width === undefined) {
        ctx.font = Module.yishen.fontFor(faceName, em);
        width = Math.round(ctx.measureText(str).width * sx);
        if (widths.size >= 4096) widths.clear();
        widths.set(measured, width);
    }
    const left = Math.round(x), top = Math.round(y);
    if (!draw || top >= ch || top + cell <= 0 || left >= cw || left + width <= 0) return width;
    if (opaque) {
        for (let r = Math.max(0, top); r < Math.min(ch, top + cell); ++r)
            HEAPU32.fill(background >>> 0, (pixels >> 2) + r * cw + Math.max(0, left), (pixels >> 2) + r * cw + Math.min(cw, left + width));
    }
    const pad = Math.ceil(em / 2);
    const bw = width + 2 * pad, bh = cell + 2 * pad;
    // The coverage of a line is kept: the screens write the same lines frame after frame.
    const key = faceName + '|' + cell + '|' + stretch + '|' + (x - left).toFixed(3) + '|' + (y - top).toFixed(3) + '|' + str;
    const cache = Module.yishen.coverage || (Module.yishen.coverage = new Map());
    let cover = cache.get(key);
    if (!cover) {
        if (ctx.canvas.width < bw || ctx.canvas.height < bh) {
            ctx.canvas.width = Math.max(ctx.canvas.width, bw);
            ctx.canvas.height = Math.max(ctx.canvas.height, bh);
        }
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.clearRect(0, 0, bw, bh);
        ctx.font = Module.yishen.fontFor(faceName, em);
        ctx.fillStyle = '#fff';
        ctx.textBaseline = 'alphabetic';
        ctx.setTransform(sx, 0, 0, 1, pad + (x - left), 0);
        ctx.fillText(str, 0, pad + base + (y - top));
        cover = ctx.getImageData(0, 0, bw, bh).data;
        if (cache.size >= 512) cache.clear();
        cache.set(key, cover);
    }
    const r = (color >> 16) & 255, g = (color >> 8) & 255, b = color & 255;
    for (let j = 0; j < bh; ++j) {
        const py = top - pad + j;
        if (py < 0 || py >= ch) continue;
        for (let i = 0; i < bw; ++i) {
            const a = cover[(j * bw + i) * 4 + 3];
            const px = left - pad + i;
            if (!a || px < 0 || px >= cw) continue;
            const at = (pixels >> 2) + py * cw + px;
            if (a === 255) {
                HEAPU32[at] = color >>> 0;
                continue;
            }
            const d = HEAPU32[at];
            const mix = (s, dd) => { const v = s * a + dd * (255 - a) + 128; return (v + (v >> 8)) >> 8; };
            HEAPU32[at] = ((mix(r, (d >> 16) & 255) << 16) | (mix(g, (d >> 8) & 255) << 8) | mix(b, d & 255)) >>> 0;
        }
    }
    return width;
});
// clang-format on

} // namespace

namespace kit_internal {

int DrawTextOn(Canvas &cv, double x, double y, const TextStyle &style, const char16_t *text, bool draw) {
    if (!text) return 0;
    int h =
        std::clamp(style.height > 0 ? (int)std::lround(style.height * style.scaleY) : 16, 1, kMaxTextCell);
    int w = std::clamp((int)std::lround(style.width * style.scaleX), 0, kMaxTextCell);
    std::string face = KitUtf16ToUtf8(style.face);
    std::u16string printable;
    for (const char16_t *p = text; *p; ++p)
        if (*p >= 0x20) printable.push_back(*p);
    return WebTextLine(cv.pixels, cv.w, cv.h, x, y, h, w, printable.c_str(), (int)printable.size(),
                       face.c_str(), (int)KitToPixel(style.color), style.opaque ? 1 : 0,
                       (int)KitToPixel(style.background), draw ? 1 : 0);
}

std::string FontFileFor(const char16_t *) { return "web font"; }

} // namespace kit_internal
