// The fixture base every playing test stands on: a test that changes every
// global it can reach leaves none of it to the next.
#include <gtest/gtest.h>

#include "headless_game.h"

namespace {

// Takes the starting state, dirties globals, input, hooks, settings and bindings while a Messy
// lives in an inner scope, then checks that they are back once it is destroyed. Messy is built by
// hand, so gtest never calls its SetUp or TearDown: the restoring has to come from construction
// and destruction. The empty TestBody only makes the class instantiable.
struct Messy : HeadlessGame {
    void TestBody() override {}
};

// Its address stands for a changed hook; the checks compare pointers, so the body can stay empty.
void Noted() {}

TEST(HeadlessGame, ATestLeavesNothingBehind) {
    const headless::StartState start = headless::Start();
    {
        Messy test;
        Game.Hp = 1;
        Game.Invulnerable = true;
        FightPictures.background.pixels.assign(4, 0x102030);
        ScenePictures.settingShown = 1;
        Pacing.frameCount = 99;
        Counters.spin = 45;
        TraceFile = std::tmpfile();
        TraceEvents = 12;
        FightEvents.hit = Noted;
        Above.pauseScreen = Noted;
        AfterWaitFrame = Noted;
        KitSetHooks(KitHooks{Noted, Noted, Noted});
        KitInjectKey('Z', true);
        KitInjectMouse(WM_LBUTTONDOWN, 10, 10);
        KitInjectKeyboardKey('Q');
        KitAdvanceVirtualClock(start.clock + 5'000'000);
        crt::srand(77);
        // Every setting of the table a step away from where it began.
        for (int i = 0; i < SettingCount; ++i) {
            const Setting &setting = SettingTable[i];
            // An entry without a setter can't be moved here, yet the closing loop still compares
            // its value.
            if (!setting.set) continue;
            setting.set(start.settings[i]);
            const int up = SettingStep(setting, 1);
            // When stepping up returns the value already set, the step down is taken, so that the
            // setting really moves and the later comparison means something.
            setting.set(up != setting.get() ? up : SettingStep(setting, -1));
            EXPECT_NE(setting.get(), start.settings[i]) << setting.section << "." << setting.name;
        }
        KitSetPlacement(KitPlacement{true, 640, 480, true, 5, 6});
        const int other[KIT_KEYS_PER_ACTION] = {'J', 0};
        KitBindKeys('Z', other);
        KitBindPadButton(KIT_PAD_X, 'Z');
    }
    // Has to follow the closing brace: inside the scope Messy is still alive and the changes still
    // stand.
    const headless::StartState now = headless::TakeStartState();
    EXPECT_EQ(Game.Hp, GameState{}.Hp);
    EXPECT_FALSE(Game.Invulnerable);
    // A picture left loaded would keep its size through the next test's loads.
    EXPECT_TRUE(FightPictures.background.pixels.empty());
    EXPECT_EQ(ScenePictures.settingShown, 0);
    EXPECT_EQ(Pacing.frameCount, 0);
    EXPECT_EQ(Counters.spin, 0);
    EXPECT_EQ(TraceFile, nullptr);
    EXPECT_EQ(TraceEvents, start.traceEvents);
    EXPECT_EQ(FightEvents.hit, start.fightEvents.hit);
    EXPECT_EQ(Above.pauseScreen, start.above.pauseScreen);
    EXPECT_EQ(AfterWaitFrame, start.afterWaitFrame);
    EXPECT_EQ(now.hooks.onFlush, start.hooks.onFlush);
    EXPECT_EQ(now.hooks.onPoll, start.hooks.onPoll);
    EXPECT_EQ(now.hooks.onPresent, start.hooks.onPresent);
    EXPECT_FALSE(KitKeyHeld('Z'));
    EXPECT_FALSE(MouseHit());
    // The injected 'Q' would come out here if it were still waiting.
    EXPECT_EQ(KitTakeKeyboardKey(), 0);
    EXPECT_EQ(now.clock, start.clock);
    EXPECT_EQ(now.random, start.random);
    for (int i = 0; i < SettingCount; ++i)
        EXPECT_EQ(now.settings[i], start.settings[i])
            << SettingTable[i].section << "." << SettingTable[i].name;
    EXPECT_EQ(now.placement.fullscreen, start.placement.fullscreen);
    EXPECT_EQ(now.placement.w, start.placement.w);
    EXPECT_EQ(now.placement.placed, start.placement.placed);
    // Walks every action, not just the rebound 'Z', so a change to another action's keys shows up
    // too.
    for (int a = 0; a < KitActionCount; ++a)
        for (int k = 0; k < KIT_KEYS_PER_ACTION; ++k)
            EXPECT_EQ(now.keys[a][k], start.keys[a][k]) << KitActions[a].name;
    for (int b = 0; b < KIT_PAD_BUTTONS; ++b)
        EXPECT_EQ(now.padButtons[b], start.padButtons[b]) << KitPadButtonName(b);
}

} // namespace
