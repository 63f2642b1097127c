// The words every operation script is written in: the two actors, the script
// clock's seconds and cadences, the per-attempt counters, the chance opening,
// the spawn at the boss and the boss's two walks.
#pragma once

#include "../play/operation.h"

inline Actor &Player() { return Game.Actors[0]; }
inline Actor &Boss() { return Game.Actors[1]; }

// Seconds first to last of the script clock, both included.
inline bool InSeconds(int first, int last) { return Game.ScriptSecond >= first && Game.ScriptSecond <= last; }
// The cadence: the whole-number strength modulo m, one step a frame.
inline int Cadence(int m) { return (int)Game.Strength % m; }
// "Every m frames": the frames whose cadence is 1.
inline bool Every(int m) { return Cadence(m) == 1; }

// The per-attempt counters, zeroed at every attempt and by every chance opening.
struct ScriptCounters {
    int spin = 0;  // base angle of the spinning patterns, degrees
    int orbit = 0; // where the next orbit shot appears, radians (operations 3 and 4)
};
extern ScriptCounters Counters;
void ResetScriptCounters();

// An Intensify Chance: the engine's part, then the counters.
void OpenChance();

// Spawn at the boss, its position truncated to whole pixels.
int SpawnAtBoss(double speed, double angle, const BulletKind &kind);

// Boss y += 1 while above the given line.
void DescendBossTo(float line);
// One pixel per axis per frame back toward (400, 200).
void ReturnWalk();
