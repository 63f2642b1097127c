// The pause screen and the skill table it shows.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "classic_look.h"
#include "headless_game.h"
#include "kit/host.h"
#include "kit/kit_internal.h"
#include "play/game_state.h"
#include "screens/screens.h"
#include "skills/skills.h"

namespace {

// ---- the skill table and a pick's immediate effects ---------------------------------

TEST(SkillTable, PicksChangeWhatTheyShould) {
    struct Case {
        int v, picks;
        int maxHp, hp, maxStamina;
        float fraction, multiplier;
    } cases[] = {
        {VitalityUp, 1, 375, 300, 300, 0.25f, 1.0f},
        {VitalityUp, 2, 450, 300, 300, 0.25f, 1.0f},
        {StaminaUp, 1, 300, 300, 375, 0.25f, 1.0f},
        {RecoveryUp, 2, 300, 300, 300, 0.5f, 1.0f},
        {DamageReduction, 1, 300, 300, 300, 0.25f, (float)(1.0f - 0.05)},
        {Unscathed, 3, 300, 300, 300, 0.25f, 1.0f},
        {Grudge, 2, 300, 300, 300, 0.25f, 1.0f},
        {Evasion, 5, 300, 300, 300, 0.25f, 1.0f},
    };
    for (const Case &c : cases) {
        ResetGameState();
        for (int i = 0; i < c.picks; ++i)
            AcquireSkill(c.v);
        SCOPED_TRACE(c.v);
        EXPECT_EQ(Game.SkillLevels[c.v], c.picks);
        EXPECT_EQ(Game.MaxHp, c.maxHp);
        EXPECT_EQ(Game.Hp, c.hp);
        EXPECT_EQ(Game.MaxStamina, c.maxStamina);
        EXPECT_EQ(Game.RecoverableFraction, c.fraction);
        EXPECT_EQ(Game.DamageMultiplier, c.multiplier);
        for (int other = 0; other < 12; ++other)
            if (other != c.v) {
                EXPECT_EQ(Game.SkillLevels[other], 0) << other;
            }
    }
}

// Each pick takes 0.05 off; at twenty a hit costs nothing and it never goes below.
TEST(SkillTable, DamageReductionStopsAtZero) {
    ResetGameState();
    float last = 1.0f;
    for (int pick = 1; pick <= 25; ++pick) {
        AcquireSkill(DamageReduction);
        EXPECT_GE(Game.DamageMultiplier, 0.0f) << pick;
        EXPECT_LE(Game.DamageMultiplier, last) << pick;
        if (pick < 20) {
            EXPECT_NEAR(Game.DamageMultiplier, 1.0 - 0.05 * pick, 1e-5) << pick;
        }
        last = Game.DamageMultiplier;
    }
    EXPECT_EQ(Game.DamageMultiplier, 0.0f);
    EXPECT_EQ(Game.SkillLevels[DamageReduction], 25);
}

TEST(SkillTable, NamesAndStacking) {
    const char16_t *pauseNames[9] = {u"[精灵加护（伪）]", u"[体力恢复量上升]", u"[耐力增强]",
                                     u"[体力增强]",       u"[无伤]",           u"[怨恨]",
                                     u"[超回复力]",       u"[加速再生]",       u"[回避性能]"};
    bool stackable[9] = {true, true, true, true, true, false, false, false, true};
    for (int v = 0; v < 9; ++v) {
        EXPECT_TRUE(std::u16string(Skills[v].pauseName) == pauseNames[v]) << v;
        EXPECT_EQ(Skills[v].stackable, stackable[v]) << v;
        EXPECT_NE(Skills[v].description, nullptr);
    }
    EXPECT_EQ(Skills[2].pauseBackground, 0x55FFFFu);
    EXPECT_EQ(Skills[2].pauseText, 0x0055AAu);
    EXPECT_EQ(Skills[8].pauseBackground, 0xAA0000u);
}

// ---- the pause screen ------------------------------------------------------------------

// Flushes: 41 opening, 41 revealing, one per pass of the wait, 40 closing.
constexpr int RevealDone = 82;

struct Script {
    int atFlush;
    unsigned kind;
    int y;
};
std::vector<Script> Mouse;
int Flushes = 0;
std::vector<uint32_t> Revealed; // the picture after the last reveal step

// What the strip's band (and the menu's place above it) showed at a flush; the look switched after one.
struct BandShot {
    int atFlush;
    std::vector<uint32_t> band;
};
std::vector<BandShot> Bands;
int SwitchLookAt = -1;
struct KeyPress {
    int atFlush, vk;
    bool down;
};
std::vector<KeyPress> Keys;

void OnFlush() {
    ++Flushes;
    for (BandShot &b : Bands)
        if (b.atFlush == Flushes) b.band.assign(KitBackBuffer() + 560 * 800, KitBackBuffer() + 800 * 900);
    if (Flushes == SwitchLookAt) SetLook(ClearLook() ? Look::Classic : Look::Clear);
    for (const KeyPress &k : Keys)
        if (k.atFlush == Flushes) KitInjectKey(k.vk, k.down);
    if (Flushes == RevealDone) Revealed.assign(KitBackBuffer(), KitBackBuffer() + 800 * 900);
    for (const Script &s : Mouse)
        if (s.atFlush == Flushes) KitInjectMouse(s.kind, 400, s.y);
    // never hang: a press on the button long after anything expected
    // (and F1 first, closing a settings screen that should not be there)
    if (Flushes == RevealDone + 500) KitInjectSettingsRequest();
    if (Flushes == RevealDone + 550) KitInjectMouse(WM_LBUTTONDOWN, 400, 890);
}

class Pause : public HeadlessGame {
  protected:
    void SetUp() override {
        Game.WindowWidth = 800;
        Game.WindowHeight = 900;
        Game.Hp = 123;
        Game.Stamina = -7;
        Mouse.clear();
        Bands.clear();
        Keys.clear();
        SwitchLookAt = -1;
        Flushes = 0;
        Revealed.clear();
        KitSetHooks(KitHooks{OnFlush, nullptr});
        setbkcolor(0x000000);
        cleardevice();
    }
    // Pixels of a colour in a row band of the revealed panel.
    int CountIn(COLORREF c, int left, int right, int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += Revealed[y * 800 + x] == KitToPixel(c);
        return n;
    }
    // Light text pixels on the panel between two rows.
    int BrightIn(int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 200; ++x)
                n += (Revealed[y * 800 + x] & 0x808080) == 0x808080;
        return n;
    }
    COLORREF RowBackground(int row) {
        // the most common of the row colours in the middle of the row's band
        static const COLORREF candidates[] = {0x555555, 0x00AA00, 0x55FFFF, 0x0000AA, 0xFFFFFF, 0xAA0000};
        int y = 700 + 20 * row;
        COLORREF best = 0;
        int most = 0;
        for (COLORREF c : candidates) {
            int n = CountIn(c, 0, 60, y + 3, y + 17);
            if (n > most) most = n, best = c;
        }
        return most > 40 ? best : 0;
    }
};

TEST_F(Pause, NoSkillsOnlyHpAndStamina) {
    Mouse = {{RevealDone + 3, WM_LBUTTONDOWN, 880}};
    PauseScreen();
    ASSERT_EQ(Revealed.size(), 800u * 900u);
    EXPECT_GT(BrightIn(625, 645), 40); // HP line
    EXPECT_GT(BrightIn(665, 685), 40); // stamina line
    EXPECT_EQ(CountIn(0x000000, 0, 200, 700, 820), 200 * 120) << "no skill rows";
    EXPECT_EQ(Flushes, RevealDone + 3 + 40);
}

TEST_F(Pause, SevenSkillsListTheFirstSix) {
    // owned in index order: 0 2 3 4 6 7 8 -> 8 is left out
    for (int v : {0, 2, 3, 4, 6, 7, 8})
        Game.SkillLevels[v] = 1;
    Game.SkillLevels[6] = 3; // non-stackable owned twice: listed once, no level
    Mouse = {{RevealDone + 1, WM_LBUTTONDOWN, 880}};
    PauseScreen();
    ASSERT_EQ(Revealed.size(), 800u * 900u);
    COLORREF want[6] = {0x555555, 0x55FFFF, 0x00AA00, 0x0000AA, 0x555555, 0xFFFFFF};
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(RowBackground(row), want[row]) << row;
    EXPECT_EQ(CountIn(0xAA0000, 0, 200, 620, 820), 0) << "the seventh skill is not listed";
    // levels at x = 140: [无伤] shows its level, [超回复力] none
    EXPECT_GT(CountIn(0x0000AA, 140, 160, 763, 777), 0);
    EXPECT_EQ(CountIn(0x555555, 140, 160, 783, 797), 0);
}

// F1 pressed during the fight is not kept for the pause screen: no settings screen comes up.
TEST_F(Pause, AnF1FromTheFightOpensNoSettings) {
    KitInjectSettingsRequest();
    Mouse = {{RevealDone + 3, WM_LBUTTONDOWN, 880}};
    PauseScreen();
    EXPECT_EQ(Flushes, RevealDone + 3 + 40);
}

// Only a press made on this screen, in the bottom tenth of the window, continues.
TEST_F(Pause, OnlyAFreshPressOnTheButtonContinues) {
    Game.LastMouseMsg.uMsg = WM_LBUTTONDOWN; // a press from before the screen opened
    Game.LastMouseMsg.y = 880;
    KitInjectMouse(WM_LBUTTONDOWN, 400, 880); // queued before: flushed on opening
    Mouse = {
        {RevealDone + 2, WM_MOUSEMOVE, 860},   // over the button: highlight only
        {RevealDone + 4, WM_LBUTTONDOWN, 800}, // a press above the button
        {RevealDone + 6, WM_LBUTTONDOWN, 810}, // exactly 0.9 of the height: not over it
        {RevealDone + 8, WM_LBUTTONDOWN, 811},
    };
    int hpBefore = Game.Hp;
    PauseScreen();
    EXPECT_EQ(Flushes, RevealDone + 8 + 40);
    EXPECT_EQ(Game.LastMouseMsg.uMsg, (unsigned)WM_LBUTTONDOWN);
    EXPECT_EQ(Game.LastMouseMsg.y, 811);
    EXPECT_EQ(Game.Hp, hpBefore);
}

// A click made while the pointer moves: moves, the press on the button and more moves
// than the kit's queue holds, all queued in one pass; the press is taken in that pass.
TEST_F(Pause, AClickWhileMovingIsTaken) {
    for (int k = 0; k < 300; ++k)
        Mouse.push_back({RevealDone + 2, WM_MOUSEMOVE, k});
    Mouse.push_back({RevealDone + 2, WM_LBUTTONDOWN, 880});
    for (int k = 0; k < 300; ++k)
        Mouse.push_back({RevealDone + 2, WM_MOUSEMOVE, 800 - k});
    PauseScreen();
    EXPECT_EQ(Flushes, RevealDone + 2 + 40);
    EXPECT_EQ(Game.LastMouseMsg.uMsg, (unsigned)WM_LBUTTONDOWN);
    EXPECT_EQ(Game.LastMouseMsg.y, 880);
}

TEST_F(Pause, ButtonScalesWithTheWindow) {
    Game.WindowHeight = 450; // half-size window: the button starts below y 405
    Mouse = {{RevealDone + 1, WM_LBUTTONDOWN, 404}, {RevealDone + 2, WM_LBUTTONDOWN, 406}};
    PauseScreen();
    EXPECT_EQ(Flushes, RevealDone + 2 + 40);
}

TEST_F(Pause, NothingInTheGameChanges) {
    for (int v : {1, 5})
        Game.SkillLevels[v] = 1;
    Game.SkillLevels[RegenDelay] = 17;
    Game.Score = 4321;
    Game.Strength = 12345;
    Game.ChanceCountdown = 77;
    Game.BulletLast = 2;
    for (int i = 0; i <= 2; ++i) {
        Game.Bullets[i].index = i;
        Game.Bullets[i].alive = 1;
        Game.Bullets[i].x = 100.5f + i;
        Game.Bullets[i].timers[0] = 9;
    }
    Game.Actors[0].x = 321;
    GameState *before = new GameState(Game);
    const int framesBefore = Pacing.frameCount;
    Mouse = {{RevealDone + 1, WM_LBUTTONDOWN, 880}};
    PauseScreen();
    EXPECT_EQ(std::memcmp(Game.SkillLevels, before->SkillLevels, sizeof Game.SkillLevels), 0);
    EXPECT_EQ(std::memcmp(Game.Bullets, before->Bullets, sizeof Game.Bullets), 0);
    EXPECT_EQ(std::memcmp(Game.Actors, before->Actors, sizeof Game.Actors), 0);
    EXPECT_EQ(Game.Hp, before->Hp);
    EXPECT_EQ(Game.Stamina, before->Stamina);
    EXPECT_EQ(Game.Score, before->Score);
    EXPECT_EQ(Game.Strength, before->Strength);
    EXPECT_EQ(Game.ChanceCountdown, before->ChanceCountdown);
    EXPECT_EQ(Game.BulletLast, before->BulletLast);
    EXPECT_EQ(Pacing.frameCount, framesBefore);
    EXPECT_EQ(Game.DamageMultiplier, before->DamageMultiplier);
    delete before;
}

// The wait draws its strip and menu again only when they change; every change
// shows at the next pass, in either look: the menu brought up with Up, its strip
// lit again with Down, the look switched (F2) while it waits.
TEST_F(Pause, TheWaitShowsEveryChangeAtItsNextPass) {
    for (Look look : {Look::Classic, Look::Clear}) {
        SCOPED_TRACE(look == Look::Clear ? "clear" : "classic");
        SetLook(look);
        Flushes = 0;
        Keys = {{RevealDone + 20, VK_UP, true},
                {RevealDone + 22, VK_UP, false},
                {RevealDone + 30, VK_DOWN, true},
                {RevealDone + 32, VK_DOWN, false}};
        Mouse = {{RevealDone + 50, WM_LBUTTONDOWN, 880}};
        Bands = {{RevealDone + 19, {}}, {RevealDone + 29, {}}, {RevealDone + 39, {}}, {RevealDone + 41, {}}};
        SwitchLookAt = RevealDone + 40;
        PauseScreen();
        ASSERT_EQ(Flushes, RevealDone + 50 + 40);
        EXPECT_TRUE(Bands[1].band != Bands[0].band) << "Up brings up the menu";
        EXPECT_TRUE(Bands[2].band != Bands[1].band) << "Down lights the strip again";
        EXPECT_TRUE(Bands[3].band != Bands[2].band) << "the other look's strip and menu";
        KitInjectMouse(WM_LBUTTONUP, 0, 0);
        FlushMouseMsgBuffer();
    }
    SetLook(Look::Classic);
}

// A key pressed and let go between two of the menu's looks counts once: while
// the screen opens, while its panel is revealed, or within one pass of the wait.
// A key already held as the screen opens (the Esc that paused) is no press.
TEST_F(Pause, AShortPressWhileItOpensIsTaken) {
    auto band = [&](std::vector<KeyPress> keys, int heldBefore) {
        SetUp();
        Game.LastMouseMsg = MOUSEMSG{}; // the last run's click is not over the strip now
        if (heldBefore) KitInjectKey(heldBefore, true);
        Keys = keys;
        Bands = {{RevealDone + 3, {}}};
        Mouse = {{RevealDone + 4, WM_LBUTTONDOWN, 880}};
        PauseScreen();
        EXPECT_EQ(Flushes, RevealDone + 4 + 40) << "continued only by the click";
        KitInjectKey(VK_UP, false);
        KitInjectKey(VK_ESCAPE, false);
        return Bands[0].band;
    };
    const std::vector<uint32_t> still = band({}, 0);
    const std::vector<uint32_t> shown =
        band({{RevealDone + 1, VK_UP, true}, {RevealDone + 2, VK_UP, false}}, 0);
    ASSERT_TRUE(shown != still) << "Up brings up the menu";
    const struct {
        const char *what;
        std::vector<KeyPress> keys;
        int heldBefore;
        bool menu;
    } cases[] = {
        {"Up tapped in the opening", {{10, VK_UP, true}, {12, VK_UP, false}}, 0, true},
        {"Up tapped in the reveal", {{50, VK_UP, true}, {51, VK_UP, false}}, 0, true},
        {"Up down and up within one pass",
         {{RevealDone + 1, VK_UP, true}, {RevealDone + 1, VK_UP, false}},
         0,
         true},
        {"Up held from the fight, let go in the opening", {{10, VK_UP, false}}, VK_UP, false},
        {"the pausing Esc let go in the opening", {{10, VK_ESCAPE, false}}, VK_ESCAPE, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(band(c.keys, c.heldBefore) == (c.menu ? shown : still));
    }
}

} // namespace
