// The story's tables checked against the texts themselves (speaker labels,
// lengths, what fits on screen), and the scenes and the defeat scene played
// headless with Space held, watched through their trace and flushes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classic_look.h"
#include "dialogue/story_text.h"
#include "headless_game.h"
#include "kit/host.h"
#include "present_probe.h"
#include "story/story.h"

namespace {

using probe::Seen;

struct Table {
    const char *name;
    const StoryLine *lines;
    int count;
    const char *codes; // one speaker code per line, read from the label
};

const Table Scenes[] = {
    {"SceneOne", SceneOneLines, SceneOneCount, "ADtpDDppppDDDpDpppDD"},
    {"SceneTwo", SceneTwoLines, SceneTwoCount, "DGDGGGGDDGGGDDGG"},
    {"SceneThree", SceneThreeLines, SceneThreeCount, "cADAeDupppDppddDDD"},
    {"SceneFour", SceneFourLines, SceneFourCount, "GDGGDDDGD"},
    {"SceneFive", SceneFiveLines, SceneFiveCount, "ADADAADADDDA"},
    {"SceneSix", SceneSixLines, SceneSixCount, "GGDDt"},
    {"SceneSeven", SceneSevenLines, SceneSevenCount, "DuDuDuDDuuuDpppppppppDDDpD"},
};

const Table Blocks[] = {
    {"A", TutorialBlockA, TutorialBlockACount, "GDGGDG"},
    {"B", TutorialBlockB, TutorialBlockBCount, "GGDG"},
    {"C", TutorialBlockC, TutorialBlockCCount, "GGG"},
    {"D", TutorialBlockD, TutorialBlockDCount, "DGGGGGG"},
    {"EFullHp", TutorialBlockEFullHp, TutorialBlockEFullHpCount, "GGGGGGG"},
    {"EHurt", TutorialBlockEHurt, TutorialBlockEHurtCount, "GGGGGGG"},
    {"F", TutorialBlockF, TutorialBlockFCount, "GGGGG"},
    {"G", TutorialBlockG, TutorialBlockGCount, "GGGGGGG"},
    {"R", TutorialBlockR, TutorialBlockRCount, "GGGGGGG"},
    {"defeat", DefeatPortraitLines, 4, "DADG"},
};

const std::u16string Colon = u"：";

std::u16string Label(const char16_t *text) {
    std::u16string s = text;
    size_t at = s.find(Colon);
    return at == std::u16string::npos ? u"" : s.substr(0, at);
}

bool IsThought(const std::u16string &s) {
    return (s.front() == u'（' && s.back() == u'）') || (s.front() == u'(' && s.back() == u')');
}

// The speaker code a line's own text and its presenter give; '?' when they disagree.
char CodeOf(const StoryLine &l) {
    std::u16string s = l.text;
    bool plain = l.speaker == Speaker::Plain;
    if (s.empty()) return plain ? 'e' : '?';
    if (s[0] == u' ') return plain && s.find_first_not_of(u' ') >= 8 ? 'c' : '?';
    if (IsThought(s)) return l.speaker == Speaker::Doctor ? 'd' : plain ? 't' : '?';
    std::u16string who = Label(l.text);
    if (who.empty() || who.size() > 4) return '?';
    if (who == u"？？？") return plain ? 'u' : '?';
    if (who == u"苏芷") return l.speaker == Speaker::Doctor ? 'D' : '?';
    if (who == u"小满") return l.speaker == Speaker::Assistant ? 'A' : '?';
    if (who == u"青囊") return l.speaker == Speaker::Kami ? 'G' : '?';
    return plain ? 'p' : '?';
}

std::string Codes(const Table &t) {
    std::string codes;
    for (int i = 0; i < t.count; ++i)
        codes += CodeOf(t.lines[i]);
    return codes;
}

// What the words say after the label: nothing but an ellipsis.
bool IsEllipsis(const char16_t *text) {
    std::u16string s = text;
    size_t at = s.find(Colon);
    std::u16string body = at == std::u16string::npos ? s : s.substr(at + 1);
    return !body.empty() && body.find_first_not_of(u'…') == std::u16string::npos;
}

std::vector<const char16_t *> AllSpokenLines() {
    std::vector<const char16_t *> all;
    for (const Table &t : Scenes)
        for (int i = 0; i < t.count; ++i)
            all.push_back(t.lines[i].text);
    for (const Table &t : Blocks)
        for (int i = 0; i < t.count; ++i)
            all.push_back(t.lines[i].text);
    for (const char16_t *v : DefeatVoiceLines)
        all.push_back(v);
    return all;
}

// ---- the tables, read from the texts ------------------------------------------------

TEST(StoryText, ScenesFollowTheirSpeakerTables) {
    for (const Table &t : Scenes)
        EXPECT_EQ(Codes(t), t.codes) << t.name;
}

TEST(StoryText, TutorialAndDefeatLinesFollowTheirTables) {
    for (const Table &t : Blocks)
        EXPECT_EQ(Codes(t), t.codes) << "block " << t.name;
    // the two branches of block E open alike and differ in their advice
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::u16string(TutorialBlockEFullHp[i].text), TutorialBlockEHurt[i].text) << i;
    for (int i = 3; i < 7; ++i)
        EXPECT_NE(std::u16string(TutorialBlockEFullHp[i].text), TutorialBlockEHurt[i].text) << i;
}

// The visitor is "？？？" until she or he says who they are, then named.
TEST(StoryText, VisitorsAreNamedOnceRevealed) {
    for (const Table &t : Scenes) {
        std::u16string name, lastUnknown;
        bool named = false;
        for (int i = 0; i < t.count; ++i) {
            char code = CodeOf(t.lines[i]);
            if (code == 'u') {
                EXPECT_FALSE(named) << t.name << " line " << i << ": unnamed again after the reveal";
                lastUnknown = t.lines[i].text;
            }
            if (code != 'p') continue;
            std::u16string who = Label(t.lines[i].text);
            if (std::string(t.name) == "SceneOne" && i == 3) {
                EXPECT_TRUE(who == u"病人") << "the patient's first line carries a plain label";
                continue;
            }
            if (!named) {
                name = who;
                named = true;
                if (!lastUnknown.empty()) {
                    EXPECT_NE(lastUnknown.find(name), std::u16string::npos)
                        << t.name << ": the visitor gives the name before it labels them";
                }
            }
            EXPECT_TRUE(who == name) << t.name << " line " << i;
        }
    }
}

// Every line holds 1 to 5 seconds; only pauses, ellipses and the fixed captions may not.
TEST(StoryText, LineLengths) {
    for (const char16_t *text : AllSpokenLines()) {
        int n = KitUtf16Length(text);
        if (n == 0 || IsEllipsis(text)) continue;
        EXPECT_GE(n, 8) << KitUtf16ToUtf8(text);
        EXPECT_LE(n, 40) << KitUtf16ToUtf8(text);
    }
    EXPECT_EQ(KitUtf16Length(DefeatCaptions[0]), 27);
    EXPECT_EQ(KitUtf16Length(DefeatCaptions[1]), 26);
}

TEST(StoryText, LabelsAndThoughts) {
    int asciiThoughts = 0;
    for (const char16_t *text : AllSpokenLines()) {
        std::u16string s = text;
        std::string shown = KitUtf16ToUtf8(text);
        EXPECT_EQ(s.find(u':'), std::u16string::npos) << "half-width colon: " << shown;
        if (s.empty() || s[0] == u' ') continue;
        if (s[0] == u'（' || s[0] == u'(') {
            EXPECT_TRUE(IsThought(s)) << "unclosed thought: " << shown;
            asciiThoughts += s[0] == u'(';
            continue;
        }
        EXPECT_FALSE(Label(text).empty()) << "no speaker label: " << shown;
    }
    EXPECT_EQ(asciiThoughts, 1) << "one thought keeps its half-width parentheses";
}

// A line is read while it holds: by the end of the hold (t = T) its last
// character must have come into the window, which ends 500 pixels right of x = 300 - T.
TEST(StoryText, EveryLineIsWhollyOnScreenBeforeItLeaves) {
    KitSelectBackend(KitBackend::Headless);
    initgraph(800, 900);
    settextstyle(30, 0, HandFace);
    for (const char16_t *text : AllSpokenLines()) {
        int hold = KitUtf16Length(text) / 8 * 60;
        EXPECT_LE(textwidth(text), 500 + hold) << KitUtf16ToUtf8(text);
    }
    closegraph();
}

TEST(StoryText, DefeatTexts) {
    EXPECT_TRUE(std::u16string(DefeatCaptions[0]) == std::u16string(20, u' ') + u"力 尽 倒 下");
    EXPECT_TRUE(std::u16string(DefeatCaptions[1]) == std::u16string(20, u' ') + u"生命值降为0");
    EXPECT_TRUE(std::u16string(DefeatBlankLine) == std::u16string(18, u' '));
    for (const char16_t *voice : DefeatVoiceLines) {
        std::u16string s = voice;
        size_t start = s.find_first_not_of(u' ');
        EXPECT_GT(start, 0u) << "indented";
        EXPECT_EQ(s[start], u'“') << KitUtf16ToUtf8(voice);
        EXPECT_EQ(s.back(), u'”') << KitUtf16ToUtf8(voice);
    }
    EXPECT_TRUE(std::u16string(DefeatPortraitLines[3].text) == u"青囊：……");
}

TEST(StoryText, PrologueAndClosingLine) {
    for (int i = 0; i < 6; ++i) {
        std::u16string s = PrologueLines[i];
        SCOPED_TRACE(KitUtf16ToUtf8(PrologueLines[i]));
        EXPECT_EQ(s.front(), u'“');
        EXPECT_EQ(s.back(), u'”');
        // the child's questions open with a dash, the doctor's answer does not
        EXPECT_EQ(s.compare(1, 2, u"——") == 0, i < 3);
        EXPECT_GE(KitUtf16Length(PrologueLines[i]), 8);
    }
    std::string closing = ClosingConsoleLine;
    EXPECT_EQ(closing.find('\n'), std::string::npos);
    EXPECT_NE(closing.find("联系电话"), std::string::npos) << "a contact number";
    EXPECT_NE(closing.find("官网"), std::string::npos) << "the game's web site";
    // valid UTF-8 all through
    EXPECT_EQ(KitUtf16ToUtf8(KitUtf8ToUtf16(ClosingConsoleLine).c_str()), closing);
}

// ---- the scenes played --------------------------------------------------------------

class ScenePlay : public HeadlessGame {
  protected:
    void SetUp() override {
        probe::WatchFlushes();
        probe::LoadPortraits();
        probe::StartTrace();
        Game.Fps = 30; // every scene sets its own
        KitInjectKey(VK_SPACE, true);
        KitSetHooks(KitHooks{OnFlush, nullptr});
        LastFlushMicros = -1;
    }

    static inline int64_t LastFlushMicros = -1;
    static void OnFlush() {
        probe::OnFlush();
        LastFlushMicros = KitVirtualMicros();
    }

    // The closing: 30 unpaced splash frames and the red out, then the sleep.
    void ExpectClosing(unsigned sleepMs) {
        ASSERT_GT(Seen.count, 31);
        int n = (int)Seen.frameCount.size();
        for (int i = n - 31; i < n; ++i)
            EXPECT_EQ(Seen.frameCount[i], Seen.frameCount[n - 1]) << "flush " << i + 1 << " is paced";
        EXPECT_EQ(KitVirtualMicros() - LastFlushMicros, (int64_t)sleepMs * 1000);
        int red = 0;
        for (int i = 0; i < 800 * 900; ++i)
            red += KitBackBuffer()[i] == KitToPixel(0x0000AA);
        EXPECT_GE(red, 800 * 900 - 6 * 900) << "red out, black glitch lines only";
        EXPECT_EQ(Game.Fps, 60);
    }
};

std::string WhoOf(Speaker s) {
    switch (s) {
    case Speaker::Doctor:
        return "doctor";
    case Speaker::Assistant:
        return "assistant";
    case Speaker::Kami:
        return "kami";
    case Speaker::Plain:
        return "null";
    }
    return "";
}

TEST_F(ScenePlay, EachScenePlaysItsTableThenCloses) {
    void (*const play[7])() = {SceneOne, SceneTwo, SceneThree, SceneFour, SceneFive, SceneSix, SceneSeven};
    for (int s = 0; s < 7; ++s) {
        const Table &t = Scenes[s];
        SCOPED_TRACE(t.name);
        probe::StartTrace();
        Seen = probe::Flushes{};
        Seen.keep = {1};
        play[s]();
        // the opening: a cream screen, flushed on its own
        ASSERT_TRUE(Seen.kept.count(1));
        EXPECT_EQ(Seen.kept[1][0], KitToPixel(0xC7F2F8));
        EXPECT_EQ(Seen.kept[1][899 * 800 + 799], KitToPixel(0xC7F2F8));
        auto calls = probe::ReadPresentCalls();
        ASSERT_EQ((int)calls.size(), t.count);
        for (int i = 0; i < t.count; ++i) {
            const StoryLine &l = t.lines[i];
            EXPECT_EQ(calls[i].kind, l.speaker == Speaker::Plain ? "plain" : "portrait") << i;
            EXPECT_EQ(calls[i].who, WhoOf(l.speaker)) << i;
            EXPECT_EQ(calls[i].units, KitUtf16Length(l.text)) << i;
        }
        ExpectClosing(s == 0 ? 5000 : 1000);
    }
}

TEST_F(ScenePlay, DefeatSceneCaptionsVoicesAndComingTo) {
    setbkcolor(0xC7F2F8);
    // the opening, and the first caption's first text frame after its 29 glitch-in frames
    Seen.keep = {1, 31};
    DefeatScene();
    auto calls = probe::ReadPresentCalls();
    ASSERT_EQ(calls.size(), 13u);
    const int units[13] = {27,
                           26,
                           0,
                           0,
                           KitUtf16Length(DefeatVoiceLines[0]),
                           KitUtf16Length(DefeatVoiceLines[1]),
                           KitUtf16Length(DefeatVoiceLines[2]),
                           KitUtf16Length(DefeatVoiceLines[3]),
                           18,
                           KitUtf16Length(DefeatPortraitLines[0].text),
                           KitUtf16Length(DefeatPortraitLines[1].text),
                           KitUtf16Length(DefeatPortraitLines[2].text),
                           KitUtf16Length(u"青囊：……")};
    const char *kinds[13] = {"dark", "dark",  "dark",     "dark",     "dark",     "dark",    "dark",
                             "dark", "plain", "portrait", "portrait", "portrait", "portrait"};
    const char *who[13] = {"null", "null", "null",   "null",      "null",   "null", "null",
                           "null", "null", "doctor", "assistant", "doctor", "kami"};
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(calls[i].kind, kinds[i]) << i;
        EXPECT_EQ(calls[i].who, who[i]) << i;
        EXPECT_EQ(calls[i].units, units[i]) << i;
    }
    ExpectClosing(1000); // before the reference below is drawn over the red out
    // the opening is black; the first caption shows, in white, at x = 300 - T (T = 3 s)
    EXPECT_EQ(Seen.kept[1][0], KitToPixel(0x000000));
    EXPECT_EQ(probe::Mismatches(Seen.kept[31], 180, u"                    力 尽 倒 下", nullptr, 0xFFFFFF,
                                0x555555, 0),
              0)
        << "the first caption's first text frame";
}

// The blank line after the voices is presented over white: its glitch-in clears to it.
TEST_F(ScenePlay, DefeatSceneTurnsWhiteForTheBlankLine) {
    // a first run finds the blank line's first flush: the previous line ends with a
    // flush and no wait, so it is the last flush made at the frame count the line began with
    DefeatScene();
    auto calls = probe::ReadPresentCalls();
    ASSERT_EQ(calls.size(), 13u);
    int blankStart = calls[8].frame;
    int firstFlush = -1;
    for (size_t i = 0; i < Seen.frameCount.size(); ++i)
        if (Seen.frameCount[i] == blankStart) firstFlush = (int)i + 1;
    ASSERT_GT(firstFlush, 0);
    // now again, keeping that flush
    probe::StartTrace();
    Seen = probe::Flushes{};
    Seen.keep = {firstFlush};
    DefeatScene();
    ASSERT_TRUE(Seen.kept.count(firstFlush));
    const probe::Picture &p = Seen.kept[firstFlush];
    int white = 0;
    for (uint32_t px : p)
        white += px == KitToPixel(0xFFFFFF);
    EXPECT_GE(white, 800 * 900 - 6 * 900);
}

} // namespace
