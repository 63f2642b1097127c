#include "shared_patterns.h"

#include <climits>
#include <cmath>

void RingFlash(float cx, float cy) {
    setlinecolor(WHITE);
    circle((int)cx, (int)cy, 200);
    FlushBatchDraw();
}

// One edge of the field: when the boss reaches it, it turns by 270 degrees if its
// heading (whole degrees, mod 360) lies in [low, high], else by 90.
struct BounceRule {
    bool vertical; // tests y (else x)
    bool farEdge;  // the test is >= limit (else <= limit)
    float limit;
    bool clamp; // the boss is put back on the edge
    int low, high;
};

// Tested in pairs: the far edge of an axis, else its near edge; x before y.
static const BounceRule BounceRules[4] = {
    {false, true, FieldW, true, 180, INT_MAX}, // right
    {false, false, 0, false, INT_MIN, 180},    // left
    {true, true, FieldH, true, INT_MIN, 90},   // bottom
    {true, false, 0, false, INT_MIN, 270},     // top
};

// Applies the first rule of the pair whose edge the boss has reached.
static void BounceAxis(const BounceRule *pair) {
    Actor &boss = Boss();
    for (int i = 0; i < 2; i++) {
        const BounceRule &rule = pair[i];
        float &pos = rule.vertical ? boss.y : boss.x;
        bool reached = rule.farEdge ? pos >= rule.limit : pos <= rule.limit;
        if (!reached) continue;
        if (rule.clamp) pos = rule.limit;
        int r = (int)boss.angle % 360;
        boss.angle += (r >= rule.low && r <= rule.high) ? 270 : 90;
        return;
    }
}

void BounceBoss() {
    BounceAxis(&BounceRules[0]);
    BounceAxis(&BounceRules[2]);
}

// A shot on the circle of radius 200 around (cx, cy) at Counters.orbit, aimed at
// the centre turned by (sin(ScriptSecond) + offset) * 60 degrees.
static void OrbitShot(float cx, float cy, double offset, int shape, COLORREF colour) {
    double n = Counters.orbit;
    float sx = (float)(int)(std::cos(n) * 200 + cx);
    float sy = (float)(int)(std::sin(n) * 200 + cy);
    double angle = AimAngle(sx, sy, cx, cy) + (std::sin((double)Game.ScriptSecond) + offset) * 60;
    SpawnBullet(sx, sy, 3, angle, {.shape = shape, .size = 10, .colour = colour});
}

void PlayerOrbit(int shape) { OrbitShot(Player().x, Player().y, 1.2, shape, SKYBLUE); }

void BossOrbit() { OrbitShot(Boss().x, Boss().y, 0.5, Dart, WHITE); }

void BossTriple(double perDegree) {
    // The float sum, converted to a whole number.
    const COLORREF drifting = (COLORREF)(Game.Strength * 0.25f + 16733525);
    for (int k = 0; k < 3; k++)
        SpawnAtBoss(20, k * 120 + Game.Strength / perDegree, {.shape = Dart, .size = 20, .colour = drifting});
}

void AcceleratingRings() {
    Counters.spin += 7;
    int speed = (Game.ScriptSecond - 220) / 10 + 4;
    // One whole number 10 less every second, so its bytes shift.
    COLORREF colour = LIGHTGREEN - 10 * (Game.ScriptSecond - 220);
    for (int k = 0; k < 20; k++)
        SpawnAtBoss(speed, Counters.spin + 18 * k, {.shape = Ball, .size = 10, .colour = colour});
}

void HookedFans(int hookAccel) {
    Counters.spin += 20;
    const BulletKind dart = {.shape = Dart, .size = 7, .colour = WHITE, .key = (int)Game.Strength};
    for (int k = 0; k < 30; k++)
        SpawnAtBoss(6, Counters.spin + 12 * k, dart);
    SetKeyedTimer(dart.key, CounterTurnTimer, 20, hookAccel);
    const BulletKind mirror = {.shape = Dart, .size = 7, .colour = WHITE, .key = (int)(-Game.Strength)};
    for (int k = 0; k < 30; k++)
        SpawnAtBoss(6, -Counters.spin - 12 * k, mirror);
    SetKeyedTimer(mirror.key, SecondTurnTimer, 20, hookAccel);
}

// The bottom corners of the field both fire every angle.
static void FromBothCorners(int angle, const BulletKind &kind) {
    SpawnBullet(0, FieldH, 4, angle, kind);
    SpawnBullet(FieldW, FieldH, 4, angle, kind);
}

void CornerFans() {
    Counters.spin += 20;
    const BulletKind dart = {.shape = Dart, .size = 7, .colour = WHITE, .key = (int)Game.Strength};
    for (int k = 0; k < 30; k++)
        FromBothCorners(Counters.spin + 12 * k, dart);
    SetKeyedTimer(dart.key, CounterTurnTimer, 20, -2);
    const BulletKind mirror = {.shape = Dart, .size = 7, .colour = WHITE, .key = (int)(-Game.Strength)};
    for (int k = 0; k < 30; k++)
        FromBothCorners(-Counters.spin - 12 * k, mirror);
    SetKeyedTimer(mirror.key, SecondTurnTimer, 20, -2);
}

void LatePhases(int hookAccel) {
    const int second = Game.ScriptSecond;
    if (second == 120) OpenChance();
    if (InSeconds(130, 159)) {
        RingFlash(Player().x, Player().y);
        Counters.orbit += 1;
        PlayerOrbit(Dart);                     // pattern F
        if (Cadence(20) != 0) BossTriple(3.5); // pattern G
    }
    if (second == 160) OpenChance();
    // The drift starts down and to the right; nothing else runs in this second.
    if (second == 170) {
        Boss().speed = 2;
        Boss().angle = 45;
        return;
    }
    if (InSeconds(171, 209)) {
        RingFlash(Boss().x, Boss().y);
        BounceBoss();
        Counters.orbit += 1;
        BossOrbit();
    }
    if (second == 210) {
        OpenChance();
        Boss().speed = 0;
    }
    if (InSeconds(211, 224)) ReturnWalk();
    if (InSeconds(221, 259) && Every(15)) AcceleratingRings();
    if (InSeconds(271, 309)) {
        DescendBossTo(200);
        if (Every(30)) HookedFans(hookAccel);
    }
    if (second == 310) OpenChance();
    if (InSeconds(321, 359)) {
        DescendBossTo(200);
        if (Every(60)) CornerFans();
    }
}
