// The operation engine: the loop every operation shares, the player, the
// pool, collisions, the Intensify Chance and the won fight's tally.
#pragma once

#include "game_state.h"
#include "geometry.h"

// Seconds first .. last of an operation's clock; none when last < first.
struct SecondSpan {
    int first = 0, last = -1;
};

// What one operation plugs into the shared loop. The defaults are the six-minute
// fights'; the tutorial sets its own.
struct OperationScript {
    int number;                        // 1 .. 4: background file, traces
    int initialStrength = 21600;       // six minutes at 60 frames per second
    int rescueFrames = 20;             // frames of the closing ring
    bool lifeCheckFirst = false;       // else victory is checked before life
    void (*resetCounters)() = nullptr; // the script's own per-attempt counters
    void (*step)() = nullptr;          // the script step of one frame
    void (*rescueLesson)() = nullptr;  // played before the rescue window
    SecondSpan breaks[8] = {};         // its quiet seconds, when nothing new is fired
    // The seconds where the script turns to a new pattern or opens a chance, in
    // order, ended by 0: where practice may start.
    const int *phases = nullptr;
};

// Runs attempts until the operation is won and its results are dismissed, or
// until the pause menu leaves it (OperationDone stays 0).
void RunOperation(const OperationScript &script);
// The same, entered at the start of a frame of an attempt already under way:
// the play state as a snapshot left it (the replay theatre's seek).
void ResumeOperation(const OperationScript &script, bool rescueAvailable);
// Called at the start of every frame of an attempt, before the script step (the
// theatre's snapshots, the kept replays' digests); nullptr: nothing.
extern void (*FightFrameBegins)(bool rescueAvailable);
// What the pause menu asks of the frame loop (Game.Leaving).
enum Leave { LeaveNone, LeaveRetry, LeaveOperation };
// What a win adds to the score once the tally reaches its total: the HP left
// and a thousand for each second under six minutes.
int WinBonus();
// Before each picture of a frame: on the frame the won fight's tally reaches
// its total (the results have slid in their last caption), adds the bonus to
// the score and has the win recorded, so the total is drawn as it now stands.
void SettleWin();

// ---- game state record and frame loop ----
void LoadOperation();
void TickTimers();
void UpdateWorld();
void RemoveActor(int index);

// ---- player input, movement, shots ----
void ReadInput();
void FireVolley();

// ---- bullet pool ----
int AppendBullet(); // slot number, or -1 when all slots are live (the bullet is dropped)
void RemoveBullet(int index);
// Slots first .. first + count - 1 leave with one move of the tail behind them.
void RemoveBullets(int first, int count);
void ClearBullets();
// What a bullet does the frame one of its timers runs out (SetKeyedTimer).
enum BulletTimer : int {
    AimTimer = 1,         // heads for the player
    TurnTimer = 2,        // heading + 90 degrees, speed + accel
    CounterTurnTimer = 3, // heading - 90 degrees, speed + accel
    SecondTurnTimer = 4,  // heading + 90 degrees, speed + accel: a second turn, or a mirrored group's
    SpeedTimer = 5,       // speed + accel
};
// Every bullet of the group key: the timer runs out in frames; accel is what it adds to the speed.
void SetKeyedTimer(int key, BulletTimer timer, int frames, int accel);
void CountDownBulletTimers();
void MoveBullets();
// The cosines and sines of a heading in degrees and, with sides, of the two
// square to it (heading - 90 and + 90), as std::cos and std::sin give them.
// A bullet keeps its heading from frame to frame, so they are kept by the
// heading's bits: from the second frame on, moving and drawing it looks them up.
struct HeadingTrig {
    double cosA, sinA;
    bool sides;
    double cosL, sinL, cosR, sinR;
};
const HeadingTrig &TrigOf(double degrees, bool sides);
void ApplyBulletTimers();
void CullBullets();
// What a spawned bullet is, apart from where it starts and how it moves.
struct BulletKind {
    int shape = Ball;
    int size = 0; // its hit radius, also its drawn size
    COLORREF colour = BLACK;
    int key = 0; // its group for SetKeyedTimer; 0 for none
};
// The spawn convention of the scripts: alive 1, layer 5, at (x, y) with speed
// (pixels a frame) and angle (degrees), the kind's fields.
// Returns the slot, or -1 when the pool is full.
int SpawnBullet(float x, float y, double speed, double angle, const BulletKind &kind);
// How many SpawnBullet has placed since start-up (the boss's fire, for its sound).
int BulletsSpawned();

// ---- collisions, damage, iai slash, rescue ----
bool HitTest(const Bullet &b, const Actor &e);
void CheckCollisions();
void IaiChargeStep();
// Returns with Hp > 0 when the player was rescued. frames: 20, or 40.
void RescueWindow(int frames);

// ---- Intensify Chance ----
void OpenIntensifyChance(); // the engine's part; scripts reset their own counters
void IntensifyChanceTest();

// ---- sound: what the frame shows, heard (presentation only) ----
void FollowOperationSound(int initialStrength);
