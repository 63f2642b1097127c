// The console dialogue before the window opens, then the run-wide values that
// depend on it, the seeding and the images many screens share.
#include "../dialogue/dialogue.h"
#include "../keep/progress.h"
#include "../kit/host.h"
#include "../play/flow.h"
#include "../play/game_state.h"
#include "../play/trace.h"
#include "../screens/start_questions.h"

#include <cctype>
#include <climits>
#include <string>

void (*AfterStartUp)() = nullptr;

namespace {

const char *const IntroTexts[5] = {
    "写在前面：\n\n首先，感谢您对本游戏的兴趣与支持！\n\n当前游戏版本为v.demo."
    "1，剧情与关卡仅更新到第四章\n以及技能“居合斩”\n\n居合斩的使用方法为：按住【X】键时开始蓄力，蓄力完成后当"
    "子弹触碰到蓄力圈的瞬间按下【Z】键发动\n发动成功后可大幅减少所受伤害及回复全部耐力\n",
    "\n按下鼠标左键或【esc】以使用暂停功能",
    "\n官方网站：https://yishen.example.com（新版本与公告都会在这里发布）\n",
    "\n游玩前请确保已安装游戏目录下字体文件！！！！！！！！！！！！！\n"
    "大家好，我是本作的制作者白芷，愿各位在这段手术之旅中玩得开心！",
    "\n\n特别感谢剧本作者林深为本作写下的全部剧情！\n",
};
const char *const ResolutionMenu =
    "\n选择分辨率：\n1.800x900(推荐)\n2.720x810\n3.640x720\n4.560x630\n5.自定义\n";
const char *const DifficultyPrompt = "\n选择难易度【最低为1】\n难易度将决定您在游戏中受到伤害的数值及得分，过"
                                     "低及过高的难易度将破坏您的游戏体验【推荐设置为4】\n请谨慎选择：";
const char *const CustomSizePrompt = "输入宽度与长度，用空格隔开（单位：像素）(建议宽长比8：9)";
const char *const CustomSizeRefused = "\n自定义尺寸须在160x180到3200x3600之间，已改用800x900\n";
// The page fits the picture to itself, so it asks no window size.
const char *const PageSizeNote = "\n网页版的画面随页面大小缩放，无需选择分辨率\n";

// One row of the window-size menu.
struct Resolution {
    int width, height;
    float xs, ys;
};
const Resolution Resolutions[4] = {
    {800, 900, 1.0f, 1.0f},
    {720, 810, 0.9f, 0.9f},
    {640, 720, 0.8f, 0.8f},
    {560, 630, 0.7f, 0.7f},
};
constexpr int CustomChoice = 5;
constexpr int MinWidth = CustomMinWidth, MinHeight = CustomMinHeight;
constexpr int MaxWidth = CustomMaxWidth, MaxHeight = CustomMaxHeight;
// Keeps DamageBase (Difficulty x 50) and every hit's cost well inside an int.
constexpr int MaxDifficulty = 1000000;

// "%d" on one answer line: a leading integer after blanks, with an optional
// sign; too many digits saturate. False, and *value untouched, when none.
bool ScanInt(const std::string &text, size_t *pos, int *value) {
    size_t i = *pos;
    while (i < text.size() && std::isspace((unsigned char)text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || !std::isdigit((unsigned char)text[i])) return false;
    long long magnitude = 0;
    for (; i < text.size() && std::isdigit((unsigned char)text[i]); ++i)
        if (magnitude <= (long long)INT_MAX + 1) magnitude = magnitude * 10 + (text[i] - '0');
    if (negative)
        *value = magnitude > (long long)INT_MAX + 1 ? INT_MIN : (int)-magnitude;
    else
        *value = magnitude > INT_MAX ? INT_MAX : (int)magnitude;
    *pos = i;
    return true;
}

// Reads one whole line, so a bad answer never spills into the next question;
// the second number is only read when the first one was. End of input keeps both.
// A size may also be typed the way the menu writes them, "400x450".
// keeps names the answer an empty line keeps, for the page's answer box.
void ReadAnswer(const char *keeps, int *first, int *second = nullptr) {
    std::string line;
    if (!ConsoleReadLine(&line, keeps)) return;
    size_t pos = 0;
    if (!ScanInt(line, &pos, first) || !second) return;
    if (pos < line.size() && (line[pos] == 'x' || line[pos] == 'X' || line[pos] == '*')) ++pos;
    ScanInt(line, &pos, second);
}

// All the first picture needs: the rest is decoded once it is shown.
void LoadFirstPicture() {
    loadimage(&ScenePictures.screen, u"image\\white.png", KIT_LOGICAL_W, KIT_LOGICAL_H);
}

void LoadImagesAfterTheFirstPicture() {
    // Its sheets are the title card's own, decoded as it begins.
    Game.TitleActor = Actor{};
    Game.TitleActor.sprite.image = &ScenePictures.titleSheets[0];
    Game.TitleActor.sprite.frameCount = 10;
    Game.TitleActor.sprite.frameTicks = 2;
    Game.TitleActor.x = 400.0f;
    Game.TitleActor.y = 450.0f;

    LoadMaskedSprite(&ScenePictures.doctor, u"image\\crarcter\\doctor.png",
                     u"image\\crarcter\\doctor_mask.png");
    LoadMaskedSprite(&ScenePictures.assistant, u"image\\crarcter\\assistant.png",
                     u"image\\crarcter\\assistant_mask.png");
    LoadMaskedSprite(&ScenePictures.kami, u"image\\crarcter\\kami.png", u"image\\crarcter\\kami_mask.png");
}

} // namespace

void LoadSharedImages() {
    LoadFirstPicture();
    LoadImagesAfterTheFirstPicture();
}

// The questions in the window, opened at the last answers' size (and opened
// anew at the size chosen when that differs); the window's size chosen.
static Resolution AskInTheWindow() {
    StartAnswers answers;
    ReadStartAnswers(&answers.size, &answers.difficulty, &answers.width, &answers.height);
    auto sized = [](const StartAnswers &a) {
        return a.size == CustomChoice
                   ? Resolution{a.width, a.height, (float)(a.width / 800.0), (float)(a.height / 900.0)}
                   : Resolutions[a.size - 1];
    };
    const Resolution opened = sized(answers);
    Game.WindowWidth = opened.width;
    Game.WindowHeight = opened.height;
    initgraph(opened.width, opened.height, 0);
    setaspectratio(opened.xs, opened.ys);
    QueryPerformanceFrequency(&Pacing.counterFrequency);
    BeginBatchDraw();
    AskInWindow(IntroTexts, 5, &answers);
    SaveStartAnswers(answers.size, answers.difficulty, answers.width, answers.height);
    Game.Difficulty = answers.difficulty;
    const Resolution chosen = sized(answers);
    if (chosen.width != opened.width || chosen.height != opened.height) closegraph();
    return chosen;
}

void StartUp() {
    int choice = 1;
    Resolution chosen = Resolutions[0];
    if (KitNoTerminal()) {
        chosen = AskInTheWindow();
        choice = 0; // answered whole
    } else {
        for (const char *text : IntroTexts)
            ConsoleWrite(text);
        if (KitWindowFillsPage()) {
            ConsoleWrite(PageSizeNote);
        } else {
            ConsoleWrite(ResolutionMenu);
            ReadAnswer("1.800x900", &choice);
        }
        ConsoleWrite(DifficultyPrompt);
        ReadAnswer("5", &Game.Difficulty);
    }
    if (Game.Difficulty < 1) Game.Difficulty = 4;
    if (Game.Difficulty > MaxDifficulty) Game.Difficulty = MaxDifficulty;

    if (choice >= 1 && choice <= 4) chosen = Resolutions[choice - 1];
    if (choice == CustomChoice) {
        ConsoleWrite(CustomSizePrompt);
        // A number that cannot be read keeps the recommended size's.
        int width = Resolutions[0].width, height = Resolutions[0].height;
        ReadAnswer("800 900", &width, &height);
        if (width >= MinWidth && width <= MaxWidth && height >= MinHeight && height <= MaxHeight)
            chosen = {width, height, (float)(width / (double)KIT_LOGICAL_W),
                      (float)(height / (double)KIT_LOGICAL_H)};
        else
            ConsoleWrite(CustomSizeRefused);
    }
    Game.WindowWidth = chosen.width;
    Game.WindowHeight = chosen.height;
    if (!KitWindowOpen()) initgraph(Game.WindowWidth, Game.WindowHeight, 0);
    setaspectratio(chosen.xs, chosen.ys);

    Game.DamageBase = Game.Difficulty * 50;
    SeedRandom();
    QueryPerformanceFrequency(&Pacing.counterFrequency);

    LoadFirstPicture();
    BeginBatchDraw();
    putimage(0, 0, &ScenePictures.screen, SRCCOPY);
    FlushBatchDraw();
    LoadImagesAfterTheFirstPicture();

    TraceStartup(chosen.xs, chosen.ys);
    if (AfterStartUp) AfterStartUp();
}
