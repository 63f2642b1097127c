// The player's kept files: the settings file read and written back with the
// keys it does not know, bad files set aside, a folder that cannot be written,
// and saves killed at random moments that leave every file whole.
#include <gtest/gtest.h>

#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <pwd.h>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "audio/audio.h"
#include "classic_look.h"
#include "headless_game.h"
#include "keep/progress.h"
#include "keep/records.h"
#include "keep/replays.h"
#include "keep/settings.h"
#include "kept_folder.h"
#include "play/operation.h"
#include "screens/screens.h"

#include "kit/host.h"
#include "kit/kit_files.h"
#include "kit/kit_internal.h"
#include "kit/kit_lang.h"
#include "kit/kit_pad.h"
#include "look/look.h"
#include "replay/replay.h"
#include <vector>

namespace {

void DefaultLevels() {
    SetLook(Look::Classic);
    AudioSetMasterVolume(100);
    AudioSetMusicVolume(80);
    AudioSetEffectsVolume(100);
    AudioSetMuted(false);
    KitSetPlacement(KitPlacement{});
}

// Loads the file and returns what was said on standard error.
std::string Load(const std::string &path, bool saving) {
    testing::internal::CaptureStderr();
    LoadSettings(path, saving);
    return testing::internal::GetCapturedStderr();
}

TEST(Settings, ReadAppliedAndWrittenBackWithWhatThisVersionDoesNotKnow) {
    Folder dir;
    DefaultLevels();
    dir.Write("settings.toml",
              "version = 1\n"
              "later = \"a key of a newer game\"\n"
              "[look]\nlook = \"clear\"\n"
              "[sound]\nvolume = 40\nmute = true\nreverb = [1, 2]\nroom = { size = 3 }\n"
              "[window]\nfullscreen = true\nwidth = 1000\nheight = 1125\nposition = [10, -20]\n"
              "[online]\nname = \"医生\"\n[online.deep]\nlevel = 2\n");
    // The names it does not know in its own sections are said; those of a section of its own are not.
    const std::string strangers =
        ": sound.reverb, sound.room are not known to this version of the game; kept in the "
        "file as written\n";
    EXPECT_EQ(Load(dir.path + "/settings.toml", true), "yishen: " + dir.path + "/settings.toml" + strangers);
    EXPECT_EQ(CurrentLook(), Look::Clear);
    EXPECT_EQ(AudioMasterVolume(), 40);
    EXPECT_TRUE(AudioMuted());
    KitPlacement p = KitCurrentPlacement();
    EXPECT_TRUE(p.fullscreen);
    EXPECT_EQ(p.w, 1000);
    EXPECT_EQ(p.h, 1125);
    EXPECT_TRUE(p.placed);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, -20);

    // A change in the game, saved: the file keeps the unknown keys and reads back the same.
    AudioSetMusicVolume(55);
    SaveSettings();
    std::string saved = dir.Read("settings.toml");
    for (const char *kept : {"later = ", "reverb = [ 1, 2 ]", "room = { size = 3 }", "name = '医生'",
                             "level = 2", "music = 55", "# master volume"})
        EXPECT_NE(saved.find(kept), std::string::npos) << kept << " in\n" << saved;
    DefaultLevels();
    EXPECT_EQ(Load(dir.path + "/settings.toml", true), "yishen: " + dir.path + "/settings.toml" + strangers);
    EXPECT_EQ(AudioMusicVolume(), 55);
    EXPECT_EQ(AudioMasterVolume(), 40);
    EXPECT_EQ(SettingsText(), saved);
}

// The assists: read, applied to the kit and written back; a value out of their
// range is named and the rest of the file still taken.
TEST(Settings, AssistsReadAppliedAndWrittenBack) {
    struct Case {
        const char *text;
        int speed;
        bool toggles;
        bool reduced;
        const char *said; // "" when nothing is wrong
        bool invulnerable = false;
        int scale = 100; // the text size
    } cases[] = {
        {"[assist]\nspeed = 70\nfocus = \"toggle\"\nflashes = \"reduced\"\n", 70, true, true, ""},
        {"[assist]\nspeed = 50\nfocus = \"hold\"\nflashes = \"full\"\n", 50, false, false, ""},
        {"[assist]\nspeed = 55\n", 100, false, false, "assist.speed takes 50, 60, 70, 80, 90 or 100"},
        {"[assist]\nspeed = 120\nfocus = \"toggle\"\n", 100, true, false, "assist.speed takes"},
        {"[assist]\nfocus = \"sticky\"\n", 100, false, false, "assist.focus takes \"hold\" or \"toggle\""},
        {"[assist]\nflashes = \"none\"\nspeed = 60\n", 60, false, false,
         "assist.flashes takes \"full\" or \"reduced\""},
        {"[assist]\ninvulnerable = true\n", 100, false, false, "", true},
        {"[assist]\ninvulnerable = 1\n", 100, false, false, "assist.invulnerable takes true or false"},
        {"[assist]\ntext = 150\n", 100, false, false, "", false, 150},
        {"[assist]\ntext = 125\nspeed = 90\n", 90, false, false, "", false, 125},
        {"[assist]\ntext = 120\n", 100, false, false, "assist.text takes 100, 125 or 150"},
        {"[assist]\ntext = \"150\"\n", 100, false, false, "assist.text takes 100, 125 or 150"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Folder dir;
        KitSetGameSpeed(100);
        KitSetFocusToggles(false);
        SetReducedFlashes(false);
        Game.Invulnerable = 0;
        SetTextScale(100);
        dir.Write("settings.toml", c.text);
        std::string said = Load(dir.path + "/settings.toml", true);
        if (*c.said)
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
        else
            EXPECT_EQ(said, "");
        EXPECT_EQ(KitGameSpeed(), c.speed);
        EXPECT_EQ(KitFocusToggles(), c.toggles);
        EXPECT_EQ(ReducedFlashes(), c.reduced);
        EXPECT_EQ(Game.Invulnerable, (int)c.invulnerable);
        EXPECT_EQ(TextScale(), c.scale);
        std::string text = SettingsText();
        EXPECT_NE(text.find("\ntext = " + std::to_string(c.scale) + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("speed = " + std::to_string(c.speed)), std::string::npos) << text;
        EXPECT_NE(text.find(c.toggles ? "focus = \"toggle\"" : "focus = \"hold\""), std::string::npos)
            << text;
        EXPECT_NE(text.find(c.reduced ? "flashes = \"reduced\"" : "flashes = \"full\""), std::string::npos)
            << text;
        EXPECT_NE(text.find(c.invulnerable ? "invulnerable = true" : "invulnerable = false"),
                  std::string::npos);
    }
    Game.Invulnerable = 0;
    SetReducedFlashes(false);
    SetTextScale(100);
    KitSetGameSpeed(100);
    KitSetFocusToggles(false);
}

// A replay's #! assist lines read back as they were written, each assist named
// for the results; a value this version does not know is refused.
TEST(ReplayAssistLines, ReadBackAsWrittenAndNamed) {
    struct Case {
        ReplayAssists assists;
        const char16_t *named;
    } cases[] = {
        {{}, u""},
        {{70, false, false, false}, u"速度 70%"},
        {{100, true, true, true}, u"无敌练习 · 闪光减弱 · 专注切换"},
        {{50, true, true, true}, u"无敌练习 · 速度 50% · 闪光减弱 · 专注切换"},
        {{100, false, false, false, 150}, u"文字 150%"},
        {{80, false, true, false, 125}, u"速度 80% · 闪光减弱 · 文字 125%"},
    };
    for (const Case &c : cases) {
        ReplayAssists back;
        for (const ReplayDirective &d : AssistDirectives(c.assists)) {
            EXPECT_EQ(d.name, "assist");
            EXPECT_TRUE(ReadAssistDirective(d.value, &back)) << d.value;
        }
        EXPECT_EQ(back.speed, c.assists.speed);
        EXPECT_EQ(back.focusToggles, c.assists.focusToggles);
        EXPECT_EQ(back.reducedFlashes, c.assists.reducedFlashes);
        EXPECT_EQ(back.invulnerable, c.assists.invulnerable);
        EXPECT_EQ(back.textScale, c.assists.textScale);
        EXPECT_TRUE(AssistsText(c.assists) == c.named);
    }
    ReplayAssists any;
    for (const char *bad : {"speed 55", "speed 120", "speed", "speed 70 fast", "flashes full",
                            "invulnerable yes", "wings", "text 120", "text 200", "text", "text 150%"})
        EXPECT_FALSE(ReadAssistDirective(bad, &any)) << bad;
}

// The player's keys: bound in the file, written back, and mapped before the game hears them.
TEST(Settings, KeysAreBoundTwoToAnActionAndMappedToTheGamesOwn) {
    Folder dir;
    const int fire[2] = {'Z', 0}, look[2] = {'X', 0};
    KitBindKeys('Z', fire);
    KitBindKeys('X', look);
    dir.Write("settings.toml",
              "[keys]\nfire = [\"J\", \"K\"]\nlook = [\"Z\"]\nup = [\"M\"]\nkick = [\"L\"]\n");
    std::string said = Load(dir.path + "/settings.toml", true);
    EXPECT_NE(said.find("keys.up names a key that cannot be bound"), std::string::npos) << said;
    int keys[2];
    KitBoundKeys('Z', keys);
    EXPECT_EQ(keys[0], 'J');
    EXPECT_EQ(keys[1], 'K');
    KitBoundKeys(VK_UP, keys);
    EXPECT_EQ(keys[0], VK_UP) << "the default kept";
    std::string text = SettingsText();
    for (const char *line :
         {"fire = [\"J\", \"K\"]\n", "look = [\"Z\"]\n", "up = [\"Up\"]\n", "kick = [ 'L' ]\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

    // Keys as the window hears them, and the game keys they hold.
    static std::string heard;
    heard.clear();
    auto set = [](int game, bool held) { heard += (char)game + std::string(held ? "+" : "-") + " "; };
    kit_internal::KeyFromKeyboard('J', true, set);
    kit_internal::KeyFromKeyboard('K', true, set);
    kit_internal::KeyFromKeyboard('J', false, set); // K still holds fire
    kit_internal::KeyFromKeyboard('K', false, set);
    kit_internal::KeyFromKeyboard('Z', true, set); // now the look key
    kit_internal::KeyFromKeyboard('Z', false, set);
    kit_internal::KeyFromKeyboard('X', true, set); // bound to nothing now: silent
    kit_internal::KeyFromKeyboard('P', true, set); // no game key: itself
    EXPECT_EQ(heard, "Z+ Z+ Z+ Z- X+ X- P+ ");
    kit_internal::ForgetKeyboard();
    KitBindKeys('Z', fire);
    KitBindKeys('X', look);
}

// The F1 screen: clicks change the levels and the look, each saved at once; 返回 puts the picture back.
std::vector<uint32_t> ScreenShown;
int Flushes = 0;
void OnScreenFlush() {
    ++Flushes;
    if (Flushes == 1) {
        KitInjectMouse(WM_LBUTTONDOWN, 600 * 720 / 800, 190 * 810 / 900); // volume: the right half adds
        KitInjectMouse(WM_LBUTTONDOWN, 300 * 720 / 800, 224 * 810 / 900); // music: the left half takes away
        KitInjectMouse(WM_LBUTTONDOWN, 500 * 720 / 800, 326 * 810 / 900); // the look
    }
    if (Flushes != 2) return;
    ScreenShown.assign(KitBackBuffer(), KitBackBuffer() + 800 * 900);
    KitInjectMouse(WM_LBUTTONDOWN, 400 * 720 / 800, 750 * 810 / 900); // 返回
}

TEST(Settings, TheF1ScreenChangesAndSavesAndPutsThePictureBack) {
    Folder dir;
    DefaultLevels();
    Load(dir.path + "/settings.toml", true);
    KitSelectBackend(KitBackend::Headless);
    initgraph(720, 810);
    ResetGameState();
    Game.WindowWidth = 720;
    Game.WindowHeight = 810;
    setbkcolor(0x123456);
    cleardevice();
    FlushBatchDraw();
    std::vector<uint32_t> before(KitBackBuffer(), KitBackBuffer() + 800 * 900);
    AudioSetMasterVolume(50);
    Flushes = 0;
    KitSetHooks(KitHooks{OnScreenFlush, nullptr});
    SettingsScreen();
    KitSetHooks(KitHooks{});
    EXPECT_EQ(AudioMasterVolume(), 60);
    EXPECT_EQ(AudioMusicVolume(), 70);
    EXPECT_EQ(CurrentLook(), Look::Clear);
    std::string saved = dir.Read("settings.toml");
    EXPECT_NE(saved.find("music = 70"), std::string::npos) << saved;
    EXPECT_NE(saved.find("look = \"clear\""), std::string::npos) << saved;
    EXPECT_NE(ScreenShown, before) << "the screen was drawn";
    EXPECT_EQ(std::vector<uint32_t>(KitBackBuffer(), KitBackBuffer() + 800 * 900), before)
        << "and taken away";
    if (const char *shot = std::getenv("YISHEN_SETTINGS_SHOT"))
        KitWritePng(shot, ScreenShown.data(), 800, 900);
    closegraph();
    DefaultLevels();
}

// The F1 screen from the keyboard and the pads: each flush of the screen takes
// the next step's presses ("Down", "Enter", "J", "pad:A", ...), as the window would.
std::vector<std::string> Steps;
size_t StepAt = 0;
bool ClosedByF1 = false;
std::vector<std::vector<uint32_t>> StepsShown;
// The words each flush showed, as drawn ("Language" once English is in force).
std::vector<std::u16string> TextsNow;
std::vector<std::vector<std::u16string>> TextsShown;
void OnStepFlush() {
    StepsShown.emplace_back(KitBackBuffer(), KitBackBuffer() + 800 * 900);
    TextsShown.push_back(std::move(TextsNow));
    TextsNow.clear();
    if (StepAt >= Steps.size()) {
        // F1: a screen still open a flush after the last step closes.
        if (StepAt++ > Steps.size()) {
            ClosedByF1 = true;
            KitInjectSettingsRequest();
        }
        return;
    }
    std::istringstream presses(Steps[StepAt++]);
    for (std::string press; presses >> press;) {
        int x = 0, y = 0;
        if (std::sscanf(press.c_str(), "click:%d,%d", &x, &y) == 2) {
            KitInjectMouse(WM_LBUTTONDOWN, x, y);
            continue;
        }
        if (press.rfind("pad:", 0) == 0) {
            int button = KitPadButtonNamed(press.c_str() + 4);
            kit_internal::PadPlugged(7);
            const bool KitPadControls::*const held[] = {&KitPadControls::a,
                                                        &KitPadControls::b,
                                                        &KitPadControls::x,
                                                        &KitPadControls::y,
                                                        &KitPadControls::leftShoulder,
                                                        &KitPadControls::rightShoulder,
                                                        &KitPadControls::start,
                                                        &KitPadControls::back};
            KitPadControls *c = kit_internal::PadControls(7);
            const_cast<bool &>(c->*held[button]) = true;
            kit_internal::PadsChanged();
            const_cast<bool &>(c->*held[button]) = false;
            kit_internal::PadsChanged();
            continue;
        }
        const int vk = press == "Enter" ? VK_RETURN : KitKeyNamed(press.c_str());
        ASSERT_NE(vk, 0) << press;
        kit_internal::KeyFromKeyboard(vk, true, [](int, bool) {});
        kit_internal::KeyFromKeyboard(vk, false, [](int, bool) {});
    }
}

// Runs the screen over a plain picture with the steps; the settings file is saved in dir.
void RunScreen(const Folder &dir, std::vector<std::string> steps) {
    LoadSettings(dir.path + "/settings.toml", true);
    KitSelectBackend(KitBackend::Headless);
    initgraph(800, 900);
    ResetGameState();
    Game.WindowWidth = 800;
    Game.WindowHeight = 900;
    Steps = std::move(steps);
    StepAt = 0;
    ClosedByF1 = false;
    StepsShown.clear();
    TextsNow.clear();
    TextsShown.clear();
    KitTextDrawn = [](const char16_t *shown, const char16_t *, int, int, int, int) {
        TextsNow.push_back(shown);
    };
    KitSetHooks(KitHooks{OnStepFlush, nullptr});
    SettingsScreen();
    KitSetHooks(KitHooks{});
    KitTextDrawn = nullptr;
    closegraph();
    kit_internal::PadUnplugged(7);
    KitTakeSettingsRequest();
}

void DefaultBindings() {
    for (int a = 0; a < KitActionCount; ++a) {
        const int keys[2] = {KitActions[a].vk, 0};
        KitBindKeys(KitActions[a].vk, keys);
    }
    const int pad[KIT_PAD_BUTTONS] = {'Z', 'X', 0, VK_SPACE, VK_SHIFT, VK_SHIFT, VK_ESCAPE, KIT_PAD_MUTE};
    for (int b = 0; b < KIT_PAD_BUTTONS; ++b)
        KitBindPadButton(b, pad[b]);
}

std::vector<int> Bound(int vk) {
    int keys[2];
    KitBoundKeys(vk, keys);
    return {keys[0], keys[1]};
}

TEST(Settings, TheF1ScreenFromTheKeyboardMovesALitRowAndSavesAtOnce) {
    Folder dir;
    DefaultLevels();
    DefaultBindings();
    // Down to the music, a step down; down to fullscreen, switched; closed with Esc.
    RunScreen(dir, {"", "Down", "Left", "Down Down Down Down Enter", "Esc"});
    EXPECT_EQ(AudioMusicVolume(), 70);
    EXPECT_TRUE(KitCurrentPlacement().fullscreen);
    std::string saved = dir.Read("settings.toml");
    EXPECT_NE(saved.find("music = 70\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("fullscreen = true\n"), std::string::npos) << saved;
    EXPECT_FALSE(ClosedByF1) << "Esc closed it";
    // The lit row's band: behind the volume first, then behind the music.
    ASSERT_GE(StepsShown.size(), 3u);
    auto at = [](const std::vector<uint32_t> &p, int y) { return p[y * 800 + 100]; };
    EXPECT_NE(at(StepsShown[1], 192), at(StepsShown[1], 226));
    EXPECT_EQ(at(StepsShown[2], 192), at(StepsShown[1], 226)) << "the volume's row as the music's was";
    EXPECT_EQ(at(StepsShown[2], 226), at(StepsShown[1], 192));
    DefaultLevels();
}

// The keyboard column names the keys as the rest of the game does (↑, 空格, 回车),
// not as the settings file spells them: each cell's ink is the name written alone.
TEST(Settings, TheF1ScreenNamesKeysAsThePlayerReadsThem) {
    Folder dir;
    DefaultLevels();
    DefaultBindings();
    const int enterFor[2] = {VK_RETURN, 0};
    KitBindKeys(VK_ESCAPE, enterFor);
    RunScreen(dir, {"", "Esc"});
    ASSERT_FALSE(StepsShown.empty());
    const std::vector<uint32_t> shown = StepsShown[0];
    // The bright strokes of the cell at the keyboard column of the row drawn at y.
    auto ink = [](const std::vector<uint32_t> &p, int y) {
        std::vector<bool> mask;
        for (int row = y; row < y + 30; ++row)
            for (int x = 300; x < 425; ++x) {
                const uint32_t c = p[row * 800 + x];
                mask.push_back(std::max({c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF}) > 0x70);
            }
        return mask;
    };
    struct Case {
        int y;
        const char16_t *name;
    };
    // The rows of 上, 左, 回应 and 暂停 (Esc's action, given Enter here).
    const Case cases[] = {{396, u"↑"}, {460, u"←"}, {620, u"空格"}, {652, u"回车"}};
    KitSelectBackend(KitBackend::Headless);
    initgraph(800, 900);
    for (const Case &c : cases) {
        setbkcolor(BLACK);
        cleardevice();
        settextstyle(26, 0, HandFace);
        settextcolor(0xF0D890);
        setbkmode(TRANSPARENT);
        outtextxy(300, c.y, c.name);
        const std::vector<uint32_t> alone(KitBackBuffer(), KitBackBuffer() + 800 * 900);
        const std::vector<bool> want = ink(alone, c.y), got = ink(shown, c.y);
        ASSERT_GT(std::count(want.begin(), want.end(), true), 10);
        size_t differ = 0;
        for (size_t i = 0; i < want.size(); ++i)
            differ += want[i] != got[i];
        EXPECT_LE(differ, want.size() / 100) << "row at " << c.y;
    }
    closegraph();
    DefaultBindings();
    DefaultLevels();
}

// Rebinding from the keyboard: Enter on a key's column, then the key (Esc too);
// a click while waiting leaves the old key; a key another action has swaps with this one's.
TEST(Settings, TheF1ScreenRebindsKeysAndPadButtonsAndAClickCancels) {
    struct Case {
        const char *what;
        std::vector<std::string> steps;
        int action;                 // a game key, checked after
        std::vector<int> keys;      // its keys then
        int otherAction;            // another game key, or 0
        std::vector<int> otherKeys; // its keys then
    };
    // From the top: 10 rows down is fire, 11 look, 15 the pad's mute button; Right moves a column.
    const std::string toFire = "Down Down Down Down Down Down Down Down Down Down";
    const Case cases[] = {
        {"a click on the waiting column keeps the old key",
         {toFire, "Enter", "click:310,530", "J", "Esc"},
         'Z',
         {'Z', 0},
         0,
         {}},
        {"a click on another column waits there",
         {toFire, "Enter", "click:440,530", "K", "Esc"},
         'Z',
         {'Z', 'K'},
         0,
         {}},
        {"Esc is a key to bind: pause takes fire's old one",
         {toFire, "Enter", "Esc", "Esc"},
         'Z',
         {VK_ESCAPE, 0},
         VK_ESCAPE,
         {'Z', 0}},
        {"a free key first, the old first second", {toFire, "Enter", "J", "Esc"}, 'Z', {'J', 'Z'}, 0, {}},
        {"the second column", {toFire + " Right", "Enter", "K", "Esc"}, 'Z', {'Z', 'K'}, 0, {}},
        {"a key of another action swaps", {toFire, "Enter", "X", "Esc"}, 'Z', {'X', 0}, 'X', {'Z', 0}},
        {"Enter is a key to bind too", {toFire, "Enter", "Enter", "Esc"}, 'Z', {VK_RETURN, 'Z'}, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Folder dir;
        DefaultLevels();
        DefaultBindings();
        RunScreen(dir, c.steps);
        EXPECT_EQ(Bound(c.action), c.keys);
        if (c.otherAction) {
            EXPECT_EQ(Bound(c.otherAction), c.otherKeys);
        }
        EXPECT_FALSE(ClosedByF1) << "closed by the last Esc";
        DefaultBindings();
        Load(dir.path + "/settings.toml", false); // saved as shown
        EXPECT_EQ(Bound(c.action), c.keys);
    }

    // The pad's column: A, fire's button, pressed for look swaps with B; Back
    // pressed for fire while waiting swaps too (B now mutes) and mutes nothing itself.
    Folder dir;
    DefaultLevels();
    DefaultBindings();
    RunScreen(dir, {toFire + " Down Right Right", "Enter", "pad:A", "Up Enter", "pad:Back", "Esc"});
    EXPECT_EQ(KitPadButtonDoes(KIT_PAD_A), 'X');
    EXPECT_EQ(KitPadButtonDoes(KIT_PAD_B), KIT_PAD_MUTE) << "fire's, then Back's job";
    EXPECT_EQ(KitPadButtonDoes(KIT_PAD_BACK), 'Z');
    EXPECT_EQ(KitPadButtonDoes(KIT_PAD_X), 0);
    EXPECT_FALSE(AudioMuted());
    std::string saved = dir.Read("settings.toml");
    for (const char *line : {"A = \"look\"\n", "B = \"mute\"\n", "Back = \"fire\"\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;
    DefaultBindings();
    DefaultLevels();
}

bool Drew(const std::vector<std::u16string> &texts, const char16_t *text) {
    return std::find(texts.begin(), texts.end(), std::u16string(text)) != texts.end();
}

void DefaultAssists() {
    KitSetLanguage("zh_CN");
    KitSetGameSpeed(100);
    KitSetFocusToggles(false);
    SetReducedFlashes(false);
}

// The second page, the language and the assists: Tab turns to it, each row
// changes from the keyboard and is saved at once, and a new language draws
// the very next picture in it. Up and Down walk on over a page's ends into the other.
TEST(Settings, TheF1ScreensSecondPageSetsTheLanguageAndTheAssistsAtOnce) {
    Folder dir;
    DefaultLevels();
    DefaultAssists();
    RunScreen(dir, {"", "Tab", "Right", "Down Left", "Down Enter", "Down Right", "Tab Up Down Left", "Esc"});
    EXPECT_EQ(KitLanguage(), "en");
    EXPECT_EQ(KitGameSpeed(), 90);
    EXPECT_TRUE(KitFocusToggles());
    EXPECT_TRUE(ReducedFlashes());
    EXPECT_EQ(AudioMasterVolume(), 90)
        << "Tab back to the volume, Up over the top to the second page's 返回, Down on";
    std::string saved = dir.Read("settings.toml");
    for (const char *line : {"language = \"en\"\n", "speed = 90\n", "focus = \"toggle\"\n",
                             "flashes = \"reduced\"\n", "volume = 90\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;
    ASSERT_GE(TextsShown.size(), 4u);
    EXPECT_TRUE(Drew(TextsShown[0], u"音量")) << "the first page first";
    EXPECT_TRUE(Drew(TextsShown[2], u"语言")) << "Tab: the second page";
    EXPECT_TRUE(Drew(TextsShown[2], u"中文"));
    EXPECT_TRUE(Drew(TextsShown[3], u"Language")) << "the next picture in English";
    EXPECT_TRUE(Drew(TextsShown[3], u"English"));
    EXPECT_FALSE(Drew(TextsShown[3], u"语言"));
    DefaultAssists();
    DefaultLevels();
}

// The languages the row goes round: each catalogue's, the test language only
// while it is in force; the mouse turns the pages at the 返回 row's link.
TEST(Settings, TheLanguageRowOffersTheCataloguesAndTheMouseTurnsThePages) {
    struct Case {
        const char *from;
        std::vector<std::string> steps;
        const char *to;
    };
    const Case cases[] = {
        {"zh_CN", {"Tab", "Right", "Esc"}, "en"},
        {"en", {"Tab", "Right", "Esc"}, "zh_CN"},
        {"zh_CN", {"Tab", "Left", "Esc"}, "en"},
        {"qps", {"Tab", "Right", "Esc"}, "zh_CN"},
        {"zh_CN", {"Tab", "Right Right", "Esc"}, "zh_CN"},
        // The first page's link, then the language's right half, then the second page's link back.
        {"zh_CN", {"click:600,750", "click:600,190", "click:200,750", "Esc"}, "en"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from + std::string(" ") + c.steps[0] + " " + c.steps[1]);
        Folder dir;
        DefaultLevels();
        DefaultAssists();
        KitSetLanguage(c.from);
        RunScreen(dir, c.steps);
        EXPECT_EQ(KitLanguage(), c.to);
        EXPECT_FALSE(ClosedByF1);
        if (c.steps[0].rfind("click", 0) == 0) {
            ASSERT_GE(TextsShown.size(), 4u);
            EXPECT_TRUE(Drew(TextsShown[1], u"语言")) << "the second page";
            EXPECT_TRUE(Drew(TextsShown[3], u"Volume")) << "the first page again, in English";
        }
    }
    DefaultAssists();
    DefaultLevels();
}

// [pad] in the file: each button the game key it names, kept through the kit's pads on every platform.
// A rebinding while the key that asks for it is held (as the settings screen's
// capture is): the game key it drove is let go at once, the one it now drives
// held until the key goes up, so none stays held; a pad's button likewise.
TEST(Settings, ARebindingLetsGoOfTheGameKeysItMoved) {
    DefaultBindings();
    static std::string heard;
    heard.clear();
    auto set = [](int game, bool held) { heard += (char)game + std::string(held ? "+" : "-") + " "; };
    kit_internal::KeyFromKeyboard('X', true, set); // look's key, pressed for fire
    const int fire[2] = {'X', 0}, look[2] = {'Z', 0};
    KitBindKeys('X', look);
    KitBindKeys('Z', fire);
    kit_internal::KeyFromKeyboard('X', false, set);
    EXPECT_EQ(heard, "X+ X- Z+ Z- ");

    kit_internal::PadPlugged(7);
    kit_internal::PadControls(7)->b = true; // look's button
    kit_internal::PadsChanged();
    EXPECT_TRUE(kit_internal::PadHolds('X'));
    KitBindPadButton(KIT_PAD_B, 'Z');
    EXPECT_FALSE(kit_internal::PadHolds('X'));
    EXPECT_TRUE(kit_internal::PadHolds('Z'));
    kit_internal::PadControls(7)->b = false;
    kit_internal::PadsChanged();
    EXPECT_FALSE(kit_internal::PadHolds('Z'));
    kit_internal::PadUnplugged(7);
    kit_internal::ForgetKeyboard();
    DefaultBindings();
}

TEST(Settings, ThePadsButtonsAreMappedFromTheFile) {
    Folder dir;
    DefaultLevels();
    DefaultBindings();
    dir.Write("settings.toml",
              "[pad]\nB = \"fire\"\nX = \"look\"\nStart = \"mute\"\nBack = \"none\"\nA = \"dance\"\nZ = 1\n");
    std::string said = Load(dir.path + "/settings.toml", true);
    EXPECT_NE(said.find("pad.A takes one of the game's keys"), std::string::npos) << said;
    auto holds = [](bool KitPadControls::*button) {
        KitPadControls c;
        c.*button = true;
        bool held[256] = {};
        KitPadKeys(c, held);
        std::string keys;
        for (int vk = 0; vk < 256; ++vk)
            if (held[vk]) keys += (char)vk;
        return keys;
    };
    EXPECT_EQ(holds(&KitPadControls::b), "Z");
    EXPECT_EQ(holds(&KitPadControls::x), "X");
    EXPECT_EQ(holds(&KitPadControls::a), "Z") << "the default kept";
    EXPECT_EQ(holds(&KitPadControls::start), "") << "mute holds no key";
    EXPECT_EQ(holds(&KitPadControls::back), "");
    // Start now mutes through the window's pads, once a press; Back does nothing more.
    kit_internal::PadPlugged(9);
    for (bool KitPadControls::*button : {&KitPadControls::start, &KitPadControls::back}) {
        kit_internal::PadControls(9)->*button = true;
        kit_internal::PadsChanged();
        kit_internal::PadsChanged();
        kit_internal::PadControls(9)->*button = false;
        kit_internal::PadsChanged();
    }
    kit_internal::PadUnplugged(9);
    EXPECT_TRUE(AudioMuted()) << "Start muted, Back did not unmute";
    std::string text = SettingsText();
    for (const char *line :
         {"B = \"fire\"\n", "Start = \"mute\"\n", "Back = \"none\"\n", "A = \"fire\"\n", "Z = 1\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    DefaultBindings();
    DefaultLevels();
}

TEST(Settings, AWrongValueKeepsItsDefaultAndSaysWhich) {
    Folder dir;
    DefaultLevels();
    dir.Write("settings.toml", "[sound]\nvolume = 140\neffects = 30\n[look]\nlook = 3\n");
    std::string said = Load(dir.path + "/settings.toml", true);
    EXPECT_NE(said.find("sound.volume takes a whole number from 0 to 100"), std::string::npos) << said;
    EXPECT_NE(said.find("look.look takes"), std::string::npos) << said;
    EXPECT_EQ(AudioMasterVolume(), 100);
    EXPECT_EQ(AudioEffectsVolume(), 30);
    EXPECT_NE(dir.Read("settings.toml").find("volume = 140"), std::string::npos); // left as it was
}

// Every kind of file that cannot be used: the defaults and one line; the file
// stays where it is until the first save keeps it beside as NAME.bad-YYYYMMDD-HHMMSS
// (a game that ends on a bad argument leaves it so), saying so in one line.
TEST(Settings, ABadFileIsSetAsideAndTheDefaultsUsed) {
    struct Case {
        const char *what;
        std::string contents; // "" with fifo or folder
        bool fifo, folder;
    };
    const Case cases[] = {
        {"not TOML", "look = = clear\n", false, false},
        {"truncated", "[sound]\nvolume = 40\n[wind", false, false},
        {"cut in a string", "[look]\nlook = \"cle", false, false},
        {"from a newer version", "version = 2\n[look]\nlook = \"clear\"\n", false, false},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), false, false},
        {"too large", "# " + std::string(100000, 'x') + "\n", false, false},
        {"not a regular file: a folder", "", false, true},
        {"not a regular file: a FIFO", "", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Folder dir;
        std::string path = dir.path + "/settings.toml";
        if (c.fifo)
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        else if (c.folder)
            ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        else
            dir.Write("settings.toml", c.contents);
        DefaultLevels();
        AudioSetMasterVolume(70); // what the game already uses stays
        std::string said = Load(path, true);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("the defaults are used"), std::string::npos) << said;
        EXPECT_EQ(AudioMasterVolume(), 70);
        EXPECT_EQ(CurrentLook(), Look::Classic);
        struct stat st;
        EXPECT_EQ(lstat(path.c_str(), &st), 0) << "nothing moved by reading";
        EXPECT_EQ(KitListFolder(dir.path).size(), c.fifo || c.folder ? 0u : 1u) << "nor written";
        testing::internal::CaptureStderr();
        SaveSettings();
        said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        std::smatch aside;
        ASSERT_TRUE(std::regex_search(said, aside, std::regex("settings\\.toml\\.bad-\\d{8}-\\d{6}")))
            << said;
        EXPECT_EQ(lstat((dir.path + "/" + aside.str()).c_str(), &st), 0);
        if (!c.fifo && !c.folder) {
            EXPECT_EQ(dir.Read(aside.str()), c.contents);
        }
        // The save wrote a good file in its place; the bad one stays.
        EXPECT_NE(dir.Read("settings.toml").find("volume = 70"), std::string::npos);
        EXPECT_EQ(lstat((dir.path + "/" + aside.str()).c_str(), &st), 0);
    }
}

TEST(Settings, TwoBadFilesInOneSecondAreBothKept) {
    Folder dir;
    std::string path = dir.path + "/settings.toml";
    for (const char *text : {"one = = 1", "two = = 2"}) {
        dir.Write("settings.toml", text);
        Load(path, true);
        testing::internal::CaptureStderr();
        SaveSettings();
        testing::internal::GetCapturedStderr();
    }
    std::string both;
    for (const std::string &name : KitListFolder(dir.path))
        both += dir.Read(name) + ";";
    EXPECT_NE(both.find("one = = 1;"), std::string::npos) << both;
    EXPECT_NE(both.find("two = = 2;"), std::string::npos) << both;
}

// A folder that cannot be written (here: its parent is a file, which stops root too).
TEST(Settings, AFolderThatCannotBeWrittenIsSaidOnceAndTheValuesHold) {
    Folder dir;
    dir.Write("home", "a file where the folder should be");
    std::string path = dir.path + "/home/yishen/settings.toml";
    DefaultLevels();
    EXPECT_EQ(Load(path, true), "");
    testing::internal::CaptureStderr();
    for (int v = 10; v < 15; ++v) {
        AudioSetMasterVolume(v);
        SaveSettings();
    }
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("not saved"), std::string::npos) << said;
    EXPECT_EQ(AudioMasterVolume(), 14);
}

// A name as a TOML basic string, written here by hand.
std::string Quoted(const std::string &name) {
    std::string out = "\"";
    for (unsigned char c : name) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
        out += c == '"' || c == '\\' ? std::string("\\") + (char)c
               : c < 0x20            ? std::string(escaped)
                                     : std::string(1, c);
    }
    return out + "\"";
}

// Every key name a player may write and the game keeps (plain, quoted with a
// space, dotted, Unicode, empty, with a line break, a tab, quotes or a control
// byte), at the top, in one of the game's sections, in a section of the
// player's own and inside a table: two saves later each reads back as it was.
TEST(Settings, EveryKeyNameItKeepsRoundTripsThroughTwoSaves) {
    const std::vector<std::string> names = {"plain", "my note", "a.b",        "音量",    "",     "a\nb",
                                            "a\tb",  "it's",    "say \"hi\"", "\x1b[2J", "-_09", "a b.c 'd'"};
    std::string listed;
    for (size_t k = 0; k < names.size(); ++k)
        listed += Quoted(names[k]) + " = " + std::to_string(k) + "\n";
    const std::string file = listed + "[sound]\nvolume = 40\n" + listed + "[notes]\n" + listed +
                             "[notes.deep]\n" + listed + "[look]\nlook = \"clear\"\nkept = { " +
                             [&] {
                                 std::string inline_;
                                 for (size_t k = 0; k < names.size(); ++k)
                                     inline_ +=
                                         (k ? ", " : "") + Quoted(names[k]) + " = " + std::to_string(k);
                                 return inline_;
                             }() +
                             " }\n";
    toml::parse_result given = toml::parse(file);
    ASSERT_TRUE(given) << given.error() << "\n" << file;
    Folder dir;
    const std::string path = dir.path + "/settings.toml";
    dir.Write("settings.toml", file);
    DefaultLevels();
    std::string saved[2];
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::string said = Load(path, true);
        EXPECT_EQ(said.find("cannot be used"), std::string::npos) << said;
        EXPECT_EQ(AudioMasterVolume(), 40 + round);
        AudioSetMasterVolume(41 + round);
        SaveSettings();
        saved[round] = dir.Read("settings.toml");
        toml::parse_result back = toml::parse(saved[round]);
        ASSERT_TRUE(back) << back.error() << "\n" << saved[round];
        for (const char *place : {"notes", "look"}) {
            EXPECT_EQ(*back.table()[place].as_table(), *given.table()[place].as_table()) << place << " in\n"
                                                                                         << saved[round];
        }
        for (size_t k = 0; k < names.size(); ++k) {
            EXPECT_EQ(back.table()[names[k]].value<int64_t>(), (int64_t)k) << Quoted(names[k]);
            EXPECT_EQ(back.table()["sound"][names[k]].value<int64_t>(), (int64_t)k) << Quoted(names[k]);
        }
    }
    // The second save is the first again, but for the volume changed.
    EXPECT_EQ(std::regex_replace(saved[0], std::regex("volume = 41"), "volume = 42"), saved[1]);
    DefaultLevels();
}

// Files as a careless or hostile player leaves them: each read as meant, what
// cannot be used named in one line, and the save one our own reader takes back.
TEST(Settings, OddFilesAreReadAsMeantAndSavedWhole) {
    struct Case {
        const char *what;
        std::string file;                                    // settings.toml as left
        std::vector<std::string> said;                       // each a line loading says, in part
        std::vector<std::string> saved;                      // lines the next save writes
        std::vector<std::pair<int, std::vector<int>>> bound; // game keys and their keys after loading
    };
    std::string deep =
        "[sound]\nvolume = 30\nstack = " + std::string(200, '[') + "1" + std::string(200, ']') + "\n";
    const Case cases[] = {
        {"quoted names kept quoted, so the next start reads them",
         "\"my note\" = \"keep\"\n[sound]\nvolume = 30\n\"音量\" = 1\n\"a.b\" = 2\n",
         {"sound.'a.b', sound.'音量' are not known"},
         {"'my note' = 'keep'", "'音量' = 1", "'a.b' = 2", "volume = 31"},
         {}},
        {"a deep array written as small as it was read",
         deep,
         {"sound.stack is not known"},
         {"volume = 31"},
         {}},
        {"a key the default of another game key has is refused",
         "[keys]\npause = [\"Z\"]\n",
         {"keys.pause = [\"Z\"] names Z, which is fire's key; pause keeps [\"Esc\"]"},
         {},
         {{VK_ESCAPE, {VK_ESCAPE, 0}}, {'Z', {'Z', 0}}}},
        {"and so is a key a later entry takes from an earlier one",
         "[keys]\nfire = [\"X\", \"J\"]\nlook = [\"J\"]\n",
         {"keys.look = [\"J\"] names J, which is fire's key; look keeps [\"X\"]",
          "keys.fire = [\"X\", \"J\"] names X, which is look's key; fire keeps [\"Z\"]"},
         {},
         {{'Z', {'Z', 0}}, {'X', {'X', 0}}}},
        {"a swap written out in full is no clash",
         "[keys]\nfire = [\"X\"]\nlook = [\"Z\"]\n",
         {},
         {"fire = [\"X\"]", "look = [\"Z\"]"},
         {{'Z', {'X', 0}}, {'X', {'Z', 0}}}},
        {"one key twice in an entry",
         "[keys]\nfire = [\"J\", \"J\"]\n",
         {"keys.fire names the same key twice"},
         {},
         {{'Z', {'Z', 0}}}},
        {"misspelt names in the game's own sections said, all in one line",
         "[sound]\nvolum = 10\n[keys]\nfier = [\"J\"]\n[mine]\nnote = 1\n",
         {"keys.fier, sound.volum are not known to this version of the game; kept in the file as written"},
         {"volum = 10", "fier = [ 'J' ]", "[mine]"},
         {{'Z', {'Z', 0}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Folder dir;
        const std::string path = dir.path + "/settings.toml";
        DefaultLevels();
        DefaultBindings();
        dir.Write("settings.toml", c.file);
        std::string said = Load(path, true);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), (long)c.said.size()) << said;
        for (const std::string &line : c.said)
            EXPECT_NE(said.find(line), std::string::npos) << line << " in\n" << said;
        for (const auto &[vk, keys] : c.bound)
            EXPECT_EQ(Bound(vk), keys) << (char)vk;
        AudioSetMasterVolume(AudioMasterVolume() + 1);
        SaveSettings();
        const std::string saved = dir.Read("settings.toml");
        for (const std::string &line : c.saved)
            EXPECT_NE(saved.find(line + "\n"), std::string::npos) << line << " in\n" << saved;
        EXPECT_LT(saved.size(), 4096u);
        // The save reads back whole, saying no more than the file did.
        EXPECT_EQ(Load(path, true), said);
    }
    DefaultBindings();
    DefaultLevels();
}

// Two games at once: each save reads the file again under its lock and
// changes only what its own game changed, so neither loses the other's.
TEST(Settings, TwoGamesKeepEachOthersChanges) {
    Folder dir;
    const std::string path = dir.path + "/settings.toml";
    dir.Write("settings.toml", "[sound]\nvolume = 50\n[keys]\nfire = [\"J\"]\n");
    DefaultLevels();
    DefaultBindings();
    Load(path, true); // game B starts
    pid_t a = fork();
    ASSERT_GE(a, 0);
    if (a == 0) { // game A starts too, turns the volume down twice and ends
        LoadSettings(path, true);
        AudioSetMasterVolume(AudioMasterVolume() - 10);
        SaveSettings();
        AudioSetMasterVolume(AudioMasterVolume() - 10);
        SaveSettings();
        _exit(0);
    }
    int status = 0;
    waitpid(a, &status, 0);
    SetLook(Look::Clear); // then B switches its look
    SaveSettings();
    std::string saved = dir.Read("settings.toml");
    for (const char *line : {"volume = 30\n", "look = \"clear\"\n", "fire = [\"J\"]\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;
    EXPECT_EQ(AudioMasterVolume(), 50) << "B's own volume is as B left it";
    // B turns its volume up: its change is the newer, and goes in.
    AudioSetMasterVolume(60);
    SaveSettings();
    EXPECT_NE(dir.Read("settings.toml").find("volume = 60\n"), std::string::npos);
    DefaultBindings();
    DefaultLevels();
}

// A settings file that is a link to a private file elsewhere (a dotfiles
// folder): the save replaces that file, which keeps its mode, and the link stays.
TEST(Settings, ALinkIsWrittenThroughAndThePrivateFileStaysPrivate) {
    Folder dir;
    ASSERT_EQ(mkdir((dir.path + "/dotfiles").c_str(), 0700), 0);
    dir.Write("dotfiles/yishen.toml", "[sound]\nvolume = 20\n");
    ASSERT_EQ(chmod((dir.path + "/dotfiles/yishen.toml").c_str(), 0600), 0);
    ASSERT_EQ(symlink("dotfiles/yishen.toml", (dir.path + "/settings.toml").c_str()), 0);
    DefaultLevels();
    Load(dir.path + "/settings.toml", true);
    EXPECT_EQ(AudioMasterVolume(), 20);
    AudioSetMasterVolume(25);
    SaveSettings();
    struct stat st;
    ASSERT_EQ(lstat((dir.path + "/settings.toml").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "still a link";
    ASSERT_EQ(stat((dir.path + "/dotfiles/yishen.toml").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_NE(dir.Read("dotfiles/yishen.toml").find("volume = 25\n"), std::string::npos);
    EXPECT_EQ(KitListFolder(dir.path + "/dotfiles"), std::vector<std::string>{"yishen.toml"});
    DefaultLevels();
}

// No HOME (a service, env -i): the home the system's list of users gives, never the working folder.
TEST(KeptFiles, WithoutHomeTheUsersHomeFromTheSystemIsUsed) {
    struct passwd *me = getpwuid(getuid());
    if (!me || !me->pw_dir || me->pw_dir[0] != '/')
        GTEST_SKIP() << "this user has no home in the system's list";
    std::map<std::string, std::string> saved;
    for (const char *v : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        if (const char *value = std::getenv(v)) saved[v] = value;
    for (const char *home : {(const char *)nullptr, "", "relative/home"}) {
        SCOPED_TRACE(home ? home : "unset");
        home ? setenv("HOME", home, 1) : unsetenv("HOME");
        setenv("XDG_CONFIG_HOME", "relative", 1);
        unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(KitSettingsFolder(), std::string(me->pw_dir) + "/.config/yishen");
        EXPECT_EQ(KitDataFolder(), std::string(me->pw_dir) + "/.local/share/yishen");
    }
    for (const char *v : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        saved.count(v) ? setenv(v, saved[v].c_str(), 1) : unsetenv(v);
}

TEST(Settings, TheSimulatorsReadOnlyFileIsNeverWritten) {
    Folder dir;
    dir.Write("settings.toml", "[sound]\nvolume = 30\n");
    Load(dir.path + "/settings.toml", false);
    AudioSetMasterVolume(90);
    SaveSettings();
    EXPECT_EQ(dir.Read("settings.toml"), "[sound]\nvolume = 30\n");
}

// Several hundred saves, each killed with SIGKILL at a random moment: the file
// is always one whole version, never a mix, never empty, never missing.
TEST(AtomicSave, KilledAtRandomMomentsEveryFileIsWhole) {
    Folder dir;
    std::string path = dir.path + "/kept.txt";
    // Version n: a header naming n and its length, then n's letter; sizes up to 256 KB.
    auto version = [](int n) {
        size_t size = 1 + (size_t)(n * 7919) % (256 * 1024);
        std::string body(size, (char)('a' + n % 26));
        return "v" + std::to_string(n) + " " + std::to_string(size) + "\n" + body;
    };
    ASSERT_EQ(KitWriteFileAtomic(path, version(0)), "");
    std::mt19937 random(20261218);
    int next = 1;
    for (int round = 0; round < 300; ++round) {
        int first = next;
        next += 1000;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = first;; ++n)
                KitWriteFileAtomic(path, version(n));
        }
        usleep(std::uniform_int_distribution<int>(0, 3000)(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        std::string text;
        ASSERT_EQ(KitReadWholeFile(path, 1 << 20, &text), KitRead::Ok) << "round " << round;
        int n = -1;
        size_t size = 0;
        ASSERT_EQ(std::sscanf(text.c_str(), "v%d %zu", &n, &size), 2) << "round " << round;
        ASSERT_EQ(text, version(n)) << "round " << round << ": a torn file";
    }
    // The killed writers' temporary files are left beside it; the next start clears them.
    auto temporaries = [&] {
        int n = 0;
        for (const std::string &name : KitListFolder(dir.path))
            n += name.find(".tmp-") != std::string::npos;
        return n;
    };
    EXPECT_GT(temporaries(), 0) << "no save was cut short";
    Load(dir.path + "/settings.toml", true);
    SaveSettings();
    EXPECT_EQ(temporaries(), 0) << "a stale temporary file survived the next start";
    std::string last;
    int n = -1;
    size_t size = 0;
    ASSERT_EQ(KitReadWholeFile(path, 1 << 20, &last), KitRead::Ok);
    ASSERT_EQ(std::sscanf(last.c_str(), "v%d %zu", &n, &size), 2);
    EXPECT_EQ(last, version(n)) << "the file itself is as the last save left it";
}

// A process number that no process has now: a child's, once it has ended and been waited for.
pid_t GonePid() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

// At a folder's first use in a run, the temporary files of saves cut short go;
// one of a game still running (here this one) stays, and so does every other file.
TEST(StaleTemporaries, OnlyThoseOfProcessesGoneAreRemovedAtFirstUse) {
    // A game still running: this one's parent (this one saves through its own name).
    const std::string gone = std::to_string(GonePid()), live = std::to_string(getppid());
    const std::string replay = "20261218-010203-000-op2-d4-won.txt";
    struct Case {
        const char *what;
        void (*start)(const std::string &folder);
        bool clears;
        std::vector<std::string> made; // what the start itself writes
    } cases[] = {
        {"the game's settings, at its first save",
         [](const std::string &f) {
             Load(f + "/settings.toml", true);
             SaveSettings();
         },
         true,
         {"settings.toml", "settings.toml.lock"}},
        {"the records", [](const std::string &f) { KeepRecords(f + "/records.toml"); }, true, {}},
        // Listing only reads.
        {"the records' list", [](const std::string &f) { ReadRecords(f + "/records.toml"); }, false, {}},
        {"the replays' list", [](const std::string &f) { KeptReplays(f); }, false, {}},
        {"the simulator's --settings",
         [](const std::string &f) { Load(f + "/settings.toml", false); },
         false,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Folder dir;
        const std::vector<std::string> stale = {"settings.toml.tmp-" + gone, "records.toml.tmp-" + gone,
                                                replay + ".tmp-" + gone};
        const std::vector<std::string> kept = {"settings.toml.tmp-" + live,
                                               "settings.toml.bad-20261218-101010",
                                               replay,
                                               "records.toml.lock",
                                               "notes.tmp-" + gone + "x",
                                               "notes.tmp-0" + gone,
                                               "notes.tmp-",
                                               "notes.txt"};
        for (const std::string &name : stale)
            dir.Write(name, "half a save");
        for (const std::string &name : kept)
            dir.Write(name, "keep me");
        c.start(dir.path);
        std::vector<std::string> want = kept;
        want.insert(want.end(), c.made.begin(), c.made.end());
        if (!c.clears) want.insert(want.end(), stale.begin(), stale.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(KitListFolder(dir.path), want);
    }
}

TEST(Records, EachValueKeepsItsOwnBestAndPracticeIsApart) {
    KitMarkGameSpeed(); // at full speed, whatever a test before left
    Folder dir;
    KeepRecords(dir.path + "/records.toml");
    RecordStanding first = RecordWin(2, 4, 5000, 3, 120);
    EXPECT_TRUE(first.kept);
    EXPECT_TRUE(first.first);
    // Better score, more hits, faster: each value on its own.
    RecordStanding second = RecordWin(2, 4, 6000, 5, 100);
    EXPECT_FALSE(second.first);
    EXPECT_TRUE(second.newScore);
    EXPECT_FALSE(second.newHits);
    EXPECT_TRUE(second.newTime);
    EXPECT_EQ(second.bestScore, 6000);
    EXPECT_EQ(second.fewestHits, 3);
    EXPECT_EQ(second.fastestSeconds, 100);
    // Another difficulty and practice are records of their own.
    EXPECT_TRUE(RecordWin(2, 5, 10, 9, 300).first);
    SetPracticeRecords(true);
    EXPECT_TRUE(RecordWin(2, 4, 1, 9, 300).first);
    // Invulnerable practice keeps its own, apart from practice's: its better
    // score is no practice record, and no pass is counted in it.
    SetPracticeRecords(true, true);
    EXPECT_TRUE(RecordWin(2, 4, 9000, 12, 200).first);
    EXPECT_FALSE(RecordPass(4, 90000));
    SetPracticeRecords(true);
    EXPECT_EQ(BestScore(2, 4), 1);
    SetPracticeRecords(false);
    EXPECT_TRUE(RecordPass(4, 40000));
    EXPECT_FALSE(RecordPass(4, 30000));
    // Read back by a later game.
    KeepRecords(dir.path + "/records.toml");
    std::string table = RecordsTable();
    for (const char *row :
         {"  2          4                6000            3          100 s",
          "  2          5                  10            9          300 s", "Practice",
          "Practice, invulnerable\n", "  2          4                9000           12          200 s",
          "  4               40000"})
        EXPECT_NE(table.find(row), std::string::npos) << row << " in\n" << table;
    int invulnerable = 0;
    for (const RecordsRow &r : RecordsRows())
        invulnerable += r.invulnerable && r.practice && r.score == 9000;
    EXPECT_EQ(invulnerable, 1);
}

// Two games winning at the same time: every win of both is in the file at the end.
TEST(Records, TwoGamesAtOnceKeepTheBestOfBoth) {
    Folder dir;
    std::string path = dir.path + "/records.toml";
    pid_t games[2];
    for (int g = 0; g < 2; ++g) {
        games[g] = fork();
        ASSERT_GE(games[g], 0);
        if (games[g] == 0) {
            KeepRecords(path);
            // Game 0 scores on operation 1, game 1 on operation 2; both on operation 3.
            for (int n = 1; n <= 60; ++n) {
                RecordWin(1 + g, 4, n * 10, 100 - n, 400 - n);
                RecordWin(3, 4, g * 1000 + n, 50, 200);
            }
            std::_Exit(0);
        }
    }
    for (pid_t g : games) {
        int status = 0;
        waitpid(g, &status, 0);
        EXPECT_EQ(status, 0);
    }
    KeepRecords(path);
    std::string table = RecordsTable();
    for (const char *row : {"  1          4                 600           40          340 s",
                            "  2          4                 600           40          340 s",
                            "  3          4                1060           50          200 s"})
        EXPECT_NE(table.find(row), std::string::npos) << row << " in\n" << table;
}

// The last 50 replays are kept, and every record-setter besides them.
TEST(Replays, TheLastFiftyAndEveryRecordSetterAreKept) {
    Folder dir;
    for (int n = 0; n < 70; ++n) {
        bool record = n == 3 || n == 10;
        KeepReplay(dir.path, "attempt " + std::to_string(n) + "\n", 2, 4, record, record);
    }
    std::vector<std::string> kept = KeptReplays(dir.path);
    ASSERT_EQ(kept.size(), 52u);
    std::string all;
    for (const std::string &name : kept)
        all += dir.Read(name);
    for (int n : {3, 10, 20, 69})
        EXPECT_NE(all.find("attempt " + std::to_string(n) + "\n"), std::string::npos) << n;
    for (int n : {0, 11, 19})
        EXPECT_EQ(all.find("attempt " + std::to_string(n) + "\n"), std::string::npos) << n;
    EXPECT_EQ(dir.Read(kept[0]), "attempt 69\n") << "newest first";
    EXPECT_NE(ReplaysTable(dir.path).find("  1  " + kept[0]), std::string::npos);
}

// The results screen with records kept: the records under the tally, marked when new.
struct ResultsWithRecords : HeadlessGame {
    Folder dir;
    void SetUp() override { KeepRecords(dir.path + "/records.toml"); }
    // One whole results screen; the count of the mark's yellow pixels in the records' rows.
    int Win(int hits) {
        ResetGameState();
        Game.Fps = 60;
        Game.Strength = -60;
        Game.Hp = 250;
        Game.OperationNumber = 2;
        Game.Difficulty = 4;
        Game.AttemptStartScore = 0;
        Game.Score = 1000;
        Game.AttemptHits = hits;
        Game.OperationSeconds = 100;
        KitInjectKey(VK_SPACE, true);
        for (int frame = 1; frame <= 59 && !Game.OperationDone; ++frame) {
            setbkcolor(0x000000);
            cleardevice();
            SettleWin();
            ResultsScreenStep();
        }
        int yellow = 0;
        const uint32_t *p = KitBackBuffer();
        for (int y = 390; y < 490; ++y)
            for (int x = 0; x < 800; ++x)
                yellow += (p[y * 800 + x] >> 16 & 0xFF) > 200 && (p[y * 800 + x] >> 8 & 0xFF) > 150 &&
                          (p[y * 800 + x] & 0xFF) < 120;
        return yellow;
    }
};

TEST_F(ResultsWithRecords, ANewRecordIsMarkedAndAnOldOneIsNot) {
    EXPECT_GT(Win(5), 100) << "the first win sets every record";
    if (const char *shot = std::getenv("YISHEN_RECORDS_SHOT")) KitWritePng(shot, KitBackBuffer(), 800, 900);
    EXPECT_EQ(Win(9), 0) << "same score and time, more hits: nothing new";
    EXPECT_GT(Win(2), 0) << "fewer hits";
    EXPECT_EQ(Win(2), 0);
    SetLook(Look::Clear);
    EXPECT_GT(Win(0), 0) << "the clear look marks it too";
    if (const char *shot = std::getenv("YISHEN_RECORDS_SHOT_CLEAR"))
        KitWritePng(shot, KitBackBuffer(), 800, 900);
    SetLook(Look::Classic);
}

// The start-up questions' last answers: a custom size comes back with its width
// and height; a file that does not hold a whole answer is no answer, and leaves
// the values as they were.
TEST(StartAnswersFile, ReadsWhatWasKeptAndRefusesWhatIsNotWhole) {
    Folder dir;
    const char *was = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = was ? was : "";
    setenv("XDG_CONFIG_HOME", dir.path.c_str(), 1);
    mkdir((dir.path + "/yishen").c_str(), 0700);
    struct Case {
        const char *text;
        bool read;
        int size, difficulty, width, height;
    } cases[] = {
        {"size = 5\ndifficulty = 3\nwidth = 1000\nheight = 1125\n", true, 5, 3, 1000, 1125},
        {"size = 2\ndifficulty = 7\n", true, 2, 7, 1, 1},
        {"size = 5\ndifficulty = 3\n", false, 0, 0, 1, 1},
        {"size = 5\ndifficulty = 3\nwidth = 100\nheight = 1125\n", false, 0, 0, 1, 1},
        {"size = 5\ndifficulty = 3\nwidth = 1000\nheight = 9000\n", false, 0, 0, 1, 1},
        {"size = 6\ndifficulty = 3\n", false, 0, 0, 1, 1},
        {"size = 1\ndifficulty = 0\n", false, 0, 0, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        dir.Write("yishen/answers.toml", c.text);
        int size = 0, difficulty = 0, width = 1, height = 1;
        EXPECT_EQ(ReadStartAnswers(&size, &difficulty, &width, &height), c.read);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(difficulty, c.difficulty);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
    SaveStartAnswers(5, 4, 840, 945);
    int size = 0, difficulty = 0, width = 0, height = 0;
    EXPECT_TRUE(ReadStartAnswers(&size, &difficulty, &width, &height));
    EXPECT_EQ(std::vector<int>({size, difficulty, width, height}), std::vector<int>({5, 4, 840, 945}));
    was ? setenv("XDG_CONFIG_HOME", saved.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
}

} // namespace
