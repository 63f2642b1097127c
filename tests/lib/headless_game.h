// The one start of every test that plays or draws: the headless kit open at
// 800 x 900 over a game just started. Every global the game, the kit and the
// sound keep goes back to what it was when the test program began, before each
// test and after it; the fixture does it in its constructor and destructor, so
// a fixture built on it cannot leave one out, whatever its own SetUp and TearDown do.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/sound.h"
#include "dialogue/dialogue.h"
#include "keep/settings.h"
#include "kit/host.h"
#include "kit/kit_internal.h"
#include "kit/kit_lang.h"
#include "kit/kit_sharp.h"
#include "look/fight_answers.h"
#include "look/look.h"
#include "operations/script.h"
#include "play/fight_events.h"
#include "play/flow.h"
#include "play/frame_clock.h"
#include "play/game_state.h"
#include "play/operation.h"
#include "play/screens.h"
#include "play/trace.h"
#include "replay/replay.h"

namespace headless {

// What the program had before its first test: the answers the floors above set
// before main, and every setting at its default (or as the test program's own
// start left it, the classic look of classic_look.h among them).
struct StartState {
    FightListener fightEvents;
    PlayAnswers above;
    void (*afterStartUp)();
    void (*afterWaitFrame)();
    void (*operationBegins)();
    void (*attemptEnds)(bool won);
    void (*fightFrameBegins)(bool rescueAvailable);
    void (*soundCueObserver)(bool music, int id, int arg);
    void (*scriptEventsTaken)(const ScriptEvent &e);
    void (*onOutputFailed)(const std::string &what, const std::string &why);
    void (*textDrawn)(const char16_t *shown, const char16_t *original, int x, int y, int w, int h);
    long long seedOverride;
    bool traceBullets;
    int traceFault;
    long long traceEvents;
    KitHooks hooks;
    void (*tap)(const KitInputEvent &e);
    uint32_t random;
    int64_t clock;
    bool clockPaced;
    bool background;
    // Each of the settings table's values, in its order; the window's place whole.
    std::vector<int> settings;
    KitPlacement placement;
    int keys[64][KIT_KEYS_PER_ACTION];
    int padButtons[KIT_PAD_BUTTONS];
};

inline StartState TakeStartState() {
    StartState s{FightEvents,
                 Above,
                 AfterStartUp,
                 AfterWaitFrame,
                 OperationBegins,
                 AttemptEnds,
                 FightFrameBegins,
                 SoundCueObserver,
                 ScriptEventsTaken,
                 OnOutputFailed,
                 KitTextDrawn,
                 SeedOverride,
                 TraceBullets,
                 TraceFault,
                 TraceEvents,
                 KitHooksNow(),
                 KitInputTapNow(),
                 KitRandomState(),
                 KitVirtualMicros(),
                 KitVirtualClockPaced(),
                 AudioBackground(),
                 {},
                 KitCurrentPlacement(),
                 {},
                 {}};
    for (int i = 0; i < SettingCount; ++i)
        s.settings.push_back(SettingTable[i].get ? SettingTable[i].get() : 0);
    for (int a = 0; a < KitActionCount && a < 64; ++a)
        KitBoundKeys(KitActions[a].vk, s.keys[a]);
    for (int b = 0; b < KIT_PAD_BUTTONS; ++b)
        s.padButtons[b] = KitPadButtonDoes(b);
    return s;
}

inline StartState &Start() {
    static StartState start = TakeStartState();
    return start;
}

// Taken before the first test runs, after every static initialiser.
struct KeepStartState : ::testing::Environment {
    void SetUp() override { Start(); }
};
inline ::testing::Environment *const StartKept = ::testing::AddGlobalTestEnvironment(new KeepStartState);

// Everything back as the program began: the game and its frame clock, its pictures, the
// script's counters, the trace, the hooks and answers, the kit's input, clock,
// generator and picture hooks, the look, the sound and every setting.
inline void RestoreStartState() {
    const StartState &s = Start();
    ResetGameState();
    FightPictures = FightPictureSet{};
    ScenePictures = ScenePictureSet{};
    ResetScriptCounters();
    FightEvents = s.fightEvents;
    Above = s.above;
    AfterStartUp = s.afterStartUp;
    AfterWaitFrame = s.afterWaitFrame;
    OperationBegins = s.operationBegins;
    AttemptEnds = s.attemptEnds;
    FightFrameBegins = s.fightFrameBegins;
    SoundCueObserver = s.soundCueObserver;
    ScriptEventsTaken = s.scriptEventsTaken;
    OnOutputFailed = s.onOutputFailed;
    KitTextDrawn = s.textDrawn;
    SeedOverride = s.seedOverride;
    if (TraceFile) std::fclose(TraceFile);
    TraceFile = nullptr;
    TraceBullets = s.traceBullets;
    TraceFault = s.traceFault;
    TraceEvents = s.traceEvents;

    KitSelectBackend(KitBackend::Headless);
    KitSetHooks(s.hooks);
    KitSetInputTap(s.tap);
    kit_internal::Input() = kit_internal::InputState{};
    kit_internal::ForgetKeyboard();
    KitDropPendingKeys();
    KitPadCapture(false);
    KitSetFocusPauseActive(false);
    KitSetPresentOverlay(nullptr);
    KitHoldPresents(false);
    KitRunAhead(false);
    KitSetPaceRate(1);
    KitPaceVirtualClock(s.clockPaced);
    KitSetVirtualClock(s.clock);
    crt::srand(s.random);
    kit_internal::SharpTextEnable(false);
    kit_internal::SharpTextForget();

    for (int i = 0; i < SettingCount; ++i)
        if (SettingTable[i].set) SettingTable[i].set(s.settings[i]);
    KitMarkGameSpeed(); // no earlier test's slowed game counts against the next's records
    KitSetPlacement(s.placement);
    AudioSetBackground(s.background);
    SoundDropEffects(false);
    SoundSetHushed(false);
    for (int a = 0; a < KitActionCount && a < 64; ++a)
        KitBindKeys(KitActions[a].vk, s.keys[a]);
    for (int b = 0; b < KIT_PAD_BUTTONS; ++b)
        KitBindPadButton(b, s.padButtons[b]);
}

// Every key let go, the mouse's button too.
inline void ReleaseKeys() {
    for (int vk = 0; vk < 256; ++vk)
        KitInjectKey(vk, false);
}

} // namespace headless

// The fixture base: derive from it and set up only what the test itself needs.
class HeadlessGame : public ::testing::Test {
  protected:
    HeadlessGame() { Restart(); }
    ~HeadlessGame() override {
        closegraph();
        headless::RestoreStartState();
    }
    // The start again, mid-test too, with the kit's picture this size.
    static void Restart(int width = 800, int height = 900) {
        closegraph();
        headless::RestoreStartState();
        initgraph(width, height);
    }
};
