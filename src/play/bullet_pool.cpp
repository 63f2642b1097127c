// The one bullet pool: boss bullets and player shots, live records packed at
// the front, removal by compaction.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "operation.h"

// Compaction moves whole records with memmove.
static_assert(std::is_trivially_copyable_v<Bullet>);

int AppendBullet() {
    // A full pool drops the new bullet rather than writing past its end.
    if (Game.BulletLast >= BULLET_SLOTS - 1) return -1;
    int slot = Game.BulletLast + 1;
    Game.Bullets[slot] = Bullet{};
    Game.Bullets[slot].index = slot;
    Game.BulletLast = slot;
    return slot;
}

void RemoveBullet(int index) { RemoveBullets(index, 1); }

void RemoveBullets(int first, int count) {
    int last = Game.BulletLast;
    if (first < 0 || first > last || count <= 0) return;
    if (count > last - first + 1) count = last - first + 1;
    int tail = last - first - count + 1;
    // One move of the tail, then the moved records learn their new slots.
    std::memmove(&Game.Bullets[first], &Game.Bullets[first + count], sizeof(Bullet) * (size_t)tail);
    for (int k = first; k < first + tail; ++k)
        Game.Bullets[k].index = k;
    for (int k = last - count + 1; k <= last; ++k)
        Game.Bullets[k].alive = 0;
    Game.BulletLast = last - count;
}

void ClearBullets() {
    // The same end as removing slot 0 until empty, in one pass: a clear on every hit must stay cheap.
    for (int k = 0; k <= Game.BulletLast; ++k)
        Game.Bullets[k] = Bullet{};
    Game.BulletLast = -1;
}

void SetKeyedTimer(int key, BulletTimer timer, int frames, int accel) {
    if (timer < 0 || timer > 9) return;
    for (int k = 0; k <= Game.BulletLast; ++k) {
        Bullet &b = Game.Bullets[k];
        if (b.key != key) continue;
        b.timers[timer] = frames;
        b.accel = (double)accel;
    }
}

void CountDownBulletTimers() {
    for (int k = 0; k <= Game.BulletLast; ++k) {
        Bullet &b = Game.Bullets[k];
        if (b.alive == 0) break;
        for (int &t : b.timers)
            if (t != -1) --t;
    }
}

const HeadingTrig &TrigOf(double degrees, bool sides) {
    struct Kept {
        uint64_t bits;
        bool known;
        HeadingTrig trig;
    };
    // Two ways a set, the one used longer ago given up.
    struct Set {
        Kept way[2];
        int older;
    };
    static Set kept[512];
    uint64_t bits;
    std::memcpy(&bits, &degrees, sizeof bits);
    Set &set = kept[(bits * 0x9E3779B97F4A7C15ull) >> 55];
    auto holds = [&](const Kept &k) { return k.known && k.bits == bits; };
    int w = holds(set.way[1]) ? 1 : holds(set.way[0]) ? 0 : set.older;
    set.older = 1 - w;
    Kept &k = set.way[w];
    if (!holds(k)) {
        double a = Radians(degrees);
        k = Kept{bits, true, {std::cos(a), std::sin(a), false, 0, 0, 0, 0}};
    }
    // A heading that only moves does without its sides.
    if (sides && !k.trig.sides) {
        double l = (degrees - 90) / 180 * Pi;
        double r = (degrees + 90) / 180 * Pi;
        k.trig.cosL = std::cos(l);
        k.trig.sinL = std::sin(l);
        k.trig.cosR = std::cos(r);
        k.trig.sinR = std::sin(r);
        k.trig.sides = true;
    }
    return k.trig;
}

void MoveBullets() {
    for (int k = 0; k <= Game.BulletLast; ++k) {
        Bullet &b = Game.Bullets[k];
        const HeadingTrig &t = TrigOf(b.angle, false);
        b.x = (float)(b.x + t.cosA * b.speed);
        b.y = (float)(b.y + t.sinA * b.speed);
    }
}

void ApplyBulletTimers() {
    const Actor &player = Game.Actors[0];
    for (int k = 0; k <= Game.BulletLast; ++k) {
        Bullet &b = Game.Bullets[k];
        if (b.timers[AimTimer] == 0) b.angle = AimAngle(b.x, b.y, player.x, player.y);
        if (b.timers[TurnTimer] == 0) {
            b.angle += 90;
            b.speed += b.accel;
        }
        if (b.timers[CounterTurnTimer] == 0) {
            b.angle -= 90;
            b.speed += b.accel;
        }
        if (b.timers[SecondTurnTimer] == 0) {
            b.angle += 90;
            b.speed += b.accel;
        }
        if (b.timers[SpeedTimer] == 0) b.speed += b.accel;
    }
}

void CullBullets() {
    // One pass: each record that stays moves up once into the next free slot, so the pool
    // ends as removing the leavers one by one would leave it, at the cost of one walk.
    int kept = 0;
    for (int k = 0; k <= Game.BulletLast; ++k) {
        const Bullet &b = Game.Bullets[k];
        // 100 pixels of slack on every side of the 800 x 900 field.
        if (b.x < -100 || b.x > FieldW + 100 || b.y < -100 || b.y > FieldH + 100) continue;
        if (kept != k) {
            Game.Bullets[kept] = b;
            Game.Bullets[kept].index = kept;
        }
        ++kept;
    }
    RemoveBullets(kept, Game.BulletLast - kept + 1);
}

// Counted for the sound of the boss's fire only; play never reads it.
static int spawned = 0;
int BulletsSpawned() { return spawned; }

int SpawnBullet(float x, float y, double speed, double angle, const BulletKind &kind) {
    int slot = AppendBullet();
    if (slot < 0) return -1;
    ++spawned;
    Bullet &b = Game.Bullets[slot];
    b.alive = 1;
    b.x = x;
    b.y = y;
    b.speed = speed;
    b.angle = angle;
    b.shape = kind.shape;
    b.size = kind.size;
    b.colour = (int)kind.colour;
    b.layer = 5;
    b.key = kind.key;
    return slot;
}
