// Operation 2: six minutes without dialogue, nine pattern phases, a sweep, a
// dive to the bottom edge and five Intensify Chances.
#include "boss.h"
#include "script.h"

static float Whole(float v) { return (float)(int)v; }

// count bullets from (x, y), the i-th at first + step * i degrees.
static void Spokes(float x, float y, double speed, int first, int step, int count, const BulletKind &kind) {
    for (int i = 0; i < count; ++i)
        SpawnBullet(x, y, speed, first + step * i, kind);
}

static void SpokesAtBoss(double speed, int first, int step, int count, const BulletKind &kind) {
    Spokes(Whole(Boss().x), Whole(Boss().y), speed, first, step, count, kind);
}

// The balls of the late spirals, keyed by their second.
static BulletKind SpiralBall(COLORREF colour) {
    return {.shape = Ball, .size = 10, .colour = colour, .key = Game.ScriptSecond};
}

// ---- patterns ------------------------------------------------------------------

// A: three speeds on three spokes, turning 50 degrees a firing.
static void TriadA() {
    Counters.spin += 50;
    const BulletKind ball = {.shape = Ball, .size = 10, .colour = WHITE};
    SpawnAtBoss(3, Counters.spin, ball);
    SpawnAtBoss(2, Counters.spin + 120, ball);
    SpawnAtBoss(1, Counters.spin + 240, ball);
}

// B: a ring of darts that turns on the player 50 frames later.
static void AimedRingB() {
    SpokesAtBoss(5, 0, 12, 30, {.shape = Dart, .size = 10, .colour = RED, .key = Game.ScriptSecond});
    SetKeyedTimer(Game.ScriptSecond, AimTimer, 50, 0);
}

// C: a slow yellow ring, turned by the current second.
static void SlowRingC() {
    Counters.spin += Game.ScriptSecond;
    SpokesAtBoss(1, Counters.spin, 12, 30, {.shape = Ball, .size = 10, .colour = YELLOW});
}

// D and E: two emitters 100 pixels either side of the boss, turning in opposite senses.
static void TwinTriads(double speed, int size, COLORREF leftColour, COLORREF rightColour, int key) {
    Counters.spin += 50;
    float y = Whole(Boss().y);
    Spokes(Whole(Boss().x - 100), y, speed, Counters.spin, 120, 3,
           {.shape = Ball, .size = size, .colour = leftColour, .key = key});
    Spokes(Whole(Boss().x + 100), y, speed, -Counters.spin - 180, -120, 3,
           {.shape = Ball, .size = size, .colour = rightColour, .key = key});
}

static void TwinTriadsD() { TwinTriads(4, 10, WHITE, WHITE, 0); }
static void SlowTwinTriadsE() { TwinTriads(2, 8, WHITE, BLACK, Game.ScriptSecond); }

// F: three bullets rising from the bottom edge under the player.
static void UpwardTriadF() {
    float x = Whole(Player().x);
    const BulletKind ball = {.shape = Ball, .size = 5, .colour = WHITE};
    SpawnBullet(x, FieldH, 2, 270, ball);
    SpawnBullet(x, FieldH, 2, 300, ball);
    SpawnBullet(x, FieldH, 2, 240, ball);
}

// G: a ring at the top edge above the player that turns on the player 100 frames later.
static void TopRingG() {
    Spokes(Whole(Player().x), 0, 3, 0, 18, 20,
           {.shape = Ball, .size = 10, .colour = YELLOW, .key = Game.ScriptSecond});
    SetKeyedTimer(Game.ScriptSecond, AimTimer, 100, 0);
}

// H: a two-arm spiral.
static void SpiralH() {
    Counters.spin += 7;
    SpawnAtBoss(2, Counters.spin, SpiralBall(LIGHTRED));
    SpawnAtBoss(2, Counters.spin - 180, SpiralBall(YELLOW));
}

// I: counter-rotating pairs.
static void CounterPairsI() {
    Counters.spin -= 17;
    SpokesAtBoss(3, Counters.spin, 180, 2, SpiralBall(LIGHTRED));
    SpokesAtBoss(3, -Counters.spin - 180, 180, 2, SpiralBall(YELLOW));
}

// J: counter-rotating triads.
static void CounterTriadsJ() {
    Counters.spin += 17;
    SpokesAtBoss(4, Counters.spin, 120, 3, SpiralBall(LIGHTRED));
    SpokesAtBoss(4, -Counters.spin - 180, -120, 3, SpiralBall(YELLOW));
}

// ---- the sweep of seconds 106 to 154 ---------------------------------------------

enum class SweepStop { Above, Below, Away }; // move while x > limit, x < limit, x != limit

struct SweepLine {
    int firstSecond, lastSecond;
    float step;
    SweepStop stop;
    float limit;
};

// Left, right, twice as fast, four times as fast, then home one pixel a frame.
static const SweepLine Sweep[] = {
    {106, 109, -2, SweepStop::Above, 40}, {111, 119, 2, SweepStop::Below, 760},
    {121, 124, -4, SweepStop::Above, 40}, {126, 129, 4, SweepStop::Below, 760},
    {131, 134, -8, SweepStop::Above, 40}, {136, 139, 8, SweepStop::Below, 760},
    {141, 154, -1, SweepStop::Away, 400},
};

static void SweepStep() {
    for (const SweepLine &line : Sweep) {
        if (!InSeconds(line.firstSecond, line.lastSecond)) continue;
        float x = Boss().x;
        bool moving = line.stop == SweepStop::Above   ? x > line.limit
                      : line.stop == SweepStop::Below ? x < line.limit
                                                      : x != line.limit;
        if (moving) Boss().x += line.step;
    }
}

// ---- the script step ---------------------------------------------------------------

static void Operation2Step() {
    const int second = Game.ScriptSecond;
    Actor &boss = Boss();
    const Actor &player = Player();

    if (InSeconds(0, 24)) {
        DescendBossTo(200);
        if (Every(10)) TriadA();
        if (Every(240)) AimedRingB();
    }
    if (second == 25) OpenChance();
    if (InSeconds(31, 64) && Every(90)) SlowRingC();
    if (second == 65) OpenChance();
    if (InSeconds(71, 99)) {
        if (Every(10)) TwinTriadsD();
        if (Every(240)) AimedRingB();
    }
    if (second == 100) OpenChance();
    if (InSeconds(106, 154)) {
        if (Every(10)) SlowTwinTriadsE();
        SweepStep();
    }
    if (second == 155) OpenChance();
    if (InSeconds(161, 164)) {
        // The dive: close in on the player's column in steps of 5 and drop to the bottom edge.
        if (boss.x < player.x) boss.x += 5;
        if (boss.x > player.x) boss.x -= 5;
        if (boss.y < FieldH) boss.y += 15;
    }
    if (InSeconds(166, 229)) {
        boss.y = FieldH;
        boss.x = player.x;
        if (Every(20)) UpwardTriadF();
        if (Every(120)) TopRingG();
    }
    if (second == 230) OpenChance();
    if (InSeconds(231, 244)) ReturnWalk();
    if (InSeconds(246, 269) && Every(90)) SlowRingC();
    if (second == 270) {
        Counters.spin = 0; // a fresh start for the spirals, without a chance
        return;
    }
    if (InSeconds(281, 304) && Every(5)) SpiralH();
    if (InSeconds(311, 329) && Every(5)) CounterPairsI();
    if (InSeconds(331, 359) && Every(5)) CounterTriadsJ();
}

static const int Phases[] = {25, 31, 65, 71, 100, 106, 155, 161, 166, 230, 246, 270, 281, 311, 331, 0};

const OperationScript Operation2Script = {
    .number = 2,
    .resetCounters = ResetScriptCounters,
    .step = Operation2Step,
    // After each chance (the dive and the walk back among them), and the lull before the spirals.
    .breaks = {{26, 30}, {66, 70}, {101, 105}, {156, 165}, {231, 245}, {271, 280}},
    .phases = Phases,
};
