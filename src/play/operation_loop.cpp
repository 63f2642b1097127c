// The run-wide state and the frame loop every operation shares.
#include <cmath>

#include "../audio/sound.h"
#include "fight_events.h"
#include "flow.h"
#include "operation.h"
#include "screens.h"
#include "trace.h"

GameState Game;
PlayAnswers Above;
FightListener FightEvents;

void ResetGameState() {
    Game = GameState{};
    Pacing = FrameClock{};
}

void RemoveActor(int index) {
    if (index < 0 || index > Game.ActorLast) return;
    for (int k = index; k < Game.ActorLast; ++k) {
        Game.Actors[k] = Game.Actors[k + 1];
        Game.Actors[k].index = k;
    }
    Game.Actors[Game.ActorLast].alive = 0;
    Game.ActorLast -= 1;
}

void LoadOperation() {
    QueryPerformanceFrequency(&Pacing.counterFrequency);
    for (int k = 0; k <= Game.ActorLast; ++k)
        Game.Actors[k].alive = 1;

    Actor &player = Game.Actors[0];
    player.index = 0;
    player.sprite.frameCount = 3;
    player.sprite.frameTicks = 2;
    player.hitRadius = 5 - Game.SkillLevels[Evasion];
    player.layer = 3;
    player.x = 400;
    player.y = 700;

    Game.FocusMarker.frameCount = 8;
    Game.FocusMarker.frameTicks = 2;

    Game.StaminaRegen = 3;

    // The boss always follows the player; no other actor is ever created.
    Game.ActorLast = 1;
    Actor &boss = Game.Actors[1];
    boss.alive = 1;
    boss.speed = 0;
    boss.angle = 0;
    boss.x = 400;
    boss.y = 200;
    boss.hitRadius = 60;
    boss.layer = 3;
    boss.sprite.frameCount = 8;
    boss.index = 1;

    Game.SavedDamageMultiplier = Game.DamageMultiplier;
    Report(FightEvents.actorsPlaced);
}

void TickTimers() {
    int *counters[] = {&Game.ShotCooldown, &Game.SkillLevels[RegenDelay], &Game.IaiCharge, &Game.IaiFrames};
    for (int *c : counters)
        if (*c >= 0) --*c;
    for (int k = 0; k <= Game.ActorLast; ++k) {
        Actor &a = Game.Actors[k];
        if (a.alive == 0) break;
        for (int &t : a.timers)
            if (t != -1) --t;
    }
    CountDownBulletTimers();
}

void UpdateWorld() {
    if (Game.SkillLevels[SuperRecovery] != 0) {
        if (Game.SuperRecoveryTick < 0 && Game.Hp < Game.MaxHp) {
            Game.Hp += 1;
            Game.SuperRecoveryTick = 15;
        }
        Game.SuperRecoveryTick -= 1;
    }
    if (Game.ChanceCountdown > 0) Game.ChanceCountdown -= 1;

    Actor &player = Game.Actors[0];
    if (player.x < 0) player.x = 0;
    if (player.y < 0) player.y = 0;
    if (player.x > FieldW) player.x = FieldW;
    if (player.y > FieldH) player.y = FieldH;

    for (int k = 0; k <= Game.ActorLast; ++k) {
        Actor &a = Game.Actors[k];
        double rad = Radians(a.angle);
        a.x = (float)(a.x + std::cos(rad) * a.speed);
        a.y = (float)(a.y + std::sin(rad) * a.speed);
    }
    MoveBullets();
    CheckCollisions();
    ApplyBulletTimers();
    CullBullets();
    Report(FightEvents.present);
    Game.Held = HeldActions{};
    WaitFrame();
}

// An attempt must not end inside a slash: the next LoadOperation would keep the slash's 0.1.
static void EndSlash() {
    if (Game.IaiFrames > 0) Game.DamageMultiplier = Game.SavedDamageMultiplier;
    Game.IaiFrames = -1;
    Game.IaiCharge = -1;
}

static void SetUpAttempt(const OperationScript &script) {
    if (FightEvents.attemptSetUp) FightEvents.attemptSetUp(script.number);
    Game.AttemptStartTime = CalendarTime();
    Game.AttemptStartScore = Game.Score;
    KitMarkGameSpeed(); // the records' kind: slowed at any moment of the attempt
    Game.AttemptHits = 0;
    Game.Hp = Game.MaxHp;
    Game.Stamina = Game.MaxStamina;
    Game.BaseStaminaRegen = 3;
    Game.ChanceCountdown = 0;
    if (script.resetCounters) script.resetCounters();
    Game.SkillLevels[HealWindowStart] = crt::rand() % 135;
    Game.SkillLevels[BoostWindowStart] = crt::rand() % 135 + 180;
    Game.Strength = (float)script.initialStrength;
    Game.Fps = 60;
    LoadOperation();
    Game.Actors[1].y = -100; // the boss enters from above the screen
    if (Game.Practice && Game.PracticeFrom > 0) {
        // Practice from a phase: the script's clock there, the boss where its entrance leaves it.
        Game.Strength -= (float)(Game.PracticeFrom * Game.Fps);
        Game.Actors[1].y = 200;
    }
}

// Practice's R: the attempt again at once. Read without polling, as the menus read their keys.
static bool RetryPressed() {
    static bool held = false;
    const bool was = held;
    held = KitKeyHeld('R');
    return Game.Practice && held && !was;
}

static void VictoryCheck() {
    if (!(Game.Strength > -60 && Game.Strength <= 0)) return;
    PlaySfx(Sfx::StrengthOut);
    if (FightEvents.victory) FightEvents.victory(Game.Actors[1].x, Game.Actors[1].y);
    Game.Strength = -60; // only falls from here, so this fires once
    RemoveActor(1);
    ClearBullets();
    Game.OperationSeconds = (double)(CalendarTime() - Game.AttemptStartTime);
}

// Returns true when the attempt is lost.
static bool LifeCheck(const OperationScript &script, bool &rescueAvailable) {
    if (Game.Hp <= 0 && rescueAvailable) {
        if (script.rescueLesson) script.rescueLesson();
        RescueWindow(script.rescueFrames);
        rescueAvailable = false;
    }
    return Game.Hp <= 0;
}

// Steps 4 to 6 of a frame: refills, then the iai dash and the end of a slash.
static void RefillAndDash() {
    if (Game.Stamina < Game.MaxStamina) {
        Game.Stamina += Game.StaminaRegen;
        if (Game.Stamina > Game.MaxStamina) Game.Stamina = Game.MaxStamina;
    }
    if (Game.Hp < Game.RecoverableHp && Game.SkillLevels[RegenDelay] < 0) Game.Hp += 1;
    if (Game.IaiFrames > 0) {
        Game.Actors[0].y -= 20;
        if (Game.IaiFrames < 2) Game.DamageMultiplier = Game.SavedDamageMultiplier;
    }
}

void (*FightFrameBegins)(bool rescueAvailable) = nullptr;

int WinBonus() { return Game.Hp + (360 - (int)Game.OperationSeconds) * 1000; }

void SettleWin() {
    if (Game.Strength > 0 || Game.ResultsScoreStep != 20) return;
    Game.Score += WinBonus();
    Report(Above.recordWin);
}

// From the operation's start, or (resume) inside an attempt at the start of a frame.
static void RunAttempts(const OperationScript &script, bool resume, bool rescueAtResume) {
    if (!resume) {
        Game.OperationNumber = script.number;
        Game.Script = &script;
        Game.AttemptNumber = 0;
        Game.OperationDone = 0;
        if (OperationBegins) OperationBegins();
    }
    const int initial = script.initialStrength;
    for (;;) {
        bool rescueAvailable = true;
        if (resume) {
            rescueAvailable = rescueAtResume;
            resume = false;
        } else {
            Game.AttemptNumber += 1;
            SetUpAttempt(script);
        }
        bool lost = false;
        while (!lost) {
            if (FightFrameBegins) FightFrameBegins(rescueAvailable);
            Game.ScriptSecond = (int)((float)(initial / Game.Fps) - Game.Strength / (float)Game.Fps);
            script.step();
            TraceOperationFrame();
            if (script.lifeCheckFirst) {
                lost = LifeCheck(script, rescueAvailable);
                if (lost) break;
                VictoryCheck();
            } else {
                VictoryCheck();
                lost = LifeCheck(script, rescueAvailable);
                if (lost) break;
            }
            RefillAndDash();
            TickTimers();
            ReadInput();
            if (RetryPressed()) Game.Leaving = LeaveRetry;
            if (Game.Leaving != LeaveNone) break;
            SettleWin();
            Report(Above.drawFight);
            FollowOperationSound(script.initialStrength);
            UpdateWorld();
            Game.Strength -= 1;
            if (Game.OperationDone == 1) {
                EndSlash();
                if (AttemptEnds) AttemptEnds(true);
                return;
            }
        }
        if (Game.Leaving != LeaveNone) {
            // Left from the pause menu: no defeat, no replay kept; a retry is the next attempt at once.
            const bool retry = Game.Leaving == LeaveRetry;
            Game.Leaving = LeaveNone;
            RemoveActor(1);
            ClearBullets();
            EndSlash();
            if (retry) continue;
            return;
        }
        // Lost: a black disc swallows the screen, then time turns back.
        PlaySfx(Sfx::Defeat);
        RemoveActor(1);
        ClearBullets();
        if (FightEvents.defeat) FightEvents.defeat(Game.Actors[0].x, Game.Actors[0].y);
        EndSlash();
        if (AttemptEnds) AttemptEnds(false);
        TraceRun("DefeatScene", [] { Report(Above.defeatScene); });
    }
}

void RunOperation(const OperationScript &script) { RunAttempts(script, false, true); }

void ResumeOperation(const OperationScript &script, bool rescueAvailable) {
    Game.Script = &script;
    RunAttempts(script, true, rescueAvailable);
}
