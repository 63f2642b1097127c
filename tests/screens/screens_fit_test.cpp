// The clear look's screens between the fights, measured with the installed
// fonts: every line of every table stays inside its panel and on the screen,
// and the text is drawn large enough to read at 800 x 900.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogue/story_text.h"
#include "headless_game.h"
#include "kit/host.h"
#include "kit/kit_lang.h"
#include "look/look.h"
#include "look/panels.h"
#include "play/game_state.h"
#include "play/operation.h"
#include "screens/screens.h"
#include "skills/skills.h"
#include "story/story.h"

namespace {

// Lays out the clear look's text with the game's own layout functions, then measures the resulting
// rows in HandFace and compares them with the panel edges. Width and InkHeight do the measuring,
// and EveryStoryLine gathers the dialogue to be tried. The look, text scale, language and the Game
// record are shared state that the layouts read, so each must be set before a layout call. Tests
// that change the scale or language put back 100 and zh_CN at their end, because later tests
// measure under whatever is left set.
class ScreensFit : public HeadlessGame {
  protected:
    void SetUp() override { SetLook(Look::Clear); }
};

// The height of the ink of a tall character written at a text height, in buffer pixels.
int InkHeight(int textHeight, const char16_t *character = u"国") {
    // Blackens rows 0 to 299 first, so ink left by an earlier call is not counted with this
    // character's.
    setfillcolor(0x000000);
    solidrectangle(0, 0, 799, 299);
    settextstyle(textHeight, 0, HandFace);
    setbkmode(TRANSPARENT);
    settextcolor(0xFFFFFF);
    outtextxy(10, 10, character);
    int top = -1, bottom = -1;
    // Scans downwards and leaves a row at its first lit pixel: top keeps the first such row and
    // bottom the last. The low byte must exceed 96, so faint smoothed edges do not add to the
    // height.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 800; ++x)
            if ((getpixel(x, y) & 0xFF) > 96) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    // Both ends count, so ink from row 20 to row 43 is 24 high. With no ink at all the result is
    // 0, which fails every minimum instead of passing unnoticed.
    return top < 0 ? 0 : bottom - top + 1;
}

int Width(int textHeight, const std::u16string &s) {
    // textwidth measures in the current style, so the height has to be set first. The style stays
    // changed after the call.
    settextstyle(textHeight, 0, HandFace);
    return textwidth(s.c_str());
}

TEST_F(ScreensFit, TextIsLargeEnoughToRead) {
    struct Case {
        const char *what;
        int textHeight;
        int atLeast;
    };
    // The last column is the least ink height, not text height: a character's ink may be shorter
    // than the height it is written at. The 36, 40 and 52 are written out here, so a change to
    // those sizes on the screens has to be repeated in this table.
    const Case cases[] = {
        {"dialogue", DialogueTextHeight, 24},
        {"pause panel", PauseTextHeight, 18},
        {"appraisal details", 36, 18},
        {"appraisal labels", 40, 18},
        {"results", 52, 24},
        {"prologue", PrologueTextHeight, 18},
    };
    for (const Case &c : cases)
        EXPECT_GE(InkHeight(c.textHeight), c.atLeast) << c.what;
}

// Every story line the presenter shows, with the table it comes from.
std::vector<std::pair<std::string, const char16_t *>> EveryStoryLine() {
    std::vector<std::pair<std::string, const char16_t *>> out;
    struct Table {
        const char *name;
        const StoryLine *lines;
        int count;
    };
    const Table tables[] = {
        {"SceneOne", SceneOneLines, SceneOneCount},
        {"SceneTwo", SceneTwoLines, SceneTwoCount},
        {"SceneThree", SceneThreeLines, SceneThreeCount},
        {"SceneFour", SceneFourLines, SceneFourCount},
        {"SceneFive", SceneFiveLines, SceneFiveCount},
        {"SceneSix", SceneSixLines, SceneSixCount},
        {"SceneSeven", SceneSevenLines, SceneSevenCount},
        {"TutorialA", TutorialBlockA, TutorialBlockACount},
        {"TutorialB", TutorialBlockB, TutorialBlockBCount},
        {"TutorialC", TutorialBlockC, TutorialBlockCCount},
        {"TutorialD", TutorialBlockD, TutorialBlockDCount},
        {"TutorialEFullHp", TutorialBlockEFullHp, TutorialBlockEFullHpCount},
        {"TutorialEHurt", TutorialBlockEHurt, TutorialBlockEHurtCount},
        {"TutorialF", TutorialBlockF, TutorialBlockFCount},
        {"TutorialG", TutorialBlockG, TutorialBlockGCount},
        {"TutorialR", TutorialBlockR, TutorialBlockRCount},
        {"Defeat", DefeatPortraitLines, 4},
    };
    for (const Table &t : tables)
        for (int i = 0; i < t.count; ++i)
            out.push_back({std::string(t.name) + " line " + std::to_string(i + 1), t.lines[i].text});
    for (int i = 0; i < 2; ++i)
        out.push_back({"defeat caption", DefeatCaptions[i]});
    for (const char16_t *voice : DefeatVoiceLines)
        out.push_back({"defeat voice", voice});
    return out;
}

// In every language there is a catalogue for, at every text size: a translation
// wraps between words; larger text grows the box upwards and is never drawn
// smaller than the usual size would draw the line.
TEST_F(ScreensFit, EveryDialogueLineStaysInItsBox) {
    for (const std::string &language : KitLanguages()) {
        ASSERT_TRUE(KitSetLanguage(language));
        for (int scale : {100, 125, 150}) {
            int widest = 0;
            for (const auto &[place, original] : EveryStoryLine()) {
                const std::string where = language + " " + std::to_string(scale) + "% " + place;
                const char16_t *text = KitWords(original);
                // The same line is laid out twice, since the layout follows the scale in force.
                // The usual size comes first, and the scale under test is set again before
                // anything else is measured.
                SetTextScale(100);
                const DialogueLayout usual = LayOutDialogue(text);
                SetTextScale(scale);
                DialogueLayout layout = LayOutDialogue(text);
                if (layout.rows.empty()) continue; // a pause, nothing shown
                // The name goes in front of the rows, the order they have in the story line, so
                // the joined text can be compared with the original below.
                std::u16string joined = layout.name;
                for (const std::u16string &row : layout.rows) {
                    int w = Width(layout.textHeight, row);
                    widest = std::max(widest, w);
                    EXPECT_LE(w, DialogueTextWidth) << where;
                    joined += row;
                }
                EXPECT_LE(DialogueBoxBottom(layout), 900 - 12) << where;
                // At 100 this and the next check together pin the top to exactly DialogueBoxTop.
                // At 125 and 150 the box may rise, but no higher than DialogueBoxHighest.
                EXPECT_GE(layout.top, scale == 100 ? DialogueBoxTop : DialogueBoxHighest) << where;
                EXPECT_LE(layout.top, DialogueBoxTop) << where;
                if (scale == 100) EXPECT_LE(layout.rows.size(), 3u) << where;
                if (scale > 100) EXPECT_GT(layout.textHeight, usual.textHeight) << where;
                // A step smaller than the text height would let neighbouring rows overlap.
                EXPECT_GE(layout.rowStep, layout.textHeight) << where;
                // The name plate stays over the box, inside the screen.
                EXPECT_EQ(layout.nameHeight, DialogueNameHeight * scale / 100) << where;
                EXPECT_LE(DialogueBoxLeft + 16 + Width(layout.nameHeight, layout.name) + 40, DialogueBoxRight)
                    << where;
                // Nothing is lost: the rows and the name are the line, less its spaces and the colon.
                std::u16string s = text;
                // Spaces are dropped from both sides because a wrap between words loses the space
                // at the break.
                s.erase(std::remove(s.begin(), s.end(), u' '), s.end());
                if (!layout.name.empty()) s.erase(s.find_first_of(u"：:"), 1);
                joined.erase(std::remove(joined.begin(), joined.end(), u' '), joined.end());
                EXPECT_EQ(KitUtf16ToUtf8(joined.c_str()), KitUtf16ToUtf8(s.c_str())) << where;
            }
            // The box is used: the long lines fill most of a row.
            EXPECT_GT(widest, DialogueTextWidth * 3 / 4) << language << " " << scale;
        }
    }
    SetTextScale(100);
    KitSetLanguage("zh_CN");
}

TEST_F(ScreensFit, ANameIsTakenOnlyFromASpeakerLabel) {
    struct Case {
        const char16_t *text;
        const char *name;
        bool caption;
    };
    // Leading spaces alone make a caption, but not when the indented text is a quotation or when
    // the line is blank. A colon alone does not make a name either: the last case has one in
    // mid-sentence and must give none.
    const Case cases[] = {
        {u"小满：苏大夫，门外有位大姐来看病。", "小满", false},
        {u"（厉君，这就是你送来的第二个人吗。）", "", false},
        {u"        “苏芷，醒醒！你不能倒在这里！”", "", false},
        {u"                    第二天清晨", "", true},
        {u"？？？：……", "？？？", false},
        {u"                  ", "", false},
        {u"Liu Qiuniang: Please, Doctor. I can't die yet.", "Liu Qiuniang", false},
        {u"???: ...", "???", false},
        {u"(Lord Li, is this the second one you've sent me?)", "", false},
        {u"        \"Su Zhi, wake up! You can't fall here!\"", "", false},
        {u"That's as far as the game goes for now: thank you for playing!", "", false},
    };
    for (const Case &c : cases) {
        DialogueLayout layout = LayOutDialogue(c.text);
        EXPECT_EQ(KitUtf16ToUtf8(layout.name.c_str()), c.name) << KitUtf16ToUtf8(c.text);
        EXPECT_EQ(layout.caption, c.caption) << KitUtf16ToUtf8(c.text);
    }
    // A blank line yields no rows, which is what the dialogue test relies on to skip pauses.
    EXPECT_TRUE(LayOutDialogue(u"                  ").rows.empty());
}

// In every language and at every text size, owned or not.
TEST_F(ScreensFit, AppraisalLabelsAndDescriptionsStayInTheirPanels) {
    for (const std::string &language : KitLanguages()) {
        ASSERT_TRUE(KitSetLanguage(language));
        for (int scale : {100, 125, 150}) {
            SetTextScale(scale);
            for (int v = 0; v < 9; ++v) {
                const std::string where =
                    language + " " + std::to_string(scale) + "% orb " + std::to_string(v);
                // The labels are held to their width only at the usual size: starting at x = 206
                // and ending by 730 leaves them 524 pixels.
                if (scale == 100) {
                    EXPECT_LE(206 + Width(40, KitWords(Skills[v].orbLabel)), 730) << where;
                    EXPECT_LE(206 + Width(40, KitWords(Skills[v].kindLabel)), 730) << where;
                }
                // 0 is an orb not owned; 99 gives the widest two-digit level.
                for (int level : {0, 99}) {
                    Game.SkillLevels[v] = level;
                    const AppraisalDetails d = LayOutAppraisalDetails(v);
                    // Cleared straight after the layout, so the next orb is laid out with no other
                    // skill owned.
                    Game.SkillLevels[v] = 0;
                    EXPECT_GE(d.textHeight, DetailsTextHeight) << where;
                    // 54 is 36 * 150 / 100. Only zh_CN must reach the full scaled height; the
                    // other languages are just kept from falling below DetailsTextHeight.
                    if (scale == 150 && language == "zh_CN") EXPECT_EQ(d.textHeight, 54) << where;
                    for (const std::u16string &row : d.rows)
                        EXPECT_LE(d.left + 32 + Width(d.textHeight, row), d.right - 32) << where;
                    // above the orbs' last plate and the bottom edge
                    EXPECT_GE(d.top, 550 + 43 + (ScaledText(40) - 40) / 2) << where;
                    EXPECT_LE(d.bottom, 900) << where;
                    const std::u16string status = KitWords(u"[已获得，不可叠加]");
                    EXPECT_LE(d.left + 32 + Width(d.textHeight, status), d.right - 32) << where;
                    // When the status takes a single row, the level stands on it too: status, a
                    // gap of half the text height, then the caption with "99" must all fit between
                    // the 32-pixel margins.
                    if (level && Skills[v].stackable && d.statusRows == 1)
                        EXPECT_LE(d.left + 32 + Width(d.textHeight, KitWords(u"[已获得，可叠加]")) +
                                      d.textHeight / 2 +
                                      Width(d.textHeight, KitWords(u"当前等级：") + std::u16string(u"99")),
                                  d.right - 32)
                            << where;
                }
            }
        }
    }
    SetTextScale(100);
    KitSetLanguage("zh_CN");
}

// In every language and at every text size.
TEST_F(ScreensFit, PausePanelHoldsItsTableWhateverIsOwned) {
    struct Case {
        const char *what;
        int levels[9];
        int hp, stamina;
        int rows;
    };
    // The panel lists at most six skills, so nine owned give 6 rows, while the last case owns 0,
    // 1, 6, 7 and 8 and gives 5.
    const Case cases[] = {
        {"nothing owned", {0, 0, 0, 0, 0, 0, 0, 0, 0}, 300, 300, 0},
        {"all owned, high levels", {99, 99, 99, 99, 99, 99, 99, 99, 99}, 375, 1500, 6},
        {"the longest names", {1, 1, 0, 0, 0, 0, 1, 1, 1}, -99999, -99999, 5},
    };
    for (const std::string &language : KitLanguages()) {
        ASSERT_TRUE(KitSetLanguage(language));
        for (int scale : {100, 125, 150}) {
            SetTextScale(scale);
            for (const Case &c : cases) {
                const std::string what = language + " " + std::to_string(scale) + "% " + c.what;
                for (int v = 0; v < 9; ++v)
                    Game.SkillLevels[v] = c.levels[v];
                Game.Hp = c.hp;
                Game.Stamina = c.stamina;
                // The layout takes its skills and figures from Game, so the levels, HP and stamina
                // are all set before this call. All nine levels are written each time, leaving
                // nothing of the previous case.
                PausePanel p = LayOutPausePanel();
                EXPECT_EQ(p.rows, c.rows) << what;
                EXPECT_GE(p.textHeight, PauseTextHeight) << what;
                if (language == "zh_CN") EXPECT_EQ(p.textHeight, PauseTextHeight * scale / 100) << what;
                EXPECT_GE(p.top, 0) << what;
                EXPECT_LT(p.bottom, 820) << what; // above the button strip
                EXPECT_LE(p.right, 800) << what;
                char digits[16];
                std::snprintf(digits, sizeof digits, "%d", std::min(c.hp, c.stamina));
                EXPECT_LE(p.valueX + Width(p.textHeight, KitUtf8ToUtf16(digits)), p.right - 20) << what;
                for (int i = 0; i < p.rows; ++i) {
                    // A row number is not a skill number: unowned skills are passed over, so
                    // p.skills maps the row back to its entry in the table.
                    const SkillInfo &s = Skills[p.skills[i]];
                    int nameEnd = p.left + 26 + Width(p.textHeight, KitWords(s.pauseName));
                    // The level ends at levelRight, so the name has to stop short of the room that
                    // two digits need.
                    EXPECT_LT(nameEnd, p.levelRight - Width(p.textHeight, u"99")) << what << " row " << i;
                    EXPECT_LE(p.levelRight, p.right - 14) << what;
                }
            }
        }
    }
    SetTextScale(100);
    KitSetLanguage("zh_CN");
}

TEST_F(ScreensFit, ResultsCaptionsAndValuesStayOnTheirPanel) {
    // The table is centred on the panel, and a caption starts its slide inside it.
    EXPECT_EQ(ResultsCaptionLeft - ResultsPanelLeft, ResultsPanelRight - ResultsValueRight);
    // 5 * 20 puts the start of the slide 100 pixels left of the caption's resting place, and 8
    // pixels of panel must still remain beside it.
    EXPECT_GE(ResultsCaptionLeft - 5 * 20, ResultsPanelLeft + 8);
    // A seven-figure total still leaves a clear gap after the longest caption.
    for (const char16_t *caption : {u"剩余体力值：", u"关卡时间：", u"分数：", u"总分数："})
        EXPECT_LE(ResultsCaptionLeft + Width(52, caption) + 24, ResultsValueRight - Width(52, u"9999999"))
            << KitUtf16ToUtf8(caption);
    // "%05d" of the widest int stays on the panel.
    EXPECT_GE(ResultsValueRight - Width(52, u"-2147483648"), ResultsPanelLeft + 8);
    // The banner is checked against the whole 800-pixel screen, not the panel, in both wordings.
    EXPECT_LE(Width(60, u"OPERATION COMPLETED"), 800);
    EXPECT_LE(Width(60, u"手 术 成 功"), 800); // the clear look's
}

TEST_F(ScreensFit, PrologueLinesKeepTheirMargin) {
    // Each line is measured whole and as written, without a translation lookup. On the right it
    // may run into half of the margin, but no further.
    for (const char16_t *line : PrologueLines)
        EXPECT_LE(PrologueMargin + 1 + Width(PrologueTextHeight, line), 800 - PrologueMargin / 2)
            << KitUtf16ToUtf8(line);
}

} // namespace
