// PNG reading and writing through libpng (the Windows build reads and writes
// through the Windows Imaging Component instead, in kit_win32_image.cpp).
#include "kit/kit_internal.h"

#include "kit/kit_files.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

// Bigger pictures than this are taken for corrupt headers.
constexpr png_uint_32 kMaxSide = 16384;
// Deflate packs at most about 1032 bytes into one: a header promising more
// pixels than the file could hold is corrupt, and is refused before the
// picture's memory is taken.
constexpr uint64_t kMaxInflation = 1100;

void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

struct FileCloser {
    FILE *f;
    ~FileCloser() {
        if (f) std::fclose(f);
    }
};

// The libpng part, kept free of C++ objects of its own so the error jump skips
// no destructor. The rows are read straight as XRGB (blue first in memory, a
// filler byte last) and appended to the picture, so no buffer is zero-filled
// and then written over; an interlaced file, whose passes each fill every row
// again, is read into a whole picture instead.
bool DecodeXrgb(FILE *f, uint64_t fileBytes, png_structp png, png_infop info, std::vector<uint32_t> *pixels,
                std::vector<uint32_t> *row, int *outW, int *outH) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, f);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    // Only the picture's own chunks are read; text, profiles and the rest are
    // skipped unread, so a corrupt length there cannot ask for a gigabyte.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
    // The rows as stored (before any expansion), each with its filter byte.
    uint64_t stored = ((uint64_t)png_get_rowbytes(png, info) + 1) * h;
    if (stored > fileBytes * kMaxInflation) return false;
    int colorType = png_get_color_type(png, info);
    int depth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Transparency is carried by the masks, never by alpha (nor by a tRNS
    // chunk, which the palette expansion would turn into alpha).
    if ((colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_strip_alpha(png);
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != (size_t)w * 4) return false;
    const size_t n = (size_t)w * h;
    if (passes == 1) {
        pixels->reserve(n);
        row->resize(w);
        for (png_uint_32 y = 0; y < h; ++y) {
            png_read_row(png, reinterpret_cast<png_bytep>(row->data()), nullptr);
            pixels->insert(pixels->end(), row->begin(), row->end());
        }
    } else {
        pixels->resize(n);
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < h; ++y)
                png_read_row(png, reinterpret_cast<png_bytep>(pixels->data() + (size_t)y * w), nullptr);
    }
    png_read_end(png, nullptr);
    *outW = (int)w;
    *outH = (int)h;
    return true;
}

} // namespace

// Blue, green, red, filler in memory is 0x00RRGGBB only on a little-endian machine.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the rows are read as little-endian XRGB");

bool KitReadPng(const char *path, IMAGE *out) {
    if (!path || !out) return false;
    FileCloser file{std::fopen(path, "rb")};
    if (!file.f) return false;
    if (std::fseek(file.f, 0, SEEK_END) != 0) return false;
    long fileBytes = std::ftell(file.f);
    if (fileBytes < 0 || std::fseek(file.f, 0, SEEK_SET) != 0) return false;
    png_byte sig[8];
    if (std::fread(sig, 1, 8, file.f) != 8 || png_sig_cmp(sig, 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    png_set_sig_bytes(png, 8);
    std::vector<uint32_t> pixels, row;
    int w = 0, h = 0;
    bool ok = DecodeXrgb(file.f, (uint64_t)fileBytes, png, info, &pixels, &row, &w, &h);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) return false;
    out->width = w;
    out->height = h;
    out->pixels = std::move(pixels);
    return true;
}

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t n) {
    auto *out = static_cast<std::vector<png_byte> *>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
void NoFlush(png_structp) {}

// Encoded in memory, so the file is written in one go, whole or not at all.
bool EncodeRgb(std::vector<png_byte> *out, png_structp png, png_infop info, const std::vector<png_byte> &rgb,
               int w, int h) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, AppendBytes, NoFlush);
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

// A plain file (or one not there yet) is replaced in one step, so it is the old
// picture or the new one, whole; a device or a pipe (/dev/stdout) takes the bytes
// as they are. A failed write never removes what the name stands for.
bool SaveWhole(const char *path, const std::vector<png_byte> &bytes, std::string *why) {
    struct stat st;
    std::string fault;
    if (stat(path, &st) != 0 || S_ISREG(st.st_mode)) {
        fault = KitWriteFileAtomic(path, std::string(bytes.begin(), bytes.end()));
    } else if (FILE *f = std::fopen(path, "wb")) {
        errno = 0;
        bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        int error = errno;
        ok = std::fclose(f) == 0 && ok;
        if (!ok) fault = std::strerror(error ? error : errno ? errno : EIO);
    } else {
        fault = std::strerror(errno);
    }
    if (why) *why = fault;
    return fault.empty();
}

} // namespace

bool KitWritePng(const char *path, const uint32_t *pixels, int w, int h, std::string *why) {
    if (!path || !pixels || w <= 0 || h <= 0 || w > (int)kMaxSide || h > (int)kMaxSide) {
        if (why) *why = "no picture to write";
        return false;
    }
    std::vector<png_byte> rgb((size_t)w * h * 3);
    for (size_t i = 0, n = (size_t)w * h; i < n; ++i) {
        rgb[i * 3] = (png_byte)(pixels[i] >> 16);
        rgb[i * 3 + 1] = (png_byte)(pixels[i] >> 8);
        rgb[i * 3 + 2] = (png_byte)pixels[i];
    }
    std::vector<png_byte> encoded;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info && EncodeRgb(&encoded, png, info, rgb, w, h);
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!ok) {
        if (why) *why = "the picture could not be encoded";
        return false;
    }
    return SaveWhole(path, encoded, why);
}
