// PNG reading and writing, data path lookup and loadimage.
#include "kit_internal.h"

#include <png.h>

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace kit_internal;

namespace {

// Bigger pictures than this are taken for corrupt headers.
constexpr png_uint_32 kMaxSide = 16384;

// libpng requires that an error handler never return. The jump lands at the setjmp of DecodeRgb or
// EncodeRgb, which then reports false.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// Closes the file on every return path of KitReadPng.
struct FileCloser {
    FILE *f;
    ~FileCloser() {
        if (f) std::fclose(f);
    }
};

// The libpng part, kept free of C++ objects so the error jump skips no destructor.
bool DecodeRgb(FILE *f, png_structp png, png_infop info, std::vector<png_byte> *rgb, int *outW, int *outH) {
    // Reached a second time, with a nonzero value, when libpng fails later on. The caller still
    // owns png and info and destroys them.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, f);
    // Must precede png_read_info, so that an oversized header already fails there.
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
    int colorType = png_get_color_type(png, info);
    int depth = png_get_bit_depth(png, info);
    // From here each colour type is brought to 8-bit RGB. The transforms have to be requested
    // before png_read_update_info, which settles the row layout.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Transparency is carried by the masks, never by alpha (nor by a tRNS
    // chunk, which the palette expansion would turn into alpha).
    if ((colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_strip_alpha(png);
    // Seven passes for an interlaced picture, otherwise one. Later passes fill in the same rows,
    // so the whole picture stays in memory.
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The buffer below allows three bytes a pixel; a longer row would write past it.
    if (png_get_rowbytes(png, info) != (size_t)w * 3) return false;
    rgb->resize((size_t)w * h * 3);
    png_bytep base = rgb->data();
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < h; ++y)
            png_read_row(png, base + (size_t)y * w * 3, nullptr);
    // Reads on to the end chunk, so a file cut off after its pixels still fails.
    png_read_end(png, nullptr);
    *outW = (int)w;
    *outH = (int)h;
    return true;
}

} // namespace

// Decodes into a local buffer first, so out keeps its old picture on any failure.
bool KitReadPng(const char *path, IMAGE *out) {
    if (!path || !out) return false;
    FileCloser file{std::fopen(path, "rb")};
    if (!file.f) return false;
    png_byte sig[8];
    if (std::fread(sig, 1, 8, file.f) != 8 || png_sig_cmp(sig, 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // The signature check has already consumed these eight bytes, and libpng must not look for
    // them again.
    png_set_sig_bytes(png, 8);
    std::vector<png_byte> rgb;
    int w = 0, h = 0;
    bool ok = DecodeRgb(file.f, png, info, &rgb, &w, &h);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) return false;
    out->width = w;
    out->height = h;
    out->pixels.resize((size_t)w * h);
    // Packs three bytes into one XRGB pixel with a zero top byte: 12, 34, 56 in hex becomes
    // 0x00123456.
    const png_byte *p = rgb.data();
    for (size_t i = 0, n = (size_t)w * h; i < n; ++i, p += 3)
        out->pixels[i] = ((uint32_t)p[0] << 16) | ((uint32_t)p[1] << 8) | p[2];
    return true;
}

namespace {

// The pixel vector belongs to the caller, so an error jump back here skips no destructor.
bool EncodeRgb(FILE *f, png_structp png, png_infop info, const std::vector<png_byte> &rgb, int w, int h) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, f);
    png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Fixed settings and no time chunk: the same pixels give the same bytes.
    png_set_compression_level(png, 6);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, rgb.data() + (size_t)y * w * 3);
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool KitWritePng(const char *path, const uint32_t *pixels, int w, int h) {
    if (!path || !pixels || w <= 0 || h <= 0 || w > (int)kMaxSide || h > (int)kMaxSide) return false;
    std::vector<png_byte> rgb((size_t)w * h * 3);
    for (size_t i = 0, n = (size_t)w * h; i < n; ++i) {
        // The casts keep the low eight bits, so the unused top byte of a pixel is dropped.
        rgb[i * 3] = (png_byte)(pixels[i] >> 16);
        rgb[i * 3 + 1] = (png_byte)(pixels[i] >> 8);
        rgb[i * 3 + 2] = (png_byte)pixels[i];
    }
    FILE *f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info && EncodeRgb(f, png, info, rgb, w, h);
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    // fclose stands first so that it runs even after a failed encode. Buffered data may only reach
    // the disk here, so its result counts too.
    ok = (std::fclose(f) == 0) && ok;
    // Leaves no half-written picture behind.
    if (!ok) std::remove(path);
    return ok;
}

// ---- data paths ------------------------------------------------------------

namespace {

bool IsFile(const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "<exe dir>/..", so build/bin/yishen finds build/image from any directory.
std::string ExeParentDir() {
    char buf[PATH_MAX];
    // readlink adds no terminator, hence the byte held back for the one written below.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = 0;
    std::string dir(buf);
    size_t slash = dir.rfind('/');
    if (slash == std::string::npos) return {};
    return dir.substr(0, slash) + "/..";
}

} // namespace

// Returns an empty string for a refused path. Otherwise the working directory wins over the
// executable's parent directory, and that over the installed data.
std::string kit_internal::ResolveDataPath(const char16_t *gamePath) {
    if (!gamePath) return {};
    std::string rel = KitUtf16ToUtf8(gamePath);
    for (char &c : rel)
        if (c == '\\') c = '/';
    // Only relative paths inside the data roots.
    if (rel.empty() || rel[0] == '/' || (rel.size() > 1 && rel[1] == ':')) return {};
    size_t start = 0;
    // Checks whole components: "a/../b" is refused, while "a..b" passes.
    while (start <= rel.size()) {
        size_t end = rel.find('/', start);
        if (end == std::string::npos) end = rel.size();
        if (rel.compare(start, end - start, "..") == 0 && end - start == 2) return {};
        start = end + 1;
    }
    if (IsFile(rel)) return rel;
    std::string exeDir = ExeParentDir();
    if (!exeDir.empty() && IsFile(exeDir + "/" + rel)) return exeDir + "/" + rel;
#ifdef YISHEN_DATA_DIR
    std::string installed = std::string(YISHEN_DATA_DIR) + "/" + rel;
    if (IsFile(installed)) return installed;
#endif
    // Found nowhere, the relative path still goes back, so the caller's open fails and its message
    // can name the file.
    return rel;
}

// ---- loadimage -----------------------------------------------------------------

void loadimage(IMAGE *img, const char16_t *path, int w, int h, bool resize) {
    if (!img) return;
    // The picture is decoded into pic, and img is touched only once everything has succeeded.
    std::string full = ResolveDataPath(path);
    IMAGE pic;
    bool ok = !full.empty() && KitReadPng(full.c_str(), &pic);
    // A zero side takes the picture's own.
    int tw = ok ? (w > 0 ? w : pic.width) : 0;
    int th = ok ? (h > 0 ? h : pic.height) : 0;
    if (tw > (int)kMaxSide || th > (int)kMaxSide) ok = false;
    if (!ok) {
        // A refused path resolved to nothing, so the message falls back on the path as requested.
        std::string shown = full;
        if (shown.empty() && path) {
            shown = KitUtf16ToUtf8(path);
            for (char &c : shown)
                if (c == '\\') c = '/';
        }
        std::fprintf(stderr, "yishen: cannot load %s\n", shown.c_str());
        return;
    }
    // An empty image takes the requested size; a filled one keeps its own and
    // the new picture is drawn over it from the top-left corner.
    bool empty = img->width <= 0 || img->height <= 0 || img->pixels.size() < (size_t)img->width * img->height;
    if (empty || resize) {
        img->width = tw;
        img->height = th;
        img->pixels.assign((size_t)tw * th, 0);
    }
    // Only the overlap is copied; a kept image smaller than the picture crops it.
    int cw = std::min(tw, img->width), ch = std::min(th, img->height);
    for (int y = 0; y < ch; ++y) {
        // Nearest-row scaling: for 100 rows drawn into 50, row 49 reads source row 98. As y stays
        // below th, the source row stays below pic.height.
        const uint32_t *src = pic.pixels.data() + (size_t)((int64_t)y * pic.height / th) * pic.width;
        uint32_t *dst = img->pixels.data() + (size_t)y * img->width;
        // Without horizontal scaling a row can be copied whole, even when the height is scaled.
        if (tw == pic.width) {
            std::memcpy(dst, src, (size_t)cw * sizeof(uint32_t));
        } else {
            for (int x = 0; x < cw; ++x)
                dst[x] = src[(int64_t)x * pic.width / tw];
        }
    }
}
