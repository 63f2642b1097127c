// What operations 3 and 4 share: the ring flash, the bounce, the orbit shots,
// the boss triples and the late phases both of them play.
#pragma once

#include "boss.h"
#include "script.h"

// ---- shared steps ----
// A white ring of radius 200 drawn over the last frame and shown at once.
void RingFlash(float cx, float cy);
// Turns the boss off the field's edges; the field is 800 x 900.
void BounceBoss();

// ---- patterns of both operations ----
// One shot on the circle of radius 200 around the player at Counters.orbit,
// aimed at her turned by (sin(ScriptSecond) + 1.2) * 60 degrees: sky-blue
// triangles in operation 3's seconds 91-119, sky-blue darts from second 130 on.
void PlayerOrbit(int shape);
// The same around the boss, white darts turned by (sin(ScriptSecond) + 0.5) * 60.
void BossOrbit();
// Three fast darts 120 degrees apart, turning with Strength / perDegree (4:
// Strength * 0.25, the same to the bit; 3.5 from second 130 on), in a colour
// that drifts with Strength.
void BossTriple(double perDegree);
void AcceleratingRings();
// Mirrored fans that hook after 20 frames, slowing by hookAccel.
void HookedFans(int hookAccel);
void CornerFans();
// Seconds 120 to 359, the same in both operations but for the hooks' accel.
void LatePhases(int hookAccel);

// ---- the script steps (the tests drive them frame by frame) ----
void Operation3Step();
void Operation4Step();
