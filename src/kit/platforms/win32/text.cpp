// Faces for the kit's glyph text (kit_glyphs.cpp) through GDI: families
// found by name or character set among the installed ones, glyphs rendered
// with grey anti-aliasing by GetGlyphOutline, the grey being the coverage the
// kit blends with.
#include "windows_api.h"

#include "kit/platform.h"
#include "win32.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxFonts = 64;

struct FontKey {
    int face;
    int h;
    int w;
    bool operator<(const FontKey &o) const {
        return face != o.face ? face < o.face : h != o.h ? h < o.h : w < o.w;
    }
};

struct TextEngine {
    HDC dc = nullptr;
    std::vector<std::wstring> faces; // every face found, by handle
    std::vector<std::string> names;  // the same, UTF-8
    std::map<FontKey, HFONT> fonts;
    std::vector<uint8_t> raw, coverage; // the last glyph rendered
};

// The faces shipped in the fonts folder beside the executable, for this process
// alone: the picture reads the same on every Windows, whatever it has installed.
void AddOwnFonts() {
    std::wstring folder = kit_win32::Wide((kit_win32::ExeDir() + "/fonts/").c_str());
    if (folder.empty()) return;
    for (wchar_t &c : folder)
        if (c == L'/') c = L'\\';
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((folder + L"*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring name = found.cFileName;
        auto ends = [&](const wchar_t *tail) {
            size_t n = wcslen(tail);
            return name.size() > n && _wcsicmp(name.c_str() + name.size() - n, tail) == 0;
        };
        if (ends(L".ttf") || ends(L".ttc") || ends(L".otf"))
            AddFontResourceExW((folder + name).c_str(), FR_PRIVATE, nullptr);
    } while (FindNextFileW(h, &found));
    FindClose(h);
}

TextEngine &Engine() {
    static TextEngine *e = [] {
        AddOwnFonts();
        auto *t = new TextEngine;
        t->dc = CreateCompatibleDC(nullptr);
        return t;
    }();
    return *e;
}

int CALLBACK FoundFace(const LOGFONTW *lf, const TEXTMETRICW *, DWORD type, LPARAM out) {
    // Vertical-writing twins ("@SimSun") are no use for lines across.
    if (lf->lfFaceName[0] == L'@') return 1;
    // Outline faces scale to any cell; raster ones only come last.
    auto *found = reinterpret_cast<std::wstring *>(out);
    if (found->empty() || (type & TRUETYPE_FONTTYPE)) *found = lf->lfFaceName;
    return (type & TRUETYPE_FONTTYPE) ? 0 : 1;
}

// The installed family of that name (or local name), "" when there is none.
std::wstring Installed(const wchar_t *name, BYTE charset = DEFAULT_CHARSET) {
    LOGFONTW lf{};
    lf.lfCharSet = charset;
    if (name) wcsncpy(lf.lfFaceName, name, LF_FACESIZE - 1);
    std::wstring found;
    EnumFontFamiliesExW(Engine().dc, &lf, FoundFace, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

HFONT MakeFont(const std::wstring &face, int h, int width) {
    LOGFONTW lf{};
    lf.lfHeight = -h; // negative: the em, not the cell, is h pixels
    lf.lfWidth = width;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = ANTIALIASED_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
}

// A face found, as its handle (one per family, whatever the case of its name).
int Handle(const std::wstring &face) {
    if (face.empty()) return -1;
    TextEngine &e = Engine();
    for (size_t i = 0; i < e.faces.size(); ++i)
        if (_wcsicmp(e.faces[i].c_str(), face.c_str()) == 0) return (int)i;
    e.faces.push_back(face);
    int n = WideCharToMultiByte(CP_UTF8, 0, face.c_str(), (int)face.size(), nullptr, 0, nullptr, nullptr);
    std::string utf8((size_t)std::max(n, 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, face.c_str(), (int)face.size(), utf8.data(), n, nullptr, nullptr);
    e.names.push_back(utf8);
    return (int)e.faces.size() - 1;
}

// The em fills h pixels; a width w stretches the em to w pixels, which GDI
// takes as an average character width, so it is scaled from the face's own
// average at that height.
HFONT FontFor(int face, int h, int w) {
    TextEngine &e = Engine();
    FontKey key{face, h, w};
    auto it = e.fonts.find(key);
    if (it != e.fonts.end()) return it->second;
    if (e.fonts.size() >= kMaxFonts) {
        SelectObject(e.dc, GetStockObject(SYSTEM_FONT));
        for (auto &f : e.fonts)
            DeleteObject(f.second);
        e.fonts.clear();
    }
    const std::wstring &name = e.faces[face];
    int lfWidth = 0;
    if (w > 0) {
        HFONT natural = MakeFont(name, h, 0);
        HGDIOBJ old = SelectObject(e.dc, natural);
        TEXTMETRICW tm{};
        GetTextMetricsW(e.dc, &tm);
        SelectObject(e.dc, old);
        DeleteObject(natural);
        lfWidth = std::max(1, (int)std::lround((double)tm.tmAveCharWidth * w / h));
    }
    HFONT font = MakeFont(name, h, lfWidth);
    e.fonts.emplace(key, font);
    return font;
}

} // namespace

int kit_platform::FaceNamed(const char *family) {
    std::wstring name = kit_win32::Wide(family);
    return name.empty() ? -1 : Handle(Installed(name.c_str()));
}

int kit_platform::FaceForChinese() { return Handle(Installed(L"", GB2312_CHARSET)); }

int kit_platform::AnyFace() {
    for (const wchar_t *any : {L"Tahoma", L"Arial", L"Segoe UI", L""}) {
        int face = Handle(Installed(any));
        if (face >= 0) return face;
    }
    return -1;
}

// As a positive LOGFONT height asks of GDI: the ascent and descent fill the cell.
bool kit_platform::FaceCell(int face, double *emPerCell, double *baselinePerCell) {
    TextEngine &e = Engine();
    HFONT probe = MakeFont(e.faces[face], 1000, 0);
    HGDIOBJ old = SelectObject(e.dc, probe);
    TEXTMETRICW tm{};
    bool measured = GetTextMetricsW(e.dc, &tm) && tm.tmAscent + tm.tmDescent > 0;
    SelectObject(e.dc, old);
    DeleteObject(probe);
    if (!measured) return false;
    *emPerCell = 1000.0 / (tm.tmAscent + tm.tmDescent);
    *baselinePerCell = (double)tm.tmAscent / (tm.tmAscent + tm.tmDescent);
    return true;
}

// GDI's glyph indices are 16 bits and its look-up takes one UTF-16 unit, so
// characters beyond the first plane read as missing.
uint32_t kit_platform::GlyphIndex(int face, uint32_t codePoint) {
    if (codePoint > 0xFFFF) return 0;
    TextEngine &e = Engine();
    HGDIOBJ old = SelectObject(e.dc, FontFor(face, 32, 0));
    wchar_t ch = (wchar_t)codePoint;
    WORD glyph = 0xFFFF;
    DWORD got = GetGlyphIndicesW(e.dc, &ch, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(e.dc, old);
    return got == 1 && glyph != 0xFFFF ? glyph : 0;
}

bool kit_platform::RenderGlyph(int face, uint32_t glyph, int em, int stretch, GlyphImage *out) {
    TextEngine &e = Engine();
    *out = GlyphImage{};
    HGDIOBJ old = SelectObject(e.dc, FontFor(face, em, stretch));
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS gm{};
    const UINT format = GGO_GRAY8_BITMAP | GGO_GLYPH_INDEX;
    DWORD bytes = GetGlyphOutlineW(e.dc, glyph, format, &gm, 0, nullptr, &identity);
    bool ok = bytes != GDI_ERROR;
    if (!ok) // no picture of it (a blank): its advance still counts
        ok = GetGlyphOutlineW(e.dc, glyph, GGO_METRICS | GGO_GLYPH_INDEX, &gm, 0, nullptr, &identity) !=
             GDI_ERROR;
    else if (bytes > 0) {
        e.raw.resize(bytes);
        if (GetGlyphOutlineW(e.dc, glyph, format, &gm, bytes, e.raw.data(), &identity) == GDI_ERROR)
            bytes = 0;
    }
    SelectObject(e.dc, old);
    if (!ok) return false;
    out->advance = (int32_t)gm.gmCellIncX * 64;
    if (bytes == 0 || gm.gmBlackBoxX == 0 || gm.gmBlackBoxY == 0) return true;
    // Rows of 65 grey levels, each padded to four bytes.
    const int w = (int)gm.gmBlackBoxX, h = (int)gm.gmBlackBoxY, pitch = (w + 3) & ~3;
    if ((size_t)pitch * h > e.raw.size()) return true;
    e.coverage.resize((size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned v = std::min<unsigned>(e.raw[(size_t)y * pitch + x], 64);
            e.coverage[(size_t)y * w + x] = (uint8_t)((v * 255 + 32) / 64);
        }
    out->left = gm.gmptGlyphOrigin.x;
    out->top = gm.gmptGlyphOrigin.y;
    out->w = w;
    out->h = h;
    out->coverage = e.coverage.data();
    return true;
}

const char *kit_platform::FaceName(int face) { return Engine().names[face].c_str(); }
