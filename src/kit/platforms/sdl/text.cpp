// Faces for the kit's glyph text (kit_glyphs.cpp): found by family or
// language through fontconfig, opened and rasterised by FreeType.
#include "kit/platform.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <string>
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
    int sizeH = -1; // em and width the face is currently set to
    int sizeW = -1;
};

// The one FreeType library, its opened faces and a shared glyph buffer. A face number anywhere in
// kit_platform is an index into slots, so slots are added but never removed or reordered.
struct TextEngine {
    bool started = false;
    bool usable = false;
    FT_Library lib = nullptr;
    std::vector<FontSlot> slots;
    std::vector<uint8_t> coverage; // the last glyph rendered
};

TextEngine &Engine() {
    static TextEngine e;
    if (!e.started) {
        // Set before the attempt, so a failed start is not tried again; usable then stays false
        // and Opened answers -1.
        e.started = true;
        e.usable = FcInit() && FT_Init_FreeType(&e.lib) == 0;
        // Hands fontconfig's configuration back at exit, so leak checkers stay quiet.
        std::atexit(FcFini);
        e.slots.reserve(16);
    }
    return e;
}

// The name belongs to the pattern, so it is copied out before the caller destroys that. A pattern
// without an index means face 0 of the file.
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
    // A font can carry several family names, for instance one per language, so each is compared
    // until the list runs out.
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
    // Fontconfig needs both substitutions made before the match, the configuration's rules first
    // and then the defaults for what is still unset.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern *m = FcFontMatch(nullptr, pat, &res);
    // The caller's pattern is used up here, whatever the outcome; the match returned is the
    // caller's to destroy, and may be null.
    FcPatternDestroy(pat);
    return m;
}

bool FindFamily(const char *family, std::string *file, int *index) {
    FcPattern *pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, (const FcChar8 *)family);
    FcPattern *m = MatchPattern(pat);
    if (!m) return false;
    // For a family that is not installed fontconfig offers a substitute, which the name check
    // turns down.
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
    // Only an exact language counts: asked for zh-cn, a font that has just zh-tw compares as a
    // different territory and is refused. The language set belongs to the match, so it is not
    // freed apart.
    bool ok = FcPatternGetLangSet(m, FC_LANG, 0, &ls) == FcResultMatch &&
              FcLangSetHasLang(ls, (const FcChar8 *)lang) == FcLangEqual && PatternFile(m, file, index);
    FcPatternDestroy(m);
    return ok;
}

// Unlike the two searches above, takes whatever face fontconfig offers without checking it.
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
    // Failures are remembered too: a slot with a null face answers -1 without opening the file
    // again.
    for (size_t i = 0; i < e.slots.size(); ++i)
        if (e.slots[i].file == file && e.slots[i].index == index) return e.slots[i].face ? (int)i : -1;
    FontSlot s;
    s.file = file;
    s.index = index;
    if (FT_New_Face(e.lib, file.c_str(), index, &s.face) != 0) s.face = nullptr;
    // SetSize asks for arbitrary sizes, which a face of fixed bitmaps cannot give.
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

// h is the em in pixels here (the caller turns cell heights into ems); a width
// stretches the em to that many pixels.
void SetSize(FontSlot &s, int h, int w) {
    if (s.sizeH == h && s.sizeW == w) return;
    FT_F26Dot6 cy = (FT_F26Dot6)h * 64;
    FT_F26Dot6 cx = w > 0 ? (FT_F26Dot6)w * 64 : cy;
    // FreeType takes 64ths of a point, and at 72 dpi a point is a pixel: an em of 20 is passed as
    // 1280. The floor of 64 keeps either side at one pixel or more.
    FT_Set_Char_Size(s.face, std::max<FT_F26Dot6>(cx, 64), std::max<FT_F26Dot6>(cy, 64), 72, 72);
    s.sizeH = h;
    s.sizeW = w;
}

// The face a fontconfig look-up finds, opened; -1 when there is none.
template <class Find> int Opened(Find find) {
    if (!Engine().usable) return -1;
    std::string file;
    int index = 0;
    return find(&file, &index) ? SlotFor(file, index) : -1;
}

} // namespace

// Two names that lead to the same file and index share one face number.
int kit_platform::FaceNamed(const char *family) {
    return Opened([&](std::string *file, int *index) { return FindFamily(family, file, index); });
}

int kit_platform::FaceForChinese() {
    return Opened([](std::string *file, int *index) { return FindLanguage("zh-cn", file, index); });
}

int kit_platform::AnyFace() { return Opened(FindAny); }

// Turns a cell height into an em and a baseline. With 1000 units to the em, ascender 900 and
// descender -350 the cell is 1250 units, giving 0.8 and 0.72. The face must be a number an earlier
// look-up returned, not -1.
bool kit_platform::FaceCell(int face, double *emPerCell, double *baselinePerCell) {
    const FontSlot &f = Engine().slots[face];
    *emPerCell = (double)f.upem / (f.ascender - f.descender);
    *baselinePerCell = (double)f.ascender / (f.ascender - f.descender);
    return true;
}

// Glyph 0 means the face lacks the character.
uint32_t kit_platform::GlyphIndex(int face, uint32_t codePoint) {
    return FT_Get_Char_Index(Engine().slots[face].face, codePoint);
}

// False only when the glyph cannot be loaded. If it loads but cannot be drawn, the result is true
// with the advance set and the image left empty.
bool kit_platform::RenderGlyph(int face, uint32_t glyph, int em, int stretch, GlyphImage *out) {
    TextEngine &e = Engine();
    FontSlot &s = e.slots[face];
    SetSize(s, em, stretch);
    *out = GlyphImage{};
    if (FT_Load_Glyph(s.face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return false;
    FT_GlyphSlot gs = s.face->glyph;
    // In 64ths of a pixel: 640 is ten pixels.
    out->advance = (int32_t)gs->advance.x;
    if (FT_Render_Glyph(gs, FT_RENDER_MODE_LIGHT) != 0) return true;
    const FT_Bitmap &bm = gs->bitmap;
    bool gray = bm.pixel_mode == FT_PIXEL_MODE_GRAY, mono = bm.pixel_mode == FT_PIXEL_MODE_MONO;
    if (!gray && !mono) return true;
    e.coverage.clear();
    for (unsigned r = 0; r < bm.rows; ++r) {
        // Rows lie pitch bytes apart, which can differ from the width.
        const uint8_t *row = bm.buffer + (ptrdiff_t)r * bm.pitch;
        if (gray) {
            // Spreads fewer grey levels over 0 to 255: with 17 greys the top level is 16, and a
            // value of 8 becomes 127.
            unsigned levels = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
            for (unsigned c = 0; c < bm.width; ++c)
                e.coverage.push_back(levels == 255 ? row[c] : (uint8_t)(row[c] * 255 / levels));
        } else {
            // Eight pixels to a byte, leftmost in the highest bit: column 10 is bit 5 of byte 1.
            for (unsigned c = 0; c < bm.width; ++c)
                e.coverage.push_back((row[c >> 3] >> (7 - (c & 7))) & 1 ? 255 : 0);
        }
    }
    out->left = gs->bitmap_left;
    out->top = gs->bitmap_top;
    out->w = (int)bm.width;
    out->h = (int)bm.rows;
    // Points into the engine's own buffer, which the next glyph drawn overwrites, whatever its
    // face.
    out->coverage = e.coverage.data();
    return true;
}

// The text belongs to the slot; opening another face may move the slots, so the pointer should not
// be kept across that.
const char *kit_platform::FaceName(int face) { return Engine().slots[face].file.c_str(); }
