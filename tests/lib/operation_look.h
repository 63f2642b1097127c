// One operation's script run in process with a look right before and right after
// each of its steps, and what a step spawned checked bullet by bullet.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "play/operation.h"

namespace looked {

inline const OperationScript *Script = nullptr;
inline std::function<void()> Before;
inline std::function<void(int)> Look;
inline int Frame = 0;
inline int FirstSpawned = 0; // first slot the step of this frame filled

inline void Step() {
    FirstSpawned = Game.BulletLast + 1;
    if (Before) Before();
    Script->step();
    if (Look) Look(Frame++);
}

inline void RunLooked(const OperationScript &script) {
    Script = &script;
    OperationScript withLooks = script;
    withLooks.step = Step;
    RunOperation(withLooks);
}

// The next frame runs at this strength (the frame tail takes 1 off).
inline void JumpTo(int strength) { Game.Strength = (float)(strength + 1); }

struct Spawn {
    float x, y;
    double speed, angle;
    int shape, size, colour;
    int key;      // -1: the current second
    int timerOne; // timers[1] right after the step
};

inline std::vector<Spawn> operator+(std::vector<Spawn> a, const std::vector<Spawn> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The bullets this frame's step spawned are exactly these, in this order.
inline void ExpectSpawned(const std::vector<Spawn> &want) {
    int count = Game.BulletLast - FirstSpawned + 1;
    EXPECT_EQ(count, (int)want.size());
    for (int i = 0; i < count && i < (int)want.size(); ++i) {
        const Bullet &b = Game.Bullets[FirstSpawned + i];
        const Spawn &w = want[i];
        EXPECT_EQ(b.alive, 1) << i;
        EXPECT_EQ(b.x, w.x) << i;
        EXPECT_EQ(b.y, w.y) << i;
        EXPECT_EQ(b.speed, w.speed) << i;
        EXPECT_EQ(b.angle, w.angle) << i;
        EXPECT_EQ(b.shape, w.shape) << i;
        EXPECT_EQ(b.size, w.size) << i;
        EXPECT_EQ(b.colour, w.colour) << i;
        EXPECT_EQ(b.layer, 5) << i;
        EXPECT_EQ(b.key, w.key < 0 ? Game.ScriptSecond : w.key) << i;
        EXPECT_EQ(b.timers[1], w.timerOne) << i;
        EXPECT_EQ(b.accel, 0) << i;
    }
}

} // namespace looked
