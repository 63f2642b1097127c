// Text through GDI: a face name resolves once to a chain of installed faces
// (the face itself, then its stand-ins); each character is drawn by the first
// face of the chain that has it. Lines are drawn white on black into a DIB
// section with grey anti-aliasing; the grey is the coverage the kit blends with.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "win32.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

namespace {

constexpr int kMaxChain = 8;
constexpr size_t kMaxCharMap = 4096;
constexpr size_t kMaxFonts = 64;

struct FaceChain {
    std::u16string name;
    std::wstring faces[kMaxChain];
    int count = 0;
    // The em and the baseline as fractions of the cell height.
    double emPerCell = 1.0;
    double baselinePerCell = 0.88;
    std::unordered_map<char16_t, int> charMap; // code unit -> chain position
};

struct FontKey {
    int face; // position in the chain list's face table
    int h;
    int w;
    bool operator<(const FontKey &o) const {
        return face != o.face ? face < o.face : h != o.h ? h < o.h : w < o.w;
    }
};

struct TextEngine {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    uint32_t *bits = nullptr;
    int bitmapW = 0, bitmapH = 0;
    std::vector<std::unique_ptr<FaceChain>> chains;
    FaceChain *last = nullptr;
    std::vector<std::wstring> faceNames; // every face any chain uses
    std::map<FontKey, HFONT> fonts;
    bool warned = false;
};

TextEngine &Engine() {
    static TextEngine *e = [] {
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

void AddFace(FaceChain *c, const std::wstring &face) {
    if (face.empty() || c->count >= kMaxChain) return;
    for (int i = 0; i < c->count; ++i)
        if (_wcsicmp(c->faces[i].c_str(), face.c_str()) == 0) return;
    c->faces[c->count++] = face;
}

FaceChain *BuildChain(const char16_t *name) {
    TextEngine &e = Engine();
    auto c = std::make_unique<FaceChain>();
    c->name = name;
    const wchar_t *wname = reinterpret_cast<const wchar_t *>(name);
    if (*wname) AddFace(c.get(), Installed(wname));
    if (c->count > 0) {
        // A face that is really there: its ascent and descent fill the cell,
        // as a positive LOGFONT height asks of GDI.
        HFONT probe = MakeFont(c->faces[0], 1000, 0);
        HGDIOBJ old = SelectObject(e.dc, probe);
        TEXTMETRICW tm{};
        bool measured = GetTextMetricsW(e.dc, &tm) && tm.tmAscent + tm.tmDescent > 0;
        SelectObject(e.dc, old);
        DeleteObject(probe);
        if (measured) {
            c->emPerCell = 1000.0 / (tm.tmAscent + tm.tmDescent);
            c->baselinePerCell = (double)tm.tmAscent / (tm.tmAscent + tm.tmDescent);
        }
    } else if (c->name == u"问藏书房") {
        // The dialogue face is a handwriting face with a tall cell: every
        // layout of the game (captions beside their values, skill names
        // beside their levels) assumes its glyphs are about 0.62 of the line.
        c->emPerCell = 0.62;
        c->baselinePerCell = 0.81;
    }
    // The handwriting face of the dialogue has its own stand-in; everything
    // else stands in with a CJK sans, as on Linux.
    if (c->name == u"问藏书房") {
        AddFace(c.get(), Installed(L"LXGW WenKai"));
        AddFace(c.get(), Installed(L"霞鹜文楷"));
    }
    for (const wchar_t *sans : {L"Microsoft YaHei", L"微软雅黑", L"SimHei", L"黑体", L"Noto Sans CJK SC",
                                L"WenQuanYi Zen Hei", L"SimSun", L"宋体"})
        AddFace(c.get(), Installed(sans));
    // Any face with the Chinese character set, then any face at all.
    AddFace(c.get(), Installed(L"", GB2312_CHARSET));
    for (const wchar_t *any : {L"Tahoma", L"Arial", L"Segoe UI", L""})
        if (c->count == 0) AddFace(c.get(), Installed(any));
    if (c->count == 0 && !e.warned) {
        e.warned = true;
        std::fprintf(stderr, "kit: no font could be found, text will not be drawn\n");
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

int FaceIndex(const std::wstring &face) {
    TextEngine &e = Engine();
    for (size_t i = 0; i < e.faceNames.size(); ++i)
        if (e.faceNames[i] == face) return (int)i;
    e.faceNames.push_back(face);
    return (int)e.faceNames.size() - 1;
}

// The em fills the cell height (h); a width w stretches the em to w pixels,
// which GDI takes as an average character width, so it is scaled from the
// face's own average at that height.
HFONT FontFor(const std::wstring &face, int h, int w) {
    TextEngine &e = Engine();
    FontKey key{FaceIndex(face), h, w};
    auto it = e.fonts.find(key);
    if (it != e.fonts.end()) return it->second;
    if (e.fonts.size() >= kMaxFonts) {
        SelectObject(e.dc, GetStockObject(SYSTEM_FONT));
        for (auto &f : e.fonts)
            DeleteObject(f.second);
        e.fonts.clear();
    }
    int lfWidth = 0;
    if (w > 0) {
        HFONT natural = MakeFont(face, h, 0);
        HGDIOBJ old = SelectObject(e.dc, natural);
        TEXTMETRICW tm{};
        GetTextMetricsW(e.dc, &tm);
        SelectObject(e.dc, old);
        DeleteObject(natural);
        lfWidth = std::max(1, (int)std::lround((double)tm.tmAveCharWidth * w / h));
    }
    HFONT font = MakeFont(face, h, lfWidth);
    e.fonts.emplace(key, font);
    return font;
}

// Which face of the chain draws a code unit (the first one's box when none has it).
int Resolve(FaceChain *c, char16_t ch) {
    auto it = c->charMap.find(ch);
    if (it != c->charMap.end()) return it->second;
    TextEngine &e = Engine();
    int found = 0;
    // Surrogates are drawn by the first face, which GDI lets fall back as it can.
    if (ch < 0xD800 || ch >= 0xE000) {
        for (int i = 0; i < c->count; ++i) {
            HGDIOBJ old = SelectObject(e.dc, FontFor(c->faces[i], 32, 0));
            WORD glyph = 0xFFFF;
            DWORD got = GetGlyphIndicesW(e.dc, reinterpret_cast<const wchar_t *>(&ch), 1, &glyph,
                                         GGI_MARK_NONEXISTING_GLYPHS);
            SelectObject(e.dc, old);
            if (got == 1 && glyph != 0xFFFF) {
                found = i;
                break;
            }
        }
    }
    if (c->charMap.size() >= kMaxCharMap) c->charMap.clear();
    c->charMap.emplace(ch, found);
    return found;
}

// The em in pixels for a cell h pixels high.
int EmFor(const FaceChain *c, int h) { return std::max(1, (int)std::lround(h * c->emPerCell)); }

// A line cut into runs of one face each.
struct Run {
    int face;
    size_t start;
    size_t length;
};

void Split(FaceChain *c, const std::wstring &line, std::vector<Run> *runs) {
    runs->clear();
    for (size_t i = 0; i < line.size(); ++i) {
        int face = Resolve(c, (char16_t)line[i]);
        if (!runs->empty() && runs->back().face == face)
            runs->back().length++;
        else
            runs->push_back({face, i, 1});
    }
}

std::wstring Printable(const char16_t *text) {
    std::wstring line;
    for (const char16_t *p = text; *p; ++p)
        if (*p >= 0x20) line.push_back((wchar_t)*p);
    return line;
}

int RunWidth(FaceChain *c, const std::wstring &line, const Run &r, int h, int w) {
    TextEngine &e = Engine();
    HGDIOBJ old = SelectObject(e.dc, FontFor(c->faces[r.face], h, w));
    SIZE size{};
    GetTextExtentPoint32W(e.dc, line.c_str() + r.start, (int)r.length, &size);
    SelectObject(e.dc, old);
    return size.cx;
}

bool EnsureBitmap(int w, int h) {
    TextEngine &e = Engine();
    if (e.bitmap && e.bitmapW >= w && e.bitmapH >= h) return true;
    int bw = std::max(w, e.bitmapW), bh = std::max(h, e.bitmapH);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = bw;
    bmi.bmiHeader.biHeight = -bh;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(e.dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return false;
    if (e.bitmap) {
        SelectObject(e.dc, e.oldBitmap);
        DeleteObject(e.bitmap);
    }
    e.oldBitmap = SelectObject(e.dc, bitmap);
    e.bitmap = bitmap;
    e.bits = static_cast<uint32_t *>(bits);
    e.bitmapW = bw;
    e.bitmapH = bh;
    return true;
}

} // namespace

namespace kit_win32 {

int TextMeasure(const char16_t *face, int h, int w, const char16_t *text) {
    FaceChain *c = ChainFor(face);
    if (c->count == 0 || !text) return 0;
    std::wstring line = Printable(text);
    std::vector<Run> runs;
    Split(c, line, &runs);
    int em = EmFor(c, h);
    int width = 0;
    for (const Run &r : runs)
        width += RunWidth(c, line, r, em, w);
    return width;
}

bool TextRender(const char16_t *face, int h, int w, const char16_t *text, int originX, int originY, int boxW,
                int boxH, std::vector<uint8_t> *coverage) {
    FaceChain *c = ChainFor(face);
    if (c->count == 0 || !text || boxW <= 0 || boxH <= 0) return false;
    if (!EnsureBitmap(boxW, boxH)) return false;
    TextEngine &e = Engine();
    for (int y = 0; y < boxH; ++y)
        std::memset(e.bits + (size_t)y * e.bitmapW, 0, (size_t)boxW * sizeof(uint32_t));
    std::wstring line = Printable(text);
    std::vector<Run> runs;
    Split(c, line, &runs);
    SetBkMode(e.dc, TRANSPARENT);
    SetTextColor(e.dc, RGB(255, 255, 255));
    SetTextAlign(e.dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    int em = EmFor(c, h);
    int baseY = originY + (int)std::lround(h * c->baselinePerCell);
    RECT clip{0, 0, boxW, boxH};
    int pen = originX;
    for (const Run &r : runs) {
        if (pen >= boxW) break;
        HGDIOBJ old = SelectObject(e.dc, FontFor(c->faces[r.face], em, w));
        SIZE size{};
        GetTextExtentPoint32W(e.dc, line.c_str() + r.start, (int)r.length, &size);
        if (pen + size.cx > 0)
            ExtTextOutW(e.dc, pen, baseY, ETO_CLIPPED, &clip, line.c_str() + r.start, (UINT)r.length,
                        nullptr);
        SelectObject(e.dc, old);
        pen += size.cx;
    }
    GdiFlush();
    coverage->resize((size_t)boxW * boxH);
    for (int y = 0; y < boxH; ++y) {
        const uint32_t *row = e.bits + (size_t)y * e.bitmapW;
        uint8_t *out = coverage->data() + (size_t)y * boxW;
        for (int x = 0; x < boxW; ++x) {
            // Grey anti-aliasing gives equal channels; the largest one stands for all.
            uint32_t p = row[x];
            out[x] = (uint8_t)std::max({p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF});
        }
    }
    return true;
}

std::string TextFaceFor(const char16_t *face) {
    FaceChain *c = ChainFor(face ? face : u"");
    if (c->count == 0) return "";
    const std::wstring &name = c->faces[0];
    int n = WideCharToMultiByte(CP_UTF8, 0, name.c_str(), (int)name.size(), nullptr, 0, nullptr, nullptr);
    std::string out((size_t)std::max(n, 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, name.c_str(), (int)name.size(), out.data(), n, nullptr, nullptr);
    return out;
}

} // namespace kit_win32
