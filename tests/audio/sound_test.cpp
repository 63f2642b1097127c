// The mix as rendered to a file on a clock of the test's own: onsets, levels,
// voice limits, silence when muted, the same bytes every time.
#include "audio/audio.h"
#include "audio/dsp.h"
#include "audio/sound.h"
#include "audio/sound_internal.h"
#include "screens/window_answers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int64_t now = 0;
int64_t Clock() { return now; }

// Tests run as processes side by side, and other build folders' runs too: each its own file.
std::string TempPath(const char *name) {
    return testing::TempDir() + testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
           std::to_string((long)getpid()) + "-" + name;
}

// The files rendered, removed when the test program ends.
struct Rendered {
    std::vector<std::string> paths;
    ~Rendered() {
        for (const std::string &p : paths)
            std::remove(p.c_str());
    }
} rendered;

std::vector<char> Bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// The samples of a 16-bit stereo file, as -1 .. 1, after its 44-byte header.
std::vector<float> Samples(const std::string &path) {
    std::vector<char> b = Bytes(path);
    std::vector<float> s;
    for (size_t i = 44; i + 1 < b.size(); i += 2)
        s.push_back((int16_t)((uint8_t)b[i] | (uint8_t)b[i + 1] << 8) / 32768.f);
    return s;
}

float Peak(const std::vector<float> &s, size_t from = 0, size_t to = SIZE_MAX) {
    float p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i)
        p = std::max(p, std::fabs(s[i]));
    return p;
}

// Renders what cues does over seconds of the test's clock; cues moves now itself.
std::vector<float> Render(double seconds, const std::function<void()> &cues) {
    const std::string path = TempPath("mix.wav");
    if (std::find(rendered.paths.begin(), rendered.paths.end(), path) == rendered.paths.end())
        rendered.paths.push_back(path);
    now = 0;
    EXPECT_STREQ(SoundRenderToFile(path.c_str(), Clock), "");
    cues();
    now = (int64_t)(seconds * 1e6);
    SoundFinishFile();
    return Samples(path);
}

struct Levels {
    Levels() {
        AudioSetMuted(false), AudioSetMasterVolume(100), AudioSetEffectsVolume(100), AudioSetMusicVolume(80);
    }
    ~Levels() { AudioSetMuted(false), AudioSetMasterVolume(100); }
};

} // namespace

TEST(Sound, EveryEffectIsShortStartsAndEndsQuietAndPeaksAtItsOwnLevel) {
    Render(0, [] {});
    for (int e = 0; e < (int)Sfx::Count; ++e) {
        const auto &b = sound_internal::Effects[e];
        SCOPED_TRACE("effect " + std::to_string(e));
        ASSERT_GT(b.frames, 0);
        EXPECT_LE(b.frames, 3 * 48000);
        float peak = *std::max_element(b.lr.begin(), b.lr.end(),
                                       [](float a, float c) { return std::fabs(a) < std::fabs(c); });
        EXPECT_LE(std::fabs(peak), std::pow(10.f, -1 / 20.f));
        // Ramps at both ends: no click at the start or the end.
        EXPECT_LT(std::fabs(b.lr[0]) + std::fabs(b.lr[1]), 0.02f * std::fabs(peak));
        EXPECT_LT(std::fabs(b.lr[b.lr.size() - 1]) + std::fabs(b.lr[b.lr.size() - 2]), 1e-3f);
    }
}

TEST(Sound, AnOnsetLandsOnTheSampleOfItsCue) {
    Levels levels;
    auto s = Render(1, [] {
        now = 250000;
        PlaySfx(Sfx::PlayerHit);
    });
    ASSERT_EQ(s.size(), 2u * 48000);
    size_t first = 0;
    while (first < s.size() && s[first] == 0)
        ++first;
    EXPECT_NEAR((double)(first / 2), 12000, 1);        // an attack begins at zero
    EXPECT_GT(Peak(s, first, first + 2 * 480), 0.01f); // audible within 10 ms
}

TEST(Sound, MutedOrAtZeroTheMixIsSilent) {
    Levels levels;
    auto cues = [] {
        for (int e = 0; e < (int)Sfx::Count; ++e) {
            now += 30000;
            PlaySfx((Sfx)e);
        }
        PlayMusic(Music::Operation2);
    };
    AudioSetMuted(true);
    EXPECT_EQ(Peak(Render(3, cues)), 0.f);
    AudioSetMuted(false);
    AudioSetMasterVolume(0);
    EXPECT_EQ(Peak(Render(3, cues)), 0.f);
    AudioSetMasterVolume(100);
    EXPECT_GT(Peak(Render(3, cues)), 0.1f);
}

TEST(Sound, EverythingAtOnceStaysBelowTheCeiling) {
    Levels levels;
    auto s = Render(4, [] {
        PlayMusic(Music::Operation4, 2);
        for (int round = 0; round < 3; ++round)
            for (int e = 0; e < (int)Sfx::Count; ++e)
                PlaySfx((Sfx)e, e % 2 ? -1.f : 1.f);
    });
    EXPECT_LE(Peak(s), std::pow(10.f, -1 / 20.f));
}

TEST(Sound, AnEffectNeverStacksPastItsVoices) {
    Levels levels;
    const float one = Peak(Render(1, [] { PlaySfx(Sfx::Volley); }));
    const float many = Peak(Render(1, [] {
        for (int k = 0; k < 12; ++k)
            PlaySfx(Sfx::Volley);
    }));
    ASSERT_GT(one, 0.f);
    EXPECT_LE(many, one * sound_internal::Effects[(int)Sfx::Volley].maxVoices * 1.01f);
}

TEST(Sound, TheSameCuesGiveTheSameBytes) {
    Levels levels;
    auto cues = [] {
        PlayMusic(Music::Title);
        for (int k = 0; k < 40; ++k) {
            now += 37000;
            PlaySfx(k % 3 ? Sfx::Volley : Sfx::ShotHit, (k % 5 - 2) / 2.f);
        }
    };
    Render(3, cues);
    std::vector<char> first = Bytes(TempPath("mix.wav"));
    Render(3, cues);
    EXPECT_EQ(first, Bytes(TempPath("mix.wav")));
}

// Mean square over a stretch of seconds of a stereo render, in dB.
double RmsDb(const std::vector<float> &s, double from, double to) {
    size_t a = 2 * (size_t)(from * 48000), b = std::min(s.size(), 2 * (size_t)(to * 48000));
    double sum = 0;
    for (size_t i = a; i < b; ++i)
        sum += (double)s[i] * s[i];
    return 10 * std::log10(sum / std::max<size_t>(b - a, 1) + 1e-20);
}

// Integrated loudness of a stretch of a stereo render, K-weighted and gated
// (400 ms blocks a step of 100 ms apart, over -70 LUFS and within 10 LU of their mean).
double Lufs(const std::vector<float> &s, double from, double to) {
    dsp::KWeighting kl, kr;
    std::vector<double> steps;
    double sum = 0;
    const size_t a = (size_t)(from * 48000), b = std::min(s.size() / 2, (size_t)(to * 48000));
    for (size_t i = a; i < b; ++i) {
        const float l = kl.Run(s[2 * i]), r = kr.Run(s[2 * i + 1]);
        sum += (double)l * l + (double)r * r;
        if ((i - a + 1) % 4800 == 0) steps.push_back(sum / 4800), sum = 0;
    }
    std::vector<double> blocks;
    for (size_t k = 0; k + 4 <= steps.size(); ++k)
        blocks.push_back((steps[k] + steps[k + 1] + steps[k + 2] + steps[k + 3]) / 4);
    return dsp::GatedLufs(blocks);
}

// Each section comes out at the loudness it is levelled to, whatever its
// instruments make of it, and so the pass rises as it should: the scenes under
// every fight, the last fight's last phase over everything.
TEST(Sound, EverySectionIsLevelledToItsLoudness) {
    Levels levels;
    const double musicVolume = 20 * std::log10(0.8 * 0.8); // the default 80, squared
    std::map<std::pair<int, int>, double> heard;
    for (int piece = (int)Music::Title; piece < (int)Music::Count; ++piece) {
        const bool fight = piece >= (int)Music::Operation1 && piece <= (int)Music::Operation4;
        for (int section = 0; section < (fight ? 4 : piece == (int)Music::Story ? 2 : 1); ++section) {
            SCOPED_TRACE(std::string(MusicName((Music)piece)) + " section " + std::to_string(section));
            auto s = Render(14, [&] { PlayMusic((Music)piece, section); });
            const double lufs = Lufs(s, 6, 14);
            EXPECT_NEAR(lufs, sound_internal::MusicSectionLufs((Music)piece, section) + musicVolume, 1.5);
            heard[{piece, section}] = lufs;
        }
    }
    const double scenes =
        std::max(heard[std::pair{(int)Music::Story, 0}], heard[std::pair{(int)Music::Story, 1}]);
    const double last = heard[std::pair{(int)Music::Operation4, 2}];
    for (auto [at, lufs] : heard) {
        SCOPED_TRACE(std::string(MusicName((Music)at.first)) + " section " + std::to_string(at.second));
        if (at.first >= (int)Music::Operation1 && at.first <= (int)Music::Operation4) {
            EXPECT_GT(lufs, scenes + 1);
        }
        if (at != std::pair{(int)Music::Operation4, 2}) {
            EXPECT_LT(lufs, last);
        }
    }
}

// The densest sections never cut a held note for want of a voice, nor drop one.
TEST(Sound, NoHeldNoteIsCutInTheDensestSections) {
    Levels levels;
    for (Music piece : {Music::Operation3, Music::Operation4}) {
        Render(40, [&] { PlayMusic(piece, 2); });
        const sound_internal::VoiceTally t = sound_internal::MusicVoiceTally();
        std::printf("%s: %d stolen, %d released notes among them, %d dropped\n", MusicName(piece), t.stolen,
                    t.stolenReleased, t.dropped);
        EXPECT_EQ(t.dropped, 0) << MusicName(piece);
    }
}

// Played on, a piece comes back round to where its cycle began after the time
// it names, without a jump: across the loop the largest step from one sample
// to the next is within the plucks' own (their strings are struck with noise,
// so some onsets are sharper than others), and the same bars sound as loud.
TEST(Sound, ALoopMeetsItsStartWithoutAJump) {
    Levels levels;
    for (Music piece : {Music::Story, Music::Operation3}) { // pieces without an intro played once
        Render(0, [] {});                                   // the patterns are read
        const double loop = sound_internal::MusicLoopSeconds(piece, 0);
        ASSERT_GT(loop, 45);
        // Twice round: the first time the level is still settling.
        auto s = Render(2 * loop + 4, [&] { PlayMusic(piece); });
        auto largestStep = [&](double from, double to) {
            float m = 0;
            for (size_t i = 2 * (size_t)(from * 48000) + 2; i < std::min(s.size(), 2 * (size_t)(to * 48000));
                 ++i)
                m = std::max(m, std::fabs(s[i] - s[i - 2]));
            return m;
        };
        EXPECT_LE(largestStep(2 * loop - 0.05, 2 * loop + 0.05), largestStep(loop, 2 * loop - 0.05) * 1.5f);
        for (double at : {0.5, 1.5, 2.5})
            EXPECT_NEAR(RmsDb(s, loop + at, loop + at + 1), RmsDb(s, 2 * loop + at, 2 * loop + at + 1), 1)
                << at;
    }
}

TEST(Sound, AHitDucksTheMusic) {
    Levels levels;
    AudioSetEffectsVolume(0); // the music alone is heard, ducked all the same
    auto s = Render(6, [] {
        PlayMusic(Music::Operation2, 1);
        now = 4000000;
        PlaySfx(Sfx::PlayerHit);
    });
    EXPECT_LT(RmsDb(s, 4.02, 4.3), RmsDb(s, 3.4, 3.95) - 5);
    EXPECT_GT(RmsDb(s, 5.4, 6), RmsDb(s, 3.4, 3.95) - 3); // and lets go again
    AudioSetEffectsVolume(100);
}

TEST(Sound, VolumeKeysStepOnTensMuteAndShowForAMoment) {
    Levels levels;
    AudioSetMasterVolume(75);
    // The kit only reports the keys: unanswered, they change nothing.
    KitSetWindowAnswers({});
    KitVolumeKey(VolumeKey::Down);
    EXPECT_EQ(AudioMasterVolume(), 75);
    AnswerWindowKeys();
    KitVolumeKey(VolumeKey::Down);
    EXPECT_EQ(AudioMasterVolume(), 70);
    KitVolumeKey(VolumeKey::Up);
    KitVolumeKey(VolumeKey::Up);
    EXPECT_EQ(AudioMasterVolume(), 90);
    for (int k = 0; k < 3; ++k)
        KitVolumeKey(VolumeKey::Up);
    EXPECT_EQ(AudioMasterVolume(), 100);
    KitVolumeKey(VolumeKey::Mute);
    int percent = 0;
    bool muted = false;
    ASSERT_TRUE(KitVolumeShown(&percent, &muted));
    EXPECT_TRUE(muted);
    EXPECT_EQ(percent, 100);
    EXPECT_TRUE(KitVolumeVirtualKey('M'));
    EXPECT_FALSE(AudioMuted());
    EXPECT_FALSE(KitVolumeVirtualKey('Z')); // a game key stays the game's
    AudioSetMasterVolume(5);
    KitVolumeKey(VolumeKey::Down);
    EXPECT_EQ(AudioMasterVolume(), 0);
}

TEST(Sound, TheMusicStepsBackUnderThePauseAndInTheBackground) {
    Levels levels;
    auto s = Render(6, [] {
        PlayMusic(Music::Operation3, 1);
        now = 3000000;
        SoundSetHushed(true);
        now = 4000000;
        SoundSetHushed(false);
        SoundCatchUp(); // the focus is a level, read as the mix is made: made up to here first
        AudioSetBackground(true);
        now = 5000000;
        SoundCatchUp();
        AudioSetBackground(false);
    });
    // The music's own loudness moves by a dB or two from bar to bar.
    const double before = RmsDb(s, 2.3, 3);
    EXPECT_NEAR(RmsDb(s, 3.2, 4), before - 6, 3);
    EXPECT_NEAR(RmsDb(s, 4.2, 5), before - 12, 3);
    EXPECT_NEAR(RmsDb(s, 5.2, 6), before, 3);
}
