// The one run-wide record. Every routine reads and writes it directly.
#pragma once

#include <cstdint>

#include "../kit/kit.h"
#include "../kit/palette.h"
#include "../kit/sprites.h"
#include "frame_clock.h"

// The field is the whole logical picture; play's coordinates run 0 .. FieldW, 0 .. FieldH.
constexpr int FieldW = KIT_LOGICAL_W, FieldH = KIT_LOGICAL_H;

constexpr int ACTOR_SLOTS = 100;
constexpr int BULLET_SLOTS = 1000;

struct Actor {
    int index = -1; // its own slot number
    int alive = 0;
    float x = 0, y = 0;
    double speed = 0;
    double angle = 0; // degrees, 0 = right, 90 = down
    Sprite sprite;
    int hitRadius = 0;
    int layer = 5; // drawn layer by layer, 1 .. 5
    int timers[5] = {-1, -1, -1, -1, -1};
};

// How a bullet is drawn; PlayerShot also marks the only bullets that hit the
// boss. Bullet::shape stays a plain int, as the traces print it.
enum BulletShape : int {
    PlayerShot = -1,
    Ball = 0,     // filled circle inside a ring
    Square = 1,   // filled square of half-side size
    Comet = 2,    // filled circle with a tail behind it
    Triangle = 3, // pointing along the motion
    Fan = 4,      // a wide pie opening along the motion, over a circle
    Dart = 5,     // a kite pointing along the motion
};

struct Bullet {
    int index = -1; // its own slot number
    int alive = 0;
    float x = 0, y = 0;
    double speed = 0;
    double angle = 0;
    int shape = Ball; // a BulletShape
    int key = 0;      // group key for SetKeyedTimer
    int size = 0;     // collision radius, also the drawn size
    int layer = 5;
    int timers[10] = {-1, -1, -1, -1, -1, 0, 0, 0, 0, 0};
    double accel = 0;
    int colour = 0; // COLORREF
};

// SkillLevels entries 9 .. 11 are timers, not skills.
enum SkillIndex {
    DamageReduction = 0,
    RecoveryUp = 1,
    StaminaUp = 2,
    VitalityUp = 3,
    Unscathed = 4,
    Grudge = 5,
    SuperRecovery = 6,
    Regeneration = 7,
    Evasion = 8,
    RegenDelay = 9,
    HealWindowStart = 10,
    BoostWindowStart = 11,
};

// What the player holds this frame, by action: the keys bound to each are the settings'.
struct HeldActions {
    int16_t fire = 0, look = 0, focus = 0, answer = 0;
    int16_t up = 0, down = 0, left = 0, right = 0;
};

struct OperationScript;

struct GameState {
    // ---- settings, fixed at start-up --------------------------------------------
    int Difficulty = 5;
    int DamageBase = 200;
    int Fps = 30;
    int WindowWidth = 0;
    int WindowHeight = 0;

    // ---- kept for the whole run: score, skills and what they raised --------------
    int Score = 0;
    int SkillLevels[12] = {};
    int MaxHp = 300;
    int MaxStamina = 300;
    float RecoverableFraction = 0.25f;
    float DamageMultiplier = 1.0f;
    float SavedDamageMultiplier = 1.0f;
    int SuperRecoveryTick = 15;
    int ShotCooldown = 10;
    int IaiCharge = -1;
    int IaiFrames = -1;

    // ---- reset by every attempt --------------------------------------------------
    int Hp = 300;
    int RecoverableHp = 300;
    int Stamina = 0;
    int StaminaRegen = 3;
    int BaseStaminaRegen = 3;
    float Strength = 0; // the boss's strength and the operation's clock
    int ScriptSecond = 0;
    int OperationDone = 0;
    int Leaving = 0; // a Leave: the pause menu's 重试 or 返回, taken after this frame's input
    int64_t AttemptStartTime = 0;
    double OperationSeconds = 0;
    // The attempt's own tally for the player's records (read by nothing in play).
    int AttemptStartScore = 0;
    int AttemptHits = 0;
    int ChanceCountdown = 0;

    // ---- actors, bullets and this frame's held actions --------------------------------------
    Actor Actors[ACTOR_SLOTS];
    int ActorLast = 0;
    Bullet Bullets[BULLET_SLOTS];
    int BulletLast = -1;
    HeldActions Held;

    // ---- screens --------------------------------------------------------------------
    Sprite FocusMarker;
    int BackgroundScroll = 0;
    int ResultsHpStep = 0, ResultsTimeStep = 0, ResultsScoreStep = 0;
    int StartHighlight = 0;
    int Practice = 0;          // 1: one operation alone, from the practice menu or --practice
    int PracticeOperation = 0; // what the practice menu chose: 1 .. 4, 0 back to the title
    int PracticeFrom = 0;      // practice: the script's second every attempt starts at (0: its beginning)
    int PracticeSkills = 0;    // what the practice menu chose: 1 the kept story's skills, 0 none
    int Invulnerable = 0;      // the assist: in practice, hits cost no HP (still counted)
    int StartChoice = 0;       // the start menu's choice, a StartRow
    int ContinueOffered = 0;   // 1: kept progress, the start menu offers 继续
    int SkipScenesOffered = 0; // 1: the kept story goes on with a scene, which 跳过剧情 passes over
    MOUSEMSG LastMouseMsg;
    int AppraisalCircleFrames = 0;
    Actor TitleActor;

    // ---- bookkeeping for traces: which operation and attempt is running -------------
    int OperationNumber = 0;
    int AttemptNumber = 0;
    const OperationScript *Script = nullptr; // the operation being played, for its pictures
    // Plain data only: the pictures are the looks' and the story's (FightPictures, ScenePictures).
};

extern GameState Game;

// Back to the values at program start (tests and the simulator).
void ResetGameState();

// Every mouse message queued since the last pass, up to and including the first
// press, into LastMouseMsg: the press counts at its own position, and the moves
// before it only carry the pointer along. Nothing queued: LastMouseMsg stays.
void TakeMouseMessages();
