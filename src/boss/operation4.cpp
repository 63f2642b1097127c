// Operation 4: twin emitters, the frozen curtain, bursting fans, then the late
// phases of operation 3 with gentler hooks.
#include "shared_patterns.h"

// The curtain darts wait at speed 0 until a release reaches this key.
constexpr int CURTAIN_KEY = -1;

// Three coincident aimed triples from a fixed emitter.
static void AimedTriples(float ex, float ey) {
    double a = AimAngle(ex, ey, Player().x, Player().y);
    for (int i = 0; i < 3; i++) {
        SpawnBullet(ex, ey, 5, a, 0, 15, COLOUR_WHITE, 0);
        SpawnBullet(ex, ey, 5, a + 20, 0, 10, COLOUR_WHITE, 0);
        SpawnBullet(ex, ey, 5, a - 20, 0, 10, COLOUR_WHITE, 0);
    }
}

// Twin aimed triples, and every third firing two mirrored rings of triangles
// around each emitter.
static void PatternA() {
    Counters.spin += 17;
    AimedTriples(200, 200);
    AimedTriples(600, 200);
    if ((int)Game.Strength % 30 != 0) return;
    for (int off = 0; off < 360; off += 36) {
        int a = Counters.spin + off;
        SpawnBullet(600, 200, 3, a, 3, 7, COLOUR_LIGHT_BLUE, 0);
        SpawnBullet(600, 200, 3, -a, 3, 7, COLOUR_LIGHT_BLUE, 0);
        SpawnBullet(200, 200, 3, a, 3, 7, COLOUR_LIGHT_BLUE, 0);
        SpawnBullet(200, 200, 3, -a, 3, 7, COLOUR_LIGHT_BLUE, 0);
    }
}

// One row of the frozen curtain; the rows wander in height from cycle to cycle.
static void PatternB() {
    if (Counters.spin + 10 <= 90)
        Counters.spin += 10;
    else
        Counters.spin -= 83;
    float row = (float)(10 * Counters.spin);
    for (int x = 0; x <= 800; x += 100) {
        SpawnBullet((float)x, row, 0, 45, 5, 7, COLOUR_SKY_BLUE, CURTAIN_KEY);
        SpawnBullet((float)x, row, 0, 135, 5, 7, COLOUR_SKY_BLUE, CURTAIN_KEY);
    }
}

// Mirrored fans of this frame that burst from 3 to 23 after 30 frames.
static void PatternC() {
    int key = (int)Game.Strength;
    for (int k = 0; k < 10; k++)
        SpawnAtBoss(3, k + 10 * Game.Strength, 5, 15, COLOUR_LIGHT_RED, key);
    for (int k = 0; k < 10; k++)
        SpawnAtBoss(3, 180 - (k + 10 * Game.Strength), 5, 15, COLOUR_LIGHT_BLUE, key);
    SetKeyedTimer(key, 5, 30, 20);
}

void Operation4Step() {
    const int second = Game.ScriptSecond;
    const int strength = (int)Game.Strength;
    if (second >= 0 && second <= 24) {
        DescendBossTo(200);
        if (second > 5 && strength % 10 == 0) PatternA();
    }
    if (second == 25) OpenChance();
    if (second >= 36 && second <= 80) {
        if (strength % 10 == 0 && strength % 360 <= 80) PatternB();
        // Sets free every curtain dart on the field, the older ones once more.
        if (strength % 360 == 80) SetKeyedTimer(CURTAIN_KEY, 5, 10, 1);
    }
    if (second == 80) OpenChance();
    if (second >= 91 && second <= 119 && strength % 120 <= 10) PatternC();
    // From second 120 on both operations play the same phases.
    LatePhases(-2);
}

const OperationScript Operation4Script = {
    .number = 4,
    .resetCounters = ResetScriptCounters,
    .step = Operation4Step,
};

void RunOperation4() { RunOperation(Operation4Script); }
