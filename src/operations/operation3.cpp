// Operation 3: steered and hooked fans, orbit shots converging on the player
// and on the boss, and the bouncing boss.
#include "shared_patterns.h"

// A, turning stars: the green eight turn -90 and slow to 1, the blue eight turn
// +90 and speed up to 4; all fans of one second turn together.
static void TurningStars() {
    Counters.spin += 17;
    const BulletKind green = {.shape = Dart, .size = 10, .colour = LIGHTGREEN, .key = Game.ScriptSecond};
    for (int k = 0; k < 8; k++)
        SpawnAtBoss(2, Counters.spin + 48 * k, green);
    SetKeyedTimer(green.key, CounterTurnTimer, 50, -1);
    const BulletKind blue = {.shape = Dart, .size = 10, .colour = LIGHTBLUE, .key = -Game.ScriptSecond};
    for (int k = 0; k < 8; k++)
        SpawnAtBoss(2, Counters.spin - 48 * k, blue);
    SetKeyedTimer(blue.key, TurnTimer, 50, 2);
}

// B, mirrored fans that open wider every second.
static void MirroredFans() {
    Counters.spin += 5 * Game.ScriptSecond;
    const BulletKind ball = {.shape = Ball, .size = 7, .colour = YELLOW};
    for (int k = 0; k < 15; k++) {
        SpawnAtBoss(3, Counters.spin + 24 * k, ball);
        SpawnAtBoss(3, -Counters.spin - 24 * k, ball);
    }
}

// Green darts over the fans of seconds 51-79; each firing turns -90 on its own
// and slows from 4 to 2.
static void GreenDarts() {
    const BulletKind green = {.shape = Dart, .size = 10, .colour = LIGHTGREEN, .key = (int)Game.Strength};
    for (int k = 0; k < 8; k++)
        SpawnAtBoss(4, Counters.spin + 17 + 48 * k, green);
    Counters.spin += 17;
    SetKeyedTimer(green.key, CounterTurnTimer, 50, -2);
}

void Operation3Step() {
    const int second = Game.ScriptSecond;
    if (InSeconds(0, 24)) {
        DescendBossTo(200);
        if (second > 5 && Every(10)) TurningStars();
    }
    if (second == 25) OpenChance();
    if (InSeconds(36, 79)) {
        if (Cadence(13) == 0) MirroredFans();
        if (second >= 51 && Every(30)) GreenDarts();
    }
    if (second == 80) OpenChance();
    if (InSeconds(91, 119)) {
        DescendBossTo(450);
        RingFlash(Player().x, Player().y);
        Counters.orbit += 2;
        PlayerOrbit(Triangle);               // pattern D
        if (Cadence(20) != 0) BossTriple(4); // pattern E
    }
    // From second 120 on both operations play the same phases.
    LatePhases(-3);
}

static const int Phases[] = {25, 36, 51, 80, 91, 120, 130, 160, 170, 210, 221, 271, 310, 321, 0};

const OperationScript Operation3Script = {
    .number = 3,
    .resetCounters = ResetScriptCounters,
    .step = Operation3Step,
    // After each chance, and the lull before the hooked fans.
    .breaks = {{26, 35}, {81, 90}, {121, 129}, {161, 170}, {211, 220}, {260, 270}, {311, 320}},
    .phases = Phases,
};
