// The one bullet pool: boss bullets and player shots, live records packed at
// the front, removal by compaction.
#include <cmath>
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

void RemoveBullet(int index) {
    if (index < 0 || index > Game.BulletLast) return;
    int last = Game.BulletLast;
    // One move of the tail, then the moved records learn their new slots.
    std::memmove(&Game.Bullets[index], &Game.Bullets[index + 1], sizeof(Bullet) * (size_t)(last - index));
    for (int k = index; k < last; ++k)
        Game.Bullets[k].index = k;
    Game.Bullets[last].alive = 0;
    Game.BulletLast = last - 1;
}

void ClearBullets() {
    // The same end as removing slot 0 until empty, in one pass: a clear on every hit must stay cheap.
    for (int k = 0; k <= Game.BulletLast; ++k)
        Game.Bullets[k] = Bullet{};
    Game.BulletLast = -1;
}

void SetKeyedTimer(int key, int timer, int frames, int accel) {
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

void MoveBullets() {
    for (int k = 0; k <= Game.BulletLast; ++k) {
        Bullet &b = Game.Bullets[k];
        double a = Radians(b.angle);
        b.x = (float)(b.x + std::cos(a) * b.speed);
        b.y = (float)(b.y + std::sin(a) * b.speed);
    }
}

void ApplyBulletTimers() {
    const Actor &player = Game.Actors[0];
    for (int k = 0; k <= Game.BulletLast; ++k) {
        Bullet &b = Game.Bullets[k];
        if (b.timers[1] == 0) b.angle = AimAngle(b.x, b.y, player.x, player.y);
        if (b.timers[2] == 0) {
            b.angle += 90;
            b.speed += b.accel;
        }
        if (b.timers[3] == 0) {
            b.angle -= 90;
            b.speed += b.accel;
        }
        if (b.timers[4] == 0) {
            b.angle += 90;
            b.speed += b.accel;
        }
        if (b.timers[5] == 0) b.speed += b.accel;
    }
}

void CullBullets() {
    for (int k = 0; k <= Game.BulletLast;) {
        const Bullet &b = Game.Bullets[k];
        // 100 pixels of slack on every side of the 800 x 900 field.
        if (b.x < -100 || b.x > 900 || b.y < -100 || b.y > 1000)
            RemoveBullet(k); // the record moved into k is examined next
        else
            ++k;
    }
}

int SpawnBullet(float x, float y, double speed, double angle, int shape, int size, int colour, int key) {
    int slot = AppendBullet();
    if (slot < 0) return -1;
    Bullet &b = Game.Bullets[slot];
    b.alive = 1;
    b.x = x;
    b.y = y;
    b.speed = speed;
    b.angle = angle;
    b.shape = shape;
    b.size = size;
    b.colour = colour;
    b.layer = 5;
    b.key = key;
    return slot;
}
