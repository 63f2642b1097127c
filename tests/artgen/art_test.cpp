// The drawn image set under image/ (the build writes it before the tests run):
// every file the game loads exists and fits where it is drawn, masks follow
// the two-blit rule, backgrounds tile, the start pictures differ only at the
// button, and the generator gives the same bytes on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "kit/host.h"

namespace {

namespace fs = std::filesystem;

enum class Kind { Plain, Title, Picture, Masked, Background, Lit };

struct Entry {
    const char *path;
    Kind kind;
    int frames;     // frames side by side
    int minW, minH; // at least this large (0: any)
    int exactW, exactH;
};

const Entry Set[] = {
    {"white.png", Kind::Plain, 1, 1, 1, 0, 0},
    {"black.png", Kind::Plain, 1, 1, 1, 0, 0},
    {"title/title.png", Kind::Title, 10, 0, 0, 0, 0},
    {"title/title2.png", Kind::Title, 10, 0, 0, 0, 0},
    {"title/title3.png", Kind::Title, 10, 0, 0, 0, 0},
    {"title/title4.png", Kind::Title, 10, 0, 0, 0, 0},
    {"title/cover.png", Kind::Picture, 1, 0, 0, 800, 900},
    {"title/start1.png", Kind::Picture, 1, 0, 0, 800, 900},
    {"title/start2.png", Kind::Picture, 1, 0, 0, 800, 900},
    {"title/en/cover.png", Kind::Picture, 1, 0, 0, 800, 900},
    {"title/en/start1.png", Kind::Picture, 1, 0, 0, 800, 900},
    {"title/en/start2.png", Kind::Picture, 1, 0, 0, 800, 900},
    {"title/blood.png", Kind::Masked, 1, 0, 0, 400, 400},
    {"crarcter/doctor.png", Kind::Masked, 1, 572, 899, 0, 0},
    {"crarcter/assistant.png", Kind::Masked, 1, 572, 899, 0, 0},
    {"crarcter/kami.png", Kind::Masked, 1, 572, 899, 0, 0},
    {"crarcter/doctor_worried.png", Kind::Masked, 1, 572, 899, 0, 0},
    {"crarcter/doctor_resolute.png", Kind::Masked, 1, 572, 899, 0, 0},
    {"crarcter/assistant_worried.png", Kind::Masked, 1, 572, 899, 0, 0},
    {"crarcter/assistant_resolute.png", Kind::Masked, 1, 572, 899, 0, 0},
    {"crarcter/kami_worried.png", Kind::Masked, 1, 572, 899, 0, 0},
    {"crarcter/kami_resolute.png", Kind::Masked, 1, 572, 899, 0, 0},
    {"orb/orbs.png", Kind::Masked, 13, 0, 0, 1300, 100},
    {"setting/clinic.png", Kind::Picture, 1, 0, 0, 800, 900},
    {"setting/clinic_night.png", Kind::Picture, 1, 0, 0, 800, 900},
    {"setting/street.png", Kind::Picture, 1, 0, 0, 800, 900},
    {"setting/temple.png", Kind::Picture, 1, 0, 0, 800, 900},
    {"setting/prison.png", Kind::Picture, 1, 0, 0, 800, 900},
    {"player.png", Kind::Masked, 3, 0, 0, 0, 0},
    {"circle.png", Kind::Masked, 8, 0, 0, 0, 0},
    {"cross.png", Kind::Masked, 8, 0, 0, 0, 0},
    {"boss/1.png", Kind::Lit, 8, 0, 0, 1536, 384},
    {"boss/2.png", Kind::Lit, 8, 0, 0, 1536, 384},
    {"boss/3.png", Kind::Lit, 8, 0, 0, 1536, 384},
    {"boss/4.png", Kind::Lit, 8, 0, 0, 1536, 384},
    {"background/1.png", Kind::Background, 1, 800, 900, 0, 0},
    {"background/2.png", Kind::Background, 1, 800, 900, 0, 0},
    {"background/3.png", Kind::Background, 1, 800, 900, 0, 0},
    {"background/4.png", Kind::Background, 1, 800, 900, 0, 0},
};

std::string MaskPath(const std::string &path) { return path.substr(0, path.size() - 4) + "_mask.png"; }

// Pictures are read once and shared by the tests.
const IMAGE &Load(const std::string &path) {
    static std::map<std::string, IMAGE> cache;
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    IMAGE img;
    if (!KitReadPng(("image/" + path).c_str(), &img)) img = IMAGE{};
    return cache.emplace(path, std::move(img)).first->second;
}

uint32_t At(const IMAGE &img, int x, int y) { return img.pixels[(size_t)y * img.width + x] & 0xFFFFFF; }
int Luma(uint32_t p) { return (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100; }
int Diff(uint32_t a, uint32_t b) {
    return std::abs((int)((a >> 16) & 0xFF) - (int)((b >> 16) & 0xFF)) +
           std::abs((int)((a >> 8) & 0xFF) - (int)((b >> 8) & 0xFF)) +
           std::abs((int)(a & 0xFF) - (int)(b & 0xFF));
}

// Opaque pixels of a masked picture (mask black), as a box and a count.
struct Extent {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    long count = 0;
};
Extent OpaqueExtent(const IMAGE &mask, int left, int width) {
    Extent e;
    for (int y = 0; y < mask.height; y++)
        for (int x = left; x < left + width; x++)
            if (At(mask, x, y) == 0) {
                e.x0 = std::min(e.x0, x - left), e.x1 = std::max(e.x1, x - left);
                e.y0 = std::min(e.y0, y), e.y1 = std::max(e.y1, y);
                e.count++;
            }
    return e;
}

std::vector<Entry> MaskedEntries() {
    std::vector<Entry> out;
    for (const Entry &e : Set)
        if (e.kind == Kind::Masked) out.push_back(e);
    return out;
}

// The picture's path without ".png", so that the test names stay short.
std::string EntryName(const ::testing::TestParamInfo<Entry> &info) {
    std::string n = info.param.path;
    if (n.size() > 4 && n.compare(n.size() - 4, 4, ".png") == 0) n.resize(n.size() - 4);
    for (char &c : n)
        if (!isalnum((unsigned char)c)) c = '_';
    return n;
}

class ImageSet : public ::testing::TestWithParam<Entry> {};
class MaskedSprite : public ::testing::TestWithParam<Entry> {};

TEST_P(ImageSet, DecodesAndFitsItsSlot) {
    const Entry &e = GetParam();
    const IMAGE &img = Load(e.path);
    ASSERT_GT(img.width, 0) << e.path << " is missing or does not decode";
    if (e.exactW) {
        EXPECT_EQ(img.width, e.exactW) << e.path;
    }
    if (e.exactH) {
        EXPECT_EQ(img.height, e.exactH) << e.path;
    }
    EXPECT_GE(img.width, e.minW) << e.path;
    EXPECT_GE(img.height, e.minH) << e.path;
    // A sheet whose width does not divide by its frames loses columns.
    EXPECT_EQ(img.width % e.frames, 0)
        << e.path << " is " << img.width << " wide for " << e.frames << " frames";
}

TEST_P(MaskedSprite, BinaryMaskOverBlackPicture) {
    const Entry &e = GetParam();
    const IMAGE &pic = Load(e.path);
    const IMAGE &mask = Load(MaskPath(e.path));
    ASSERT_GT(pic.width, 0);
    ASSERT_EQ(mask.width, pic.width) << MaskPath(e.path);
    ASSERT_EQ(mask.height, pic.height) << MaskPath(e.path);
    long grey = 0, fringe = 0, opaque = 0;
    for (int y = 0; y < pic.height; y++)
        for (int x = 0; x < pic.width; x++) {
            uint32_t m = At(mask, x, y);
            if (m != 0 && m != 0xFFFFFF) grey++;
            if (m == 0xFFFFFF && At(pic, x, y) != 0) fringe++;
            if (m == 0) opaque++;
        }
    EXPECT_EQ(grey, 0) << MaskPath(e.path) << ": pixels neither white nor black";
    EXPECT_EQ(fringe, 0) << e.path << ": colour where the mask is transparent would paint a fringe";
    // Every frame shows something.
    int fw = pic.width / e.frames;
    for (int f = 0; f < e.frames; f++)
        EXPECT_GT(OpaqueExtent(mask, f * fw, fw).count, 0) << e.path << " frame " << f + 1;
    EXPECT_GT(opaque, 0);
}

INSTANTIATE_TEST_SUITE_P(All, ImageSet, ::testing::ValuesIn(Set), EntryName);
INSTANTIATE_TEST_SUITE_P(All, MaskedSprite, ::testing::ValuesIn(MaskedEntries()), EntryName);

// The plagues of the clear look: light over black with a binary mask of their
// solid part, which in every frame, whole and broken, covers the boss's hit
// circle (radius 60) about the frame's centre.
TEST(LitSprites, SolidOverTheHitCircleInEveryFrame) {
    for (const Entry &e : Set) {
        if (e.kind != Kind::Lit) continue;
        const IMAGE &pic = Load(e.path), &mask = Load(MaskPath(e.path));
        ASSERT_GT(pic.width, 0) << e.path;
        ASSERT_EQ(mask.width, pic.width);
        ASSERT_EQ(mask.height, pic.height);
        const int side = pic.width / e.frames;
        for (int row = 0; row < 2; ++row)
            for (int f = 0; f < e.frames; ++f) {
                int x0 = f * side, y0 = row * side, c = side / 2;
                long solid = 0, inCircle = 0, grey = 0;
                for (int y = 0; y < side; ++y)
                    for (int x = 0; x < side; ++x) {
                        uint32_t m = At(mask, x0 + x, y0 + y);
                        grey += m != 0 && m != 0xFFFFFF;
                        bool s = m == 0;
                        solid += s;
                        int dx = x - c, dy = y - c;
                        if (dx * dx + dy * dy <= 45 * 45) inCircle += s;
                    }
                SCOPED_TRACE(testing::Message() << e.path << " row " << row << " frame " << f);
                EXPECT_EQ(grey, 0);
                EXPECT_EQ(At(mask, x0 + c, y0 + c), 0u);
                // The body fills the circle, the silhouette reaches past it.
                EXPECT_GT(inCircle, (long)(0.97 * 3.14159 * 45 * 45));
                EXPECT_GT(solid, (long)(3.14159 * 60 * 60 * 0.85));
            }
    }
}

TEST(PlainPictures, AreUniformWhiteAndBlack) {
    for (auto [path, colour] : {std::pair{"white.png", 0xFFFFFFu}, std::pair{"black.png", 0u}}) {
        const IMAGE &img = Load(path);
        ASSERT_GT(img.width, 0) << path;
        long off = 0;
        for (uint32_t p : img.pixels)
            off += (p & 0xFFFFFF) != colour;
        EXPECT_EQ(off, 0) << path;
    }
}

TEST(TitleSheets, PairsShareAFrameSizeAndMeltIntoTheWhiteScreen) {
    // Each pair is loaded into one slot, which keeps the first file's size.
    for (auto [a, b] : {std::pair{"title/title.png", "title/title2.png"},
                        std::pair{"title/title3.png", "title/title4.png"}}) {
        const IMAGE &first = Load(a);
        const IMAGE &second = Load(b);
        ASSERT_GT(first.width, 0);
        EXPECT_EQ(first.width, second.width) << a << " and " << b;
        EXPECT_EQ(first.height, second.height) << a << " and " << b;
        // Frames fit the 800 x 900 screen when centred on (400, 450).
        EXPECT_LE(first.width / 10, 800);
        EXPECT_LE(first.height, 900);
    }
    // Drawn with SRCCOPY over white: a frame's border must be the screen's white.
    for (const char *path : {"title/title.png", "title/title2.png", "title/title3.png", "title/title4.png"}) {
        const IMAGE &img = Load(path);
        ASSERT_GT(img.width, 0);
        int fw = img.width / 10;
        for (int f = 0; f < 10; f++) {
            long off = 0;
            for (int x = 0; x < fw; x++)
                for (int y : {0, 1, img.height - 2, img.height - 1})
                    off += At(img, f * fw + x, y) != 0xFFFFFF;
            for (int y = 0; y < img.height; y++)
                for (int x : {0, 1, fw - 2, fw - 1})
                    off += At(img, f * fw + x, y) != 0xFFFFFF;
            EXPECT_EQ(off, 0) << path << " frame " << f + 1 << " has a visible edge";
        }
    }
}

TEST(Portraits, StandInTheLeftWithTheHeadAboveTheLine) {
    for (const char *path : {"crarcter/doctor.png", "crarcter/assistant.png", "crarcter/kami.png"}) {
        const IMAGE &mask = Load(MaskPath(path));
        ASSERT_GT(mask.width, 0) << path;
        long total = 0, right = 0, head = 0;
        for (int y = 0; y < mask.height; y++)
            for (int x = 0; x < mask.width; x++) {
                if (At(mask, x, y) != 0) continue;
                total++;
                // The line's text starts at x = 300 and slides left over the figure.
                if (x >= 310) right++;
                // The text runs at y = 480 on screen, 280 into the picture.
                if (y < 280 && x > 60 && x < 260) head++;
            }
        ASSERT_GT(total, 50000) << path << " draws hardly anything";
        EXPECT_LT(right, total / 100) << path << " reaches into the text";
        EXPECT_GT(head, 20000) << path << ": no head above the text line";
    }
}

TEST(Sprites, SizesFitTheirRoles) {
    const IMAGE &player = Load("player_mask.png");
    const IMAGE &marker = Load("circle_mask.png");
    const IMAGE &boss = Load("cross_mask.png");
    ASSERT_GT(player.width, 0);
    ASSERT_GT(marker.width, 0);
    ASSERT_GT(boss.width, 0);
    int pw = player.width / 3, mw = marker.width / 8, bw = boss.width / 8;
    Extent p = OpaqueExtent(player, 0, pw), m = OpaqueExtent(marker, 0, mw), b = OpaqueExtent(boss, 0, bw);
    int playerSize = std::max(p.x1 - p.x0, p.y1 - p.y0) + 1;
    EXPECT_GE(playerSize, 40);
    EXPECT_LE(playerSize, 60);
    // The hit point is drawn at the frame's centre: the ship must be there.
    EXPECT_EQ(At(player, pw / 2, player.height / 2), 0u) << "the player's centre is transparent";
    // The marker rings the player; its middle stays open.
    EXPECT_GT(m.x1 - m.x0, playerSize + 20);
    EXPECT_NE(At(marker, mw / 2, marker.height / 2), 0u) << "the focus marker hides the player";
    // The boss: about 120-160 across, around a hit radius of 60.
    int bossSize = std::max(b.x1 - b.x0, b.y1 - b.y0) + 1;
    EXPECT_GE(bossSize, 120);
    EXPECT_LE(bossSize, 160);
    // Animated: consecutive frames differ.
    const IMAGE &bossPic = Load("cross.png");
    long changed = 0;
    for (int y = 0; y < bossPic.height; y++)
        for (int x = 0; x < bw; x++)
            changed += At(bossPic, x, y) != At(bossPic, bw + x, y);
    EXPECT_GT(changed, 500);
}

// Mean difference between two columns (or rows) of a picture.
double LineDiff(const IMAGE &img, bool columns, int a, int b) {
    long sum = 0;
    int n = columns ? img.height : img.width;
    for (int i = 0; i < n; i++)
        sum += columns ? Diff(At(img, a, i), At(img, b, i)) : Diff(At(img, i, a), At(img, i, b));
    return (double)sum / n;
}

TEST(Backgrounds, TileSeamlesslyAndStayDark) {
    for (const char *path :
         {"background/1.png", "background/2.png", "background/3.png", "background/4.png"}) {
        const IMAGE &img = Load(path);
        ASSERT_GT(img.width, 0) << path;
        for (bool columns : {true, false}) {
            int n = columns ? img.width : img.height;
            std::vector<double> inner;
            for (int i = 0; i + 1 < n; i++)
                inner.push_back(LineDiff(img, columns, i, i + 1));
            std::vector<double> sorted = inner;
            std::sort(sorted.begin(), sorted.end());
            double usual = sorted[sorted.size() * 9 / 10];
            // Tiled, the last line meets the first: that seam must look like the steps inside.
            double seam = LineDiff(img, columns, n - 1, 0);
            EXPECT_LE(seam, usual + 1.0) << path << (columns ? " left/right" : " top/bottom") << " seam "
                                         << seam << ", 90th percentile of the steps inside " << usual;
        }
        std::vector<int> luma;
        for (uint32_t p : img.pixels)
            luma.push_back(Luma(p & 0xFFFFFF));
        std::sort(luma.begin(), luma.end());
        double mean = 0;
        for (int l : luma)
            mean += l;
        mean /= luma.size();
        if (std::string(path) == "background/1.png") {
            // The tutorial's field fires black darts and white discs and writes its
            // prompts in black: a calm mid tone, far from both.
            EXPECT_GT(luma[luma.size() * 5 / 1000], 50) << path << " has dark patches";
            EXPECT_LT(luma[luma.size() * 995 / 1000], 170) << path << " has bright patches";
            EXPECT_GT(mean, 70) << path;
            EXPECT_LT(mean, 140) << path;
            continue;
        }
        // Dark and calm, so white, yellow and light-red bullets stand out.
        EXPECT_LT(mean, 60) << path;
        EXPECT_LT(luma[luma.size() * 995 / 1000], 120) << path << " has bright patches";
    }
}

TEST(StartPictures, DifferOnlyAroundTheButton) {
    for (const char *folder : {"title/", "title/en/"}) {
        SCOPED_TRACE(folder);
        const IMAGE &normal = Load(std::string(folder) + "start1.png");
        const IMAGE &lit = Load(std::string(folder) + "start2.png");
        ASSERT_GT(normal.width, 0);
        ASSERT_EQ(normal.width, lit.width);
        ASSERT_EQ(normal.height, lit.height);
        // The start screen's active area, with a margin for the highlight's glow.
        const double ax0 = 0.3325 * normal.width, ax1 = 0.679 * normal.width;
        const double ay0 = 0.85 * normal.height, ay1 = 0.96 * normal.height;
        const double margin = 24;
        long changed = 0, outside = 0, inside = 0;
        for (int y = 0; y < normal.height; y++)
            for (int x = 0; x < normal.width; x++) {
                if (At(normal, x, y) == At(lit, x, y)) continue;
                changed++;
                if (x < ax0 - margin || x > ax1 + margin || y < ay0 - margin || y > ay1 + margin) outside++;
                if (x > ax0 && x < ax1 && y > ay0 && y < ay1) inside++;
            }
        EXPECT_EQ(outside, 0) << "start2 differs away from the button";
        // The highlight is plain to see, and on the area that reacts to the pointer.
        EXPECT_GT(inside, 0.3 * (ax1 - ax0) * (ay1 - ay0));
        EXPECT_GT(changed, 0);
    }
}

// The English pictures are the Chinese ones with words of their own: the
// same everywhere but the title's translation, the line under it and the button.
TEST(TitlePictures, EnglishDiffersOnlyInItsWords) {
    struct Case {
        const char *name;
        int wordsTop, wordsBottom; // the rows the English words may change
    };
    for (const Case &c :
         {Case{"cover.png", 600, 840}, Case{"start1.png", 120, 175}, Case{"start2.png", 120, 175}}) {
        SCOPED_TRACE(c.name);
        const IMAGE &zh = Load(std::string("title/") + c.name);
        const IMAGE &en = Load(std::string("title/en/") + c.name);
        ASSERT_GT(zh.width, 0);
        ASSERT_EQ(zh.width, en.width);
        ASSERT_EQ(zh.height, en.height);
        long changed = 0, elsewhere = 0;
        for (int y = 0; y < zh.height; y++)
            for (int x = 0; x < zh.width; x++) {
                if (At(zh, x, y) == At(en, x, y)) continue;
                changed++;
                const bool button = y > 0.85 * zh.height - 24 && y < 0.96 * zh.height + 24;
                if ((y < c.wordsTop || y > c.wordsBottom) && !button) elsewhere++;
            }
        EXPECT_GT(changed, 2000);
        EXPECT_EQ(elsewhere, 0);
    }
}

std::vector<char> Bytes(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Files(const fs::path &dir) {
    std::vector<std::string> out;
    for (const auto &f : fs::recursive_directory_iterator(dir))
        if (f.is_regular_file() && f.path().extension() == ".png")
            out.push_back(fs::relative(f.path(), dir).string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Generator, SameBytesOnEveryRun) {
    const char *bin = YISHEN_TEST_BIN;
    if (!bin) GTEST_SKIP() << "YISHEN_BIN not set";
    fs::path gen = fs::path(bin) / "yishen-artgen";
    fs::path tmp = fs::temp_directory_path() / ("yishen-art-" + std::to_string(::getpid()));
    fs::remove_all(tmp);
    // The build's own run drew the set beside the programs (where pictures of
    // older sets may linger); one more run here.
    const fs::path first = fs::path(bin) / ".." / "image", second = tmp / "b";
    std::string cmd = "\"" + gen.string() + "\" \"" + second.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::vector<std::string> a = Files(second);
    // Every file the set lists is written (with its mask), and nothing else but the contact sheet.
    std::vector<std::string> expected = {"contact_sheet.png"};
    for (const Entry &e : Set) {
        expected.push_back(e.path);
        if (e.kind == Kind::Masked || e.kind == Kind::Lit) expected.push_back(MaskPath(e.path));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(a, expected);
    for (const std::string &f : a)
        EXPECT_TRUE(Bytes(first / f) == Bytes(second / f)) << f << " differs between runs";
    fs::remove_all(tmp);
}

} // namespace
