// Operation 2: six minutes without dialogue, nine pattern phases, a sweep, a
// dive to the bottom edge and five Intensify Chances.
#include "boss.h"
#include "script.h"

constexpr int White = 0xFFFFFF;
constexpr int Black = 0x000000;
constexpr int DarkRed = 0x0000AA;
constexpr int LightRed = 0x5555FF;
constexpr int Yellow = 0x55FFFF;

static float Whole(float v) { return (float)(int)v; }

// ---- patterns ------------------------------------------------------------------

// A: three speeds on three spokes, turning 50 degrees a firing.
static void TriadA() {
    Counters.spin += 50;
    float x = Whole(Boss().x), y = Whole(Boss().y);
    SpawnBullet(x, y, 3, Counters.spin, 0, 10, White, 0);
    SpawnBullet(x, y, 2, Counters.spin + 120, 0, 10, White, 0);
    SpawnBullet(x, y, 1, Counters.spin + 240, 0, 10, White, 0);
}

// B: a ring of darts that turns on the player 50 frames later.
static void AimedRingB() {
    float x = Whole(Boss().x), y = Whole(Boss().y);
    for (int i = 0; i < 30; ++i)
        SpawnBullet(x, y, 5, 12 * i, 5, 10, DarkRed, Game.ScriptSecond);
    SetKeyedTimer(Game.ScriptSecond, 1, 50, 0);
}

// C: a slow yellow ring, turned by the current second.
static void SlowRingC() {
    Counters.spin += Game.ScriptSecond;
    float x = Whole(Boss().x), y = Whole(Boss().y);
    for (int i = 0; i < 30; ++i)
        SpawnBullet(x, y, 1, Counters.spin + 12 * i, 0, 10, Yellow, 0);
}

// D and E: two emitters 100 pixels either side of the boss, turning in opposite senses.
static void TwinTriads(double speed, int size, int leftColour, int rightColour, int key) {
    Counters.spin += 50;
    float y = Whole(Boss().y);
    float left = Whole(Boss().x - 100), right = Whole(Boss().x + 100);
    SpawnBullet(left, y, speed, Counters.spin, 0, size, leftColour, key);
    SpawnBullet(left, y, speed, Counters.spin + 120, 0, size, leftColour, key);
    SpawnBullet(left, y, speed, Counters.spin + 240, 0, size, leftColour, key);
    SpawnBullet(right, y, speed, -Counters.spin - 180, 0, size, rightColour, key);
    SpawnBullet(right, y, speed, -Counters.spin - 300, 0, size, rightColour, key);
    SpawnBullet(right, y, speed, -Counters.spin - 420, 0, size, rightColour, key);
}

static void TwinTriadsD() { TwinTriads(4, 10, White, White, 0); }
static void SlowTwinTriadsE() { TwinTriads(2, 8, White, Black, Game.ScriptSecond); }

// F: three bullets rising from the bottom edge under the player.
static void UpwardTriadF() {
    float x = Whole(Player().x);
    SpawnBullet(x, 900, 2, 270, 0, 5, White, 0);
    SpawnBullet(x, 900, 2, 300, 0, 5, White, 0);
    SpawnBullet(x, 900, 2, 240, 0, 5, White, 0);
}

// G: a ring at the top edge above the player that turns on the player 100 frames later.
static void TopRingG() {
    float x = Whole(Player().x);
    for (int i = 0; i < 20; ++i)
        SpawnBullet(x, 0, 3, 18 * i, 0, 10, Yellow, Game.ScriptSecond);
    SetKeyedTimer(Game.ScriptSecond, 1, 100, 0);
}

static void SpiralH() {
    Counters.spin += 7;
    float x = Whole(Boss().x), y = Whole(Boss().y);
    SpawnBullet(x, y, 2, Counters.spin, 0, 10, LightRed, Game.ScriptSecond);
    SpawnBullet(x, y, 2, Counters.spin - 180, 0, 10, Yellow, Game.ScriptSecond);
}

static void CounterPairsI() {
    Counters.spin -= 17;
    float x = Whole(Boss().x), y = Whole(Boss().y);
    int key = Game.ScriptSecond;
    SpawnBullet(x, y, 3, Counters.spin, 0, 10, LightRed, key);
    SpawnBullet(x, y, 3, Counters.spin + 180, 0, 10, LightRed, key);
    SpawnBullet(x, y, 3, -Counters.spin - 180, 0, 10, Yellow, key);
    SpawnBullet(x, y, 3, -Counters.spin, 0, 10, Yellow, key);
}

static void CounterTriadsJ() {
    Counters.spin += 17;
    float x = Whole(Boss().x), y = Whole(Boss().y);
    int key = Game.ScriptSecond;
    SpawnBullet(x, y, 4, Counters.spin, 0, 10, LightRed, key);
    SpawnBullet(x, y, 4, Counters.spin + 120, 0, 10, LightRed, key);
    SpawnBullet(x, y, 4, Counters.spin + 240, 0, 10, LightRed, key);
    SpawnBullet(x, y, 4, -Counters.spin - 180, 0, 10, Yellow, key);
    SpawnBullet(x, y, 4, -Counters.spin - 300, 0, 10, Yellow, key);
    SpawnBullet(x, y, 4, -Counters.spin - 420, 0, 10, Yellow, key);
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
        if (boss.y < 900) boss.y += 15;
    }
    if (InSeconds(166, 229)) {
        boss.y = 900;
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

const OperationScript Operation2Script = {
    .number = 2,
    .resetCounters = ResetScriptCounters,
    .step = Operation2Step,
};

void RunOperation2() { RunOperation(Operation2Script); }
