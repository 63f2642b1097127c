// The fixed sequence of screens and operations, repeated from operation 2 for ever.
#include "game.h"

#include <string>

#include "../audio/sound.h"
#include "../dialogue/story_text.h"
#include "../keep/progress.h"
#include "../keep/records.h"
#include "../kit/host.h"
#include "../kit/kit.h"
#include "../operations/boss.h"
#include "../play/flow.h"
#include "../play/game_state.h"
#include "../play/trace.h"
#include "../screens/start_questions.h"
#include "../skills/skills.h"
#include "../story/story.h"

// The console's wait for a key: "pause" is a Windows command, so print its
// prompt and read a line; end of input continues at once.
static void ConsolePause() {
    ConsoleWrite("请按回车键继续. . .");
    std::string ignored;
    ConsoleReadLine(&ignored);
    ConsoleWrite("\n");
}

// Between passes only the console is in use.
static void ClosingInterlude() {
    PlayMusic(Music::Closing);
    // Started without a terminal: the line and the wait in the window, which stays open.
    if (KitNoTerminal()) {
        ClosingInWindow(ClosingConsoleLine);
        return;
    }
    closegraph();
    ConsoleWrite(ClosingConsoleLine);
    ConsoleWrite("\n");
    ConsolePause();
    initgraph(Game.WindowWidth, Game.WindowHeight, 0);
    setaspectratio((float)(Game.WindowWidth / (double)KIT_LOGICAL_W),
                   (float)(Game.WindowHeight / (double)KIT_LOGICAL_H));
    BeginBatchDraw();
}

// A whole pass counts from its first operation to the end of operation 4.
static int PassStartScore = 0;

namespace {

// The story, a step at a time: the first pass from its first scene, every
// later one from operation 2 after the closing line and an appraisal.
struct StoryStep {
    const char *name;
    void (*run)();
    bool operation;
};
const StoryStep Story[] = {
    {"SceneOne", SceneOne, false},     {"RunOperation1", RunOperation1, true},
    {"SceneTwo", SceneTwo, false},     {"OrbAppraisal", OrbAppraisal, false},
    {"SceneThree", SceneThree, false}, {"RunOperation2", RunOperation2, true},
    {"SceneFour", SceneFour, false},   {"OrbAppraisal", OrbAppraisal, false},
    {"SceneFive", SceneFive, false},   {"RunOperation3", RunOperation3, true},
    {"SceneSix", SceneSix, false},     {"OrbAppraisal", OrbAppraisal, false},
    {"SceneSeven", SceneSeven, false}, {"RunOperation4", RunOperation4, true},
};
constexpr int StorySteps = sizeof Story / sizeof Story[0];
constexpr int NextPassStep = 5; // RunOperation2

// Where the story stands as step `step` is about to run: what 继续 goes on from.
void SaveStory(int step) {
    if (!ProgressKept()) return;
    StoryProgress p;
    p.step = step;
    p.operation = Game.OperationNumber;
    p.difficulty = Game.Difficulty;
    p.score = Game.Score;
    p.passStartScore = PassStartScore;
    for (int v = 0; v < 12; ++v)
        p.skills[v] = Game.SkillLevels[v];
    p.randState = KitRandomState();
    p.frameCount = Pacing.frameCount;
    p.clockMicros = KitVirtualMicros();
    p.maxHp = Game.MaxHp;
    p.maxStamina = Game.MaxStamina;
    p.recoverableFraction = Game.RecoverableFraction;
    p.damageMultiplier = Game.DamageMultiplier;
    p.savedDamageMultiplier = Game.SavedDamageMultiplier;
    p.superRecoveryTick = Game.SuperRecoveryTick;
    p.shotCooldown = Game.ShotCooldown;
    p.iaiCharge = Game.IaiCharge;
    p.iaiFrames = Game.IaiFrames;
    p.bullets.assign(Game.Bullets, Game.Bullets + Game.BulletLast + 1);
    SaveProgress(p);
}

// From step `from` on, for ever, until an operation is left from the pause menu.
// Progress is kept as each operation begins and once it is won. skipScenes: the
// scenes before the next operation are passed over (its appraisal is not).
void PlayStory(int from, bool skipScenes = false) {
    for (int i = from;; ++i) {
        if (i == StorySteps) {
            RecordPass(Game.Difficulty, Game.Score - PassStartScore);
            ClosingInterlude();
            TraceRun("OrbAppraisal", OrbAppraisal);
            i = NextPassStep;
        }
        if (i == NextPassStep && Game.OperationNumber == 4) PassStartScore = Game.Score;
        if (Story[i].operation) {
            skipScenes = false;
            SaveStory(i);
            LetGoBeforeAFight();
        }
        if (skipScenes && Story[i].run != OrbAppraisal) continue;
        TraceRun(Story[i].name, Story[i].run);
        if (!Story[i].operation) continue;
        if (Game.OperationDone != 1) return;
        SaveStory(i + 1);
    }
}

void (*const Operations[])() = {RunOperation1, RunOperation2, RunOperation3, RunOperation4};
const char *const OperationNames[] = {"RunOperation1", "RunOperation2", "RunOperation3", "RunOperation4"};

// A story or a practice after another: what the run keeps (score, skills and
// what they raised) back to the values at program start.
void StartAfresh() {
    static bool played = false;
    if (played) {
        static const GameState fresh;
        Game.Score = fresh.Score;
        for (int v = 0; v < 12; ++v)
            Game.SkillLevels[v] = fresh.SkillLevels[v];
        Game.MaxHp = fresh.MaxHp;
        Game.MaxStamina = fresh.MaxStamina;
        Game.DamageMultiplier = fresh.DamageMultiplier;
        Game.SavedDamageMultiplier = fresh.SavedDamageMultiplier;
        Game.SuperRecoveryTick = fresh.SuperRecoveryTick;
        Game.RecoverableFraction = fresh.RecoverableFraction;
        Game.OperationNumber = 0;
    }
    played = true;
}

// The kept story's skills and what they raised, as practice may take them too.
void TakeKeptSkills(const StoryProgress &p) {
    for (int v = 0; v < 12; ++v)
        Game.SkillLevels[v] = p.skills[v];
    Game.MaxHp = p.maxHp;
    Game.MaxStamina = p.maxStamina;
    Game.RecoverableFraction = (float)p.recoverableFraction;
    Game.DamageMultiplier = (float)p.damageMultiplier;
    Game.SavedDamageMultiplier = (float)p.savedDamageMultiplier;
    Game.SuperRecoveryTick = p.superRecoveryTick;
}

// The story as it was kept: the run's values as they were at that step.
void Resume(const StoryProgress &p) {
    StartAfresh();
    TakeKeptSkills(p);
    Game.ShotCooldown = p.shotCooldown;
    Game.IaiCharge = p.iaiCharge;
    Game.IaiFrames = p.iaiFrames;
    ClearBullets();
    for (const Bullet &b : p.bullets)
        Game.Bullets[++Game.BulletLast] = b;
    Game.Score = p.score;
    PassStartScore = p.passStartScore;
    Game.OperationNumber = p.operation;
    Game.Difficulty = p.difficulty;
    Game.DamageBase = p.difficulty * 50;
    crt::srand(p.randState);
    Pacing.frameCount = p.frameCount;
    KitAdvanceVirtualClock(p.clockMicros);
}

} // namespace

void MainSequence() {
    TraceRun("StartUp", StartUp);
    StoryProgress kept;
    auto readKept = [&kept] {
        Game.ContinueOffered = ReadProgress(&kept) && kept.step <= StorySteps;
        Game.SkipScenesOffered =
            Game.ContinueOffered && kept.step < StorySteps && !Story[kept.step].operation;
    };
    readKept();
    TraceRun("TitleSequence", TitleSequence);
    for (;; readKept()) {
        TraceRun("StartScreen", StartScreen);
        switch (Game.StartChoice) {
        case StartContinue:
        case StartSkipScenes:
            Resume(kept);
            PlayStory(kept.step, Game.StartChoice == StartSkipScenes);
            break;
        case StartQuit:
            return;
        case StartPractice: {
            // Practice keeps its records apart and leaves the story's difficulty as it was.
            const int difficulty = Game.Difficulty, damageBase = Game.DamageBase;
            for (;;) {
                TraceRun("PracticeMenu", PracticeMenu);
                if (!Game.PracticeOperation) break;
                StartAfresh();
                if (Game.PracticeSkills && Game.ContinueOffered) TakeKeptSkills(kept);
                Game.Practice = 1;
                SetPracticeRecords(true, Game.Invulnerable);
                LetGoBeforeAFight();
                TraceRun(OperationNames[Game.PracticeOperation - 1], Operations[Game.PracticeOperation - 1]);
                Game.Practice = 0;
                Game.PracticeFrom = 0;
                SetPracticeRecords(false);
            }
            Game.Difficulty = difficulty;
            Game.DamageBase = damageBase;
            break;
        }
        default:
            StartAfresh();
            PassStartScore = Game.Score;
            PlayStory(0);
            break;
        }
    }
}
