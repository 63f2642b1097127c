// Start-up through the headless kit: console answers to window size, scale,
// difficulty and DamageBase; the console texts; the values start-up leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "classic_look.h"
#include "dialogue/dialogue.h"
#include "kit/host.h"
#include "play/flow.h"
#include "play/game_state.h"
#include "start_up_run.h"

namespace {

struct AnswerCase {
    const char *answers;
    int width, height;
    const char *scale;
    int difficulty, damageBase;
};

const AnswerCase AnswerCases[] = {
    {"1\n4\n", 800, 900, "1,1", 4, 200},
    {"2\n4\n", 720, 810, "0.9,0.9", 4, 200},
    {"3\n1\n", 640, 720, "0.8,0.8", 1, 50},
    {"4\n4\n", 560, 630, "0.7,0.7", 4, 200},
    {"5\n4\n400 450\n", 400, 450, "0.5,0.5", 4, 200},
    {"5\n4\n1000 900\n", 1000, 900, "1.25,1", 4, 200},
    {"5\n4\n1000\t  900  \n", 1000, 900, "1.25,1", 4, 200},
    {"5\n4\n160 180\n", 160, 180, "0.2,0.2", 4, 200},
    {"5\n4\n3200 3600\n", 3200, 3600, "4,4", 4, 200},
    // A number that cannot be read keeps the recommended size's.
    {"5\n4\n1000\n", 1000, 900, "1.25,1", 4, 200},
    {"5\n4\n600 abc\n", 600, 900, "0.75,1", 4, 200},
    {"5\n4\nabc 500\n", 800, 900, "1,1", 4, 200},
    {"5\n4\n", 800, 900, "1,1", 4, 200},
    // Outside 160 x 180 .. 3200 x 3600: the recommended size, and its scale.
    {"5\n4\n159 180\n", 800, 900, "1,1", 4, 200},
    {"5\n4\n160 179\n", 800, 900, "1,1", 4, 200},
    {"5\n4\n3201 900\n", 800, 900, "1,1", 4, 200},
    {"5\n4\n800 3601\n", 800, 900, "1,1", 4, 200},
    {"5\n4\n0 0\n", 800, 900, "1,1", 4, 200},
    {"5\n4\n-400 -450\n", 800, 900, "1,1", 4, 200},
    {"5\n4\n99999999999999999999 900\n", 800, 900, "1,1", 4, 200},
    // Choices outside the menu open the recommended window.
    {"6\n4\n", 800, 900, "1,1", 4, 200},
    {"0\n4\n", 800, 900, "1,1", 4, 200},
    {"-2\n4\n", 800, 900, "1,1", 4, 200},
    // The difficulty rule: below 1 becomes 4, no small upper bound.
    {"1\n-3\n", 800, 900, "1,1", 4, 200},
    {"1\n0\n", 800, 900, "1,1", 4, 200},
    {"1\n10\n", 800, 900, "1,1", 10, 500},
    {"1\n1\n", 800, 900, "1,1", 1, 50},
    // Huge numbers saturate; DamageBase stays a sound int.
    {"1\n99999999999999999999\n", 800, 900, "1,1", 1000000, 50000000},
    {"1\n2147483647\n", 800, 900, "1,1", 1000000, 50000000},
    {"1\n-99999999999999999999\n", 800, 900, "1,1", 4, 200},
    {"99999999999999999999\n2\n", 800, 900, "1,1", 2, 100},
    // Unreadable answers keep the defaults (choice 1, difficulty 5) and do not
    // spill into the next question.
    {"abc\nxyz\n", 800, 900, "1,1", 5, 250},
    {"x3\n2\n", 800, 900, "1,1", 2, 100},
    {"3\n\n", 640, 720, "0.8,0.8", 5, 250},
    {"\n\n", 800, 900, "1,1", 5, 250},
    {"", 800, 900, "1,1", 5, 250},
    {"3", 640, 720, "0.8,0.8", 5, 250},
    // Extra words on a line are dropped with the line.
    {"3 7 9\n2 junk\n", 640, 720, "0.8,0.8", 2, 100},
    {"3abc\n2.9\n", 640, 720, "0.8,0.8", 2, 100},
    {"  +3\n\t-0\n", 640, 720, "0.8,0.8", 4, 200},
    {"2\r\n6\r\n", 720, 810, "0.9,0.9", 6, 300},
    {"- 3\n+\n", 800, 900, "1,1", 5, 250},
};

TEST(StartUp, AnswersDecideWindowScaleAndDifficulty) {
    for (const AnswerCase &c : AnswerCases) {
        SCOPED_TRACE(testing::Message() << "answers \"" << c.answers << "\"");
        StartUpOutcome out = RunStartUp(c.answers);
        EXPECT_EQ(out.width, c.width);
        EXPECT_EQ(out.height, c.height);
        EXPECT_EQ(out.scale, c.scale);
        EXPECT_EQ(out.difficulty, c.difficulty);
        EXPECT_EQ(out.damageBase, c.damageBase);
    }
}

// The texts of the dialogue, in order, each printed exactly.
const char *const Introduction[] = {
    "写在前面：\n\n首先，感谢您对本游戏的兴趣与支持！\n\n当前游戏版本为v.demo."
    "1，剧情与关卡仅更新到第四章\n以及技能“居合斩”\n\n居合斩的使用方法为：按住【X】键时开始蓄力，蓄力完成后当"
    "子弹触碰到蓄力圈的瞬间按下【Z】键发动\n发动成功后可大幅减少所受伤害及回复全部耐力\n",
    "\n按下鼠标左键或【esc】以使用暂停功能",
    "\n游玩前请确保已安装游戏目录下字体文件！！！！！！！！！！！！！\n",
    "\n选择分辨率：\n1.800x900(推荐)\n2.720x810\n3.640x720\n4.560x630\n5.自定义\n",
    "\n选择难易度【最低为1】\n难易度将决定您在游戏中受到伤害的数值及得分，过低及过高的难易度将破坏您的游戏体"
    "验【推荐设置为4】\n请谨慎选择：",
};
const char *const CustomPrompt = "输入宽度与长度，用空格隔开（单位：像素）(建议宽长比8：9)";

TEST(StartUp, ConsoleTextsInOrder) {
    StartUpOutcome out = RunStartUp("5\n4\n400 450\n");
    size_t at = 0;
    for (const char *text : Introduction) {
        size_t found = out.console.find(text, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << text;
        at = found + std::strlen(text);
    }
    EXPECT_NE(out.console.find(CustomPrompt, at), std::string::npos);
    // The three lines of our own: site, greeting after the font warning, credits.
    EXPECT_NE(out.console.find("官方网站"), std::string::npos);
    EXPECT_NE(out.console.find("字体文件！！！！！！！！！！！！！\n大家好"), std::string::npos);
    EXPECT_NE(out.console.find("\n\n特别感谢剧本作者"), std::string::npos);
}

TEST(StartUp, CustomPromptOnlyForChoiceFiveAndRefusalSaysSo) {
    EXPECT_EQ(RunStartUp("3\n4\n").console.find(CustomPrompt), std::string::npos);
    StartUpOutcome refused = RunStartUp("5\n4\n100 100\n");
    EXPECT_NE(refused.console.find("160x180"), std::string::npos);
    EXPECT_NE(refused.console.find("800x900"), std::string::npos);
    EXPECT_EQ(RunStartUp("5\n4\n400 450\n").console.find("160x180"), std::string::npos);
}

TEST(StartUp, SetsClockTitleActorPortraitsAndTheWhitePicture) {
    RunStartUp("1\n4\n");
    EXPECT_EQ(Pacing.counterFrequency, 1000000);
    EXPECT_EQ(Game.Fps, 30);
    const Actor &title = Game.TitleActor;
    EXPECT_EQ(title.sprite.image, &ScenePictures.titleSheets[0]);
    EXPECT_EQ(title.sprite.frameCount, 10);
    EXPECT_EQ(title.sprite.frameTicks, 2);
    EXPECT_EQ(title.sprite.tickCountdown, 1);
    EXPECT_EQ(title.sprite.currentFrame, 1);
    EXPECT_EQ(title.x, 400.0f);
    EXPECT_EQ(title.y, 450.0f);
    EXPECT_EQ(ScenePictures.screen.getwidth(), 800);
    EXPECT_EQ(ScenePictures.screen.getheight(), 900);
    for (const MaskedSprite *s : {&ScenePictures.doctor, &ScenePictures.assistant, &ScenePictures.kami}) {
        EXPECT_GT(s->picture.getwidth(), 0);
        EXPECT_EQ(s->picture.getwidth(), s->mask.getwidth());
        EXPECT_EQ(s->picture.getheight(), s->mask.getheight());
    }
    // The title card decodes its own sheets as it begins.
    EXPECT_TRUE(ScenePictures.titleSheets[0].pixels.empty() && ScenePictures.titleSheets[1].pixels.empty());
    // The first picture presented is the white background, corner to corner.
    const uint32_t *buffer = KitBackBuffer();
    for (int i : {0, 799, 450 * 800 + 400, 800 * 900 - 1})
        EXPECT_EQ(buffer[i] & 0xFFFFFF, 0xFFFFFFu) << i;
}

TEST(StartUp, SeedsWithTheCalendarOrTheOverride) {
    auto firstDraws = [] {
        std::vector<int> draws;
        for (int i = 0; i < 4; ++i)
            draws.push_back(crt::rand());
        return draws;
    };
    RunStartUp("1\n4\n");
    std::vector<int> seeded = firstDraws();
    crt::srand((unsigned)CalendarTime());
    EXPECT_EQ(seeded, firstDraws());

    SeedOverride = 12345;
    RunStartUp("1\n4\n");
    seeded = firstDraws();
    SeedOverride = -1;
    crt::srand(12345);
    EXPECT_EQ(seeded, firstDraws());
}

} // namespace
