// The operation engine: hit test, damage, slash, parry, rescue, chance windows,
// aim, volleys, input, and the shared frame loop driven by a probe script.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "classic_look.h"
#include "headless_game.h"
#include "kit/host.h"
#include "play/operation.h"

namespace {

// ---- a probe script: the test's own step, plugged into the shared loop -----------

std::function<void(int)> ProbeStep;
// Counts script steps, not frames of one attempt: it runs on when an attempt starts over, so tests
// that span attempts look at Game.AttemptNumber as well. A test that calls RunOperation more than
// once sets it back to 0 itself.
int ProbeFrame = 0;
int LessonCalls = 0;

void ProbeReset() {}
// OperationScript takes plain function pointers, which cannot hold a capturing lambda. This fixed
// function forwards to the one stored in ProbeStep, giving it the number of the step, from 0.
void ProbeStepRun() {
    int frame = ProbeFrame++;
    if (ProbeStep) ProbeStep(frame);
}
void ProbeLesson() { ++LessonCalls; }

// Strength falls by 1 a frame, so at 60 frames to the second the default 21600 lasts 360 seconds
// without a hit.
OperationScript Probe(int number = 2, int strength = 21600) {
    return OperationScript{number, strength, 20, false, ProbeReset, ProbeStepRun, nullptr};
}

// Keys injected from the kit's poll hook, keyed on the frame clock's count.
std::function<void()> PollScript;
// Runs inside the engine's own waits. The parry and rescue windows block until they end, so a test
// cannot press a key between their frames in any other way.
void OnPoll() {
    if (PollScript) PollScript();
}

class Engine : public HeadlessGame {
  protected:
    void SetUp() override {
        ProbeStep = nullptr;
        PollScript = nullptr;
        ProbeFrame = 0;
        LessonCalls = 0;
        KitSetHooks(KitHooks{nullptr, OnPoll});
    }
    // The stored lambdas capture locals of the test by reference. The two globals outlive the
    // test, so they are emptied before anything could call into a dead stack frame.
    void TearDown() override {
        ProbeStep = nullptr;
        PollScript = nullptr;
    }

    // The player at (400, 700) with radius 5, the boss far above.
    static void Field() {
        // Slot 0 is the player and slot 1 the boss; ActorLast = 1 is what makes the boss count as
        // present.
        Game.ActorLast = 1;
        Game.Actors[0] = Actor{};
        Game.Actors[0].alive = 1;
        Game.Actors[0].x = 400;
        Game.Actors[0].y = 700;
        Game.Actors[0].hitRadius = 5;
        Game.Actors[1] = Actor{};
        Game.Actors[1].alive = 1;
        Game.Actors[1].x = 400;
        Game.Actors[1].y = 100;
        Game.Actors[1].hitRadius = 60;
    }
    // Lies exactly on the player, so the distance is 0 and any size that leaves size + hitRadius
    // above 0 is a hit.
    static int OnPlayer(int size = 10) {
        return SpawnBullet(400, 700, 0, 0, {.size = size, .colour = WHITE});
    }
    // A bystander far from both actors. If it is still there after a hit, the pool was not
    // cleared; key 77 tells it from the other bullets.
    static int Witness() { return SpawnBullet(50, 450, 0, 0, {.size = 5, .colour = WHITE, .key = 77}); }
    // Same shape and layer as a shot from FireVolley, but at rest. The pool must have room, as the
    // returned slot is used as an index at once.
    static int ShotAt(float x, float y) {
        int slot = SpawnBullet(x, y, 0, 270, {.shape = PlayerShot, .size = 10, .colour = WHITE});
        Game.Bullets[slot].layer = 2;
        return slot;
    }
};

// ---- hit test ------------------------------------------------------------------------

TEST_F(Engine, HitTestTruncatesTheDistance) {
    struct Case {
        float dx, dy;
        int size, radius;
        bool hit;
    };
    // A hit needs the truncated distance to be below size + radius, so an exact touch misses: with
    // a reach of 10 + 5 = 15, (9, 12) at distance 15 misses and (9, 11.9) at about 14.92 hits. A
    // negative radius shortens the reach: 10 - 1 = 9 still hits at 8, and a reach of 0 hits
    // nothing, even at distance 0.
    const Case cases[] = {
        {14.9f, 0, 10, 5, true}, {15.0f, 0, 10, 5, false}, {0, 14.99f, 10, 5, true},
        {9, 12, 10, 5, false},   {9, 11.9f, 10, 5, true},  {0, 0, 0, 0, false},
        {0, 0, 10, -10, false},  {8, 0, 10, -1, true},     {0.5f, 0, 0, 1, true},
    };
    for (const Case &c : cases) {
        Bullet b;
        b.x = 100;
        b.y = 200;
        b.size = c.size;
        Actor e;
        e.x = 100 + c.dx;
        e.y = 200 + c.dy;
        e.hitRadius = c.radius;
        EXPECT_EQ(HitTest(b, e), c.hit)
            << c.dx << "," << c.dy << " size " << c.size << " radius " << c.radius;
    }
}

// ---- damage, knock-back and clear ------------------------------------------------------

TEST_F(Engine, DamageAndRecoverableHp) {
    struct Case {
        const char *name;
        int base;
        float multiplier, fraction;
        int iaiFrames, hp;
        int wantHp, wantRecoverable;
        bool cleared;
        int practice = 0, invulnerable = 0; // the assist holds in practice alone
    };
    // Damage is base times multiplier, and the recoverable part is the new HP plus the fraction of
    // that damage, truncated toward zero. With 0.95: 200 becomes 190, HP 110, and 110 + 47.5 gives
    // 157. Far below zero: 50 - 250 = -200, and -200 + 62.5 gives -137. HP is not held at 0. An
    // invulnerable practice hit leaves both values alone, so with HP 50 the red part still reads
    // 300.
    const Case cases[] = {
        {"plain", 200, 1.0f, 0.25f, -1, 300, 100, 150, true},
        {"DamageReduction 1", 200, 0.95f, 0.25f, -1, 300, 110, 157, true},
        {"RecoveryUp 1", 200, 1.0f, 0.375f, -1, 300, 100, 175, true},
        {"in a slash", 200, 0.1f, 0.25f, 3, 300, 280, 285, false},
        {"last slash frame", 200, 0.1f, 0.25f, 1, 300, 280, 285, true},
        {"no damage base", 0, 1.0f, 0.25f, -1, 300, 300, 300, true},
        {"far below zero", 250, 1.0f, 0.25f, -1, 50, -200, -137, true},
        {"invulnerable practice", 200, 1.0f, 0.25f, -1, 300, 300, 300, true, 1, 1},
        {"invulnerable practice, low", 250, 1.0f, 0.25f, -1, 50, 50, 300, true, 1, 1},
        {"invulnerable in the story", 200, 1.0f, 0.25f, -1, 300, 100, 150, true, 0, 1},
        {"practice", 200, 1.0f, 0.25f, -1, 300, 100, 150, true, 1, 0},
    };
    for (const Case &c : cases) {
        ResetGameState();
        Field();
        Game.DamageBase = c.base;
        Game.DamageMultiplier = c.multiplier;
        Game.RecoverableFraction = c.fraction;
        Game.IaiFrames = c.iaiFrames;
        Game.Hp = c.hp;
        Game.Practice = c.practice;
        Game.Invulnerable = c.invulnerable;
        // Starting values away from their usual ones, so that a refill of the stamina or a change
        // of the score shows.
        Game.Stamina = 40;
        Game.Score = 500;
        // One bystander before the hit and one after it in the walk: a clear must take both, and a
        // slash must keep both while the bullet that hit is removed between them.
        Witness();
        OnPlayer();
        Witness();
        CheckCollisions();
        EXPECT_EQ(Game.Hp, c.wantHp) << c.name;
        EXPECT_EQ(Game.RecoverableHp, c.wantRecoverable) << c.name;
        EXPECT_EQ(Game.Score, -500) << c.name;
        EXPECT_EQ(Game.AttemptHits, 1) << c.name; // counted, whatever it cost
        // This entry of SkillLevels is a countdown in frames rather than a level. A hit sets it to
        // 180 and TickTimers runs it down, which holds back the refill of HP.
        EXPECT_EQ(Game.SkillLevels[RegenDelay], 180) << c.name;
        EXPECT_EQ(Game.DamageMultiplier, c.multiplier) << c.name;
        EXPECT_EQ(getpixel(400, 450), 0x0000AAu) << c.name << ": the red flash";
        // Outside a slash, and on its last frame (IaiFrames 1), a hit empties the pool and pushes
        // the player 30 down. Earlier in a slash neither happens; the hit fills the stamina
        // instead.
        if (c.cleared) {
            EXPECT_EQ(Game.BulletLast, -1) << c.name;
            EXPECT_EQ(Game.Actors[0].y, 730) << c.name;
            EXPECT_EQ(Game.Stamina, 40) << c.name;
        } else {
            EXPECT_EQ(Game.BulletLast, 1) << c.name << ": both witnesses stay";
            EXPECT_EQ(Game.Actors[0].y, 700) << c.name;
            EXPECT_EQ(Game.Stamina, Game.MaxStamina) << c.name;
        }
    }
}

// Outside a slash the first hit clears the pool, so one frame costs at most one hit. Here the pool
// is kept and all three bullets count: 3 times 20 leaves 240 HP, and the score drops by 1000 for
// each. The bystander, third of four, ends up packed into slot 0.
TEST_F(Engine, ASlashTakesEveryHitOfTheFrame) {
    Field();
    Game.IaiFrames = 4;
    Game.DamageMultiplier = 0.1f;
    OnPlayer();
    OnPlayer();
    Witness();
    OnPlayer();
    CheckCollisions();
    EXPECT_EQ(Game.Hp, 240);
    EXPECT_EQ(Game.Score, -3000);
    ASSERT_EQ(Game.BulletLast, 0);
    EXPECT_EQ(Game.Bullets[0].key, 77);
}

TEST_F(Engine, ShotsOnTheBoss) {
    struct Case {
        const char *name;
        int unscathed, regeneration, hp, recoverable;
        int wantScorePerShot, wantRecoverable;
    };
    // A shot on the boss is worth 10 points, or 16 with Unscathed 3 while HP is full; one missing
    // HP is enough to lose the bonus. Regeneration adds 1 to the recoverable part per shot, so
    // three shots turn 150 into 153, but not when that part is full or HP itself is full.
    const Case cases[] = {
        {"plain", 0, 0, 300, 300, 10, 300},
        {"Unscathed 3 at full HP", 3, 0, 300, 300, 16, 300},
        {"Unscathed 3 hurt", 3, 0, 299, 300, 10, 300},
        {"Regeneration below max", 0, 1, 100, 150, 10, 153},
        {"Regeneration with the red part full", 0, 1, 100, 300, 10, 300},
        {"Regeneration at full HP", 0, 1, 300, 290, 10, 290},
    };
    for (const Case &c : cases) {
        ResetGameState();
        Field();
        Game.SkillLevels[Unscathed] = c.unscathed;
        Game.SkillLevels[Regeneration] = c.regeneration;
        Game.Hp = c.hp;
        Game.RecoverableHp = c.recoverable;
        Game.Strength = 1000;
        // Three shots on the boss in a row, one elsewhere, an enemy bullet on the boss.
        ShotAt(400, 100);
        // Off centre but still inside the reach of 10 + 60 = 70: this one is about 42 away, the
        // next about 45.
        ShotAt(430, 130);
        ShotAt(380, 60);
        ShotAt(700, 100);
        SpawnBullet(400, 100, 0, 0, {.size = 10});
        CheckCollisions();
        EXPECT_EQ(Game.Score, 3 * c.wantScorePerShot) << c.name;
        // Each of the three shots takes 2 from Strength, which also moves the script's clock
        // forward, as the clock is read from Strength.
        EXPECT_EQ(Game.Strength, 994) << c.name;
        EXPECT_EQ(Game.RecoverableHp, c.wantRecoverable) << c.name;
        ASSERT_EQ(Game.BulletLast, 1) << c.name;
        EXPECT_EQ(Game.Bullets[0].x, 700) << c.name;
        // The enemy bullet lay on the boss as well and stayed: only player shots can hit the boss,
        // and by the last case only enemy bullets can hit the player.
        EXPECT_EQ(Game.Bullets[1].shape, 0) << c.name;
    }
    // No boss, no target; a shot on the player does nothing.
    ResetGameState();
    Field();
    // The boss's record is still in slot 1 with alive set. Lowering ActorLast alone takes it out
    // of play.
    Game.ActorLast = 0;
    ShotAt(400, 100);
    ShotAt(400, 700);
    CheckCollisions();
    EXPECT_EQ(Game.BulletLast, 1);
    EXPECT_EQ(Game.Hp, 300);
    EXPECT_EQ(Game.Score, 0);
}

// Shots on the boss leave in the walk's own pass, the rest keeping their order; a bullet
// on the player between them (in a slash, so the pool is kept) finds the pool packed.
TEST_F(Engine, ShotsOnTheBossLeaveInOnePass) {
    Field();
    Game.IaiFrames = 3;
    Game.Strength = 1000;
    std::vector<int> stays;
    int hits = 0;
    for (int k = 0; k < 90; ++k) {
        // Every third bullet is a shot on the boss, 30 in all, and number 40 is the one on the
        // player, so its removal falls in the middle of a pass that has already dropped shots. The
        // other 59 are bystanders.
        int slot = k % 3 == 0 ? ShotAt(400, 110) : k == 40 ? OnPlayer() : Witness();
        // Replaces the bystanders' common key with the order of creation, so a swap or a loss
        // while packing shows up.
        Game.Bullets[slot].key = k;
        hits += k % 3 == 0;
        if (k % 3 != 0 && k != 40) stays.push_back(k);
    }
    CheckCollisions();
    ASSERT_EQ(Game.BulletLast, (int)stays.size() - 1);
    for (int k = 0; k <= Game.BulletLast; ++k) {
        EXPECT_EQ(Game.Bullets[k].key, stays[(size_t)k]) << "slot " << k;
        EXPECT_EQ(Game.Bullets[k].index, k);
    }
    for (int k = Game.BulletLast + 1; k < 90; ++k)
        EXPECT_EQ(Game.Bullets[k].alive, 0) << "slot " << k;
    // The 30 shots give 300 points and the hit takes 1000, leaving -700; the boss loses 60
    // Strength.
    EXPECT_EQ(Game.Score, 10 * hits - 1000);
    EXPECT_EQ(Game.Strength, 1000 - 2 * hits);
}

// ---- the parry window ------------------------------------------------------------------

TEST_F(Engine, ParryCutsThatHitOnlyThenTheSkillsValueHolds) {
    struct Case {
        const char *name;
        int charge;
        int zAfterFrames; // Z goes down once this many window frames have passed; -1 never
        float skillMultiplier;
        int wantHp, wantRecoverable, wantFramesWaited;
    };
    // The window opens only at a charge of exactly 60, and at 61 the hit lands with no wait. It
    // looks for Z before each of up to 20 frames, so 19 frames passed is still in time and 20 is
    // not. A parry puts the damage at 0.3 of the base: 200 becomes 60, HP 240, and 240 + 15 = 255.
    // With DamageReduction the result is the same, as 0.3 replaces the skill's 0.95 and is not
    // multiplied with it.
    const Case cases[] = {
        {"Z already held", 60, 0, 1.0f, 240, 255, 0},
        {"Z on the fifth look", 60, 4, 1.0f, 240, 255, 4},
        {"Z on the last look", 60, 19, 1.0f, 240, 255, 19},
        {"too late", 60, 20, 1.0f, 100, 150, 20},
        {"no Z", 60, -1, 1.0f, 100, 150, 20},
        {"not at full charge", 61, 0, 1.0f, 100, 150, 0},
        {"with DamageReduction", 60, 0, 0.95f, 240, 255, 0},
    };
    for (const Case &c : cases) {
        ResetGameState();
        headless::ReleaseKeys();
        Field();
        Game.IaiCharge = c.charge;
        Game.DamageMultiplier = c.skillMultiplier;
        // The engine puts this value back once the parried hit is done, so it has to match
        // DamageMultiplier for the last check of the loop to hold.
        Game.SavedDamageMultiplier = c.skillMultiplier;
        OnPlayer();
        int start = Pacing.frameCount;
        PollScript = [&] {
            if (c.zAfterFrames >= 0 && Pacing.frameCount - start >= c.zAfterFrames) KitInjectKey('Z', true);
        };
        CheckCollisions();
        // The lambda refers to c and start, which die at the end of this round.
        PollScript = nullptr;
        EXPECT_EQ(Game.Hp, c.wantHp) << c.name;
        EXPECT_EQ(Game.RecoverableHp, c.wantRecoverable) << c.name;
        EXPECT_EQ(Pacing.frameCount - start, c.wantFramesWaited) << c.name;
        EXPECT_EQ(Game.DamageMultiplier, c.skillMultiplier) << c.name << ": restored after the hit";
    }
}

// ---- the rescue window -----------------------------------------------------------------

TEST_F(Engine, RescueWindow) {
    struct Case {
        int frames;
        int spaceAfter; // ring frames shown before Space goes down; -1 never
        bool rescued;
    };
    // Space must go down before the last ring frame has passed: 19 of 20 saves the player, 20 of
    // 20 does not. The second pair shows that the limit follows the argument and is not fixed at
    // 20.
    const Case cases[] = {{20, 0, true},   {20, 19, true}, {20, 20, false},
                          {20, -1, false}, {40, 39, true}, {40, 40, false}};
    for (const Case &c : cases) {
        ResetGameState();
        headless::ReleaseKeys();
        Field();
        Game.MaxHp = 375;
        Game.Hp = -40;
        Game.StaminaRegen = 4;
        Game.BaseStaminaRegen = 3;
        Witness();
        int start = Pacing.frameCount;
        PollScript = [&] {
            if (c.spaceAfter >= 0 && Pacing.frameCount - start >= c.spaceAfter) KitInjectKey(VK_SPACE, true);
        };
        RescueWindow(c.frames);
        PollScript = nullptr;
        if (c.rescued) {
            // A rescue gives half of MaxHp in whole numbers, 375 / 2 = 187, whatever the HP was
            // before. The price is one point of the base regeneration, 3 to 2, and the current
            // regeneration falls from 4 to that same 2, so a boost is lost too. A window that runs
            // out changes neither HP nor regeneration nor the pool.
            EXPECT_EQ(Game.Hp, 187) << c.frames << "/" << c.spaceAfter;
            EXPECT_EQ(Game.StaminaRegen, 2);
            EXPECT_EQ(Game.BaseStaminaRegen, 2);
            EXPECT_EQ(Game.BulletLast, -1);
            EXPECT_EQ(Pacing.frameCount - start, c.spaceAfter + 20) << "ring frames plus the white disc";
        } else {
            EXPECT_EQ(Game.Hp, -40) << c.frames << "/" << c.spaceAfter;
            EXPECT_EQ(Game.StaminaRegen, 4);
            EXPECT_EQ(Game.BulletLast, 0);
            EXPECT_EQ(Pacing.frameCount - start, c.frames);
        }
    }
}

// ---- the Intensify Chance ----------------------------------------------------------------

TEST_F(Engine, ChanceWindowsAreExclusiveAndPayOnce) {
    // One press of Space settles the chance and sets the countdown to 0, so it cannot pay twice.
    // Inside a window it is worth 1000 points, outside 500. Green also fills the recoverable HP,
    // yellow adds 1 to the stamina regeneration. While the countdown still stands at 360 a press
    // is ignored and the chance stays open.
    struct Case {
        const char *name;
        int countdown;
        bool space;
        int hp;
        int wantScore, wantCountdown, wantRecoverable, wantRegen;
    };
    // Green stretch: 40 < c < 85; yellow: 200 < c < 245.
    const Case cases[] = {
        {"green near end", 84, true, 100, 1000, 0, 300, 3},
        {"green far end", 41, true, 100, 1000, 0, 300, 3},
        {"green at full HP", 60, true, 300, 1000, 0, 300, 3},
        {"just past green", 85, true, 100, 500, 0, 150, 3},
        {"green start is outside", 40, true, 100, 500, 0, 150, 3},
        {"yellow near end", 244, true, 100, 1000, 0, 150, 4},
        {"yellow far end", 201, true, 100, 1000, 0, 150, 4},
        {"just past yellow", 245, true, 100, 500, 0, 150, 3},
        {"yellow start is outside", 200, true, 100, 500, 0, 150, 3},
        {"first running frame", 359, true, 100, 500, 0, 150, 3},
        {"opening second", 360, true, 100, 0, 360, 150, 3},
        {"last frame", 1, true, 100, 500, 0, 150, 3},
        {"closed", 0, true, 100, 0, 0, 150, 3},
        {"no Space", 60, false, 100, 0, 60, 150, 3},
    };
    for (const Case &c : cases) {
        ResetGameState();
        Game.SkillLevels[HealWindowStart] = 40;
        Game.SkillLevels[BoostWindowStart] = 200;
        Game.ChanceCountdown = c.countdown;
        Game.Held.answer = c.space ? 1 : 0;
        Game.Hp = c.hp;
        Game.RecoverableHp = c.hp == 300 ? 300 : 150;
        Game.StaminaRegen = 3;
        IntensifyChanceTest();
        EXPECT_EQ(Game.Score, c.wantScore) << c.name;
        EXPECT_EQ(Game.ChanceCountdown, c.wantCountdown) << c.name;
        EXPECT_EQ(Game.RecoverableHp, c.wantRecoverable) << c.name;
        EXPECT_EQ(Game.StaminaRegen, c.wantRegen) << c.name;
    }
    // A green window at 0 has no reachable start: c = 1 .. 44 are hits.
    ResetGameState();
    Game.SkillLevels[HealWindowStart] = 0;
    Game.SkillLevels[BoostWindowStart] = 200;
    Game.ChanceCountdown = 1;
    Game.Held.answer = 1;
    IntensifyChanceTest();
    EXPECT_EQ(Game.Score, 1000);
}

TEST_F(Engine, OpeningAChanceDrawsBothWindowsInOrder) {
    // Repeats the engine's two draws from the same seed, in separate statements so that their
    // order is fixed: green first, then yellow. Drawing them the other way round would give other
    // windows for the same seed.
    crt::srand(77);
    int heal = crt::rand() % 135;
    int boost = crt::rand() % 135 + 180;
    crt::srand(77);
    Game.BaseStaminaRegen = 2; // after a rescue
    Game.StaminaRegen = 5;     // boosted at the last chance
    OpenIntensifyChance();
    EXPECT_EQ(Game.ChanceCountdown, 360);
    EXPECT_EQ(Game.StaminaRegen, 2);
    EXPECT_EQ(Game.SkillLevels[HealWindowStart], heal);
    EXPECT_EQ(Game.SkillLevels[BoostWindowStart], boost);
    // Green starts at 0 to 134 and yellow at 180 to 314. Each window ends before its start + 45,
    // so green lies below 179 and yellow begins above 180: they can never overlap. The highest
    // yellow value, 358, still comes after the first running frame, 359.
    for (int n = 0; n < 500; ++n) {
        OpenIntensifyChance();
        ASSERT_GE(Game.SkillLevels[HealWindowStart], 0);
        ASSERT_LE(Game.SkillLevels[HealWindowStart], 134);
        ASSERT_GE(Game.SkillLevels[BoostWindowStart], 180);
        ASSERT_LE(Game.SkillLevels[BoostWindowStart], 314);
    }
}

// ---- aim and volleys ------------------------------------------------------------------------

TEST_F(Engine, AimRule) {
    struct Case {
        float sx, sy, tx, ty;
        int want;
    };
    // The angle is in degrees with y pointing down, so 90 is straight down. It is the arctangent
    // of dy / dx, truncated, plus 180 when the target is to the left. The truncation comes first:
    // -61.2 becomes -61 and then 119, where adding 180 first would give 118. Equal x has no slope
    // and is settled by the sign of dy, with a dy of 0 counted as down.
    const Case cases[] = {
        {400, 700, 400, 200, -90}, // straight above
        {400, 200, 400, 700, 90},  {400, 700, 600, 700, 0},
        {400, 700, 100, 700, 180}, {400, 200, 300, 300, 135},   // lower left: -45 + 180
        {400, 200, 300, 100, 225},                              // upper left
        {400, 200, 500, 300, 45},  {300, 642.3f, 400, 700, 29}, // 29.98 truncates
        {400, 200, 350, 291, 119},                              // -61.2 truncates to -61, + 180
        {400, 700, 400, 700, 90},                               // on the target: straight down
    };
    for (const Case &c : cases)
        EXPECT_EQ(AimAngle(c.sx, c.sy, c.tx, c.ty), c.want)
            << c.sx << "," << c.sy << " -> " << c.tx << "," << c.ty;
}

TEST_F(Engine, VolleyShapes) {
    Field();
    // Fractions on purpose: the spawn points are cut to whole pixels (430.7 to 430, 700.6 to 700),
    // while the aimed pair's angles are worked out from the uncut position.
    Game.Actors[0].x = 400.7f;
    Game.Actors[0].y = 700.6f;
    Game.Actors[1].x = 400.7f;
    Game.Actors[1].y = 200;
    Game.Stamina = 10;
    FireVolley();
    ASSERT_EQ(Game.BulletLast, 3);
    struct Want {
        float x;
        int size;
        double angle;
    };
    // Straight pair, then the aimed pair from their own spawn points.
    const Want normal[] = {{430, 10, 270},
                           {370, 10, 270},
                           {350, 20, (double)AimAngle(400.7f - 50, 700.6f, 400.7f, 200)},
                           {450, 20, (double)AimAngle(400.7f + 50, 700.6f, 400.7f, 200)}};
    for (int k = 0; k < 4; ++k) {
        const Bullet &b = Game.Bullets[k];
        EXPECT_EQ(b.x, normal[k].x) << k;
        EXPECT_EQ(b.y, 700) << k;
        EXPECT_EQ(b.size, normal[k].size) << k;
        EXPECT_EQ(b.angle, normal[k].angle) << k;
        EXPECT_EQ(b.shape, -1);
        EXPECT_EQ(b.layer, 2);
        EXPECT_EQ(b.speed, 40);
        EXPECT_EQ(b.key, 0);
        EXPECT_EQ(b.colour, 0xFFFFFF);
        EXPECT_EQ(b.alive, 1);
    }
    // A volley costs 20, so 10 goes to -10.
    EXPECT_EQ(Game.Stamina, -10); // firing does not look at stamina
    EXPECT_EQ(Game.ShotCooldown, 10);

    ClearBullets();
    Game.Held.focus = 1;
    // The cooldown still stands at 10 from the first volley and this one fires all the same:
    // FireVolley does not look at it. The check belongs to ReadInput, so any other caller has to
    // make its own.
    FireVolley();
    ASSERT_EQ(Game.BulletLast, 1);
    EXPECT_EQ(Game.Bullets[0].x, 380);
    // The focus pair sits 20 to each side of the player, but both shots take one angle from the
    // player's centre, so they fly parallel instead of meeting at the boss.
    EXPECT_EQ(Game.Bullets[1].x, 420);
    EXPECT_EQ(Game.Bullets[0].angle, -90); // boss straight above the centre
    EXPECT_EQ(Game.Bullets[1].angle, -90);
    EXPECT_EQ(Game.Bullets[0].size, 20);

    // Grudge halves the cooldown only while HP is below its red part.
    Game.SkillLevels[Grudge] = 1;
    Game.Hp = Game.RecoverableHp = 300;
    FireVolley();
    EXPECT_EQ(Game.ShotCooldown, 10);
    Game.Hp = 299;
    FireVolley();
    EXPECT_EQ(Game.ShotCooldown, 5);
}

// ---- ReadInput ------------------------------------------------------------------------

TEST_F(Engine, ReadInputMovementAndStamina) {
    struct Case {
        const char *name;
        std::vector<int> keys;
        float x;
        int stamina;
        float wantX, wantY;
        int wantStamina;
    };
    // A normal step is 15 pixels and costs 1 stamina, even below zero or when opposite keys
    // cancel. Holding focus drains 2 while stamina is above 10, and its step of 3 pixels needs
    // more than 20: at 21 the cost is 2 + 1, leaving 18, and at 20 the same cost is paid without
    // moving. Crossing to the other side needs Space and a step that would pass the edge, and
    // costs 100 more: 300 - 100 - 1 = 199. From x = 20 the step ends at 5, so nothing crosses. X
    // stops movement and firing but not the focus drain.
    const Case cases[] = {
        {"up and down cancel", {VK_UP, VK_DOWN}, 400, 300, 400, 700, 299},
        {"diagonal", {VK_UP, VK_LEFT}, 400, 300, 385, 685, 299},
        {"focus step at 21", {VK_SHIFT, VK_RIGHT}, 400, 21, 403, 700, 18},
        {"focus needs more than 20", {VK_SHIFT, VK_RIGHT}, 400, 20, 400, 700, 17},
        {"focus drain at 11", {VK_SHIFT}, 400, 11, 400, 700, 9},
        {"no drain at 10", {VK_SHIFT}, 400, 10, 400, 700, 10},
        {"normal moves below zero", {VK_RIGHT}, 400, -50, 415, 700, -51},
        {"cross at 0", {VK_LEFT, VK_SPACE}, 0, 300, 800, 700, 199},
        {"cross at 10", {VK_LEFT, VK_SPACE}, 10, 300, 800, 700, 199},
        {"no cross at 20", {VK_LEFT, VK_SPACE}, 20, 300, 5, 700, 299},
        {"past the edge without Space", {VK_LEFT}, 10, 300, -5, 700, 299},
        {"cross at the right edge", {VK_RIGHT, VK_SPACE}, 790, 300, 0, 700, 199},
        {"X: no move, no cost", {'X', VK_UP, VK_RIGHT}, 400, 300, 400, 700, 300},
        {"X still drains focus", {'X', VK_SHIFT, VK_UP}, 400, 300, 400, 700, 298},
        {"X blocks firing", {'X', 'Z'}, 400, 300, 400, 700, 300},
        {"Z fires", {'Z'}, 400, 300, 400, 700, 280},
    };
    for (const Case &c : cases) {
        ResetGameState();
        // The keys pressed by one case must be let go before the next, or the combinations would
        // add up.
        headless::ReleaseKeys();
        Field();
        Game.Actors[0].x = c.x;
        Game.Stamina = c.stamina;
        // -1 means ready to fire; without it the Z case might find the volley still cooling down.
        Game.ShotCooldown = -1;
        for (int vk : c.keys)
            KitInjectKey(vk, true);
        ReadInput();
        EXPECT_EQ(Game.Actors[0].x, c.wantX) << c.name;
        EXPECT_EQ(Game.Actors[0].y, c.wantY) << c.name;
        EXPECT_EQ(Game.Stamina, c.wantStamina) << c.name;
    }
    // Flags are set here and only cleared by the world update.
    ResetGameState();
    headless::ReleaseKeys();
    Field();
    KitInjectKey('Z', true);
    Game.ShotCooldown = 5;
    // Called without UpdateWorld, so x can be left at -5 as in the table above; the clamp to the
    // field and the reset of the flags both come with the world update.
    ReadInput();
    EXPECT_EQ(Game.Held.fire, 1);
    EXPECT_EQ(Game.BulletLast, -1) << "no volley while cooling down";
    KitInjectKey('Z', false);
    ReadInput();
    EXPECT_EQ(Game.Held.fire, 1);
    UpdateWorld();
    EXPECT_EQ(Game.Held.fire, 0);
}

// Each step with the look key held adds 2, and fire at 60 or more turns the charge into a slash:
// 57, 59, then 61, which is spent. The slash lasts 5 frames at a tenth of the damage. A charge of
// 60 no longer grows, which matters because the parry window asks for exactly 60.
TEST_F(Engine, IaiChargeAndSlashStart) {
    Game.Held.look = 1;
    Game.IaiCharge = 57;
    IaiChargeStep();
    EXPECT_EQ(Game.IaiCharge, 59);
    Game.Held.fire = 1;
    IaiChargeStep(); // 61 >= 60: the slash
    EXPECT_EQ(Game.IaiCharge, 0);
    EXPECT_EQ(Game.IaiFrames, 5);
    EXPECT_FLOAT_EQ(Game.DamageMultiplier, 0.1f);
    Game.IaiCharge = 60;
    Game.Held.fire = 0;
    IaiChargeStep();
    EXPECT_EQ(Game.IaiCharge, 60) << "a full charge does not grow";
}

// ---- timers, world update, actors -------------------------------------------------------

TEST_F(Engine, TickTimersCountsDownToRest) {
    Field();
    Game.ShotCooldown = 0;
    Game.SkillLevels[RegenDelay] = 2;
    Game.IaiCharge = -1;
    Game.IaiFrames = 1;
    Game.Actors[0].timers[0] = 3;
    Game.Actors[1].timers[4] = 0;
    // Only slots up to ActorLast are ticked, so a record above it keeps its timers.
    Game.Actors[2].timers[0] = 5; // beyond ActorLast
    TickTimers();
    EXPECT_EQ(Game.ShotCooldown, -1);
    EXPECT_EQ(Game.SkillLevels[RegenDelay], 1);
    EXPECT_EQ(Game.IaiCharge, -1);
    EXPECT_EQ(Game.IaiFrames, 0);
    EXPECT_EQ(Game.Actors[0].timers[0], 2);
    EXPECT_EQ(Game.Actors[1].timers[4], -1);
    EXPECT_EQ(Game.Actors[2].timers[0], 5);
    // The second round shows that counters stop at -1: one that was 0 reached rest in the first
    // round and must not go to -2, while IaiFrames needs both rounds for 1, 0, -1.
    TickTimers();
    EXPECT_EQ(Game.ShotCooldown, -1);
    EXPECT_EQ(Game.IaiFrames, -1);
    EXPECT_EQ(Game.Actors[1].timers[4], -1);
}

TEST_F(Engine, UpdateWorldClampsAndRecovers) {
    struct Case {
        float x, y, wantX, wantY;
    };
    // Positions are held to 0..800 by 0..900, edges included. This is what brings back a player
    // whom ReadInput moved past the edge.
    for (Case c :
         {Case{-3, -7, 0, 0}, Case{803, 904, 800, 900}, Case{0, 900, 0, 900}, Case{12.5f, 33, 12.5f, 33}}) {
        ResetGameState();
        Field();
        Game.Actors[0].x = c.x;
        Game.Actors[0].y = c.y;
        UpdateWorld();
        EXPECT_EQ(Game.Actors[0].x, c.wantX);
        EXPECT_EQ(Game.Actors[0].y, c.wantY);
    }
    // SuperRecovery: one HP every 16 frames; the chance countdown runs down to 0.
    ResetGameState();
    Field();
    Game.SkillLevels[SuperRecovery] = 1;
    Game.Hp = 200;
    // -1 is the resting value, so the first HP comes in frame 0 and the next ones 16 frames apart.
    Game.SuperRecoveryTick = -1;
    // This countdown stops at 0, the value for a closed chance, unlike the timers that rest at -1.
    // Forty updates would show it running on.
    Game.ChanceCountdown = 2;
    std::vector<int> gains;
    for (int f = 0; f < 40; ++f) {
        int before = Game.Hp;
        UpdateWorld();
        if (Game.Hp > before) gains.push_back(f);
    }
    EXPECT_EQ(gains, (std::vector<int>{0, 16, 32}));
    EXPECT_EQ(Game.ChanceCountdown, 0);
    // Actors move by their speed and heading.
    ResetGameState();
    Field();
    Game.Actors[1].speed = 2;
    Game.Actors[1].angle = 0;
    UpdateWorld();
    EXPECT_FLOAT_EQ(Game.Actors[1].x, 402);
}

// Follows the same rules as the bullet pool: later records slide down, get their new index, and
// the freed last slot is marked dead. A number beyond the table is ignored.
TEST_F(Engine, RemoveActorCompacts) {
    Game.ActorLast = 2;
    for (int k = 0; k <= 2; ++k) {
        Game.Actors[k].alive = 1;
        Game.Actors[k].index = k;
        Game.Actors[k].x = 10.0f * k;
    }
    RemoveActor(1);
    EXPECT_EQ(Game.ActorLast, 1);
    EXPECT_EQ(Game.Actors[1].x, 20);
    EXPECT_EQ(Game.Actors[1].index, 1);
    EXPECT_EQ(Game.Actors[2].alive, 0);
    RemoveActor(5); // beyond the table: nothing
    EXPECT_EQ(Game.ActorLast, 1);
}

TEST_F(Engine, LoadOperationSetsUpPlayerAndBoss) {
    Game.SkillLevels[Evasion] = 6;
    Game.DamageMultiplier = 0.85f;
    Game.StaminaRegen = 7;
    LoadOperation();
    const Actor &p = Game.Actors[0];
    const Actor &b = Game.Actors[1];
    EXPECT_EQ(Game.ActorLast, 1);
    EXPECT_EQ(p.alive, 1);
    EXPECT_EQ(p.x, 400);
    EXPECT_EQ(p.y, 700);
    // Evasion 6 brings the radius below zero, so a bullet has to come closer than its own size to
    // hit.
    EXPECT_EQ(p.hitRadius, -1);
    EXPECT_EQ(p.layer, 3);
    EXPECT_EQ(p.sprite.frameCount, 3);
    EXPECT_EQ(p.sprite.frameTicks, 2);
    EXPECT_EQ(p.sprite.image, &FightPictures.player.picture);
    EXPECT_EQ(b.alive, 1);
    EXPECT_EQ(b.index, 1);
    EXPECT_EQ(b.x, 400);
    EXPECT_EQ(b.y, 200);
    EXPECT_EQ(b.hitRadius, 60);
    EXPECT_EQ(b.sprite.frameCount, 8);
    EXPECT_EQ(b.sprite.image, &FightPictures.boss.picture);
    EXPECT_EQ(Game.FocusMarker.frameCount, 8);
    EXPECT_EQ(Game.FocusMarker.frameTicks, 2);
    // Loading drops a regeneration of 7 back to the base of 3, but keeps the skills' damage
    // multiplier and copies it, so that a slash or parry has a value to return to.
    EXPECT_EQ(Game.StaminaRegen, 3);
    EXPECT_EQ(Game.SavedDamageMultiplier, 0.85f);
    EXPECT_GT(Pacing.counterFrequency, 0);
    LoadOperation(); // a second load keeps one boss
    EXPECT_EQ(Game.ActorLast, 1);
}

// ---- the shared loop, driven by the probe script -----------------------------------------

TEST_F(Engine, ScriptSecondFollowsStrength) {
    // The probe jumps Strength; the next frame's clock is read from it.
    struct Case {
        int initial;
        float strength;
        int want;
    };
    // The second is the Strength lost so far divided by 60, rounded down: 21600 - 21541 = 59 is
    // still second 0, and 60 is second 1. The operation with 7200 counts from its own start: 3000
    // lost gives 50, 3060 gives 51. Hits on the boss therefore bring later parts of the script
    // forward.
    const Case cases[] = {{21600, 21541, 0}, {21600, 21540, 1}, {21600, 21481, 1},
                          {21600, 21480, 2}, {21600, 1, 359},   {21600, 0, 360},
                          {7200, 4200, 50},  {7200, 4141, 50},  {7200, 4140, 51}};
    for (const Case &c : cases) {
        ResetGameState();
        ProbeFrame = 0;
        std::vector<std::pair<float, int>> seen;
        ProbeStep = [&](int frame) {
            seen.push_back({Game.Strength, Game.ScriptSecond});
            if (frame == 0) Game.Strength = c.strength + 1; // less 1 at the end of the frame
            // The loop ends with this frame, which is why exactly two steps are seen.
            if (frame == 1) Game.OperationDone = 1;
        };
        RunOperation(Probe(2, c.initial));
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].first, (float)c.initial);
        EXPECT_EQ(seen[0].second, 0);
        EXPECT_EQ(seen[1].first, c.strength);
        EXPECT_EQ(seen[1].second, c.want) << c.initial << " at " << c.strength;
    }
    // Sixty frames without hits make one second.
    ResetGameState();
    ProbeFrame = 0;
    std::vector<int> seconds;
    ProbeStep = [&](int frame) {
        seconds.push_back(Game.ScriptSecond);
        if (frame == 120) Game.OperationDone = 1;
    };
    RunOperation(Probe());
    EXPECT_EQ(seconds[59], 0);
    EXPECT_EQ(seconds[60], 1);
    EXPECT_EQ(seconds[119], 1);
    EXPECT_EQ(seconds[120], 2);
    EXPECT_EQ(Game.OperationNumber, 2);
    EXPECT_EQ(Game.AttemptNumber, 1);
}

TEST_F(Engine, KeyedTimersFireNMinusOneFramesLater) {
    // Set to N in the script step of frame 0: the effect lands in frame N - 1,
    // so the script step of frame N is the first to see it.
    for (int n : {1, 2, 50}) {
        ResetGameState();
        ProbeFrame = 0;
        // -1 stands for not seen yet, so each variable keeps the first frame at which its effect
        // was visible.
        int turnedSeen = -1, sidewaysSeen = -1, timerFiveSeen = -1;
        ProbeStep = [&](int frame) {
            if (frame == 0) {
                SpawnBullet(100, 100, 0, 0, {.size = 5, .key = 7}); // re-aims at the player, below right
                SpawnBullet(100, 150, 0, 0, {.size = 5, .key = 8}); // timers 2 and 3 on the same frame
                // Within a frame the script step comes first, then the countdown, then the
                // effects. A timer set to 1 is therefore at 0 and acts in the same frame, while
                // this bullet's timer 5, already 0, passes to -1 before anything looks at it.
                SpawnBullet(100, 200, 0, 0, {.size = 5, .key = 9}); // timer 5 at its slot default 0
                // Without an accel, timer 5 could fire and leave no trace in the speed.
                Game.Bullets[2].accel = 1;
                SetKeyedTimer(7, AimTimer, n, 0);
                SetKeyedTimer(8, TurnTimer, n, 1);
                SetKeyedTimer(8, CounterTurnTimer, n, 1);
                return;
            }
            if (turnedSeen < 0 && Game.Bullets[0].angle != 0) turnedSeen = frame;
            if (sidewaysSeen < 0 && Game.Bullets[1].speed != 0) {
                sidewaysSeen = frame;
                EXPECT_EQ(Game.Bullets[1].angle, 0) << "turned right, then back";
                EXPECT_EQ(Game.Bullets[1].speed, 2) << "both timers add accel";
            }
            if (timerFiveSeen < 0 && Game.Bullets[2].speed != 0) timerFiveSeen = frame;
            if (frame == n + 5) Game.OperationDone = 1;
        };
        RunOperation(Probe());
        EXPECT_EQ(turnedSeen, n) << "N = " << n;
        EXPECT_EQ(Game.Bullets[0].angle, AimAngle(100, 100, 400, 700));
        EXPECT_EQ(sidewaysSeen, n) << "N = " << n;
        EXPECT_EQ(timerFiveSeen, -1) << "a 0 at the script step has counted down to rest";
    }
}

// A volley sets the cooldown to 10 and the next needs it at -1, which takes 11 ticks. The script
// step reads the full 10 just after a volley because the tick of a frame comes before its input.
TEST_F(Engine, ZHeldFiresEveryElevenFrames) {
    std::vector<int> volleys;
    int staminaAtStart = 0;
    ProbeStep = [&](int frame) {
        if (frame == 0) {
            Game.ShotCooldown = -1;
            staminaAtStart = Game.Stamina;
            KitInjectKey('Z', true);
        } else if (Game.ShotCooldown == 10) {
            volleys.push_back(frame - 1); // set by the previous frame's volley
        }
        if (frame == 60) Game.OperationDone = 1;
    };
    RunOperation(Probe());
    EXPECT_EQ(volleys, (std::vector<int>{0, 11, 22, 33, 44, 55}));
    EXPECT_EQ(staminaAtStart, 300);
}

TEST_F(Engine, HitThenRefillFromThe182ndFrame) {
    std::vector<int> hp;
    ProbeStep = [&](int frame) {
        hp.push_back(Game.Hp);
        if (frame == 10) SpawnBullet(Game.Actors[0].x, Game.Actors[0].y, 0, 0, {.size = 10});
        if (frame == 10 + 240) Game.OperationDone = 1;
    };
    RunOperation(Probe());
    // The entry for a frame is taken before that frame's bullet is spawned, so the hit of frame 10
    // first shows in entry 11. From 100 HP the refill gives 1 a frame and stops at the recoverable
    // 150, reached after 50 frames, and not at MaxHp.
    EXPECT_EQ(hp[10], 300);
    EXPECT_EQ(hp[11], 100);
    // The refill of frame 10 + 182 shows at the next script step.
    EXPECT_EQ(hp[10 + 182], 100);
    EXPECT_EQ(hp[10 + 183], 101);
    EXPECT_EQ(hp[10 + 231], 149);
    EXPECT_EQ(hp[10 + 232], 150);
    EXPECT_EQ(hp[10 + 240], 150);
    EXPECT_EQ(Game.Score, -1000);
}

// The probe lays a fresh bullet on the player before each of seven frames and reads the outcome
// one step later, so that every frame of the slash takes one hit from the same starting state.
TEST_F(Engine, SlashFrameTable) {
    // X held from frame 0 charges to 60 in frame 59; Z there starts the slash (frame f).
    const int f = 59;
    struct Row {
        int hpLoss, dy, stamina;
        bool cleared;
    };
    // Frame f + j: damage, player y change over the frame, stamina after it, pool cleared.
    const Row want[] = {
        {20, 0, 300, false}, {20, -20, 300, false}, {20, -20, 300, false}, {20, -20, 300, false},
        {20, 10, 23, true},  {200, 10, 23, true},   {200, 30, 23, true},
    };
    std::vector<Row> seen;
    int hpBefore = 0;
    float yBefore = 0;
    ProbeStep = [&](int frame) {
        if (frame == 0) KitInjectKey('X', true);
        if (frame == f) KitInjectKey('Z', true);
        if (frame == f + 1) KitInjectKey('Z', false);
        // Reads the frame just gone, so it has to stand before the block below, which overwrites
        // the saved values and sets up the next frame.
        if (frame > f && frame <= f + 7) {
            seen.push_back(Row{hpBefore - Game.Hp, (int)(Game.Actors[0].y - yBefore), Game.Stamina,
                               Game.BulletLast < 0});
        }
        if (frame >= f && frame < f + 7) {
            hpBefore = Game.Hp;
            yBefore = Game.Actors[0].y;
            // Low enough to tell the two outcomes apart: a hit inside the slash fills it to 300,
            // otherwise the frame's regeneration of 3 gives 23.
            Game.Stamina = 20;
            ClearBullets();
            SpawnBullet(Game.Actors[0].x, Game.Actors[0].y, 0, 0, {.size = 60}); // hits even after the dash
            SpawnBullet(50, 450, 0, 0, {.size = 5});                             // witness of the clear
        }
        if (frame == f + 7) Game.OperationDone = 1;
    };
    // The seven hits add up to 5 times 20 plus 2 times 200 = 500, more than the usual 300 HP, and
    // a defeat would cut the table short.
    Game.MaxHp = 100000;
    RunOperation(Probe());
    ASSERT_EQ(seen.size(), 7u);
    for (int j = 0; j < 7; ++j) {
        EXPECT_EQ(seen[j].hpLoss, want[j].hpLoss) << "f + " << j;
        // The dash moves the player up 20 in frames f + 1 to f + 5. In the last two of these the
        // hit also knocks the player down 30, leaving +10; in f + 6 the knock-back is alone.
        EXPECT_EQ(seen[j].dy, want[j].dy) << "f + " << j;
        EXPECT_EQ(seen[j].stamina, want[j].stamina) << "f + " << j;
        EXPECT_EQ(seen[j].cleared, want[j].cleared) << "f + " << j;
    }
    EXPECT_EQ(Game.DamageMultiplier, 1.0f);
}

TEST_F(Engine, DefeatDuringASlashEndsTheSlashAndStartsOver) {
    std::vector<int> attemptFrames;
    bool checked = false;
    ProbeStep = [&](int frame) {
        // The first attempt ends after its rescue window, and the step counter does not start
        // again, so the attempt number decides which half of the test runs.
        if (Game.AttemptNumber == 1) {
            if (frame == 5) {
                Game.Score = 1234;
                Game.BaseStaminaRegen = 2;
                Game.ChanceCountdown = 100;
                SpawnBullet(50, 50, 0, 0, {.size = 5});
                // In the middle of a slash, HP runs out; no Space in the window.
                Game.IaiFrames = 3;
                Game.IaiCharge = 4;
                // The slash's own multiplier is in force when HP runs out. A new attempt that took
                // it over as the skills' value would leave the player with a tenth of the damage
                // for good.
                Game.DamageMultiplier = 0.1f;
                Game.Hp = 0;
            }
            return;
        }
        if (!checked) {
            checked = true;
            EXPECT_EQ(Game.AttemptNumber, 2);
            EXPECT_EQ(Game.Strength, 21600);
            EXPECT_EQ(Game.ScriptSecond, 0);
            EXPECT_EQ(Game.Hp, Game.MaxHp);
            EXPECT_EQ(Game.Stamina, Game.MaxStamina);
            // The score is carried into the new attempt, while Strength, HP, stamina, regeneration
            // and the chance start afresh.
            EXPECT_EQ(Game.Score, 1234);
            EXPECT_EQ(Game.BaseStaminaRegen, 3);
            EXPECT_EQ(Game.StaminaRegen, 3);
            EXPECT_EQ(Game.ChanceCountdown, 0);
            EXPECT_EQ(Game.BulletLast, -1);
            EXPECT_EQ(Game.ActorLast, 1);
            EXPECT_EQ(Game.Actors[1].x, 400);
            EXPECT_EQ(Game.Actors[1].y, -100);
            EXPECT_EQ(Game.Actors[0].y, 700);
            EXPECT_EQ(Game.DamageMultiplier, 0.95f) << "the skills' value, not the slash's";
            EXPECT_EQ(Game.SavedDamageMultiplier, 0.95f);
            EXPECT_EQ(Game.IaiFrames, -1);
            EXPECT_EQ(Game.IaiCharge, -1);
            // The rescue is available again in the new attempt.
            Game.Hp = -5;
            Game.RecoverableHp = 0;
            KitInjectKey(VK_SPACE, true);
            return;
        }
        KitInjectKey(VK_SPACE, false);
        // Half of 300, and the regeneration is down by one again: the rescue spent or missed in
        // one attempt does not count against the next.
        EXPECT_EQ(Game.Hp, 150);
        EXPECT_EQ(Game.StaminaRegen, 2);
        Game.OperationDone = 1;
    };
    Game.DamageMultiplier = 0.95f;
    RunOperation(Probe());
    EXPECT_TRUE(checked);
    EXPECT_EQ(Game.AttemptNumber, 2);
}

// An attempt has one rescue. The first zero runs the lesson and then the window, where the held
// Space brings the player back with 150 HP; the second goes straight to a new attempt, so the
// lesson count stays at 1.
TEST_F(Engine, SecondZeroHpInAnAttemptIsADefeatWithoutWindow) {
    // The tutorial checks life first and gives its lesson before the window.
    OperationScript script = Probe(1, 7200);
    script.lifeCheckFirst = true;
    script.rescueFrames = 40;
    script.rescueLesson = ProbeLesson;
    bool secondTime = false;
    ProbeStep = [&](int frame) {
        if (Game.AttemptNumber == 2) {
            Game.OperationDone = 1;
            return;
        }
        if (frame == 3) {
            Game.Hp = 0;
            Game.RecoverableHp = 0;
            KitInjectKey(VK_SPACE, true);
        }
        if (frame == 4) {
            KitInjectKey(VK_SPACE, false);
            EXPECT_EQ(Game.Hp, 150);
            EXPECT_EQ(LessonCalls, 1);
            Game.Hp = -1; // a second time: no lesson, no window
            // Shows that the second attempt came from this zero and not from a failed rescue at
            // the first.
            secondTime = true;
        }
    };
    RunOperation(script);
    EXPECT_EQ(LessonCalls, 1);
    EXPECT_EQ(Game.AttemptNumber, 2);
    EXPECT_TRUE(secondTime);
}

TEST_F(Engine, VictoryRemovesBossClearsPoolAndReturnsAfterResults) {
    int victoryFrame = -1, framesAfter = 0;
    float strengthSeen = 0;
    ProbeStep = [&](int frame) {
        if (frame == 2) {
            // The end of frame 2 takes the last point, frame 3 runs its script step at 0 and then
            // finds the victory, and so step 4 is the first to see the boss gone.
            Game.Strength = 1; // 0 when the next frame starts
            SpawnBullet(50, 50, 0, 0, {.size = 5});
            KitInjectKey(VK_SPACE, true); // held all along: only the banner reads it
        }
        if (frame == 3) strengthSeen = Game.Strength;
        if (victoryFrame < 0 && Game.ActorLast == 0) victoryFrame = frame;
        // The script step goes on being called while the results are shown, so a script must cope
        // with steps after its boss has been removed.
        if (victoryFrame >= 0) ++framesAfter;
    };
    Game.Score = 100;
    RunOperation(Probe());
    EXPECT_EQ(strengthSeen, 0) << "the script step still runs on the frame that reaches 0";
    EXPECT_EQ(victoryFrame, 4) << "the victory check of frame 3 removed the boss";
    EXPECT_EQ(Game.OperationDone, 1);
    EXPECT_EQ(Game.ActorLast, 0);
    EXPECT_EQ(Game.BulletLast, -1);
    // On top of the 100 from before come 300 and then 1000 for each whole second short of 360; the
    // cast drops the fraction of the time taken before it is subtracted.
    EXPECT_EQ(Game.Score, 100 + 300 + (360 - (int)Game.OperationSeconds) * 1000);
    EXPECT_GT(framesAfter, 50) << "the results slide over whole frames";
}

} // namespace
