/*
 * Carries float canvases to 8-bit RGB pixels and on to PNG files, and back again for previews.
 * Flatten and ResolveMasked produce pictures in memory, and WritePng stores one without changing
 * its pixels. ContactSheet takes a finished set, turns each picture back into a canvas, scales it,
 * and flattens the assembled sheet into one more picture. A picture and its mask are tied only by
 * path: the mask swaps the last four characters for "_mask.png", so paths need a three-letter
 * extension.
 */
#include "output.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "text.h"

namespace {

// Clamping comes first because summed light or a division by alpha can leave 0..1, and the cast
// would then wrap.
inline uint8_t ToByte(float v) { return (uint8_t)std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f); }

Canvas ToCanvas(const Picture &p) {
    Canvas c = MakeCanvas(p.w, p.h);
    for (size_t i = 0; i < c.px.size(); i++)
        c.px[i] = {p.rgb[i * 3] / 255.0f, p.rgb[i * 3 + 1] / 255.0f, p.rgb[i * 3 + 2] / 255.0f, 1.0f};
    return c;
}

// Lays a sheet's frames out in the grid that shows them largest in a box.
Canvas FrameGrid(const Canvas &sheet, int frames, int boxW, int boxH) {
    // Needs at least one frame; columns left over when the width does not divide evenly are
    // dropped.
    int fw = sheet.w / frames, fh = sheet.h;
    int bestCols = frames;
    float best = 0;
    for (int cols = 1; cols <= frames; cols++) {
        // Rounds up, so a partly filled last row still counts.
        int rows = (frames + cols - 1) / cols;
        float s = std::min((float)boxW / (cols * fw), (float)boxH / (rows * fh));
        // Strictly greater, so a tie keeps fewer columns. Eight 192 x 384 frames in a 250 x 190
        // box reach 0.247 at both 4 and 5 columns, and 4 wins.
        if (s > best) best = s, bestCols = cols;
    }
    int rows = (frames + bestCols - 1) / bestCols;
    // Measured before scaling, to end up about two pixels wide: at scale 0.247 the gap is 8.
    int gap = std::max(1, (int)std::lround(2 / best));
    Canvas grid = MakeCanvas(bestCols * fw + (bestCols - 1) * gap, rows * fh + (rows - 1) * gap);
    for (int f = 0; f < frames; f++) {
        Canvas frame = Crop(sheet, f * fw, 0, fw, fh);
        DrawOver(grid, frame, (f % bestCols) * (fw + gap), (f / bestCols) * (fh + gap));
    }
    return grid;
}

Canvas Thumbnail(const Picture &p, int boxW, int boxH) {
    Canvas c = ToCanvas(p);
    if (p.frames > 1) c = FrameGrid(c, p.frames, boxW, boxH);
    // The grid's gaps were not part of its fit, so the scale is worked out afresh from the real
    // size. Small pictures grow at most twofold.
    float s = std::min({(float)boxW / c.w, (float)boxH / c.h, 2.0f});
    return Resample(c, std::max(1, (int)(c.w * s)), std::max(1, (int)(c.h * s)));
}

} // namespace

Picture Flatten(const std::string &path, const Canvas &c, Rgba bg, int frames) {
    Picture p;
    p.path = path, p.w = c.w, p.h = c.h, p.frames = frames;
    p.rgb.resize((size_t)c.w * c.h * 3);
    for (size_t i = 0; i < c.px.size(); i++) {
        Rgba v = Over(c.px[i], bg);
        p.rgb[i * 3] = ToByte(v.r), p.rgb[i * 3 + 1] = ToByte(v.g), p.rgb[i * 3 + 2] = ToByte(v.b);
    }
    return p;
}

// Both outputs start as fully transparent, black picture and white mask, and only opaque pixels
// are written, which keeps the picture black wherever the mask is white. Unpremultiplied edges
// need a threshold above zero, since the colour is divided by alpha.
void ResolveMasked(const std::string &path, const Canvas &c, float threshold, EdgeColour edge, int frames,
                   Picture *picture, Picture *mask) {
    std::string maskPath = path.substr(0, path.size() - 4) + "_mask.png";
    *picture = Picture{path, c.w, c.h, frames, std::vector<uint8_t>((size_t)c.w * c.h * 3, 0)};
    *mask = Picture{maskPath, c.w, c.h, frames, std::vector<uint8_t>((size_t)c.w * c.h * 3, 255)};
    for (size_t i = 0; i < c.px.size(); i++) {
        const Rgba &v = c.px[i];
        // Glow counts by its light: what is dimmer than the threshold melts into a dark field.
        bool opaque = edge == EdgeColour::Unpremultiplied
                          ? v.a >= threshold
                          : (v.a >= 0.5f || std::max({v.r, v.g, v.b}) >= threshold);
        if (!opaque) continue;
        // Canvas colours are premultiplied: red 0.3 at alpha 0.75 is restored to 0.4, stored as
        // 102. Over black, the premultiplied value is already the result.
        float k = edge == EdgeColour::Unpremultiplied ? 1.0f / v.a : 1.0f;
        picture->rgb[i * 3] = ToByte(v.r * k);
        picture->rgb[i * 3 + 1] = ToByte(v.g * k);
        picture->rgb[i * 3 + 2] = ToByte(v.b * k);
        mask->rgb[i * 3] = mask->rgb[i * 3 + 1] = mask->rgb[i * 3 + 2] = 0;
    }
}

bool WritePng(const std::string &file, const Picture &p) {
    FILE *f = fopen(file.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports later errors by jumping back to this setjmp, so this branch also cleans up
    // after a failed write below. The handles are set before it and stay valid after the jump.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    // Fixed settings, so the same pixels always give the same bytes.
    png_set_compression_level(png, 6);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB | PNG_FILTER_UP | PNG_FILTER_PAETH);
    png_set_IHDR(png, info, p.w, p.h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < p.h; y++)
        png_write_row(png, (png_const_bytep)&p.rgb[(size_t)y * p.w * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered data, so a full disk may show up only here.
    return fclose(f) == 0;
}

Picture ContactSheet(const std::vector<Picture> &set) {
    const int thumbW = 250, thumbH = 190, labelH = 44, pad = 12, perRow = 3;
    const int cellW = thumbW * 2 + pad * 3, cellH = thumbH + labelH + pad * 2;
    // Points into the caller's set, which must stay unchanged while the sheet is built.
    std::vector<const Picture *> entries;
    for (const Picture &p : set)
        if (p.path.size() < 9 || p.path.compare(p.path.size() - 9, 9, "_mask.png") != 0)
            entries.push_back(&p);
    std::sort(entries.begin(), entries.end(),
              [](const Picture *a, const Picture *b) { return a->path < b->path; });
    int rows = ((int)entries.size() + perRow - 1) / perRow;
    Canvas sheet = MakeCanvas(perRow * cellW + pad, rows * cellH + pad + 40, Hex(0x3A404C));
    // All labels gather in one cover, painted last so that no panel hides them.
    Cover text = MakeCover(sheet.w, sheet.h);
    CoverText(text, FaceKind::Sans, Utf8To32("yishen image set: picture | mask"), pad, 28, 20);
    for (size_t i = 0; i < entries.size(); i++) {
        const Picture &p = *entries[i];
        int cx = pad + (int)(i % perRow) * cellW, cy = 40 + pad + (int)(i / perRow) * cellH;
        Cover panel = MakeCover(sheet.w, sheet.h);
        CoverRoundRect(panel, cx, cy, cx + cellW - pad, cy + cellH - pad, 6);
        FillOver(sheet, panel, Solid(Hex(0x4C5361)));
        std::string maskPath = p.path.substr(0, p.path.size() - 4) + "_mask.png";
        const Picture *mask = nullptr;
        for (const Picture &q : set)
            if (q.path == maskPath) mask = &q;
        Canvas t = Thumbnail(p, thumbW, thumbH);
        DrawOver(sheet, t, cx + pad / 2 + (thumbW - t.w) / 2, cy + pad / 2 + (thumbH - t.h) / 2);
        if (mask) {
            Canvas m = Thumbnail(*mask, thumbW, thumbH);
            DrawOver(sheet, m, cx + pad + thumbW + (thumbW - m.w) / 2, cy + pad / 2 + (thumbH - m.h) / 2);
        }
        char label[256];
        snprintf(label, sizeof label, "%s  %dx%d%s", p.path.c_str(), p.w, p.h,
                 p.frames > 1 ? ("  " + std::to_string(p.frames) + " frames").c_str() : "");
        CoverText(text, FaceKind::Sans, Utf8To32(label), cx + pad / 2, cy + thumbH + pad + 16, 15);
        if (mask)
            CoverText(text, FaceKind::Sans, Utf8To32("+ " + mask->path), cx + pad / 2, cy + thumbH + pad + 34,
                      13);
    }
    FillOver(sheet, text, Solid(Hex(0xF2F4F8)));
    return Flatten("contact_sheet.png", sheet, Hex(0x000000));
}
