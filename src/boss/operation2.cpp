// Operation 2: six minutes without dialogue, nine pattern phases, a sweep, a
// dive to the bottom edge and five Intensify Chances.
#include "../operation/operation.h"
#include "boss.h"

constexpr int White = 0xFFFFFF;
constexpr int Black = 0x000000;
constexpr int DarkRed = 0x0000AA;
constexpr int LightRed = 0x5555FF;
constexpr int Yellow = 0x55FFFF;

// Shared by the spinning patterns; back to 0 at every chance and at second 270.
static int Spin = 0;

static void ResetOperation2() { Spin = 0; }

static void OpenChance() {
    OpenIntensifyChance();
    Spin = 0;
}

static Actor &Boss() { return Game.Actors[1]; }
static Actor &Player() { return Game.Actors[0]; }
static float Whole(float v) { return (float)(int)v; }
static bool Every(int m) { return (int)Game.Strength % m == 1; }
static bool Within(int first, int last) { return Game.ScriptSecond >= first && Game.ScriptSecond <= last; }

// ---- patterns ------------------------------------------------------------------

// A: three speeds on three spokes, turning 50 degrees a firing.
static void TriadA() {
    Spin += 50;
    float x = Whole(Boss().x), y = Whole(Boss().y);
    SpawnBullet(x, y, 3, Spin, 0, 10, White, 0);
    SpawnBullet(x, y, 2, Spin + 120, 0, 10, White, 0);
    SpawnBullet(x, y, 1, Spin + 240, 0, 10, White, 0);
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
    Spin += Game.ScriptSecond;
    float x = Whole(Boss().x), y = Whole(Boss().y);
    for (int i = 0; i < 30; ++i)
        SpawnBullet(x, y, 1, Spin + 12 * i, 0, 10, Yellow, 0);
}

// D and E: two emitters 100 pixels either side of the boss, turning in opposite senses.
static void TwinTriads(double speed, int size, int leftColour, int rightColour, int key) {
    Spin += 50;
    float y = Whole(Boss().y);
    float left = Whole(Boss().x - 100), right = Whole(Boss().x + 100);
    SpawnBullet(left, y, speed, Spin, 0, size, leftColour, key);
    SpawnBullet(left, y, speed, Spin + 120, 0, size, leftColour, key);
    SpawnBullet(left, y, speed, Spin + 240, 0, size, leftColour, key);
    SpawnBullet(right, y, speed, -Spin - 180, 0, size, rightColour, key);
    SpawnBullet(right, y, speed, -Spin - 300, 0, size, rightColour, key);
    SpawnBullet(right, y, speed, -Spin - 420, 0, size, rightColour, key);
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
    Spin += 7;
    float x = Whole(Boss().x), y = Whole(Boss().y);
    SpawnBullet(x, y, 2, Spin, 0, 10, LightRed, Game.ScriptSecond);
    SpawnBullet(x, y, 2, Spin - 180, 0, 10, Yellow, Game.ScriptSecond);
}

static void CounterPairsI() {
    Spin -= 17;
    float x = Whole(Boss().x), y = Whole(Boss().y);
    int key = Game.ScriptSecond;
    SpawnBullet(x, y, 3, Spin, 0, 10, LightRed, key);
    SpawnBullet(x, y, 3, Spin + 180, 0, 10, LightRed, key);
    SpawnBullet(x, y, 3, -Spin - 180, 0, 10, Yellow, key);
    SpawnBullet(x, y, 3, -Spin, 0, 10, Yellow, key);
}

static void CounterTriadsJ() {
    Spin += 17;
    float x = Whole(Boss().x), y = Whole(Boss().y);
    int key = Game.ScriptSecond;
    SpawnBullet(x, y, 4, Spin, 0, 10, LightRed, key);
    SpawnBullet(x, y, 4, Spin + 120, 0, 10, LightRed, key);
    SpawnBullet(x, y, 4, Spin + 240, 0, 10, LightRed, key);
    SpawnBullet(x, y, 4, -Spin - 180, 0, 10, Yellow, key);
    SpawnBullet(x, y, 4, -Spin - 300, 0, 10, Yellow, key);
    SpawnBullet(x, y, 4, -Spin - 420, 0, 10, Yellow, key);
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
        if (!Within(line.firstSecond, line.lastSecond)) continue;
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

    if (Within(0, 24)) {
        if (boss.y < 200) boss.y += 1;
        if (Every(10)) TriadA();
        if (Every(240)) AimedRingB();
    }
    if (second == 25) OpenChance();
    if (Within(31, 64) && Every(90)) SlowRingC();
    if (second == 65) OpenChance();
    if (Within(71, 99)) {
        if (Every(10)) TwinTriadsD();
        if (Every(240)) AimedRingB();
    }
    if (second == 100) OpenChance();
    if (Within(106, 154)) {
        if (Every(10)) SlowTwinTriadsE();
        SweepStep();
    }
    if (second == 155) OpenChance();
    if (Within(161, 164)) {
        // The dive: close in on the player's column in steps of 5 and drop to the bottom edge.
        if (boss.x < player.x) boss.x += 5;
        if (boss.x > player.x) boss.x -= 5;
        if (boss.y < 900) boss.y += 15;
    }
    if (Within(166, 229)) {
        boss.y = 900;
        boss.x = player.x;
        if (Every(20)) UpwardTriadF();
        if (Every(120)) TopRingG();
    }
    if (second == 230) OpenChance();
    if (Within(231, 244)) {
        if (boss.x < 400) boss.x += 1;
        if (boss.x > 400) boss.x -= 1;
        if (boss.y > 200) boss.y -= 1;
    }
    if (Within(246, 269) && Every(90)) SlowRingC();
    if (second == 270) {
        Spin = 0; // a fresh start for the spirals, without a chance
        return;
    }
    if (Within(281, 304) && Every(5)) SpiralH();
    if (Within(311, 329) && Every(5)) CounterPairsI();
    if (Within(331, 359) && Every(5)) CounterTriadsJ();
}

// Tests wrap this record to look at the fight right after each script step.
extern const OperationScript Operation2Script;
const OperationScript Operation2Script = {
    2,     // background 2
    21600, // six minutes at 60 frames per second
    20,    // the closing ring reaches the player in 20 frames
    false, // victory is checked before life
    ResetOperation2,
    Operation2Step,
    nullptr, // no rescue lesson
};

void RunOperation2() { RunOperation(Operation2Script); }
