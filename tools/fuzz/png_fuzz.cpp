// The PNG loader: any file is either a picture of a sane size or refused, and
// loadimage leaves its slot whole either way.
#include "kit/host.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// A directory of our own inside the working one, since loadimage takes
// relative paths only (and no chdir: libFuzzer keeps relative corpus paths).
char Dir[] = "yishen-png-fuzz-XXXXXX";
std::string File;
std::u16string GamePath;

void RemoveDir() {
    std::remove(File.c_str());
    rmdir(Dir);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (!mkdtemp(Dir)) std::abort();
    File = std::string(Dir) + "/f.png";
    GamePath = KitUtf8ToUtf16((std::string(Dir) + "\\f.png").c_str());
    std::atexit(RemoveDir);
    return 0;
}

namespace {

bool Whole(const IMAGE &img) {
    return img.width >= 1 && img.height >= 1 && img.width <= 16384 && img.height <= 16384 &&
           img.pixels.size() == (size_t)img.width * img.height;
}

} // namespace

// Mutations keep the chunk checksums right, so they reach the decoder instead
// of stopping at the first checksum.
extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

namespace {

uint32_t Crc(const uint8_t *p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return c ^ 0xFFFFFFFFu;
}

uint32_t Be32(const uint8_t *p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned int seed) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    // Every other mutant keeps its checksums as the mutation left them.
    if (seed & 1) return size;
    for (size_t at = 8; at + 12 <= size;) {
        uint32_t length = Be32(data + at);
        if (length > size - at - 12) break;
        uint32_t crc = Crc(data + at + 4, length + 4);
        for (int i = 0; i < 4; ++i)
            data[at + 8 + length + i] = (uint8_t)(crc >> (24 - 8 * i));
        at += 12 + length;
    }
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FILE *f = std::fopen(File.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();

    IMAGE read;
    if (KitReadPng(File.c_str(), &read)) {
        if (!Whole(read)) std::abort();
        for (uint32_t p : read.pixels)
            if (p >> 24) std::abort(); // XRGB: alpha never reaches the game
    } else if (read.width != 0 || !read.pixels.empty()) {
        std::abort();
    }

    // An empty slot takes the size asked for; a filled one keeps its own.
    IMAGE empty;
    loadimage(&empty, GamePath.c_str(), 37, 23);
    if (!empty.pixels.empty() && (empty.width != 37 || empty.height != 23 || !Whole(empty))) std::abort();
    IMAGE filled;
    filled.width = 64;
    filled.height = 48;
    filled.pixels.assign(64 * 48, 0x123456);
    loadimage(&filled, GamePath.c_str());
    if (filled.width != 64 || filled.height != 48 || !Whole(filled)) std::abort();
    return 0;
}
