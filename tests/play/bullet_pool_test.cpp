// The bullet pool: append, compaction, the full pool, the clear, keyed timers,
// motion and culling.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "headless_game.h"
#include "kit/host.h"
#include "play/operation.h"

namespace {

class Pool : public HeadlessGame {
  protected:
    // n live bullets tagged by x = slot number, y = 100.
    static void Fill(int n) {
        // The pool must be empty, since the slot handed back has to equal k. Key and x both carry
        // k, so a bullet can be traced to its first slot after a removal has moved it. A failed
        // ASSERT leaves only this helper, not the calling test.
        for (int k = 0; k < n; ++k)
            ASSERT_EQ(SpawnBullet((float)k, 100, 1, 0, {.size = 5, .colour = WHITE, .key = k}), k);
    }
};

TEST_F(Pool, AppendTakesTheNextSlotWithFreshDefaults) {
    // A stale record left above the last live slot must not leak into the new one.
    Game.Bullets[0].timers[3] = 7;
    Game.Bullets[0].accel = 2.5;
    Game.Bullets[0].shape = 4;
    ASSERT_EQ(AppendBullet(), 0);
    EXPECT_EQ(Game.BulletLast, 0);
    const Bullet &b = Game.Bullets[0];
    EXPECT_EQ(b.index, 0);
    EXPECT_EQ(b.alive, 0); // the caller brings it to life
    EXPECT_EQ(b.shape, 0);
    EXPECT_EQ(b.layer, 5);
    EXPECT_EQ(b.accel, 0);
    // -1 is a timer at rest and 0 is the value at which its effect lands. Timer 5 thus starts on
    // its effect value, but it only adds accel to the speed, and a fresh accel is 0.
    for (int t = 0; t < 5; ++t)
        EXPECT_EQ(b.timers[t], -1);
    for (int t = 5; t < 10; ++t)
        EXPECT_EQ(b.timers[t], 0);

    int slot = SpawnBullet(12, 34, 2.5, 45, {.shape = Triangle, .size = 8, .colour = YELLOW, .key = 9});
    ASSERT_EQ(slot, 1);
    const Bullet &s = Game.Bullets[1];
    EXPECT_EQ(s.alive, 1);
    EXPECT_EQ(s.index, 1);
    EXPECT_EQ(s.x, 12);
    EXPECT_EQ(s.y, 34);
    EXPECT_EQ(s.speed, 2.5);
    EXPECT_EQ(s.angle, 45);
    EXPECT_EQ(s.shape, 3);
    EXPECT_EQ(s.size, 8);
    EXPECT_EQ(s.colour, 0x55FFFF);
    EXPECT_EQ(s.key, 9);
    EXPECT_EQ(s.layer, 5);
}

TEST_F(Pool, RemovalCompactsAndRenumbers) {
    struct Case {
        int count, removed;
    };
    // BulletLast is the index of the last live slot, so one removal leaves count - 2: 8 for ten
    // bullets, -1 (empty) for a single one.
    for (Case c : {Case{10, 3}, Case{10, 0}, Case{10, 9}, Case{1, 0}}) {
        ResetGameState();
        Fill(c.count);
        RemoveBullet(c.removed);
        EXPECT_EQ(Game.BulletLast, c.count - 2);
        for (int k = 0; k <= Game.BulletLast; ++k) {
            // Slots below the removed one stay put and those above slide down by one: with slot 3
            // of 10 removed, slot 3 holds the bullet made as 4, its index rewritten to 3.
            int original = k < c.removed ? k : k + 1;
            EXPECT_EQ(Game.Bullets[k].index, k);
            EXPECT_EQ(Game.Bullets[k].alive, 1);
            EXPECT_EQ(Game.Bullets[k].x, (float)original) << "slot " << k;
            EXPECT_EQ(Game.Bullets[k].key, original);
        }
        EXPECT_EQ(Game.Bullets[c.count - 1].alive, 0);
    }
    // Out of range: nothing moves.
    ResetGameState();
    Fill(3);
    RemoveBullet(3);
    RemoveBullet(-1);
    EXPECT_EQ(Game.BulletLast, 2);
}

TEST_F(Pool, FullPoolDropsTheNewBulletAndNeverWritesPastTheEnd) {
    Fill(BULLET_SLOTS);
    EXPECT_EQ(Game.BulletLast, BULLET_SLOTS - 1);
    Bullet lastBefore = Game.Bullets[BULLET_SLOTS - 1];
    int lastFieldBefore = Game.BulletLast;

    EXPECT_EQ(AppendBullet(), -1);
    EXPECT_EQ(SpawnBullet(1, 2, 3, 4, {.shape = Dart, .size = 6, .colour = 7, .key = 8}), -1);
    Game.ShotCooldown = -1;
    FireVolley(); // four shots, all dropped
    Game.Held.focus = 1;
    FireVolley(); // two more

    EXPECT_EQ(Game.BulletLast, lastFieldBefore);
    EXPECT_EQ(std::memcmp(&Game.Bullets[BULLET_SLOTS - 1], &lastBefore, sizeof(Bullet)), 0);
    // -1 is the shape of a player shot and Fill's bullets have shape 0, so a -1 here would mean a
    // dropped volley had overwritten a live bullet.
    for (int k = 0; k < BULLET_SLOTS; ++k)
        ASSERT_NE(Game.Bullets[k].shape, -1);

    // With room for two, a normal volley keeps its first two shots.
    ResetGameState();
    // The volley appends its straight pair first, at x + 30 and x - 30, so those take the last two
    // slots; the aimed pair finds the pool full.
    Fill(BULLET_SLOTS - 2);
    Game.Actors[0].x = 400;
    Game.Actors[0].y = 700;
    FireVolley();
    EXPECT_EQ(Game.BulletLast, BULLET_SLOTS - 1);
    EXPECT_EQ(Game.Bullets[998].x, 430);
    EXPECT_EQ(Game.Bullets[999].x, 370);
}

TEST_F(Pool, ClearLeavesEverySlotDeadInOnePass) {
    Fill(BULLET_SLOTS);
    ClearBullets();
    EXPECT_EQ(Game.BulletLast, -1);
    for (int k = 0; k < BULLET_SLOTS; ++k)
        ASSERT_EQ(Game.Bullets[k].alive, 0) << k;
    // Same end as removing slot 0 until empty.
    ResetGameState();
    Fill(20);
    while (Game.BulletLast >= 0)
        RemoveBullet(0);
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(Game.Bullets[k].alive, 0);
    // The pool is usable at once.
    EXPECT_EQ(AppendBullet(), 0);
    ClearBullets();
    ClearBullets(); // an empty clear is harmless
    EXPECT_EQ(Game.BulletLast, -1);
}

TEST_F(Pool, KeyedTimerReachesOnlyItsKeyIncludingShotsForKeyZero) {
    SpawnBullet(0, 0, 1, 0, {.size = 5, .key = 4});
    SpawnBullet(0, 0, 1, 0, {.size = 5, .key = 5});
    SpawnBullet(0, 0, 1, 0, {.size = 5, .key = 4});
    SpawnBullet(0, 0, 1, 0, {.size = 5});
    Game.ShotCooldown = -1;
    FireVolley(); // player shots carry key 0
    // Sets the timer and overwrites accel on each bullet with the key, wherever it sits: slots 0
    // and 2 here, while slot 1 between them is left alone.
    SetKeyedTimer(4, TurnTimer, 30, -3);
    EXPECT_EQ(Game.Bullets[0].timers[2], 30);
    EXPECT_EQ(Game.Bullets[0].accel, -3.0);
    EXPECT_EQ(Game.Bullets[1].timers[2], -1);
    EXPECT_EQ(Game.Bullets[1].accel, 0);
    EXPECT_EQ(Game.Bullets[2].timers[2], 30);

    // Slot 3 was spawned without a key and so has key 0, the same as the four shots in slots 4 to
    // 7. A timer set for key 0 reaches the player's shots too.
    SetKeyedTimer(0, AimTimer, 50, 0);
    EXPECT_EQ(Game.Bullets[3].timers[1], 50);
    for (int k = 4; k <= 7; ++k) {
        EXPECT_EQ(Game.Bullets[k].shape, -1);
        EXPECT_EQ(Game.Bullets[k].timers[1], 50);
    }
    EXPECT_EQ(Game.Bullets[0].timers[1], -1);

    // No matching key, or a timer number out of range: nothing changes.
    Bullet before = Game.Bullets[0];
    // Key 99 matches nothing. The next two calls use key 4, which does match slot 0, so only the
    // range check on the timer number (0 to 9) keeps its timers and accel as they were.
    SetKeyedTimer(99, AimTimer, 10, 1);
    SetKeyedTimer(4, (BulletTimer)10, 10, 1);
    SetKeyedTimer(4, (BulletTimer)-1, 10, 1);
    EXPECT_EQ(std::memcmp(&Game.Bullets[0], &before, sizeof(Bullet)), 0);
}

TEST_F(Pool, CountdownStopsAtRestAndAtTheFirstDeadSlot) {
    SpawnBullet(0, 0, 0, 0, {.size = 5, .key = 1});
    SpawnBullet(0, 0, 0, 0, {.size = 5, .key = 1});
    SpawnBullet(0, 0, 0, 0, {.size = 5, .key = 1});
    SetKeyedTimer(1, TurnTimer, 1, 0);
    Game.Bullets[1].alive = 0; // a dead record inside the live range ends the walk
    CountDownBulletTimers();
    EXPECT_EQ(Game.Bullets[0].timers[2], 0);
    EXPECT_EQ(Game.Bullets[0].timers[5], -1); // 0 .. 9 all count down; 5 .. 9 start at 0
    // Slot 2 is alive but sits behind the dead record, so its timer keeps 1 as well. A gap in the
    // live range freezes the timers of the bullets after it.
    EXPECT_EQ(Game.Bullets[1].timers[2], 1);
    EXPECT_EQ(Game.Bullets[2].timers[2], 1);
    CountDownBulletTimers();
    CountDownBulletTimers();
    EXPECT_EQ(Game.Bullets[0].timers[2], -1); // rests at -1
    EXPECT_EQ(Game.Bullets[0].timers[1], -1);
}

TEST_F(Pool, TimerEffects) {
    Game.Actors[0].x = 400;
    Game.Actors[0].y = 700;
    struct Case {
        const char *name;
        int timers[5]; // timers 1 .. 5 at the effect step
        float x, y;
        double angle, speed, accel;
        double wantAngle, wantSpeed;
    };
    // A re-aim takes the slope angle to the player at (400, 700), truncated, plus 180 if the
    // player is to the left: from (500, 600) that is -45 + 180 = 135. Timers 2 and 4 add 90
    // degrees, timer 3 takes 90 off, and these and timer 5 each add accel to the speed. With 2 and
    // 3 together the turns cancel but accel counts twice: 2 + 1 + 1 = 4.
    const Case cases[] = {
        {"re-aim down", {0, -1, -1, -1, -1}, 400, 200, 33, 2, 0, 90, 2},
        {"re-aim lower left adds 180", {0, -1, -1, -1, -1}, 500, 600, 0, 2, 0, 135, 2},
        {"re-aim truncates", {0, -1, -1, -1, -1}, 300, 642.3f, 0, 2, 0, 29, 2},
        {"turn right and speed up", {-1, 0, -1, -1, -1}, 0, 0, 10, 2, 1.5, 100, 3.5},
        {"turn left", {-1, -1, 0, -1, -1}, 0, 0, 10, 2, -1, -80, 1},
        {"timer 4 turns right", {-1, -1, -1, 0, -1}, 0, 0, 10, 2, 1, 100, 3},
        {"timer 5 only speeds", {-1, -1, -1, -1, 0}, 0, 0, 10, 2, 1, 10, 3},
        {"2 and 3 together", {-1, 0, 0, -1, -1}, 0, 0, 10, 2, 1, 10, 4},
        {"not yet", {1, 1, 1, 1, 1}, 0, 0, 10, 2, 1, 10, 2},
    };
    for (const Case &c : cases) {
        ResetGameState();
        Game.Actors[0].x = 400;
        Game.Actors[0].y = 700;
        SpawnBullet(c.x, c.y, c.speed, c.angle, {.size = 5});
        Bullet &b = Game.Bullets[0];
        // The table holds timers 1 to 5, hence the shift by one; timer 0 keeps its resting -1. No
        // countdown runs here, so a 0 acts now and a 1 does nothing yet.
        for (int t = 0; t < 5; ++t)
            b.timers[t + 1] = c.timers[t];
        b.accel = c.accel;
        ApplyBulletTimers();
        EXPECT_EQ(b.angle, c.wantAngle) << c.name;
        EXPECT_EQ(b.speed, c.wantSpeed) << c.name;
    }
}

TEST_F(Pool, MotionUsesTheGamesPi) {
    // cos(90 degrees) with 3.14159 is 1.3e-6, not 0: a long flight shows it.
    SpawnBullet(0, 0, 1000, 90, {.size = 5});
    SpawnBullet(100, 100, 2, 180, {.size = 5});
    MoveBullets();
    // 3.14159 falls short of pi by about 2.65e-6, half of which is left at 90 degrees, so a step
    // of 1000 drifts about 0.00133 to the right. With a full-precision pi the next check would
    // fail.
    EXPECT_NEAR(Game.Bullets[0].x, 1000 * std::cos(90.0 / 180 * 3.14159), 1e-7);
    EXPECT_GT(Game.Bullets[0].x, 0.001f);
    EXPECT_FLOAT_EQ(Game.Bullets[0].y, 1000);
    EXPECT_FLOAT_EQ(Game.Bullets[1].x, 98);
}

TEST_F(Pool, CullingBoundsAndNeighbours) {
    struct Case {
        float x, y;
        bool stays;
    };
    // The bounds are inclusive and lie 100 beyond the 800 by 900 field: x from -100 to 900, y from
    // -100 to 1000.
    const Case cases[] = {
        {900, 500, true},  {900.5f, 500, false},  {-100, 500, true}, {-100.5f, 500, false},
        {400, 1000, true}, {400, 1000.5f, false}, {400, -100, true}, {400, -100.5f, false},
    };
    for (const Case &c : cases) {
        ResetGameState();
        SpawnBullet(c.x, c.y, 0, 0, {.size = 5});
        CullBullets();
        EXPECT_EQ(Game.BulletLast, c.stays ? 0 : -1) << c.x << "," << c.y;
    }
    // Two neighbours leaving on the same frame both go; the rest keep their order.
    ResetGameState();
    // 901 and -101 sit side by side: a walk that stepped on after a removal would skip the one
    // that slid into the freed slot.
    const float xs[] = {10, 20, 901, -101, 30, 2000};
    for (float x : xs)
        SpawnBullet(x, 100, 0, 0, {.size = 5});
    CullBullets();
    ASSERT_EQ(Game.BulletLast, 2);
    EXPECT_EQ(Game.Bullets[0].x, 10);
    EXPECT_EQ(Game.Bullets[1].x, 20);
    EXPECT_EQ(Game.Bullets[2].x, 30);
    EXPECT_EQ(Game.Bullets[2].index, 2);
}

// The one-pass removals leave the pool exactly as removing the leavers one by one did:
// the same records in the same slots, renumbered, and every vacated slot dead.
void ExpectSamePool(const Bullet *want, int wantLast, int lastBefore) {
    ASSERT_EQ(Game.BulletLast, wantLast);
    for (int k = 0; k <= wantLast; ++k)
        ASSERT_EQ(std::memcmp(&Game.Bullets[k], &want[k], sizeof(Bullet)), 0) << "slot " << k;
    for (int k = wantLast + 1; k <= lastBefore; ++k)
        ASSERT_EQ(Game.Bullets[k].alive, 0) << "slot " << k;
}

TEST_F(Pool, CullingInOnePassMatchesRemovalsOneByOne) {
    struct Case {
        const char *name;
        bool (*leaves)(int k);
    };
    const Case cases[] = {
        {"none", [](int) { return false; }},
        {"all: a ring leaving at once", [](int) { return true; }},
        {"every other", [](int k) { return k % 2 == 0; }},
        {"the front half", [](int k) { return k < 500; }},
        {"the last one", [](int k) { return k == BULLET_SLOTS - 1; }},
        {"scattered runs", [](int k) { return (k * 7919) % 13 < 4 || (k / 50) % 3 == 1; }},
    };
    static Bullet want[BULLET_SLOTS];
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResetGameState();
        Fill(BULLET_SLOTS);
        for (int k = 0; k < BULLET_SLOTS; ++k) {
            Game.Bullets[k].x = c.leaves(k) ? 2000.0f + (float)k : (float)k;
            Game.Bullets[k].timers[k % 10] = k;
        }
        const GameState before = Game;
        // The reference walk: after a removal the next bullet already sits in slot k, so k
        // advances only when the bullet stays. The test on x is the right-hand bound of
        // CullBullets, the only bound these bullets can cross.
        for (int k = 0; k <= Game.BulletLast;)
            if (Game.Bullets[k].x > 900)
                RemoveBullet(k);
            else
                ++k;
        std::memcpy(want, Game.Bullets, sizeof want);
        int wantLast = Game.BulletLast;
        Game = before;
        CullBullets();
        ExpectSamePool(want, wantLast, BULLET_SLOTS - 1);
    }
}

} // namespace
