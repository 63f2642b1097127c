// Console answers a player can really type wrong (a custom size in the menu's
// own "400x450" style, full-width digits from an input method, a stray word,
// a pasted wall of digits, a NUL), each with the settings the game then runs
// with: window, scale, difficulty, DamageBase, and no answer spilling into the
// next question. Then picture files whose sizes lie, which must cost no memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "kit/host.h"
#include "play/flow.h"
#include "play/game_state.h"
#include "start_up_run.h"

namespace {

struct Case {
    const char *why;
    std::string answers;
    int width, height;
    const char *scale;
    int difficulty, damageBase;
    bool refused;
};

const Case Cases[] = {
    // The custom size line.
    {"extra word after the two sizes", "5\n4\n400 450 999\n", 400, 450, "0.5,0.5", 4, 200, false},
    {"zero height", "5\n4\n400 0\n", 800, 900, "1,1", 4, 200, true},
    {"zero width", "5\n4\n0 450\n", 800, 900, "1,1", 4, 200, true},
    {"negative height", "5\n4\n400 -450\n", 800, 900, "1,1", 4, 200, true},
    {"huge height", "5\n4\n400 99999999999999999999\n", 800, 900, "1,1", 4, 200, true},
    {"huge negative width", "5\n4\n-99999999999999999999 450\n", 800, 900, "1,1", 4, 200, true},
    // The menu's own way of writing a size is read as two numbers.
    {"the menu's own 400x450 style", "5\n4\n400x450\n", 400, 450, "0.5,0.5", 4, 200, false},
    // Only the width is a number here: the height keeps the recommended 900.
    {"comma between the sizes", "5\n4\n400,450\n", 400, 900, "0.5,1", 4, 200, false},
    {"end of input at the custom size", "5\n", 800, 900, "1,1", 5, 250, false},
    {"bad difficulty does not shift the size", "5\nabc\n400 450\n", 400, 450, "0.5,0.5", 5, 250, false},
    // Digits a player may not think of as letters.
    {"full-width digits from an input method", "３\n４\n", 800, 900, "1,1", 5, 250, false},
    {"hexadecimal and exponent", "0x3\n1e3\n", 800, 900, "1,1", 1, 50, false},
    {"leading zeros", "0003\n0004\n", 640, 720, "0.8,0.8", 4, 200, false},
    {"explicit plus", "+2\n+7\n", 720, 810, "0.9,0.9", 7, 350, false},
    {"blank line of spaces and tabs", "  \t \n3\n", 800, 900, "1,1", 3, 150, false},
    {"NUL after the digit", std::string("3\0\n2\n", 5), 640, 720, "0.8,0.8", 2, 100, false},
    {"NUL before the digit", std::string(1, '\0') + "3\n2\n", 800, 900, "1,1", 2, 100, false},
    // A pasted wall of digits saturates and is read to its end, not into the next question.
    {"ten thousand digits", std::string(10000, '7') + "\n3\n", 800, 900, "1,1", 3, 150, false},
    {"difficulty at the cap", "1\n1000000\n", 800, 900, "1,1", 1000000, 50000000, false},
    {"difficulty past the cap", "1\n1000001\n", 800, 900, "1,1", 1000000, 50000000, false},
};

TEST(BadInput, EachAnswerGivesClearSettings) {
    for (const Case &c : Cases) {
        SCOPED_TRACE(c.why);
        StartUpOutcome s = RunStartUp(c.answers);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        EXPECT_EQ(s.scale, c.scale);
        EXPECT_EQ(s.difficulty, c.difficulty);
        EXPECT_EQ(s.damageBase, c.damageBase);
        EXPECT_EQ(s.console.find("已改用800x900") != std::string::npos, c.refused);
    }
}

// The white first picture is presented whatever was typed: the game goes on.
TEST(BadInput, TheGameStartsWhateverWasTyped) {
    for (const char *answers : {"", "\n\n\n", "5\n-1\n-1 -1\n", "zzz\nzzz\nzzz\n"}) {
        SCOPED_TRACE(answers);
        RunStartUp(answers);
        EXPECT_EQ(KitBackBuffer()[450 * 800 + 400] & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_TRUE(KitWindowOpen());
    }
}

// A picture file whose header claims the largest size the kit accepts, with
// the checksum mended: refused before the picture's memory is taken, where it
// once cost 800 MB for a 100 KB file.
long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

uint32_t Crc(const unsigned char *p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return c ^ 0xFFFFFFFFu;
}

TEST(BadInput, LyingSizeHeaderCostsNoMemory) {
    std::string source = std::string(YISHEN_TEST_BIN) + "/../image/crarcter/kami.png";
    std::ifstream in(source, std::ios::binary);
    std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(png.size(), 33u);
    for (int i = 0; i < 8; ++i)
        png[16 + i] = i % 4 == 2 ? 0x40 : 0; // 16384 x 16384
    uint32_t crc = Crc(png.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        png[29 + i] = (unsigned char)(crc >> (24 - 8 * i));
    std::string path = testing::TempDir() + "lying_header.png";
    std::ofstream(path, std::ios::binary).write((const char *)png.data(), (std::streamsize)png.size());

    long before = PeakKilobytes();
    IMAGE img;
    EXPECT_FALSE(KitReadPng(path.c_str(), &img));
    EXPECT_EQ(img.getwidth(), 0);
    EXPECT_LT(PeakKilobytes() - before, 100 * 1024) << "kilobytes taken for a " << png.size() << "-byte file";
}

// Found by the PNG fuzzer: a text chunk whose length field says a gigabyte made
// libpng ask for that much before finding the file ends after 40 bytes. Only
// the picture's own chunks are read now.
long PeakVirtualKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmPeak:", 0) == 0) return std::atol(line.c_str() + 7);
    return -1;
}

void Chunk(std::vector<unsigned char> *png, const char *type, uint32_t length,
           const std::vector<unsigned char> &data) {
    for (int s = 24; s >= 0; s -= 8)
        png->push_back((unsigned char)(length >> s));
    size_t start = png->size();
    png->insert(png->end(), type, type + 4);
    png->insert(png->end(), data.begin(), data.end());
    uint32_t crc = Crc(png->data() + start, png->size() - start);
    for (int s = 24; s >= 0; s -= 8)
        png->push_back((unsigned char)(crc >> s));
}

TEST(BadInput, HugeTextChunkLengthCostsNoMemory) {
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk(&png, "IHDR", 13, {0, 0, 0, 7, 0, 0, 0, 5, 8, 6, 0, 0, 0});
    std::string text = "Comment";
    Chunk(&png, "tEXt", 0x40000025, std::vector<unsigned char>(text.begin(), text.end()));
    std::string path = testing::TempDir() + "huge_text_chunk.png";
    std::ofstream(path, std::ios::binary).write((const char *)png.data(), (std::streamsize)png.size());

    long before = PeakVirtualKilobytes();
    ASSERT_GT(before, 0);
    IMAGE img;
    EXPECT_FALSE(KitReadPng(path.c_str(), &img));
    EXPECT_LT(PeakVirtualKilobytes() - before, 256 * 1024)
        << "kilobytes asked for by a " << png.size() << "-byte file";
}

} // namespace
