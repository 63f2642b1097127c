// What operations 3 and 4 share: their two counters, the ring flash, the bounce,
// the return walk, the orbit shot and the patterns both of them fire.
#pragma once

#include "../operation/operation.h"

// The per-attempt counters of operations 3 and 4, zeroed at every attempt and
// by every Intensify Chance.
struct ScriptCounters {
    int spin = 0;  // t (operation 3), v (operation 4): base angle, degrees
    int orbit = 0; // n: where the next orbit shot appears, radians
};
extern ScriptCounters Counters;

// ---- colours of the late operations ----
constexpr int COLOUR_WHITE = 0xFFFFFF;
constexpr int COLOUR_GREEN = 0x55FF55;
constexpr int COLOUR_LIGHT_BLUE = 0xFF5555;
constexpr int COLOUR_LIGHT_RED = 0x5555FF;
constexpr int COLOUR_YELLOW = 0x55FFFF;
constexpr int COLOUR_SKY_BLUE = 0xFFFA57;

// ---- shared steps ----
void ResetScriptCounters();
// The chance opening of both operations: the engine's part, then the counters.
void OpenChanceAndResetCounters();
// Boss y += 1 while above the given line.
void DescendBossTo(float line);
// A white ring of radius 200 drawn over the last frame and shown at once.
void RingFlash(float cx, float cy);
// Turns the boss off the field's edges; the field is 800 x 900.
void BounceBoss();
// One pixel per axis per frame back toward (400, 200).
void ReturnWalk();
// A dart on the circle of radius 200 around (cx, cy) at Counters.orbit, aimed at
// the centre turned by (sin(ScriptSecond) + offset) * 60 degrees.
int OrbitShot(float cx, float cy, double offset, int shape, int colour);
// Spawn at the boss, its position truncated to whole pixels.
int SpawnAtBoss(double speed, double angle, int shape, int size, int colour, int key);
// The colour of the fast triples: it drifts with Strength every frame.
int DriftingColour();

// ---- patterns of both operations ----
void PatternF();          // player orbit dart
void PatternG();          // boss triple turning with Strength / 3.5
void PatternH();          // boss orbit dart
void PatternI();          // accelerating rings
void PatternJ(int accel); // hooked fans: -3 in operation 3, -2 in operation 4
void PatternK();          // corner fans
// Seconds 120 to 359, the same in both operations but for the hooks' accel.
void LatePhases(int hookAccel);

// ---- the script steps and records (the tests drive them frame by frame) ----
extern const OperationScript Operation3Script;
extern const OperationScript Operation4Script;
void ResetOperation3Counters();
void Operation3Step();
void ResetOperation4Counters();
void Operation4Step();
