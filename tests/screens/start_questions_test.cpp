// The start-up questions and the closing line in the window, for a game started
// without a terminal: driven by keys a flush at a time, as a player presses them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_game.h"
#include "kit/host.h"
#include "kit/kit_lang.h"
#include "screens/start_questions.h"

namespace {

// Keys pressed one a flush apart, each held for one flush; a click as VK 0.
struct Press {
    int vk;
};
std::vector<Press> Presses;
int Flushes = 0;
int KeyDown = -1; // the key held since the last flush

void PressInTurn() {
    ++Flushes;
    if (KeyDown >= 0) {
        KitInjectKey(KeyDown, false);
        KeyDown = -1;
        return;
    }
    const size_t n = (size_t)(Flushes / 2);
    if (Flushes % 2 == 0 || n >= Presses.size()) return;
    if (Presses[n].vk == 0) {
        KitInjectMouse(WM_LBUTTONDOWN, 400, 450);
    } else {
        KitInjectKey(Presses[n].vk, true);
        KeyDown = Presses[n].vk;
    }
}

class StartQuestions : public HeadlessGame {
  protected:
    void SetUp() override {
        Presses.clear();
        Flushes = 0;
        KeyDown = -1;
        KitSetHooks(KitHooks{PressInTurn, nullptr});
    }
};

const char *const Foreword[1] = {"写在前面：\n"};

// The rows from the top: 窗口大小, 自定义大小, 难易度, 开始 (lit as the screen opens).
TEST_F(StartQuestions, TheKeysChooseASizeTheCustomOneAndADifficulty) {
    struct Case {
        const char *what;
        std::vector<int> keys;
        StartAnswers want;
    } cases[] = {
        {"Enter keeps what is shown", {VK_RETURN}, {1, 4, 800, 900}},
        {"the size row steps and wraps to 自定义",
         {VK_UP, VK_UP, VK_UP, VK_LEFT, VK_RETURN},
         {5, 4, 800, 900}},
        {"Left and Right on 自定义大小 choose it, along 8 : 9",
         {VK_UP, VK_UP, VK_RIGHT, VK_RIGHT, VK_LEFT, VK_RETURN},
         {5, 4, 840, 945}},
        {"from a fixed size the custom one starts there",
         {VK_UP, VK_UP, VK_UP, VK_RIGHT, VK_DOWN, VK_LEFT, VK_RETURN},
         {5, 4, 680, 765}},
        {"difficulty wraps from 1 to 20",
         {VK_UP, VK_LEFT, VK_LEFT, VK_LEFT, VK_LEFT, VK_RETURN},
         {1, 20, 800, 900}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (int vk : c.keys)
            Presses.push_back({vk});
        StartAnswers a;
        AskInWindow(Foreword, 1, &a);
        EXPECT_EQ(a.size, c.want.size);
        EXPECT_EQ(a.difficulty, c.want.difficulty);
        if (c.want.size == 5) {
            EXPECT_EQ(a.width, c.want.width);
            EXPECT_EQ(a.height, c.want.height);
        }
    }
}

// In English the window's words are all English: the foreword's parts are
// translated whole, before they are cut into paragraphs and rows.
std::vector<std::u16string> Drawn;
void NoteDrawn(const char16_t *shown, const char16_t *, int, int, int, int) { Drawn.push_back(shown); }

TEST_F(StartQuestions, InEnglishTheForewordAndTheRowsAreEnglish) {
    const char *const foreword[2] = {"\n按下鼠标左键或【esc】以使用暂停功能",
                                     "\n\n特别感谢剧本作者林深为本作写下的全部剧情！\n"};
    Presses.push_back({VK_UP});
    Presses.push_back({VK_RETURN});
    ASSERT_TRUE(KitSetLanguage("en"));
    Drawn.clear();
    KitTextDrawn = NoteDrawn;
    StartAnswers a;
    AskInWindow(foreword, 2, &a);
    KitTextDrawn = nullptr;
    KitSetLanguage("zh_CN");
    std::u16string all;
    for (const std::u16string &s : Drawn)
        all += s + u"\n";
    EXPECT_NE(all.find(u"Press the left mouse button"), std::u16string::npos);
    EXPECT_NE(all.find(u"Lin Shen"), std::u16string::npos);
    for (const std::u16string &s : Drawn)
        for (char16_t c : s)
            EXPECT_FALSE(c >= 0x3400 && c <= 0x9FFF) << KitUtf16ToUtf8(s.c_str());
}

// Left held down the custom size stops at the console's smallest, 160 x 180.
TEST_F(StartQuestions, TheCustomSizeStopsAtItsBounds) {
    for (int k = 0; k < 2; ++k)
        Presses.push_back({VK_UP});
    for (int k = 0; k < 20; ++k)
        Presses.push_back({VK_LEFT});
    Presses.push_back({VK_RETURN});
    StartAnswers a;
    a.size = 5, a.width = 320, a.height = 360;
    AskInWindow(Foreword, 1, &a);
    EXPECT_EQ(a.size, 5);
    EXPECT_EQ(a.width, 160);
    EXPECT_EQ(a.height, 180);
}

// The closing line after operation 4 stays on the picture, however long, until a
// key or a click; Enter held as it opens (the last key of the fight) is no press.
TEST_F(StartQuestions, TheClosingLineWaitsForAKeyThenCloses) {
    struct Case {
        const char *what;
        int vk;
    } cases[] = {{"Enter", VK_RETURN}, {"Esc", VK_ESCAPE}, {"a click", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        KitInjectKey(VK_RETURN, true);
        // Two hundred flushes of nothing (Enter still held, then let go), then the press.
        for (int k = 0; k < 100; ++k)
            Presses.push_back({'Q'});
        Presses.push_back({c.vk});
        bool lineShown = false;
        KitSetHooks(KitHooks{[] {
                                 if (Flushes == 50) KitInjectKey(VK_RETURN, false);
                                 PressInTurn();
                             },
                             nullptr});
        ClosingInWindow("我们的故事才刚刚开始。");
        EXPECT_GE(Flushes, 201) << "it waited for the press";
        EXPECT_LE(Flushes, 203) << "and closed on it";
        // The line's white glyphs are on the last picture, centred about y 380.
        const uint32_t *p = KitBackBuffer();
        const uint32_t white = KitToPixel(0xFFFFFF);
        for (int y = 380; y < 420 && !lineShown; ++y)
            for (int x = 200; x < 600; ++x)
                lineShown = lineShown || p[y * 800 + x] == white;
        EXPECT_TRUE(lineShown);
    }
}

} // namespace
