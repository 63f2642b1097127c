// Operation 4: twin emitters, the frozen curtain, bursting fans, then the late
// phases of operation 3 with gentler hooks.
#include "shared_patterns.h"

// The curtain darts wait at speed 0 until a release reaches this key.
constexpr int CURTAIN_KEY = -1;

// Three coincident aimed triples from a fixed emitter.
static void AimedTriples(float ex, float ey) {
    double a = AimAngle(ex, ey, Player().x, Player().y);
    for (int i = 0; i < 3; i++) {
        SpawnBullet(ex, ey, 5, a, {.shape = Ball, .size = 15, .colour = WHITE});
        SpawnBullet(ex, ey, 5, a + 20, {.shape = Ball, .size = 10, .colour = WHITE});
        SpawnBullet(ex, ey, 5, a - 20, {.shape = Ball, .size = 10, .colour = WHITE});
    }
}

// A, twin emitters: aimed triples, and every third firing two mirrored rings
// of triangles around each emitter.
static void TwinEmitters() {
    Counters.spin += 17;
    AimedTriples(200, 200);
    AimedTriples(600, 200);
    if (Cadence(30) != 0) return;
    const BulletKind triangle = {.shape = Triangle, .size = 7, .colour = LIGHTBLUE};
    for (int off = 0; off < 360; off += 36) {
        int a = Counters.spin + off;
        SpawnBullet(600, 200, 3, a, triangle);
        SpawnBullet(600, 200, 3, -a, triangle);
        SpawnBullet(200, 200, 3, a, triangle);
        SpawnBullet(200, 200, 3, -a, triangle);
    }
}

// B, one row of the frozen curtain; the rows wander in height from cycle to cycle.
static void CurtainRow() {
    if (Counters.spin + 10 <= 90)
        Counters.spin += 10;
    else
        Counters.spin -= 83;
    float row = (float)(10 * Counters.spin);
    const BulletKind dart = {.shape = Dart, .size = 7, .colour = SKYBLUE, .key = CURTAIN_KEY};
    for (int x = 0; x <= FieldW; x += 100) {
        SpawnBullet((float)x, row, 0, 45, dart);
        SpawnBullet((float)x, row, 0, 135, dart);
    }
}

// C, mirrored fans of this frame that burst from 3 to 23 after 30 frames.
static void BurstingFans() {
    int key = (int)Game.Strength;
    for (int k = 0; k < 10; k++)
        SpawnAtBoss(3, k + 10 * Game.Strength, {.shape = Dart, .size = 15, .colour = LIGHTRED, .key = key});
    for (int k = 0; k < 10; k++)
        SpawnAtBoss(3, 180 - (k + 10 * Game.Strength),
                    {.shape = Dart, .size = 15, .colour = LIGHTBLUE, .key = key});
    SetKeyedTimer(key, SpeedTimer, 30, 20);
}

void Operation4Step() {
    const int second = Game.ScriptSecond;
    if (InSeconds(0, 24)) {
        DescendBossTo(200);
        if (second > 5 && Cadence(10) == 0) TwinEmitters();
    }
    if (second == 25) OpenChance();
    if (InSeconds(36, 80)) {
        if (Cadence(10) == 0 && Cadence(360) <= 80) CurtainRow();
        // Sets free every curtain dart on the field, the older ones once more.
        if (Cadence(360) == 80) SetKeyedTimer(CURTAIN_KEY, SpeedTimer, 10, 1);
    }
    if (second == 80) OpenChance();
    if (InSeconds(91, 119) && Cadence(120) <= 10) BurstingFans();
    // From second 120 on both operations play the same phases.
    LatePhases(-2);
}

static const int Phases[] = {25, 36, 80, 91, 120, 130, 160, 170, 210, 221, 271, 310, 321, 0};

const OperationScript Operation4Script = {
    .number = 4,
    .resetCounters = ResetScriptCounters,
    .step = Operation4Step,
    // After each chance, and the lull before the hooked fans.
    .breaks = {{26, 35}, {81, 90}, {121, 129}, {161, 170}, {211, 220}, {260, 270}, {311, 320}},
    .phases = Phases,
};
