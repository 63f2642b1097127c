/*
 * Per-frame helpers that step the shared boss actor, fire from it and restart the pattern
 * counters.
 */
#include "script.h"

ScriptCounters Counters;

void ResetScriptCounters() { Counters = ScriptCounters{}; }

void OpenChance() {
    OpenIntensifyChance();
    ResetScriptCounters();
}

int SpawnAtBoss(double speed, double angle, const BulletKind &kind) {
    return SpawnBullet((float)(int)Boss().x, (float)(int)Boss().y, speed, angle, kind);
}

void DescendBossTo(float line) {
    if (Boss().y < line) Boss().y += 1;
}

void ReturnWalk() {
    Actor &boss = Boss();
    // From 399 this lands on 400, so the next test fails and a whole-number position stays put.
    if (boss.x < 400) boss.x += 1;
    if (boss.x > 400) boss.x -= 1;
    if (boss.y > 200) boss.y -= 1;
    if (boss.y < 200) boss.y += 1;
}
