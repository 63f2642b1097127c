#include "shared_patterns.h"

#include <climits>
#include <cmath>

// The radius matches the 200 in OrbitShot, so orbit shots start on the drawn ring. The flush
// presents the buffer from inside the script step.
void RingFlash(float cx, float cy) {
    setlinecolor(0xFFFFFF);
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
    {false, true, 800, true, 180, INT_MAX}, // right
    {false, false, 0, false, INT_MIN, 180}, // left
    {true, true, 900, true, INT_MIN, 90},   // bottom
    {true, false, 0, false, INT_MIN, 270},  // top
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
        // Heading 45 at the right edge is below 180, so it becomes 135; heading 315 there becomes
        // 585, which counts as 225 at the next bounce.
        int r = (int)boss.angle % 360;
        boss.angle += (r >= rule.low && r <= rule.high) ? 270 : 90;
        return;
    }
}

// In a corner both axes turn the boss, and the second sees the heading left by the first: 45 at
// the bottom right becomes 135, then 225.
void BounceBoss() {
    BounceAxis(&BounceRules[0]);
    BounceAxis(&BounceRules[2]);
}

int OrbitShot(float cx, float cy, double offset, int shape, int colour) {
    double n = Counters.orbit;
    float sx = (float)(int)(std::cos(n) * 200 + cx);
    float sy = (float)(int)(std::sin(n) * 200 + cy);
    // The sine takes whole seconds, so the deflection from the centre holds for a second, then
    // jumps. Offset 1.2 gives 12 to 132 degrees, offset 0.5 gives -30 to 90.
    double angle = AimAngle(sx, sy, cx, cy) + (std::sin((double)Game.ScriptSecond) + offset) * 60;
    return SpawnBullet(sx, sy, 3, angle, shape, 10, colour, 0);
}

// Changes by one for every four points of Strength.
int DriftingColour() { return (int)(unsigned)(Game.Strength * 0.25f + 16733525); }

void PatternF() { OrbitShot(Player().x, Player().y, 1.2, 5, COLOUR_SKY_BLUE); }

void PatternG() {
    int colour = DriftingColour();
    for (int k = 0; k < 3; k++)
        SpawnAtBoss(20, k * 120 + Game.Strength / 3.5, 5, 20, colour, 0);
}

void PatternH() { OrbitShot(Boss().x, Boss().y, 0.5, 5, COLOUR_WHITE); }

void PatternI() {
    Counters.spin += 7;
    // Integer division raises the speed in steps: 4 up to second 229, 5 from 230, 7 from 250.
    int speed = (Game.ScriptSecond - 220) / 10 + 4;
    int colour = COLOUR_GREEN - 10 * (Game.ScriptSecond - 220);
    for (int k = 0; k < 20; k++)
        SpawnAtBoss(speed, Counters.spin + 18 * k, 0, 10, colour, 0);
}

void PatternJ(int accel) {
    Counters.spin += 20;
    int key = (int)Game.Strength;
    for (int k = 0; k < 30; k++)
        SpawnAtBoss(6, Counters.spin + 12 * k, 5, 7, COLOUR_WHITE, key);
    SetKeyedTimer(key, 3, 20, accel);
    // The mirrored ring needs its own key because its timer is of a different kind; negating a
    // positive Strength keeps the two apart.
    int mirrorKey = (int)(-Game.Strength);
    for (int k = 0; k < 30; k++)
        SpawnAtBoss(6, -Counters.spin - 12 * k, 5, 7, COLOUR_WHITE, mirrorKey);
    SetKeyedTimer(mirrorKey, 4, 20, accel);
}

void PatternK() {
    Counters.spin += 20;
    int key = (int)Game.Strength;
    for (int k = 0; k < 30; k++) {
        SpawnBullet(0, 900, 4, Counters.spin + 12 * k, 5, 7, COLOUR_WHITE, key);
        SpawnBullet(800, 900, 4, Counters.spin + 12 * k, 5, 7, COLOUR_WHITE, key);
    }
    // One timer serves both corners, since their bullets share the key.
    SetKeyedTimer(key, 3, 20, -2);
    int mirrorKey = (int)(-Game.Strength);
    for (int k = 0; k < 30; k++) {
        SpawnBullet(0, 900, 4, -Counters.spin - 12 * k, 5, 7, COLOUR_WHITE, mirrorKey);
        SpawnBullet(800, 900, 4, -Counters.spin - 12 * k, 5, 7, COLOUR_WHITE, mirrorKey);
    }
    SetKeyedTimer(mirrorKey, 4, 20, -2);
}

void LatePhases(int hookAccel) {
    const int second = Game.ScriptSecond;
    const int strength = (int)Game.Strength;
    if (second == 120) OpenChance();
    if (second >= 130 && second <= 159) {
        RingFlash(Player().x, Player().y);
        Counters.orbit += 1;
        PatternF();
        if (strength % 20 != 0) PatternG();
    }
    if (second == 160) OpenChance();
    // The drift starts down and to the right; nothing else runs in this second.
    if (second == 170) {
        Boss().speed = 2;
        Boss().angle = 45;
        return;
    }
    if (second >= 171 && second <= 209) {
        RingFlash(Boss().x, Boss().y);
        BounceBoss();
        Counters.orbit += 1;
        PatternH();
    }
    if (second == 210) {
        OpenChance();
        Boss().speed = 0;
    }
    if (second >= 211 && second <= 224) ReturnWalk();
    if (second >= 221 && second <= 259 && strength % 15 == 1) PatternI();
    if (second >= 271 && second <= 309) {
        DescendBossTo(200);
        if (strength % 30 == 1) PatternJ(hookAccel);
    }
    if (second == 310) OpenChance();
    if (second >= 321 && second <= 359) {
        DescendBossTo(200);
        if (strength % 60 == 1) PatternK();
    }
}
