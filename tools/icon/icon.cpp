// yishen-icon SHEET FRAMES OUT.png [OUT.ico]: the desktop icon, the first frame
// of a sprite sheet of the image set scaled onto a 256 x 256 square, through the
// game's own kit; the .ico (for the Windows executable) holds the same PNG.
#include "kit/host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kSide = 256;

// Bilinear sample of one channel at (x, y) in source pixels.
int Channel(const IMAGE &img, int frameW, double x, double y, int shift) {
    int x0 = std::clamp((int)x, 0, frameW - 1), y0 = std::clamp((int)y, 0, img.height - 1);
    int x1 = std::min(x0 + 1, frameW - 1), y1 = std::min(y0 + 1, img.height - 1);
    double fx = std::clamp(x - x0, 0.0, 1.0), fy = std::clamp(y - y0, 0.0, 1.0);
    auto at = [&](int px, int py) {
        return (double)((img.pixels[(size_t)py * img.width + px] >> shift) & 0xFF);
    };
    double top = at(x0, y0) * (1 - fx) + at(x1, y0) * fx;
    double bottom = at(x0, y1) * (1 - fx) + at(x1, y1) * fx;
    return (int)(top * (1 - fy) + bottom * fy + 0.5);
}

// An icon file of one 256 x 256 entry stored as PNG, as Windows reads since Vista.
bool WriteIco(const char *png, const char *ico) {
    FILE *in = std::fopen(png, "rb");
    if (!in) return false;
    std::vector<unsigned char> data;
    unsigned char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;)
        data.insert(data.end(), buf, buf + n);
    std::fclose(in);
    auto le = [](std::vector<unsigned char> &v, uint32_t x, int bytes) {
        for (int i = 0; i < bytes; ++i)
            v.push_back((unsigned char)(x >> (8 * i)));
    };
    std::vector<unsigned char> head;
    le(head, 0, 2), le(head, 1, 2), le(head, 1, 2);      // reserved, type icon, one entry
    head.push_back(0), head.push_back(0);                // 0 x 0 means 256 x 256
    head.push_back(0), head.push_back(0);                // no palette, reserved
    le(head, 1, 2), le(head, 32, 2);                     // planes, bits per pixel
    le(head, (uint32_t)data.size(), 4), le(head, 22, 4); // size, offset after this header
    FILE *out = std::fopen(ico, "wb");
    if (!out) return false;
    bool ok = std::fwrite(head.data(), 1, head.size(), out) == head.size() &&
              std::fwrite(data.data(), 1, data.size(), out) == data.size();
    return std::fclose(out) == 0 && ok;
}

} // namespace

int main(int argc, char **argv) {
    int frames = argc == 4 || argc == 5 ? std::atoi(argv[2]) : 0;
    if (frames < 1) {
        std::fprintf(stderr, "usage: yishen-icon SHEET.png FRAMES OUT.png [OUT.ico]\n");
        return 2;
    }
    IMAGE sheet;
    if (!KitReadPng(argv[1], &sheet) || sheet.width < frames) {
        std::fprintf(stderr, "yishen-icon: cannot read the sheet %s\n", argv[1]);
        return 1;
    }
    int frameW = sheet.width / frames;
    // The frame's longer side fills the square; the rest stays black, as the sprite's own backdrop.
    double scale = (double)kSide / std::max(frameW, sheet.height);
    int w = (int)(frameW * scale), h = (int)(sheet.height * scale);
    int left = (kSide - w) / 2, top = (kSide - h) / 2;
    std::vector<uint32_t> icon((size_t)kSide * kSide, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sx = (x + 0.5) / scale - 0.5, sy = (y + 0.5) / scale - 0.5;
            uint32_t p = 0;
            for (int shift : {16, 8, 0})
                p |= (uint32_t)Channel(sheet, frameW, sx, sy, shift) << shift;
            icon[(size_t)(top + y) * kSide + left + x] = p;
        }
    if (!KitWritePng(argv[3], icon.data(), kSide, kSide)) {
        std::fprintf(stderr, "yishen-icon: cannot write %s\n", argv[3]);
        return 1;
    }
    if (argc == 5 && !WriteIco(argv[3], argv[4])) {
        std::fprintf(stderr, "yishen-icon: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
