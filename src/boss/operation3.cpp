// Operation 3: steered and hooked fans, orbit shots converging on the player
// and on the boss, and the bouncing boss.
#include "shared_patterns.h"

// Turning stars: the green eight turn -90 and slow to 1, the blue eight turn
// +90 and speed up to 4; all fans of one second turn together.
static void PatternA() {
    Counters.spin += 17;
    int second = Game.ScriptSecond;
    for (int k = 0; k < 8; k++)
        SpawnAtBoss(2, Counters.spin + 48 * k, 5, 10, COLOUR_GREEN, second);
    SetKeyedTimer(second, 3, 50, -1);
    for (int k = 0; k < 8; k++)
        SpawnAtBoss(2, Counters.spin - 48 * k, 5, 10, COLOUR_LIGHT_BLUE, -second);
    SetKeyedTimer(-second, 2, 50, 2);
}

// Mirrored fans that open wider every second.
static void PatternB() {
    Counters.spin += 5 * Game.ScriptSecond;
    for (int k = 0; k < 15; k++) {
        SpawnAtBoss(3, Counters.spin + 24 * k, 0, 7, COLOUR_YELLOW, 0);
        SpawnAtBoss(3, -Counters.spin - 24 * k, 0, 7, COLOUR_YELLOW, 0);
    }
}

// Green darts over the fans of seconds 51-79; each firing turns -90 on its own
// and slows from 4 to 2.
static void GreenDarts() {
    int key = (int)Game.Strength;
    for (int k = 0; k < 8; k++)
        SpawnAtBoss(4, Counters.spin + 17 + 48 * k, 5, 10, COLOUR_GREEN, key);
    Counters.spin += 17;
    SetKeyedTimer(key, 3, 50, -2);
}

static void PatternD() { OrbitShot(Player().x, Player().y, 1.2, 3, COLOUR_SKY_BLUE); }

static void PatternE() {
    int colour = DriftingColour();
    for (int k = 0; k < 3; k++)
        SpawnAtBoss(20, k * 120 + Game.Strength * 0.25f, 5, 20, colour, 0);
}

void Operation3Step() {
    const int second = Game.ScriptSecond;
    const int strength = (int)Game.Strength;
    if (second >= 0 && second <= 24) {
        DescendBossTo(200);
        if (second > 5 && strength % 10 == 1) PatternA();
    }
    if (second == 25) OpenChance();
    if (second >= 36 && second <= 79) {
        if (strength % 13 == 0) PatternB();
        if (second >= 51 && strength % 30 == 1) GreenDarts();
    }
    if (second == 80) OpenChance();
    if (second >= 91 && second <= 119) {
        DescendBossTo(450);
        RingFlash(Player().x, Player().y);
        Counters.orbit += 2;
        PatternD();
        if (strength % 20 != 0) PatternE();
    }
    // From second 120 on both operations play the same phases.
    LatePhases(-3);
}

const OperationScript Operation3Script = {
    .number = 3,
    .resetCounters = ResetScriptCounters,
    .step = Operation3Step,
};

void RunOperation3() { RunOperation(Operation3Script); }
