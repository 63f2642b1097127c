// Operations 3 and 4: what each pattern spawns at its first firing, how the
// steering timers turn it, the orbit shots, the bounce and the return walk, the
// frozen curtain, the bursting fans, and the pool's headroom over a whole run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "classic_look.h"
#include "headless_game.h"
#include "kit/host.h"
#include "operations/boss.h"
#include "operations/shared_patterns.h"
#include "trace_fields.h"

namespace {

// SetUp fixes the two actor slots: the player in 0 and the boss in 1, with ActorLast as the index
// of the last one rather than a count.
Actor &Player() { return Game.Actors[0]; }
Actor &Boss() { return Game.Actors[1]; }
Bullet &B(int i) { return Game.Bullets[i]; }
// BulletLast is an index, so an empty pool holds -1 and this gives 0. The tests take this number
// before a step and use it as the index of the first bullet that step adds, which relies on new
// bullets going in at the end.
int Live() { return Game.BulletLast + 1; }

int Flushes = 0;
uint32_t FlushPixel = 0; // the pixel watched by the ring-flash test, at flush time
// -1 means that no pixel is watched. A test that sets these must do so before its step, because
// the flush happens inside the step.
int WatchX = -1, WatchY = -1;
// Installed as the kit's flush hook by SetUp. The pixel is copied during the flush so that a ring
// drawn for a single flush is caught; the back buffer is indexed row by row, 800 pixels to a row.
void OnFlush() {
    Flushes++;
    if (WatchX >= 0) FlushPixel = KitBackBuffer()[WatchY * 800 + WatchX];
}

// The script clock of a 21600-point operation at 60 frames per second.
void SetStrength(float s) {
    Game.Strength = s;
    Game.ScriptSecond = (int)((float)(21600 / 60) - s / (float)60);
}

// The engine's half of a frame, without the player and collisions.
void PoolFrame() {
    TickTimers();
    Actor &boss = Boss();
    double a = boss.angle / 180 * 3.14159;
    boss.x = (float)(boss.x + std::cos(a) * boss.speed);
    boss.y = (float)(boss.y + std::sin(a) * boss.speed);
    MoveBullets();
    ApplyBulletTimers();
    CullBullets();
}

// One whole frame at the current strength.
void Frame(void (*step)()) {
    SetStrength(Game.Strength);
    step();
    PoolFrame();
    Game.Strength -= 1;
}

// Positions are floats and get a float comparison; speed and angle are doubles and must match to
// within a few units in the last place. Angles are compared as they stand, without folding to one
// turn, so 377 would not pass for 17.
void ExpectBullet(int i, float x, float y, double speed, double angle, int shape, int size, int colour,
                  int key) {
    SCOPED_TRACE(testing::Message() << "bullet " << i);
    const Bullet &b = B(i);
    EXPECT_EQ(b.alive, 1);
    EXPECT_FLOAT_EQ(b.x, x);
    EXPECT_FLOAT_EQ(b.y, y);
    EXPECT_DOUBLE_EQ(b.speed, speed);
    EXPECT_DOUBLE_EQ(b.angle, angle);
    EXPECT_EQ(b.shape, shape);
    EXPECT_EQ(b.size, size);
    EXPECT_EQ(b.colour, colour);
    EXPECT_EQ(b.key, key);
    EXPECT_EQ(b.layer, 5);
}

// Puts the boss at (400, 200) and the player 500 pixels straight below it. Most tests call a step
// directly at a chosen strength, without playing up to it, so a check sees just what that one
// frame spawned.
class Operations34 : public HeadlessGame {
  protected:
    // Also called again for each case of a table.
    void SetUp() override {
        // Table tests expect exact bullet counts after each further SetUp, so the pool and the
        // counters have to start afresh here, before the actors are placed.
        Restart();
        Game.Fps = 60;
        Game.ActorLast = 1;
        for (int i = 0; i < 2; i++) {
            Game.Actors[i].index = i;
            Game.Actors[i].alive = 1;
        }
        Player().x = 400;
        Player().y = 700;
        Boss().x = 400;
        Boss().y = 200;
        Flushes = 0;
        WatchX = WatchY = -1;
        KitHooks hooks;
        hooks.onFlush = OnFlush;
        KitSetHooks(hooks);
    }
};

// ---- operation 3, the early phases -------------------------------------------------

TEST_F(Operations34, Op3TurningStarsFireAt21231ThenTurn) {
    // The step runs without PoolFrame, so nothing could leave the pool unseen. The range covers
    // the end of second 5 and the first nine frames of second 6, 21240 to 21232, which stay quiet
    // too.
    for (int s = 21300; s > 21231; s--) {
        SetStrength((float)s);
        Operation3Step();
        ASSERT_EQ(Live(), 0) << "strength " << s;
    }
    SetStrength(21231);
    Operation3Step();
    ASSERT_EQ(Live(), 16);
    // Each volley is eight stars 48 degrees apart, followed by its mirror image turning the other
    // way. The key is the second, with its sign telling the two halves apart. Timer 3 turns by -90
    // and adds accel to the speed, 2 - 1 = 1; timer 2 turns by +90 and here brings the speed from
    // 2 to 4.
    for (int k = 0; k < 8; k++) {
        ExpectBullet(k, 400, 200, 2, 17 + 48 * k, 5, 10, 0x55FF55, 6);
        ExpectBullet(8 + k, 400, 200, 2, 17 - 48 * k, 5, 10, 0xFF5555, -6);
        EXPECT_EQ(B(k).timers[3], 50);
        EXPECT_DOUBLE_EQ(B(k).accel, -1);
        EXPECT_EQ(B(8 + k).timers[2], 50);
        EXPECT_DOUBLE_EQ(B(8 + k).accel, 2);
    }
    // In 49 frames at speed 2 a star covers 98 pixels, so even one heading straight up from y =
    // 200 is still on the field and the pool indices stay as fired.
    for (int f = 0; f < 49; f++)
        PoolFrame();
    EXPECT_DOUBLE_EQ(B(0).angle, 17);
    PoolFrame();
    for (int k = 0; k < 8; k++) {
        EXPECT_DOUBLE_EQ(B(k).angle, 17 + 48 * k - 90);
        EXPECT_DOUBLE_EQ(B(k).speed, 1);
        EXPECT_DOUBLE_EQ(B(8 + k).angle, 17 - 48 * k + 90);
        EXPECT_DOUBLE_EQ(B(8 + k).speed, 4);
    }
}

// Both volleys carry the keys 6 and -6, and a firing restarts the timer of the bullets that share
// its key. The first volley would be due 40 frames after the second one is fired, yet at 49 frames
// all 32 stars still have speed 2; they turn together on the 50th.
TEST_F(Operations34, Op3TurningStarsOfOneSecondTurnAfterItsLastFiring) {
    SetStrength(21231);
    Operation3Step();
    for (int f = 0; f < 10; f++)
        PoolFrame();
    SetStrength(21221);
    Operation3Step();
    ASSERT_EQ(Live(), 32);
    for (int f = 0; f < 49; f++)
        PoolFrame();
    for (int i = 0; i < 32; i++)
        EXPECT_DOUBLE_EQ(B(i).speed, 2) << i;
    PoolFrame();
    // Each volley takes 16 slots, the slowed half first and the sped-up half after it, hence the
    // remainder by 16.
    for (int i = 0; i < 32; i++)
        EXPECT_DOUBLE_EQ(B(i).speed, (i % 16) < 8 ? 1 : 4) << i;
}

// Second 36 begins at 19440, so its first five frames must be quiet as well. The fan's base angle
// is the spin counter, 5 x 36 = 180, and each ray is stored next to its mirror image, which gives
// even and odd indices.
TEST_F(Operations34, Op3MirroredFansFirstFireAtSecond36) {
    for (int s = 19500; s > 19435; s--) {
        SetStrength((float)s);
        Operation3Step();
        ASSERT_EQ(Live(), 0) << "strength " << s;
    }
    SetStrength(19435);
    Operation3Step();
    ASSERT_EQ(Live(), 30);
    EXPECT_EQ(Counters.spin, 180); // 5 x second 36
    for (int k = 0; k < 15; k++) {
        ExpectBullet(2 * k, 400, 200, 3, 180 + 24 * k, 0, 7, 0x55FFFF, 0);
        ExpectBullet(2 * k + 1, 400, 200, 3, -180 - 24 * k, 0, 7, 0x55FFFF, 0);
    }
}

// The green darts of seconds 51-79 fire when (int)Strength % 30 == 1.
TEST_F(Operations34, Op3GreenDartsFireEveryThirtyPointsFromSecond51) {
    // 18571 leaves 1 when divided by 30, so the remainder alone would let it fire; what holds it
    // back is the second. 18511 is the first such strength in second 51.
    SetStrength(18571); // second 50
    Operation3Step();
    ASSERT_EQ(Live(), 0);
    SetStrength(18511);
    Operation3Step();
    ASSERT_EQ(Live(), 8);
    for (int k = 0; k < 8; k++) {
        // The key is the strength of the firing frame, so each volley has its own timer and turns
        // 50 frames after its own firing, unlike the stars that share a key for a whole second.
        ExpectBullet(k, 400, 200, 4, 17 + 48 * k, 5, 10, 0x55FF55, 18511);
        EXPECT_EQ(B(k).timers[3], 50);
        EXPECT_DOUBLE_EQ(B(k).accel, -2);
    }
    EXPECT_EQ(Counters.spin, 17);
    for (int f = 0; f < 50; f++)
        PoolFrame();
    EXPECT_DOUBLE_EQ(B(0).angle, 17 - 90);
    EXPECT_DOUBLE_EQ(B(0).speed, 2);
}

// Orbit angle, traced: the shot at (316, 881) sees the player at (400, 700) at -65.1 degrees, cut
// to -65. Adding (sin(91) + 1.2) x 60 = 78.359, with 91 in radians, gives 13.359. The step itself
// moves the boss down one pixel per frame, so y reads 201 and then 202 although PoolFrame is not
// called.
TEST_F(Operations34, Op3PlayerOrbitAndBossTripleAtSecond91) {
    WatchX = 600;
    WatchY = 700;
    SetStrength(16140); // a multiple of 20: no triple
    Operation3Step();
    EXPECT_EQ(Flushes, 1);
    EXPECT_EQ(FlushPixel, 0xFFFFFFu); // the ring around the player, radius 200
    EXPECT_FLOAT_EQ(Boss().y, 201);
    ASSERT_EQ(Live(), 1);
    ExpectBullet(0, 316, 881, 3, 13.359250705069414, 3, 10, 0xFFFA57, 0);

    SetStrength(16139);
    Operation3Step();
    ASSERT_EQ(Live(), 5);
    EXPECT_EQ(B(1).shape, 3);
    // The base angle of the triple is the strength divided by 4: 16139 / 4 = 4034.75. It is left
    // unfolded, and the other two follow at 120 degrees. Slot 1 holds this frame's orbit shot, so
    // the triple starts at slot 2.
    for (int k = 0; k < 3; k++)
        ExpectBullet(2 + k, 400, 202, 20, 4034.75 + 120 * k, 5, 20, 16737560, 0);
}

// The same orbit rule at second 130: the player lies at 237 whole degrees from the shot, and
// (sin(130) + 1.2) x 60 = 16.194 brings it to 253.194. The triple's base is now the strength
// divided by 3.5, 13799 / 3.5 = 3942.571, and the boss stays at y = 200.
TEST_F(Operations34, Op3PlayerDartAndDriftingTripleAtSecond130) {
    SetStrength(13800);
    Operation3Step();
    ASSERT_EQ(Live(), 1);
    ExpectBullet(0, 508, 868, 3, 253.1936429887943, 5, 10, 0xFFFA57, 0);
    SetStrength(13799);
    Operation3Step();
    ASSERT_EQ(Live(), 5);
    for (int k = 0; k < 3; k++)
        ExpectBullet(2 + k, 400, 200, 20, 3942.5714285714284 + 120 * k, 5, 20, 16736975, 0);
}

// ---- the shared late phases ------------------------------------------------------------

TEST_F(Operations34, OrbitShotsSitOnTheCircleAndAimAtTheirCentre) {
    // Checks the orbit rule over 40 frames of each phase instead of at single points. Every run
    // crosses into a new second, for example at 16080, so the sine term changes on the way. The
    // centres have fractions so that the cut to whole pixels shows.
    struct Case {
        void (*step)();
        float strength; // a frame of the orbit phase
        bool aroundBoss;
        double offset;
    };
    const Case cases[] = {
        {Operation3Step, 16100, false, 1.2}, {Operation3Step, 13700, false, 1.2},
        {Operation4Step, 13700, false, 1.2}, {Operation3Step, 11000, true, 0.5},
        {Operation4Step, 11000, true, 0.5},
    };
    for (const Case &c : cases) {
        SetUp();
        Player().x = 123.5f;
        Player().y = 456.75f;
        Boss().x = 640.25f;
        Boss().y = 310.5f;
        for (int f = 0; f < 40; f++) {
            SetStrength(c.strength - f);
            // The orbit shot is the first bullet a step adds; a triple, where one is due, comes
            // after it.
            int first = Live();
            c.step();
            const Actor &centre = c.aroundBoss ? Boss() : Player();
            const Bullet &b = B(first);
            SCOPED_TRACE(testing::Message() << "strength " << c.strength - f);
            EXPECT_EQ(b.x, std::trunc(b.x));
            EXPECT_EQ(b.y, std::trunc(b.y));
            // Cutting both coordinates to whole pixels moves the point by less than the square
            // root of 2, which the tolerance of 1.5 covers.
            EXPECT_NEAR(std::hypot(b.x - centre.x, b.y - centre.y), 200, 1.5);
            // Taking the sine term off again leaves the bare aim at the centre. That aim was cut
            // to a whole degree, so it may be off by almost 1; remainder folds the difference into
            // -180 to 180 because the two angles can be a full turn apart.
            double aim = b.angle - (std::sin((double)Game.ScriptSecond) + c.offset) * 60;
            double toCentre = std::atan2(centre.y - b.y, centre.x - b.x) * 180 / 3.14159265;
            double diff = std::remainder(aim - toCentre, 360.0);
            EXPECT_GT(diff, -1.01);
            EXPECT_LT(diff, 1.01);
            EXPECT_DOUBLE_EQ(b.speed, 3);
        }
    }
}

// Around the boss the offset is 0.5 in place of 1.2: 237 + (sin(171) + 0.5) x 60 = 325.595. The
// drift set beforehand is the one second 170 leaves, and it does not show in the position because
// only PoolFrame applies it.
TEST_F(Operations34, BossOrbitAtSecond171) {
    Boss().speed = 2;
    Boss().angle = 45;
    WatchX = 600;
    WatchY = 200;
    SetStrength(11340);
    Operation3Step();
    EXPECT_EQ(Flushes, 1);
    EXPECT_EQ(FlushPixel, 0xFFFFFFu); // the ring around the boss
    ASSERT_EQ(Live(), 1);
    ExpectBullet(0, 508, 368, 3, 325.5954520766139, 5, 10, 0xFFFFFF, 0);
}

// The orbit counter is preset to a value other than 0 so that both an advance and a reset would be
// noticed.
TEST_F(Operations34, Second170OnlySetsTheDrift) {
    SetStrength(11400);
    Counters.orbit = 5;
    Operation3Step();
    EXPECT_DOUBLE_EQ(Boss().speed, 2);
    EXPECT_DOUBLE_EQ(Boss().angle, 45);
    EXPECT_EQ(Live(), 0);
    EXPECT_EQ(Flushes, 0);
    EXPECT_EQ(Counters.orbit, 5);
}

// With y growing downwards, 45 points down and right. Each edge adds 90 or 270 depending on the
// heading, and the sum is not folded back: 315 at the right edge becomes 585, which is 225, up and
// left. A corner applies the side edge first and then the top or bottom.
TEST_F(Operations34, BounceTurnsOffEveryEdge) {
    struct Case {
        float x, y;
        double angle;
        float toX, toY;
        double toAngle;
    };
    // The last row traced: x = 802 is clamped to 800 and 315 + 270 = 585; the top then sees 585 as
    // 225 and adds 270, giving 855, which is 135, down and left. This works only if headings are
    // compared modulo 360.
    const Case cases[] = {
        {400, 500, 45, 400, 500, 45},       // inside: nothing
        {801, 500, 45, 800, 500, 135},      // right, heading down
        {800, 500, 315, 800, 500, 585},     // right, heading up
        {0, 500, 135, 0, 500, 405},         // left is not clamped
        {-1.5f, 500, 225, -1.5f, 500, 315}, // left, heading up
        {400, 905, 45, 400, 900, 315},      // bottom, heading right
        {400, 900, 135, 400, 900, 225},     // bottom, heading left
        {400, 0, 225, 400, 0, 495},         // top is not clamped
        {400, -2, 315, 400, -2, 405},       // top, heading right
        {805, 905, 45, 800, 900, 225},      // both far edges: two turns
        {800, 900, 405, 800, 900, 585},     // the same after one lap
        {0, 0, 225, 0, 0, 405},             // both near edges
        {802, -1, 315, 800, -1, 855},       // right, then top: back down-left
    };
    for (const Case &c : cases) {
        Boss().x = c.x;
        Boss().y = c.y;
        Boss().angle = c.angle;
        BounceBoss();
        SCOPED_TRACE(testing::Message() << "from (" << c.x << ", " << c.y << ") at " << c.angle);
        EXPECT_FLOAT_EQ(Boss().x, c.toX);
        EXPECT_FLOAT_EQ(Boss().y, c.toY);
        EXPECT_DOUBLE_EQ(Boss().angle, c.toAngle);
    }
}

// The walk home to (400, 200) takes one pixel per frame on each axis. From 399.5 it can't land on
// 400 and goes back and forth between 399.5 and 400.5, which is why this and the later checks
// allow a distance of 1.
TEST_F(Operations34, ReturnWalkFromBeyondTheEdgesAndFromAFraction) {
    Boss().x = 805.5f;
    Boss().y = 950.25f;
    SetStrength(8940); // second 211
    Operation3Step();
    EXPECT_FLOAT_EQ(Boss().x, 804.5f);
    EXPECT_FLOAT_EQ(Boss().y, 949.25f);

    Boss().x = 399.5f;
    Boss().y = 200.5f;
    for (int f = 0; f < 5; f++) {
        SetStrength(8900 - f);
        Operation4Step();
        EXPECT_NEAR(Boss().x, 400, 1);
        EXPECT_NEAR(Boss().y, 200, 1);
    }
}

// The speed is second / 10 - 18 in whole numbers, so 229 gives 4 and 230 gives 5. The colour is
// 0x55FF55 less 10 for each second after 220, taken off the whole number: at second 250 the 300
// borrows from the middle byte and leaves 0x55FE29.
TEST_F(Operations34, AcceleratingRingsSpeedAndColourBySecond) {
    struct Case {
        int second, speed, colour;
    };
    const Case cases[] = {{221, 4, 0x55FF4B},       {229, 4, 0x55FF55 - 90}, {230, 5, 0x55FF55 - 100},
                          {249, 6, 0x55FF55 - 290}, {250, 7, 0x55FE29},      {259, 7, 0x55FF55 - 390}};
    for (const Case &c : cases) {
        SetUp();
        // The start of a second is a multiple of 15, so the loop goes down 14 points to reach
        // remainder 1. That is less than 60, so the second stays the same, as the assertion
        // confirms.
        int s = 21600 - 60 * c.second;
        while (s % 15 != 1)
            s--;
        SetStrength((float)s);
        ASSERT_EQ(Game.ScriptSecond, c.second);
        Operation3Step();
        SCOPED_TRACE(testing::Message() << "second " << c.second);
        ASSERT_EQ(Live(), 20);
        for (int k = 0; k < 20; k++)
            ExpectBullet(k, 400, 200, c.speed, 7 + 18 * k, 0, 10, c.colour, 0);
    }
}

// Timer 4 mirrors timer 3: it turns by +90 where timer 3 turns by -90, and both slow the fan. The
// two operations share the fan and differ in how much speed it loses, 6 to 3 or 6 to 4. Opposite
// signs of the key keep the halves apart.
TEST_F(Operations34, HookedFansTurnAfterTwentyFrames) {
    struct Case {
        void (*step)();
        double slowedTo;
    };
    for (Case c : {Case{Operation3Step, 3}, Case{Operation4Step, 4}}) {
        SetUp();
        SetStrength(5311); // second 271
        c.step();
        ASSERT_EQ(Live(), 60);
        for (int k = 0; k < 30; k++) {
            ExpectBullet(k, 400, 200, 6, 20 + 12 * k, 5, 7, 0xFFFFFF, 5311);
            ExpectBullet(30 + k, 400, 200, 6, -20 - 12 * k, 5, 7, 0xFFFFFF, -5311);
            EXPECT_EQ(B(k).timers[3], 20);
            EXPECT_EQ(B(30 + k).timers[4], 20);
        }
        for (int f = 0; f < 19; f++)
            PoolFrame();
        EXPECT_DOUBLE_EQ(B(0).speed, 6);
        PoolFrame();
        for (int k = 0; k < 30; k++) {
            EXPECT_DOUBLE_EQ(B(k).angle, 20 + 12 * k - 90);
            EXPECT_DOUBLE_EQ(B(k).speed, c.slowedTo);
            EXPECT_DOUBLE_EQ(B(30 + k).angle, -20 - 12 * k + 90);
            EXPECT_DOUBLE_EQ(B(30 + k).speed, c.slowedTo);
        }
    }
}

// Fired from the corners, most of these darts leave the field at once and get up to 20 x 4 = 80
// pixels outside. All 120 must still be there for the turn, so culling has to leave at least that
// margin beyond the edges.
TEST_F(Operations34, CornerFansFromBothBottomCorners) {
    SetStrength(2281); // second 321
    Operation3Step();
    ASSERT_EQ(Live(), 120);
    for (int k = 0; k < 30; k++) {
        ExpectBullet(2 * k, 0, 900, 4, 20 + 12 * k, 5, 7, 0xFFFFFF, 2281);
        ExpectBullet(2 * k + 1, 800, 900, 4, 20 + 12 * k, 5, 7, 0xFFFFFF, 2281);
        ExpectBullet(60 + 2 * k, 0, 900, 4, -20 - 12 * k, 5, 7, 0xFFFFFF, -2281);
        ExpectBullet(61 + 2 * k, 800, 900, 4, -20 - 12 * k, 5, 7, 0xFFFFFF, -2281);
    }
    for (int f = 0; f < 20; f++)
        PoolFrame();
    ASSERT_EQ(Live(), 120);
    for (int i = 0; i < 120; i++) {
        // Each block of 60 holds one turning direction with the two corners interleaved, so two
        // neighbouring slots share a ray number.
        int k = (i % 60) / 2;
        double turned = i < 60 ? 20 + 12 * k - 90 : -20 - 12 * k + 90;
        EXPECT_DOUBLE_EQ(B(i).angle, turned) << i;
        EXPECT_DOUBLE_EQ(B(i).speed, 2) << i;
    }
}

// ---- operation 4, the early phases --------------------------------------------

TEST_F(Operations34, Op4TwinTriplesFirstFireAt21240WithTheTriangles) {
    SetStrength(21250); // second 5: not yet
    Operation4Step();
    ASSERT_EQ(Live(), 0);
    SetStrength(21240);
    Operation4Step();
    ASSERT_EQ(Live(), 58);
    // Aimed from (200, 200) and (600, 200) at the player at (400, 700).
    const double left[3] = {68, 88, 48}, right[3] = {112, 132, 92};
    const int sizes[3] = {15, 10, 10};
    for (int i = 0; i < 9; i++) {
        ExpectBullet(i, 200, 200, 5, left[i % 3], 0, sizes[i % 3], 0xFFFFFF, 0);
        ExpectBullet(9 + i, 600, 200, 5, right[i % 3], 0, sizes[i % 3], 0xFFFFFF, 0);
    }
    for (int r = 0; r < 10; r++) {
        int a = 17 + 36 * r;
        ExpectBullet(18 + 4 * r, 600, 200, 3, a, 3, 7, 0xFF5555, 0);
        ExpectBullet(19 + 4 * r, 600, 200, 3, -a, 3, 7, 0xFF5555, 0);
        ExpectBullet(20 + 4 * r, 200, 200, 3, a, 3, 7, 0xFF5555, 0);
        ExpectBullet(21 + 4 * r, 200, 200, 3, -a, 3, 7, 0xFF5555, 0);
    }
    SetStrength(21230); // not a multiple of 30: triples only
    Operation4Step();
    EXPECT_EQ(Live(), 58 + 18);
    // The triangles of the first firing start at 17, and the frame with triples alone still moves
    // the counter on by another 17.
    EXPECT_EQ(Counters.spin, 34);
}

// Plays seconds 35 to 80 without a break, since rows, releases and culling act on each other. A
// row is 18 motionless darts, a pair at 45 and 135 degrees every 100 pixels. All of them have key
// -1, so a release starts the timer of every dart in the pool, moving ones included.
TEST_F(Operations34, Op4CurtainRowsAndReleases) {
    struct Row {
        int strength;
        float y;
    };
    std::vector<Row> rows;
    std::vector<int> releases;
    int minusTwentyAtItsRelease = -1;
    Game.Strength = 19500;           // second 35
    while (Game.Strength >= 16741) { // to the end of second 80
        int strength = (int)Game.Strength;
        int first = Live();
        SetStrength(Game.Strength);
        Operation4Step();
        if (Live() > first) {
            ASSERT_EQ(Live() - first, 18) << strength;
            rows.push_back({strength, B(first).y});
            for (int i = 0; i < 18; i++)
                ExpectBullet(first + i, 100 * (i / 2), B(first).y, 0, i % 2 ? 135 : 45, 5, 7, 0xFFFA57, -1);
        }
        // Looked at between the step and PoolFrame, where a fresh timer still reads 10; the next
        // tick lowers it, so each release is counted once.
        bool released = false;
        int atMinusTwenty = 0;
        for (int i = 0; i < Live(); i++) {
            if (B(i).timers[5] == 10) released = true;
            if (B(i).y == -20) atMinusTwenty++;
        }
        if (released) {
            releases.push_back(strength);
            for (int i = 0; i < Live(); i++)
                ASSERT_EQ(B(i).timers[5], 10) << "release at " << strength;
            if (strength == 17720) minusTwentyAtItsRelease = atMinusTwenty;
        }
        PoolFrame();
        if (strength == 19151) {
            // The first release: the first row and the row of its own frame.
            int moving = 0;
            for (int i = 0; i < Live(); i++)
                moving += B(i).speed == 1;
            EXPECT_EQ(moving, 36);
        }
        // 18791 is the tenth frame of the release at 18800. Darts let go at 19160 already had
        // speed 1 and gain another 1.
        if (strength == 18791) {
            // Darts of the first release still on the field are sped up again.
            double fastest = 0;
            for (int i = 0; i < Live(); i++)
                fastest = std::max(fastest, B(i).speed);
            EXPECT_DOUBLE_EQ(fastest, 2);
        }
        Game.Strength -= 1;
    }
    ASSERT_EQ(rows.size(), 64u);
    EXPECT_EQ(rows[0].strength, 19440);
    EXPECT_FLOAT_EQ(rows[0].y, 100);
    EXPECT_EQ(rows[1].strength, 19160);
    // Rows come in runs of nine, each row 100 lower than the one before and each run starting 30
    // higher than the last. Row 36 opens the fifth run: 100 - 4 x 30 = -20, above the top edge.
    const float heights[] = {100, 200, 300, 400, 500, 600, 700, 800, 900, 70, 170};
    for (int i = 0; i < 11; i++)
        EXPECT_FLOAT_EQ(rows[i].y, heights[i]) << i;
    EXPECT_EQ(rows[36].strength, 18000);
    EXPECT_FLOAT_EQ(rows[36].y, -20);
    // This row is fired at 18000 and waits 280 frames for the release at 17720, so culling must
    // not take a dart that stands 20 pixels above the field.
    EXPECT_EQ(minusTwentyAtItsRelease, 18); // above the field, yet still there
    EXPECT_EQ(rows.back().strength, 16920);
    EXPECT_EQ(releases, (std::vector<int>{19160, 18800, 18440, 18080, 17720, 17360, 17000}));
    int frozen = 0;
    for (int i = 0; i < Live(); i++)
        frozen += B(i).key == -1 && B(i).speed == 0;
    // Eight rows of 18 come after the last release at 17000 and are still frozen when the loop
    // ends.
    EXPECT_EQ(frozen, 144);
}

// Eleven frames in a row fire, 16090 to 16080, each with its strength as the key. With a shared
// key every firing would restart the earlier timers and the fans would burst together. The fan of
// 16090 bursts in frame 16061, where the difference is 29, and goes from speed 3 to 23.
TEST_F(Operations34, Op4BurstingFansHaveAKeyPerFrame) {
    Game.Strength = 16100; // second 91
    while (Game.Strength >= 16040) {
        int strength = (int)Game.Strength;
        int first = Live();
        SetStrength(Game.Strength);
        Operation4Step();
        bool fires = strength <= 16090 && strength >= 16080;
        ASSERT_EQ(Live() - first, fires ? 20 : 0) << strength;
        for (int k = 0; fires && k < 10; k++) {
            ExpectBullet(first + k, 400, 200, 3, k + 10.0 * strength, 5, 15, 0x5555FF, strength);
            ExpectBullet(first + 10 + k, 400, 200, 3, 180 - (k + 10.0 * strength), 5, 15, 0xFF5555, strength);
            EXPECT_EQ(B(first + k).timers[5], 30);
        }
        PoolFrame();
        // Each frame's fan bursts 30 frames after its own firing, counting that one.
        for (int i = 0; i < Live(); i++)
            ASSERT_DOUBLE_EQ(B(i).speed, B(i).key - strength >= 29 ? 23 : 3)
                << "key " << B(i).key << " at " << strength;
        Game.Strength -= 1;
    }
}

// ---- whole runs, script and pool alone (no player, so no hits) ----------------------

struct RunSummary {
    int peak = 0;
    int peakStrength = 0;
};

RunSummary WholeRun(const OperationScript &script) {
    RunSummary sum;
    Game.Strength = (float)script.initialStrength;
    Boss().y = -100;
    script.resetCounters();
    while (Game.Strength > 0) {
        Frame(script.step);
        if (Live() > sum.peak) {
            sum.peak = Live();
            // Frame has already taken one point off, so adding 1 gives back the strength of the
            // frame just run.
            sum.peakStrength = (int)Game.Strength + 1;
        }
        // The boss drifts on diagonals only while it bounces.
        if (Game.ScriptSecond >= 171 && Game.ScriptSecond <= 209) {
            // The drift starts at 45 and a bounce adds 90 or 270, so the remainder stays 45
            // however large the angle grows. The bounds allow for the 1.41 pixels per axis that
            // the boss can pass an edge by before the next step turns it.
            EXPECT_EQ((int)Boss().angle % 90, 45);
            EXPECT_GE(Boss().x, -3);
            EXPECT_LE(Boss().x, 803);
            EXPECT_GE(Boss().y, -3);
            EXPECT_LE(Boss().y, 903);
        }
        // The longest way home is about 703 pixels, from the bottom edge up to y = 200. At one
        // pixel per frame from second 211 that takes under 12 seconds, so by 225 the boss has
        // arrived and just wavers around the spot.
        if (Game.ScriptSecond >= 225) {
            EXPECT_NEAR(Boss().x, 400, 1);
            EXPECT_NEAR(Boss().y, 200, 1);
        }
    }
    return sum;
}

// The comparison is strict: a peak equal to the number of slots fails too, since a full pool could
// not show whether more bullets were wanted.
TEST_F(Operations34, WholeRunsStayInsideThePool) {
    for (const OperationScript *script : {&Operation3Script, &Operation4Script}) {
        SetUp();
        RunSummary sum = WholeRun(*script);
        std::printf("operation %d: peak %d live bullets at strength %d\n", script->number, sum.peak,
                    sum.peakStrength);
        EXPECT_LT(sum.peak, BULLET_SLOTS) << "operation " << script->number;
    }
}

// The break banner is shown in an operation's quiet seconds: in them its script
// fires nothing (bullets already flying fly on).
TEST_F(Operations34, TheScriptsFireNothingInTheirBreaks) {
    for (const OperationScript *script : {&Operation2Script, &Operation3Script, &Operation4Script}) {
        SetUp();
        Game.Strength = (float)script->initialStrength;
        Boss().y = -100;
        script->resetCounters();
        // One entry for each second from 0 to 360, counting the frames in which the step raised
        // BulletLast. The count is taken before PoolFrame, so bullets culled in the same frame
        // can't hide a firing.
        std::vector<int> fired(361, 0);
        while (Game.Strength > 0) {
            SetStrength(Game.Strength);
            int before = Game.BulletLast;
            script->step();
            if (Game.ScriptSecond >= 0 && Game.ScriptSecond <= 360)
                fired[Game.ScriptSecond] += Game.BulletLast > before;
            PoolFrame();
            Game.Strength -= 1;
        }
        int spans = 0;
        for (const SecondSpan &b : script->breaks) {
            // A span whose end lies before its start is an empty entry. Real spans are counted,
            // and at least five are required, so a table of empty entries can't pass unnoticed.
            if (b.last < b.first) continue;
            ++spans;
            for (int s = b.first; s <= b.last; ++s)
                EXPECT_EQ(fired[s], 0) << "operation " << script->number << ", second " << s;
        }
        EXPECT_GE(spans, 5) << "operation " << script->number;
    }
}

// ---- whole operations in the simulator, read back from its trace -------------------

// One operation frame of the trace, as far as these checks read it.
struct TraceFrame {
    float strength = 0;
    int second = 0;
    int live = 0;
    bool hasBoss = false;
    float bossX = 0, bossY = 0;
    std::vector<trace::Shot> bullets;
};

// Returns false for lines that are not operation frames and leaves f alone. Without a boss in the
// line, bossX and bossY keep the values of an earlier frame, so callers must look at hasBoss
// first.
bool ParseFrame(const std::string &line, TraceFrame *f) {
    if (!trace::Has(line, "op")) return false;
    f->strength = (float)trace::Number(line, "strength");
    f->second = trace::Int(line, "second");
    f->live = trace::Int(line, "bulletLast") + 1;
    std::vector<double> boss = trace::Numbers(line, "boss");
    f->hasBoss = boss.size() == 2;
    if (f->hasBoss) {
        f->bossX = (float)boss[0];
        f->bossY = (float)boss[1];
    }
    f->bullets = trace::Bullets(line);
    return true;
}

// Runs one operation in the simulator and hands every frame of it to visit;
// returns whether the operation was left (won and its results dismissed).
template <class Visit> bool SimulateOperation(int number, Visit visit) {
    std::string name = "operations34_op" + std::to_string(number);
    std::string routine = "RunOperation" + std::to_string(number);
    EXPECT_TRUE(trace::Simulate(name, "--seed 1 --damage-base 0 --from " + routine + " --bullets")) << name;
    TraceFrame frame;
    bool left = false;
    // Kept no longer than a line at a time: a whole fight with its bullets is large.
    trace::EachLine(name + ".jsonl", [&](const std::string &line) {
        if (ParseFrame(line, &frame))
            visit(frame);
        else if (trace::Text(line, "leave") == routine)
            left = true;
    });
    std::remove((name + ".jsonl").c_str());
    return left;
}

// Shots of shape -1 are left out so that they are not taken for the operation's first spawn. The
// peak uses f.live instead, which has no such filter.
int BossBullets(const TraceFrame &f) {
    int n = 0;
    for (const trace::Shot &b : f.bullets)
        n += b.shape != -1;
    return n;
}

TEST(Operations34Sim, Operation3Plays) {
    float firstSpawn = -1;
    int firstCount = 0, peak = 0, bounces = 0, turnAt = -1;
    bool won = false;
    TraceFrame last;
    std::vector<double> greenBefore, blueBefore;
    // These start true and are cleared by the first frame that breaks the rule, so they would also
    // hold if the phase never came. The number of bounces and stopSet prove that it did.
    bool stopped = true, backHome = true, drifting = true;
    bool haveLast = false;
    bool stopSet = false;
    float stopX = 0, stopY = 0;
    bool ok = SimulateOperation(3, [&](const TraceFrame &f) {
        peak = std::max(peak, f.live);
        if (firstSpawn < 0 && BossBullets(f) > 0) {
            firstSpawn = f.strength;
            firstCount = BossBullets(f);
        }
        // The turning stars of second 6 (keys 6 and -6) turn together, once.
        std::vector<double> green, blue;
        bool turned = false;
        for (const trace::Shot &b : f.bullets) {
            if (b.key != 6 && b.key != -6) continue;
            (b.key == 6 ? green : blue).push_back(b.angle);
            turned |= b.speed != 2;
        }
        // Compares whole sets of angles with those of the frame before, shifted by 90. Both are
        // sorted, so the result does not depend on slot order, and shifting by a constant keeps
        // them sorted.
        if (turned && turnAt < 0) {
            turnAt = (int)f.strength;
            for (const trace::Shot &b : f.bullets) {
                if (b.key == 6 || b.key == -6) {
                    EXPECT_DOUBLE_EQ(b.speed, b.key == 6 ? 1 : 4);
                }
            }
            std::sort(green.begin(), green.end());
            std::sort(blue.begin(), blue.end());
            for (double &a : greenBefore)
                a -= 90;
            for (double &a : blueBefore)
                a += 90;
            EXPECT_EQ(green, greenBefore);
            EXPECT_EQ(blue, blueBefore);
        }
        std::sort(green.begin(), green.end());
        std::sort(blue.begin(), blue.end());
        greenBefore = green;
        blueBefore = blue;

        if (haveLast && f.hasBoss && last.hasBoss) {
            float dx = f.bossX - last.bossX, dy = f.bossY - last.bossY;
            // Away from the edges every frame moves 2 pixels along a diagonal.
            auto inside = [](float x, float y) { return x > 0 && x < 800 && y > 0 && y < 900; };
            bool edge = !inside(last.bossX, last.bossY) || !inside(f.bossX, f.bossY);
            if (f.second >= 171 && f.second <= 209) {
                bool diagonal = std::fabs(std::fabs(dx) - 1.41421f) < 1e-3f &&
                                std::fabs(std::fabs(dy) - 1.41421f) < 1e-3f;
                if (!edge && !diagonal) drifting = false;
                if (f.bossX < -3 || f.bossX > 803 || f.bossY < -3 || f.bossY > 903) drifting = false;
                // Counts the frame in which the boss comes back inside after a frame on or beyond
                // an edge, so one visit to an edge or corner counts once.
                if (edge && inside(f.bossX, f.bossY)) bounces++;
            }
            if (f.second == 210) {
                // The first frame of second 210 sets the place; the boss must not leave it for the
                // rest of that second.
                if (!stopSet) stopX = f.bossX, stopY = f.bossY, stopSet = true;
                if (f.bossX != stopX || f.bossY != stopY) stopped = false;
            }
            if (f.second >= 225 && (std::fabs(f.bossX - 400) > 1 || std::fabs(f.bossY - 200) > 1))
                backHome = false;
        }
        // The operation counts as won once the strength is used up and the trace no longer lists a
        // boss.
        if (f.strength <= 0 && !f.hasBoss) won = true;
        last = f;
        haveLast = true;
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(won);
    EXPECT_EQ(firstSpawn, 21231);
    EXPECT_EQ(firstCount, 16);
    EXPECT_EQ(turnAt, 21131); // 50 frames after the last firing of second 6, as traced
    EXPECT_TRUE(drifting);
    EXPECT_GE(bounces, 4);
    EXPECT_TRUE(stopSet);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(backHome);
    EXPECT_LT(peak, BULLET_SLOTS);
    std::printf("operation 3 in the simulator: peak %d live bullets\n", peak);
}

// The trace shows a volley in the frame that fires it, but a timer's effect one frame later than
// the pool tests above do: the release of 19160 is seen there after frame 19151 and here at 19150.
// Only the first frame with boss bullets is sorted by shape, so later volleys do not add to the 18
// and 40.
TEST(Operations34Sim, Operation4Plays) {
    float firstSpawn = -1;
    int triples = 0, triangles = 0, peak = 0, firstRow = 0, released = 0;
    bool won = false;
    bool ok = SimulateOperation(4, [&](const TraceFrame &f) {
        peak = std::max(peak, f.live);
        if (firstSpawn < 0 && BossBullets(f) > 0) {
            firstSpawn = f.strength;
            for (const trace::Shot &b : f.bullets) {
                triples += b.shape == 0;
                triangles += b.shape == 3;
            }
        }
        if (f.strength == 19440)
            for (const trace::Shot &b : f.bullets)
                firstRow += b.key == -1 && b.y == 100 && b.speed == 0;
        // Released at 19160; the timer of 10 frames has run out in the frame traced at 19150.
        if (f.strength == 19150)
            for (const trace::Shot &b : f.bullets)
                released += b.key == -1 && b.speed == 1;
        if (f.strength <= 0 && !f.hasBoss) won = true;
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(won);
    EXPECT_EQ(firstSpawn, 21240);
    EXPECT_EQ(triples, 18);
    EXPECT_EQ(triangles, 40);
    EXPECT_EQ(firstRow, 18);
    EXPECT_EQ(released, 36); // the first row and the row of the release's own frame
    EXPECT_LT(peak, BULLET_SLOTS);
    std::printf("operation 4 in the simulator: peak %d live bullets\n", peak);
}

} // namespace
