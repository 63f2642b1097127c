/*
 * Finds fonts through Fontconfig, loads them with FreeType, and turns lines of text into widths or
 * coverage that a paint can later fill. LoadFaces has to run before the measuring and drawing
 * calls, which read the shared face table and do nothing useful while a slot is null. Both go
 * through one layout routine, so a measured line and a drawn line advance in the same way. That
 * routine changes the size and glyph slot of a shared face, so its callers hold the lock around
 * it. CloseFaces comes last, once no job uses a face.
 */
#include "text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

FT_Library Library = nullptr;
// FreeType faces are not safe to share between threads; drawing jobs take turns.
std::mutex FaceLock;
// Handwriting, sans, bold handwriting.
FT_Face Faces[3] = {nullptr, nullptr, nullptr};

// Returns the file of the installed face whose family matches one of the names,
// or, failing that, any face covering Simplified Chinese.
bool FindFaceFile(const std::vector<const char *> &families, std::string *file, int *index) {
    for (const char *family : families) {
        FcPattern *pat = FcNameParse((const FcChar8 *)family);
        // Fontconfig needs both substitution steps before a match. FcFontMatch then returns the
        // nearest installed font even when the requested family is absent, hence the name check
        // below.
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result;
        FcPattern *match = FcFontMatch(nullptr, pat, &result);
        FcPatternDestroy(pat);
        if (!match) continue;
        FcChar8 *got = nullptr;
        FcChar8 *path = nullptr;
        int idx = 0;
        bool same = false;
        // The match may be a substitute; accept it only under the family asked for.
        std::string wanted(family, strcspn(family, ":"));
        // A font can list several family names, for instance one per language, so each is
        // compared. Only the part before the colon counts: a bold request can be met by another
        // weight of the same family.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &got) == FcResultMatch; i++)
            if (strcasecmp((const char *)got, wanted.c_str()) == 0) same = true;
        if (same && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &idx);
            *file = (const char *)path;
            *index = idx;
            // The path string belongs to the match, so it is copied out before the match is
            // destroyed.
            FcPatternDestroy(match);
            return true;
        }
        FcPatternDestroy(match);
    }
    // Any face that covers Simplified Chinese, the first in file order.
    FcPattern *pat = FcPatternCreate();
    FcLangSet *langs = FcLangSetCreate();
    FcLangSetAdd(langs, (const FcChar8 *)"zh-cn");
    FcPatternAddLangSet(pat, FC_LANG, langs);
    FcObjectSet *os = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    FcFontSet *set = FcFontList(nullptr, pat, os);
    std::vector<std::pair<std::string, int>> found;
    for (int i = 0; set && i < set->nfont; i++) {
        FcChar8 *path = nullptr;
        int idx = 0;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &path) != FcResultMatch) continue;
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &idx);
        found.push_back({(const char *)path, idx});
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(os);
    FcLangSetDestroy(langs);
    FcPatternDestroy(pat);
    if (found.empty()) return false;
    // Pairs compare by path, then by index, so the choice does not depend on the order in which
    // Fontconfig lists the fonts.
    std::sort(found.begin(), found.end());
    *file = found[0].first;
    *index = found[0].second;
    return true;
}

FT_Face FaceOf(FaceKind kind) { return Faces[(int)kind]; }

// Walks the glyphs of a line, calling emit(bitmap, left, top) for each.
template <typename Emit>
float LayOut(FT_Face face, const std::u32string &text, float size, float spacing, Emit emit) {
    // The size is rounded to whole pixels, and a width of 0 means the same as the height. The
    // caller must hold FaceLock, since this alters the shared face.
    FT_Set_Pixel_Sizes(face, 0, (FT_UInt)std::lround(size));
    float pen = 0;
    for (char32_t ch : text) {
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) continue;
        // The slot is overwritten by the next load, so emit has to use the bitmap before it
        // returns.
        FT_GlyphSlot g = face->glyph;
        emit(g->bitmap, pen + g->bitmap_left, (float)g->bitmap_top);
        // Advances are in 64ths of a pixel: 640 moves the pen by 10, plus the spacing.
        pen += g->advance.x / 64.0f + spacing;
    }
    // Spacing belongs between glyphs, so the last one is taken back: three advances of 10 with
    // spacing 2 give 36 - 2 = 34.
    return pen - (text.empty() ? 0 : spacing);
}

} // namespace

bool LoadFaces() {
    if (Library) return Faces[0] != nullptr;
    if (FT_Init_FreeType(&Library) != 0) {
        fprintf(stderr, "yishen-artgen: FreeType did not start; pictures will carry no text\n");
        return false;
    }
    FcInit();
    const std::vector<const char *> families[3] = {
        {"LXGW WenKai", "霞鹜文楷"},
        {"Noto Sans CJK SC", "WenQuanYi Zen Hei", "Source Han Sans SC"},
        {"LXGW WenKai:weight=bold", "LXGW WenKai"},
    };
    for (int k = 0; k < 3; k++) {
        std::string file;
        int index = 0;
        if (!FindFaceFile(families[k], &file, &index)) continue;
        if (FT_New_Face(Library, file.c_str(), index, &Faces[k]) != 0) Faces[k] = nullptr;
    }
    // One face stands in for another when not all are installed.
    if (!Faces[0]) Faces[0] = Faces[2] ? Faces[2] : Faces[1];
    // Slot 0 is settled first, so it can fill the other two. If only slot 1 loaded, all three end
    // up sharing that one handle.
    if (!Faces[1]) Faces[1] = Faces[0];
    if (!Faces[2]) Faces[2] = Faces[0];
    if (!Faces[0]) {
        fprintf(stderr, "yishen-artgen: no Chinese font found; pictures will carry no text\n");
        return false;
    }
    return true;
}

bool HaveFace(FaceKind kind) { return FaceOf(kind) != nullptr; }

// Slots may share a handle, so each distinct face is released once, and before the library that
// owns it. Clearing the pointers lets LoadFaces start afresh.
void CloseFaces() {
    std::vector<FT_Face> distinct;
    for (FT_Face f : Faces)
        if (f && std::find(distinct.begin(), distinct.end(), f) == distinct.end()) distinct.push_back(f);
    for (FT_Face f : distinct)
        FT_Done_Face(f);
    Faces[0] = Faces[1] = Faces[2] = nullptr;
    if (Library) FT_Done_FreeType(Library);
    Library = nullptr;
}

std::u32string Utf8To32(const std::string &s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        char32_t cp;
        int n;
        if (c < 0x80)
            cp = c, n = 1;
        else if ((c >> 5) == 6)
            cp = c & 0x1F, n = 2;
        else if ((c >> 4) == 14)
            cp = c & 0x0F, n = 3;
        else
            cp = c & 0x07, n = 4;
        // Each continuation byte adds six bits: E4 BD A0 starts as 4, becomes 0x13D, then 0x4F60.
        // The input is expected to be well-formed UTF-8.
        for (int k = 1; k < n && i + k < s.size(); k++)
            cp = (cp << 6) | (s[i + k] & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

std::u32string Utf16To32(const char16_t *s) {
    std::u32string out;
    for (; *s; s++) {
        char32_t c = *s;
        // Reading s[1] stays inside the string, because the terminating zero fails the range test.
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; an unpaired surrogate is passed
        // through unchanged.
        if (c >= 0xD800 && c < 0xDC00 && s[1] >= 0xDC00 && s[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[1] - 0xDC00);
            s++;
        }
        out.push_back(c);
    }
    return out;
}

TextBox MeasureText(FaceKind kind, const std::u32string &text, float size, float spacing) {
    TextBox box;
    FT_Face face = FaceOf(kind);
    if (!face) return box;
    std::lock_guard<std::mutex> hold(FaceLock);
    box.width = LayOut(face, text, size, spacing, [&](const FT_Bitmap &bm, float, float top) {
        box.ascent = std::max(box.ascent, top);
        // Top is the height of the bitmap's first row above the baseline, so 20 rows with a top of
        // 16 reach 4 below it.
        box.descent = std::max(box.descent, (float)bm.rows - top);
    });
    return box;
}

void CoverText(Cover &c, FaceKind kind, const std::u32string &text, float x, float y, float size,
               float spacing) {
    FT_Face face = FaceOf(kind);
    if (!face) return;
    std::lock_guard<std::mutex> hold(FaceLock);
    LayOut(face, text, size, spacing, [&](const FT_Bitmap &bm, float left, float top) {
        // y is the baseline and top counts upwards, so it is subtracted to get the first row on a
        // canvas whose y runs down.
        int ox = (int)std::lround(x + left), oy = (int)std::lround(y - top);
        for (unsigned r = 0; r < bm.rows; r++)
            for (unsigned col = 0; col < bm.width; col++) {
                int px = ox + (int)col, py = oy + (int)r;
                if (px < 0 || py < 0 || px >= c.w || py >= c.h) continue;
                float v = bm.buffer[r * bm.pitch + col] / 255.0f;
                float &d = c.a[(size_t)py * c.w + px];
                // Taking the maximum joins overlapping glyphs as a union, as the shape routines
                // do.
                d = std::max(d, v);
            }
        int bx0 = std::max(0, ox), by0 = std::max(0, oy);
        int bx1 = std::min(c.w, ox + (int)bm.width), by1 = std::min(c.h, oy + (int)bm.rows);
        if (bx0 >= bx1 || by0 >= by1) return;
        // An empty box must be replaced, not extended: a minimum with its initial zeros would
        // stretch it to the top left corner.
        if (c.x0 >= c.x1) {
            c.x0 = bx0, c.y0 = by0, c.x1 = bx1, c.y1 = by1;
        } else {
            c.x0 = std::min(c.x0, bx0), c.y0 = std::min(c.y0, by0);
            c.x1 = std::max(c.x1, bx1), c.y1 = std::max(c.y1, by1);
        }
    });
}

void CoverTextCentred(Cover &c, FaceKind kind, const std::u32string &text, float cx, float y, float size,
                      float spacing) {
    // Centring uses the advance width, not the inked extent: a width of 120 around 200 starts at
    // 140. Each call takes the lock itself, so it must not be held here.
    TextBox box = MeasureText(kind, text, size, spacing);
    CoverText(c, kind, text, cx - box.width * 0.5f, y, size, spacing);
}
