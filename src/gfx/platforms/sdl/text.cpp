// Text: faces found by name through fontconfig, glyphs rasterised by FreeType,
// anti-aliased into the back buffer. A face name resolves once to a chain of
// font files (the face itself when installed, then its stand-ins); every glyph
// bitmap is cached, so the HUD's captions cost only look-ups once warm.
#include "gfx/kit_internal.h"
#include "gfx/kit_sharp.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// One opened font file (one face of a collection).
struct FontSlot {
    std::string file;
    int index = 0;
    FT_Face face = nullptr;
    int ascender = 0; // font units, descender negative
    int descender = 0;
    int upem = 1000;
    int sizeH = -1; // cell height and width the face is currently set to
    int sizeW = -1;
};

// What a face name resolves to: the fonts to try, in order, for each glyph.
constexpr int kMaxChain = 8;
struct FaceChain {
    std::u16string name;
    int slots[kMaxChain] = {};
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
// Larger cells would only cost memory; nothing on an 800 x 900 screen needs them.
constexpr int kMaxCell = 1024;

struct TextEngine {
    bool started = false;
    bool usable = false;
    bool warned = false;
    FT_Library lib = nullptr;
    std::vector<FontSlot> slots;
    std::vector<std::unique_ptr<FaceChain>> chains;
    FaceChain *last = nullptr;
    std::unordered_map<uint64_t, Glyph> glyphs;
    std::vector<uint8_t> pool;
};

TextEngine &Engine() {
    static TextEngine e;
    if (!e.started) {
        e.started = true;
        e.usable = FcInit() && FT_Init_FreeType(&e.lib) == 0;
        // Hands fontconfig's configuration back at exit, so leak checkers stay quiet.
        std::atexit(FcFini);
        e.slots.reserve(16);
    }
    return e;
}

void WarnNoFont() {
    TextEngine &e = Engine();
    if (e.warned) return;
    e.warned = true;
    std::fprintf(stderr, "kit: no font could be loaded, text will not be drawn\n");
}

bool PatternFile(FcPattern *m, std::string *file, int *index) {
    FcChar8 *f = nullptr;
    if (FcPatternGetString(m, FC_FILE, 0, &f) != FcResultMatch || !f) return false;
    int idx = 0;
    FcPatternGetInteger(m, FC_INDEX, 0, &idx);
    *file = (const char *)f;
    *index = idx;
    return true;
}

bool HasFamily(FcPattern *m, const char *family) {
    FcChar8 *f = nullptr;
    for (int i = 0; FcPatternGetString(m, FC_FAMILY, i, &f) == FcResultMatch; ++i)
        if (FcStrCmpIgnoreCase(f, (const FcChar8 *)family) == 0) return true;
    return false;
}

// The best regular face for a pattern; fontconfig always answers, so the caller
// checks that the answer is what it asked for.
FcPattern *MatchPattern(FcPattern *pat) {
    FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern *m = FcFontMatch(nullptr, pat, &res);
    FcPatternDestroy(pat);
    return m;
}

bool FindFamily(const char *family, std::string *file, int *index) {
    FcPattern *pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, (const FcChar8 *)family);
    FcPattern *m = MatchPattern(pat);
    if (!m) return false;
    bool ok = HasFamily(m, family) && PatternFile(m, file, index);
    FcPatternDestroy(m);
    return ok;
}

bool FindLanguage(const char *lang, std::string *file, int *index) {
    FcPattern *pat = FcPatternCreate();
    FcPatternAddString(pat, FC_LANG, (const FcChar8 *)lang);
    FcPattern *m = MatchPattern(pat);
    if (!m) return false;
    FcLangSet *ls = nullptr;
    bool ok = FcPatternGetLangSet(m, FC_LANG, 0, &ls) == FcResultMatch &&
              FcLangSetHasLang(ls, (const FcChar8 *)lang) == FcLangEqual && PatternFile(m, file, index);
    FcPatternDestroy(m);
    return ok;
}

bool FindAny(std::string *file, int *index) {
    FcPattern *pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, (const FcChar8 *)"sans-serif");
    FcPattern *m = MatchPattern(pat);
    if (!m) return false;
    bool ok = PatternFile(m, file, index);
    FcPatternDestroy(m);
    return ok;
}

// Opens a font file once; -1 when FreeType cannot use it.
int SlotFor(const std::string &file, int index) {
    TextEngine &e = Engine();
    for (size_t i = 0; i < e.slots.size(); ++i)
        if (e.slots[i].file == file && e.slots[i].index == index) return e.slots[i].face ? (int)i : -1;
    FontSlot s;
    s.file = file;
    s.index = index;
    if (FT_New_Face(e.lib, file.c_str(), index, &s.face) != 0) s.face = nullptr;
    if (s.face && !FT_IS_SCALABLE(s.face)) {
        FT_Done_Face(s.face);
        s.face = nullptr;
    }
    if (s.face) {
        s.upem = s.face->units_per_EM > 0 ? s.face->units_per_EM : 1000;
        s.ascender = s.face->ascender;
        s.descender = s.face->descender;
        if (s.ascender - s.descender <= 0) {
            s.ascender = s.upem * 4 / 5;
            s.descender = -s.upem / 5;
        }
    }
    e.slots.push_back(s);
    return s.face ? (int)e.slots.size() - 1 : -1;
}

void AddToChain(FaceChain *c, const std::string &file, int index) {
    if (c->count >= kMaxChain) return;
    int slot = SlotFor(file, index);
    if (slot < 0) return;
    for (int i = 0; i < c->count; ++i)
        if (c->slots[i] == slot) return;
    c->slots[c->count++] = slot;
}

FaceChain *BuildChain(const char16_t *name) {
    TextEngine &e = Engine();
    auto c = std::make_unique<FaceChain>();
    c->name = name;
    if (e.usable) {
        std::string utf8 = KitUtf16ToUtf8(name);
        std::string file;
        int index = 0;
        bool installed = !utf8.empty() && FindFamily(utf8.c_str(), &file, &index);
        if (installed) AddToChain(c.get(), file, index);
        if (installed && c->count > 0) {
            // A face that is really there: its ascent and descent fill the cell.
            const FontSlot &f = e.slots[c->slots[0]];
            c->emPerCell = (double)f.upem / (f.ascender - f.descender);
            c->baselinePerCell = (double)f.ascender / (f.ascender - f.descender);
        } else if (c->name == u"问藏书房") {
            // The dialogue face is a handwriting face with a tall cell: every
            // layout of the game (captions beside their values, skill names
            // beside their levels) assumes its glyphs are about 0.62 of the line.
            c->emPerCell = 0.62;
            c->baselinePerCell = 0.81;
        }
        // The handwriting face of the dialogue has its own stand-in; everything
        // else stands in with a CJK sans.
        if (c->name == u"问藏书房" && FindFamily("LXGW WenKai", &file, &index))
            AddToChain(c.get(), file, index);
        for (const char *sans : {"Noto Sans CJK SC", "WenQuanYi Zen Hei"})
            if (FindFamily(sans, &file, &index)) AddToChain(c.get(), file, index);
        if (FindLanguage("zh-cn", &file, &index)) AddToChain(c.get(), file, index);
        if (FindAny(&file, &index)) AddToChain(c.get(), file, index);
    }
    if (c->count == 0) WarnNoFont();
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

// h is the em in pixels here (the caller turns cell heights into ems); a width
// stretches the em to that many pixels.
void SetSize(FontSlot &s, int h, int w) {
    if (s.sizeH == h && s.sizeW == w) return;
    FT_F26Dot6 cy = (FT_F26Dot6)h * 64;
    FT_F26Dot6 cx = w > 0 ? (FT_F26Dot6)w * 64 : cy;
    FT_Set_Char_Size(s.face, std::max<FT_F26Dot6>(cx, 64), std::max<FT_F26Dot6>(cy, 64), 72, 72);
    s.sizeH = h;
    s.sizeW = w;
}

// Which font of the chain draws a code point, and its glyph there.
uint32_t Resolve(FaceChain *c, uint32_t cp) {
    auto it = c->charMap.find(cp);
    if (it != c->charMap.end()) return it->second;
    TextEngine &e = Engine();
    uint32_t found = 0; // the first font's missing-glyph box when nobody has it
    for (int i = 0; i < c->count; ++i) {
        FT_UInt gi = FT_Get_Char_Index(e.slots[c->slots[i]].face, cp);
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

const Glyph &GlyphFor(int slot, uint32_t gi, int h, int w) {
    TextEngine &e = Engine();
    uint64_t key = (uint64_t)slot << 48 | (uint64_t)h << 36 | (uint64_t)w << 24 | gi;
    auto it = e.glyphs.find(key);
    if (it != e.glyphs.end()) return it->second;

    if (e.pool.capacity() < kPoolBytes) {
        e.pool.reserve(kPoolBytes);
        e.glyphs.reserve(kMaxGlyphs);
    }
    if (e.glyphs.size() >= kMaxGlyphs) ClearGlyphs();

    FontSlot &s = e.slots[slot];
    SetSize(s, h, w);
    Glyph g;
    if (FT_Load_Glyph(s.face, gi, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) == 0) {
        FT_GlyphSlot gs = s.face->glyph;
        g.advance = (int32_t)gs->advance.x;
        if (FT_Render_Glyph(gs, FT_RENDER_MODE_LIGHT) == 0) {
            const FT_Bitmap &bm = gs->bitmap;
            size_t bytes = (size_t)bm.width * bm.rows;
            bool gray = bm.pixel_mode == FT_PIXEL_MODE_GRAY, mono = bm.pixel_mode == FT_PIXEL_MODE_MONO;
            if (bytes > 0 && (gray || mono) && bytes <= kPoolBytes) {
                if (e.pool.size() + bytes > kPoolBytes) ClearGlyphs();
                g.left = (int16_t)gs->bitmap_left;
                g.top = (int16_t)gs->bitmap_top;
                g.w = (uint16_t)bm.width;
                g.h = (uint16_t)bm.rows;
                g.offset = (uint32_t)e.pool.size();
                for (unsigned r = 0; r < bm.rows; ++r) {
                    const uint8_t *row = bm.buffer + (ptrdiff_t)r * bm.pitch;
                    if (gray) {
                        unsigned levels = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
                        for (unsigned c = 0; c < bm.width; ++c)
                            e.pool.push_back(levels == 255 ? row[c] : (uint8_t)(row[c] * 255 / levels));
                    } else {
                        for (unsigned c = 0; c < bm.width; ++c)
                            e.pool.push_back((row[c >> 3] >> (7 - (c & 7))) & 1 ? 255 : 0);
                    }
                }
            }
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

inline uint32_t Mix(uint32_t dst, uint32_t src, unsigned a) {
    uint32_t out = 0;
    for (int sh = 0; sh <= 16; sh += 8) {
        unsigned d = (dst >> sh) & 0xFF, s = (src >> sh) & 0xFF;
        unsigned v = s * a + d * (255 - a) + 128;
        out |= ((v + (v >> 8)) >> 8) << sh;
    }
    return out;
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
                dst[c] = Mix(dst[c], px, a);
        }
    }
}

} // namespace

namespace kit_internal {

int DrawTextOn(Canvas &cv, double x, double y, const TextStyle &style, const char16_t *text, bool draw) {
    if (!text) return 0;
    FaceChain *chain = ChainFor(style.face);
    if (chain->count == 0) return 0;
    int h = std::clamp(style.height > 0 ? (int)std::lround(style.height * style.scaleY) : 16, 1, kMaxCell);
    int w = std::clamp((int)std::lround(style.width * style.scaleX), 0, kMaxCell);
    int em = std::max(1, (int)std::lround(h * chain->emPerCell));

    auto advanceOf = [&]() {
        int64_t pen = 0;
        for (const char16_t *p = text; *p;) {
            uint32_t cp = NextCodePoint(p);
            if (cp < 0x20) continue;
            uint32_t r = Resolve(chain, cp);
            pen += GlyphFor(chain->slots[r >> 24], r & 0xFFFFFF, em, w).advance;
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
        const Glyph &g = GlyphFor(chain->slots[r >> 24], r & 0xFFFFFF, em, w);
        if (g.w && g.h) Blit(cv, g, (pen + 32) >> 6, baseY, px);
        pen += g.advance;
    }
    return (int)width;
}

TextStyle StyleInForce() {
    const DrawState &st = State();
    TextStyle s;
    s.face = st.textFace.c_str();
    s.height = st.textHeight;
    s.width = st.textWidth;
    s.color = st.textColor;
    s.background = st.bkColor;
    s.opaque = st.bkMode == OPAQUE;
    return s;
}

int DrawTextLine(int x, int y, const char16_t *text, bool draw) {
    return DrawTextOn(TheCanvas(), x, y, StyleInForce(), text, draw);
}

std::string FontFileFor(const char16_t *face) {
    FaceChain *chain = ChainFor(face ? face : u"");
    if (chain->count == 0) return "";
    return Engine().slots[chain->slots[0]].file;
}

} // namespace kit_internal

using namespace kit_internal;

void outtextxy(int x, int y, const char16_t *text) {
    if (!SharpTextRecording()) {
        DrawTextLine(x, y, text, true);
        return;
    }
    SharpTextBegin(x, y, DrawTextLine(x, y, text, false), text);
    DrawTextLine(x, y, text, true);
    SharpTextEnd();
}
int textwidth(const char16_t *text) { return DrawTextLine(0, 0, text, false); }
int textheight(const char16_t *) {
    return std::clamp(State().textHeight > 0 ? State().textHeight : 16, 1, kMaxCell);
}
