// PNG decoding of every colour type, rejection of broken files, the loading
// rule of loadimage and the data path lookup.
#include "kit/host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// ---- a tiny PNG writer (stored deflate blocks) for colour types KitWritePng never writes

uint32_t Crc(const uint8_t *p, size_t n, uint32_t c = 0xFFFFFFFFu) {
    // Bitwise CRC-32, lowest bit first. The running value is returned without the final inversion,
    // so Chunk applies it with ^ 0xFFFFFFFF.
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0u - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return c;
}

// PNG lengths, sizes and checksums are stored highest byte first: 20000 (0x4E20) becomes 00 00 4E
// 20.
void Be32(Bytes &b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        b.push_back((uint8_t)(v >> s));
}

// The length counts the data alone, while the CRC covers type and data. Hence start is taken after
// the length is written, and as an index, because the inserts may move the vector's storage.
void Chunk(Bytes &png, const char *type, const Bytes &data) {
    Be32(png, (uint32_t)data.size());
    size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    Be32(png, Crc(png.data() + start, png.size() - start) ^ 0xFFFFFFFFu);
}

// rows: already packed scanlines without filter bytes (interlaced: each pass's rows in turn).
Bytes MakePng(uint32_t w, uint32_t h, uint8_t depth, uint8_t colorType, const std::vector<Bytes> &rows,
              const Bytes &plte = {}, const Bytes &trns = {}, uint8_t interlace = 0) {
    // Sizes and rows are taken as given and never compared with each other, which lets a test
    // build a file whose header disagrees with its data.
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    Be32(ihdr, w);
    Be32(ihdr, h);
    ihdr.insert(ihdr.end(), {depth, colorType, 0, 0, interlace});
    Chunk(png, "IHDR", ihdr);
    // An empty palette or transparency list means no such chunk. The order matters: PLTE comes
    // before tRNS, and both before IDAT.
    if (!plte.empty()) Chunk(png, "PLTE", plte);
    if (!trns.empty()) Chunk(png, "tRNS", trns);
    Bytes raw;
    for (const Bytes &r : rows) {
        // Each scanline starts with its filter type; 0 means the bytes are stored unfiltered.
        raw.push_back(0);
        raw.insert(raw.end(), r.begin(), r.end());
    }
    // A two-byte zlib header, then one final stored block: its length, low byte first, and the
    // complement of that length. The 7 raw bytes of the rgb8 case give 07 00 F8 FF. The length has
    // 16 bits, so raw must stay below 65536 bytes.
    Bytes z = {0x78,
               0x01,
               0x01,
               (uint8_t)raw.size(),
               (uint8_t)(raw.size() >> 8),
               (uint8_t)~raw.size(),
               (uint8_t)(~raw.size() >> 8)};
    z.insert(z.end(), raw.begin(), raw.end());
    // The zlib trailer is an Adler-32 over the uncompressed bytes, filter bytes included. For a
    // single 0 byte both sums end at 1, giving 0x00010001.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Be32(z, b << 16 | a);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

void WriteFile(const fs::path &p, const Bytes &b) {
    // The stream is a temporary, so it is flushed and closed when the write statement ends and the
    // file can be read straight afterwards.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write((const char *)b.data(), (std::streamsize)b.size());
}

Bytes ReadFile(const fs::path &p) {
    // A file that cannot be opened yields an empty vector.
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

IMAGE Filled(int w, int h, uint32_t px) {
    IMAGE img;
    img.width = w;
    img.height = h;
    img.pixels.assign((size_t)w * h, px);
    return img;
}

bool SameImage(const IMAGE &a, const IMAGE &b) {
    // The sizes must be compared too: a 2 x 3 and a 3 x 2 image of one colour hold equal pixel
    // vectors.
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// Each test works in a fresh directory that is also the working directory.
class KitImage : public testing::Test {
  protected:
    void SetUp() override {
        oldCwd = fs::current_path();
        // mkdtemp replaces the X's in place, so the template has to be a writable array.
        char tmpl[] = "/tmp/kit_image_test.XXXXXX";
        dir = mkdtemp(tmpl);
        fs::current_path(dir);
    }
    void TearDown() override {
        // Step out of the directory before deleting it, so that the process is not left in a
        // removed working directory.
        fs::current_path(oldCwd);
        fs::remove_all(dir);
    }
    // A picture file at a game path under the working directory.
    void Picture(const char *rel, const IMAGE &img) {
        fs::create_directories((dir / rel).parent_path());
        // A failed ASSERT here returns from this helper only; the calling test carries on.
        ASSERT_TRUE(KitWritePng((dir / rel).c_str(), img.pixels.data(), img.width, img.height));
    }
    // dir is absolute, so dir / "x.png" and plain "x.png" name the same file while a test runs.
    fs::path oldCwd, dir;
};

TEST_F(KitImage, DecodesEveryColourTypeToXrgb) {
    // Expected pixels run row by row as 0xRRGGBB. Samples of 16 bits keep their high byte, and
    // alpha is dropped without blending: rgba8 with alpha 0 still gives 0x112233. In gray1, 0xA0
    // starts with bits 1, 0, 1, so white, black, white. In the palette case byte 0x01 holds
    // indexes 0 and 1.
    struct Case {
        const char *what;
        Bytes png;
        std::vector<uint32_t> want;
    } cases[] = {
        {"rgb8", MakePng(2, 1, 8, 2, {{0x10, 0x20, 0x30, 0xFF, 0x00, 0x80}}), {0x102030, 0xFF0080}},
        {"rgb16", MakePng(1, 1, 16, 2, {{0x12, 0x99, 0x34, 0x99, 0x56, 0x99}}), {0x123456}},
        {"rgba8", MakePng(1, 1, 8, 6, {{0x11, 0x22, 0x33, 0x00}}), {0x112233}},
        {"gray1", MakePng(3, 1, 1, 0, {{0xA0}}), {0xFFFFFF, 0x000000, 0xFFFFFF}},
        {"gray8", MakePng(1, 1, 8, 0, {{0x7F}}), {0x7F7F7F}},
        {"gray16", MakePng(1, 1, 16, 0, {{0x40, 0x01}}), {0x404040}},
        {"gray+alpha", MakePng(1, 1, 8, 4, {{0x20, 0x00}}), {0x202020}},
        {"palette4 with tRNS",
         MakePng(2, 2, 4, 3, {{0x01}, {0x10}}, {0, 0, 0, 0xAA, 0xBB, 0xCC}, {0x00}),
         {0x000000, 0xAABBCC, 0xAABBCC, 0x000000}},
        // Adam7 over 2 x 2: pass 1 the top-left pixel, pass 6 the top-right, pass 7 the bottom row.
        {"rgb8 interlaced",
         MakePng(2, 2, 8, 2, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9, 10, 11, 12}}, {}, {}, 1),
         {0x010203, 0x040506, 0x070809, 0x0A0B0C}},
    };
    for (const Case &c : cases) {
        WriteFile(dir / "x.png", c.png);
        IMAGE img;
        ASSERT_TRUE(KitReadPng((dir / "x.png").c_str(), &img)) << c.what;
        EXPECT_EQ(img.pixels, c.want) << c.what;
        EXPECT_EQ((size_t)img.width * img.height, c.want.size()) << c.what;
    }
}

TEST_F(KitImage, WritesDeterministicRgbThatReadsBack) {
    IMAGE img = Filled(7, 5, 0);
    // The channels step by 3, 5 and 7 and never carry into each other: the last pixel, 34, is
    // 0x66AAEE. Swapped channels or rows would therefore show.
    for (size_t i = 0; i < img.pixels.size(); ++i)
        img.pixels[i] = (uint32_t)(i * 0x030507u) & 0xFFFFFF;
    img.pixels[3] |= 0xFF000000u; // the unused top byte is not part of the picture
    ASSERT_TRUE(KitWritePng("a.png", img.pixels.data(), 7, 5));
    ASSERT_TRUE(KitWritePng("b.png", img.pixels.data(), 7, 5));
    EXPECT_EQ(ReadFile("a.png"), ReadFile("b.png"));
    IMAGE back;
    ASSERT_TRUE(KitReadPng("a.png", &back));
    // The reader returns a zero top byte, so the expected image must lose the one set above.
    img.pixels[3] &= 0xFFFFFF;
    EXPECT_TRUE(SameImage(back, img));
    // A zero width and a missing directory are both reported as failure. The writer creates no
    // directories, which is why Picture does so first.
    EXPECT_FALSE(KitWritePng("c.png", img.pixels.data(), 0, 5));
    EXPECT_FALSE(KitWritePng("no/such/dir/c.png", img.pixels.data(), 7, 5));
}

TEST_F(KitImage, RejectsBrokenFilesAndLeavesTheImage) {
    IMAGE good = Filled(40, 30, 0x123456);
    good.pixels[100] = 0xABCDEF;
    ASSERT_TRUE(KitWritePng("good.png", good.pixels.data(), 40, 30));
    Bytes bytes = ReadFile("good.png");
    Bytes flipped = bytes;
    flipped[bytes.size() / 2] ^= 0x5A; // inside the picture data: a checksum fails
    Bytes huge = MakePng(20000, 1, 8, 0, {{0}});
    Bytes zeroWide = MakePng(0, 1, 8, 0, {{}});
    // The end chunk is 12 bytes: length, type and CRC with no data between them. The first 8 bytes
    // of a file are just the signature.
    struct Case {
        const char *what;
        Bytes content;
    } cases[] = {
        {"truncated in the data", Bytes(bytes.begin(), bytes.begin() + (long)bytes.size() / 2)},
        {"truncated before the end chunk", Bytes(bytes.begin(), bytes.end() - 12)},
        {"header only", Bytes(bytes.begin(), bytes.begin() + 8)},
        {"corrupt data", flipped},
        {"not a png", Bytes{'h', 'e', 'l', 'l', 'o', '\n', 0, 1, 2, 3, 4, 5}},
        {"empty file", Bytes{}},
        {"absurd size", huge},
        {"zero width", zeroWide},
    };
    for (const Case &c : cases) {
        WriteFile(dir / "bad.png", c.content);
        // A filled image of another size exposes both a resize and a partial write made before the
        // failure was noticed.
        IMAGE img = Filled(3, 2, 0x777777);
        IMAGE before = img;
        EXPECT_FALSE(KitReadPng((dir / "bad.png").c_str(), &img)) << c.what;
        EXPECT_TRUE(SameImage(img, before)) << c.what;
    }
    IMAGE img;
    EXPECT_FALSE(KitReadPng("missing.png", &img));
    EXPECT_TRUE(KitReadPng("good.png", &img));
}

TEST_F(KitImage, EmptySlotTakesTheRequestedSize) {
    IMAGE pic = Filled(2, 2, 0);
    pic.pixels = {0x110000, 0x220000, 0x330000, 0x440000};
    Picture("image/t/p.png", pic);

    IMAGE own;
    loadimage(&own, u"image\\t\\p.png");
    EXPECT_TRUE(SameImage(own, pic));

    // Stretched into 4 x 6: each source pixel becomes a 2 x 3 block.
    IMAGE big;
    loadimage(&big, u"image\\t\\p.png", 4, 6);
    ASSERT_EQ(big.width, 4);
    ASSERT_EQ(big.height, 6);
    // Integer division finds the source: pixel (3, 5) comes from column 1, row 1, which is
    // 0x440000.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(big.pixels[(size_t)y * 4 + x], pic.pixels[(y / 3) * 2 + x / 2]);

    // Shrunk to 1 x 1: some pixel of the picture.
    IMAGE one;
    loadimage(&one, u"image\\t\\p.png", 1, 1);
    ASSERT_EQ(one.pixels.size(), 1u);
    // The value is pinned to the top-left source pixel, so the four are not averaged.
    EXPECT_EQ(one.pixels[0], 0x110000u);
}

TEST_F(KitImage, FilledSlotKeepsItsSizeAndIsOverdrawnTopLeft) {
    Picture("image/white.png", Filled(2, 2, 0xFFFFFF));
    Picture("image/big.png", Filled(9, 9, 0x00FF00));
    struct Case {
        const char16_t *path;
        int w, h;
        int coveredW, coveredH; // top-left part replaced
        uint32_t px;
    } cases[] = {
        {u"image\\white.png", 0, 0, 2, 2, 0xFFFFFF}, // own size
        {u"image\\white.png", 4, 3, 4, 3, 0xFFFFFF}, // stretched first
        {u"image\\big.png", 0, 0, 6, 5, 0x00FF00},   // clipped to the slot
        {u"image\\white.png", 400, 400, 6, 5, 0xFFFFFF},
    };
    for (const Case &c : cases) {
        IMAGE slot = Filled(6, 5, 0x0000AA);
        loadimage(&slot, c.path, c.w, c.h);
        ASSERT_EQ(slot.width, 6);
        ASSERT_EQ(slot.height, 5);
        // The whole slot is checked, since pixels outside the covered part must keep their old
        // colour.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(slot.pixels[(size_t)y * 6 + x], x < c.coveredW && y < c.coveredH ? c.px : 0x0000AAu)
                    << x << "," << y << " of " << c.w << "x" << c.h;
    }
}

TEST_F(KitImage, FailedLoadsLeaveTheSlotAndWarnOnce) {
    IMAGE good = Filled(4, 4, 0x123456);
    ASSERT_TRUE(KitWritePng("good.png", good.pixels.data(), 4, 4));
    Bytes bytes = ReadFile("good.png");
    // The cut takes the 12-byte end chunk and the 8 bytes before it.
    WriteFile(dir / "image/cut.png", Bytes(bytes.begin(), bytes.begin() + (long)bytes.size() - 20));
    WriteFile(dir / "image/junk.png", Bytes(100, 0x42));
    // good.png is a valid picture in the working directory, so the path through .. is refused for
    // its form and not for its content. The names show that the warning prints forward slashes.
    struct Case {
        const char16_t *path;
        const char *named;
    } cases[] = {
        {u"image\\missing.png", "image/missing.png"},
        {u"image\\cut.png", "image/cut.png"},
        {u"image\\junk.png", "image/junk.png"},
        {u"image\\..\\good.png", "good.png"},
        {u"/etc/passwd", "/etc/passwd"},
    };
    for (const Case &c : cases) {
        // An empty slot must stay empty even though 8 x 8 was asked for. Both rounds expect a
        // warning, so it is one per call, not one per path.
        for (bool filled : {false, true}) {
            IMAGE slot = filled ? Filled(3, 3, 0x654321) : IMAGE{};
            IMAGE before = slot;
            testing::internal::CaptureStderr();
            loadimage(&slot, c.path, filled ? 0 : 8, filled ? 0 : 8);
            std::string err = testing::internal::GetCapturedStderr();
            EXPECT_TRUE(SameImage(slot, before)) << c.named;
            EXPECT_NE(err.find(c.named), std::string::npos) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
    loadimage(nullptr, u"image\\missing.png"); // no slot: nothing to do
}

TEST_F(KitImage, LooksInTheWorkingDirectoryThenBesideTheProgram) {
    // Beside the program: <exe dir>/.., the build directory for the tests.
    fs::path exeParent = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
    // The process id keeps test programs running at the same time out of each other's probe
    // directory.
    std::string name = "kit_image_probe_" + std::to_string(getpid());
    fs::path besideExe = exeParent / name / "p.png";
    fs::create_directories(besideExe.parent_path());
    IMAGE red = Filled(1, 1, 0xFF0000);
    ASSERT_TRUE(KitWritePng(besideExe.c_str(), red.pixels.data(), 1, 1));
    std::u16string gamePath = KitUtf8ToUtf16((name + "\\p.png").c_str());

    IMAGE slot;
    // The fresh working directory has no such file yet, so only the copy beside the program can
    // supply the red pixel.
    loadimage(&slot, gamePath.c_str());
    EXPECT_TRUE(SameImage(slot, red));

    // The working directory's copy wins.
    Picture((name + "/p.png").c_str(), Filled(1, 1, 0x0000FF));
    IMAGE mine;
    loadimage(&mine, gamePath.c_str());
    ASSERT_EQ(mine.pixels.size(), 1u);
    EXPECT_EQ(mine.pixels[0], 0x0000FFu);
    // The probe lies outside dir, so TearDown would not remove it.
    fs::remove_all(exeParent / name);
}

} // namespace
