// Text drawn glyph by glyph over a platform's faces (kit/platform.h): a face
// name resolves once to a chain of faces (the face itself when installed,
// then its stand-ins) and each character is drawn by the first face of the
// chain that has it; every glyph's coverage is cached, so the HUD's captions
// cost only look-ups once warm, and blended into the buffer in the text colour.
#include "kit_internal.h"
#include "kit_sharp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// What a face name resolves to: the faces to try, in order, for each glyph.
constexpr int kMaxChain = 8;
struct FaceChain {
    std::u16string name;
    int faces[kMaxChain] = {};
    int count = 0;
    // The em and the baseline as fractions of the cell height.
    double emPerCell = 1.0;
    double baselinePerCell = 0.88;
    std::unordered_map<uint32_t, uint32_t> charMap; // code point -> chain position << 24 | glyph index
};

struct Glyph {
    int16_t left = 0; // bitmap offset from the pen on the baseline
    int16_t top = 0;
    uint16_t w = 0;
    uint16_t h = 0;
    int32_t advance = 0; // 26.6 pixels
    uint32_t offset = 0; // into the bitmap pool
};

// Bounds of the glyph cache: cleared whole when either is reached.
constexpr size_t kMaxGlyphs = 4096;
constexpr size_t kPoolBytes = 16u << 20;
constexpr size_t kMaxCharMap = 4096;

// The stand-ins, in the order they are tried: the dialogue's handwriting face
// has its own, everything stands in with a CJK sans (the Windows names first,
// as a Windows player has them; a face that is not installed is passed over).
constexpr const char *kHandwritingStandIns[] = {"LXGW WenKai", "霞鹜文楷"};
constexpr const char *kSansStandIns[] = {"Microsoft YaHei",  "微软雅黑",          "SimHei", "黑体",
                                         "Noto Sans CJK SC", "WenQuanYi Zen Hei", "SimSun", "宋体"};

struct TextEngine {
    bool warned = false;
    std::vector<std::unique_ptr<FaceChain>> chains;
    FaceChain *last = nullptr;
    std::unordered_map<uint64_t, Glyph> glyphs;
    std::vector<uint8_t> pool;
};

TextEngine &Engine() {
    static TextEngine e;
    return e;
}

void AddToChain(FaceChain *c, int face) {
    if (face < 0 || c->count >= kMaxChain) return;
    for (int i = 0; i < c->count; ++i)
        if (c->faces[i] == face) return;
    c->faces[c->count++] = face;
}

FaceChain *BuildChain(const char16_t *name) {
    TextEngine &e = Engine();
    auto c = std::make_unique<FaceChain>();
    c->name = name;
    std::string utf8 = KitUtf16ToUtf8(name);
    if (!utf8.empty()) AddToChain(c.get(), kit_platform::FaceNamed(utf8.c_str()));
    bool handwriting = c->name == HandFace;
    // A face that is really there: its ascent and descent fill the cell.
    if (c->count > 0) {
        kit_platform::FaceCell(c->faces[0], &c->emPerCell, &c->baselinePerCell);
    } else if (handwriting) {
        // The dialogue face is a handwriting face with a tall cell: every
        // layout of the game (captions beside their values, skill names
        // beside their levels) assumes its glyphs are about 0.62 of the line.
        c->emPerCell = 0.62;
        c->baselinePerCell = 0.81;
    }
    if (handwriting)
        for (const char *f : kHandwritingStandIns)
            AddToChain(c.get(), kit_platform::FaceNamed(f));
    for (const char *f : kSansStandIns)
        AddToChain(c.get(), kit_platform::FaceNamed(f));
    AddToChain(c.get(), kit_platform::FaceForChinese());
    AddToChain(c.get(), kit_platform::AnyFace());
    if (c->count == 0 && !e.warned) {
        e.warned = true;
        std::fprintf(stderr, "kit: no font could be loaded, text will not be drawn\n");
    }
    c->charMap.reserve(256);
    e.chains.push_back(std::move(c));
    return e.chains.back().get();
}

FaceChain *ChainFor(const char16_t *name) {
    TextEngine &e = Engine();
    if (e.last && e.last->name == name) return e.last;
    for (auto &c : e.chains)
        if (c->name == name) return e.last = c.get();
    return e.last = BuildChain(name);
}

// Which face of the chain draws a code point, and its glyph there.
uint32_t Resolve(FaceChain *c, uint32_t cp) {
    auto it = c->charMap.find(cp);
    if (it != c->charMap.end()) return it->second;
    uint32_t found = 0; // the first face's missing-glyph box when nobody has it
    for (int i = 0; i < c->count; ++i) {
        uint32_t gi = kit_platform::GlyphIndex(c->faces[i], cp);
        if (gi != 0) {
            found = (uint32_t)i << 24 | (gi & 0xFFFFFF);
            break;
        }
    }
    if (c->charMap.size() >= kMaxCharMap) c->charMap.clear();
    c->charMap.emplace(cp, found);
    return found;
}

void ClearGlyphs() {
    TextEngine &e = Engine();
    e.glyphs.clear();
    e.pool.clear();
}

// h is the em in pixels here (the caller turns cell heights into ems); a width
// stretches the em to that many pixels.
const Glyph &GlyphFor(int face, uint32_t gi, int h, int w) {
    TextEngine &e = Engine();
    uint64_t key = (uint64_t)face << 48 | (uint64_t)h << 36 | (uint64_t)w << 24 | gi;
    auto it = e.glyphs.find(key);
    if (it != e.glyphs.end()) return it->second;

    if (e.pool.capacity() < kPoolBytes) {
        e.pool.reserve(kPoolBytes);
        e.glyphs.reserve(kMaxGlyphs);
    }
    if (e.glyphs.size() >= kMaxGlyphs) ClearGlyphs();

    Glyph g;
    kit_platform::GlyphImage img;
    if (kit_platform::RenderGlyph(face, gi, h, w, &img)) {
        g.advance = img.advance;
        size_t bytes = (size_t)img.w * img.h;
        if (bytes > 0 && img.coverage && bytes <= kPoolBytes) {
            if (e.pool.size() + bytes > kPoolBytes) ClearGlyphs();
            g.left = (int16_t)img.left;
            g.top = (int16_t)img.top;
            g.w = (uint16_t)img.w;
            g.h = (uint16_t)img.h;
            g.offset = (uint32_t)e.pool.size();
            e.pool.insert(e.pool.end(), img.coverage, img.coverage + bytes);
        }
    }
    return e.glyphs.emplace(key, g).first->second;
}

// Next code point of a UTF-16 string; a lone surrogate reads as U+FFFD.
uint32_t NextCodePoint(const char16_t *&p) {
    uint32_t c = *p++;
    if (c >= 0xD800 && c < 0xDC00) {
        if (*p >= 0xDC00 && *p < 0xE000) return 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
        return 0xFFFD;
    }
    if (c >= 0xDC00 && c < 0xE000) return 0xFFFD;
    return c;
}

void FillCell(kit_internal::Canvas &cv, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t px) {
    x0 = std::max<int64_t>(x0, 0);
    y0 = std::max<int64_t>(y0, 0);
    x1 = std::min<int64_t>(x1, cv.w);
    y1 = std::min<int64_t>(y1, cv.h);
    for (int64_t y = y0; y < y1; ++y)
        std::fill(cv.pixels + y * cv.w + x0, cv.pixels + y * cv.w + std::max(x0, x1), px);
}

void Blit(kit_internal::Canvas &cv, const Glyph &g, int64_t penX, int64_t baseY, uint32_t px) {
    int64_t gx = penX + g.left, gy = baseY - g.top;
    int64_t c0 = std::max<int64_t>(0, -gx), c1 = std::min<int64_t>(g.w, cv.w - gx);
    int64_t r0 = std::max<int64_t>(0, -gy), r1 = std::min<int64_t>(g.h, cv.h - gy);
    if (c0 >= c1 || r0 >= r1) return;
    const uint8_t *bits = Engine().pool.data() + g.offset;
    for (int64_t r = r0; r < r1; ++r) {
        const uint8_t *cov = bits + r * g.w;
        uint32_t *dst = cv.pixels + (gy + r) * cv.w + gx;
        for (int64_t c = c0; c < c1; ++c) {
            unsigned a = cov[c];
            if (a == 255)
                dst[c] = px;
            else if (a)
                dst[c] = kit_internal::Mix(dst[c], px, a);
        }
    }
}

} // namespace

namespace kit_internal {

int DrawTextOn(Canvas &cv, double x, double y, const TextStyle &style, const char16_t *text, bool draw) {
    if (!text) return 0;
    FaceChain *chain = ChainFor(style.face);
    if (chain->count == 0) return 0;
    int h =
        std::clamp(style.height > 0 ? (int)std::lround(style.height * style.scaleY) : 16, 1, kMaxTextCell);
    int w = std::clamp((int)std::lround(style.width * style.scaleX), 0, kMaxTextCell);
    int em = std::max(1, (int)std::lround(h * chain->emPerCell));

    auto advanceOf = [&]() {
        int64_t pen = 0;
        for (const char16_t *p = text; *p;) {
            uint32_t cp = NextCodePoint(p);
            if (cp < 0x20) continue;
            uint32_t r = Resolve(chain, cp);
            pen += GlyphFor(chain->faces[r >> 24], r & 0xFFFFFF, em, w).advance;
        }
        return (pen + 32) >> 6;
    };
    int64_t width = advanceOf();
    int64_t top = std::llround(y);
    int64_t pen = std::llround(x * 64);
    int64_t left = pen >> 6;
    // Nothing of a cell above, below or right of the buffer can show.
    if (!draw || top >= cv.h || top + h <= 0 || left >= cv.w || left + width <= 0) return (int)width;

    if (style.opaque) FillCell(cv, left, top, left + width, top + h, KitToPixel(style.background));

    int64_t baseY = top + std::lround(h * chain->baselinePerCell);
    uint32_t px = KitToPixel(style.color);
    for (const char16_t *p = text; *p;) {
        uint32_t cp = NextCodePoint(p);
        if (cp < 0x20) continue;
        if ((pen >> 6) >= cv.w) break;
        uint32_t r = Resolve(chain, cp);
        const Glyph &g = GlyphFor(chain->faces[r >> 24], r & 0xFFFFFF, em, w);
        if (g.w && g.h) Blit(cv, g, (pen + 32) >> 6, baseY, px);
        pen += g.advance;
    }
    return (int)width;
}

std::string FontFileFor(const char16_t *face) {
    FaceChain *chain = ChainFor(face ? face : u"");
    if (chain->count == 0) return "";
    return kit_platform::FaceName(chain->faces[0]);
}

} // namespace kit_internal
