// What operations 3 and 4 share: the ring flash, the bounce, the orbit shot and
// the patterns both of them fire.
#pragma once

#include "boss.h"
#include "script.h"

// ---- colours of the late operations ----
constexpr int COLOUR_WHITE = 0xFFFFFF;
constexpr int COLOUR_GREEN = 0x55FF55;
constexpr int COLOUR_LIGHT_BLUE = 0xFF5555;
constexpr int COLOUR_LIGHT_RED = 0x5555FF;
constexpr int COLOUR_YELLOW = 0x55FFFF;
constexpr int COLOUR_SKY_BLUE = 0xFFFA57;

// ---- shared steps ----
// A white ring of radius 200 drawn over the last frame and shown at once.
void RingFlash(float cx, float cy);
// Turns the boss off the field's edges; the field is 800 x 900.
void BounceBoss();
// A dart on the circle of radius 200 around (cx, cy) at Counters.orbit, aimed at
// the centre turned by (sin(ScriptSecond) + offset) * 60 degrees.
int OrbitShot(float cx, float cy, double offset, int shape, int colour);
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

// ---- the script steps (the tests drive them frame by frame) ----
void Operation3Step();
void Operation4Step();
