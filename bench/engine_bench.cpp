// One operation frame with a full and an empty pool, the hit-time clear and the
// cull of a whole pool. Run from the build directory (image/).
#include <benchmark/benchmark.h>

#include <cstring>

#include "kit/host.h"
#include "look/fight_answers.h"
#include "look/look.h"
#include "play/operation.h"

extern const OperationScript Operation2Script;

namespace {

Bullet FullPool[BULLET_SLOTS];

// Every shape, spread over the field away from the player and the boss, so
// nothing collides and nothing is culled while the frame runs.
void FillPool() {
    static const int Shapes[] = {-1, -1, 0, 1, 2, 3, 4, 5};
    for (int i = 0; i < BULLET_SLOTS; ++i) {
        Bullet &b = FullPool[i];
        b = Bullet{};
        b.index = i;
        b.alive = 1;
        b.shape = Shapes[i % 8];
        bool shot = b.shape == -1;
        b.size = shot ? (i % 16 == 0 ? 20 : 10) : 4 + i % 7;
        b.layer = shot ? 2 : 5;
        b.x = 20 + (i * 37) % 760;
        b.y = 330 + (i * 53) % 250; // the band between the boss (200) and the player (700)
        b.speed = shot ? 0 : 1 + i % 3;
        b.angle = (i * 29) % 360;
        b.colour = (int)(0x5555FFu + (uint32_t)i * 0x010203u) & 0xFFFFFF;
        b.key = i % 5;
    }
}

// An operation-2 attempt in the headless kit, unpaced, with every HUD element on.
void SetUpFight() {
    static bool done = false;
    if (done) return;
    done = true;
    KitSelectBackend(KitBackend::Headless);
    initgraph(800, 900);
    ResetGameState();
    Game.WindowWidth = 800;
    Game.WindowHeight = 900;
    loadimage(&FightPictures.background, u"image\\background\\2.png", 0, 0, false);
    Game.Hp = Game.MaxHp;
    Game.Stamina = Game.MaxStamina;
    Operation2Script.resetCounters();
    LoadOperation();
    Game.Fps = 1000000000; // WaitFrame never sleeps
    // X and Shift held: both rings, the charge circle, the focus marker and the hit point.
    KitInjectKey('X', true);
    KitInjectKey(VK_SHIFT, true);
    FillPool();
}

// What one frame changes and the next must find as it was.
void ResetFrame(bool full) {
    if (full) {
        std::memcpy(Game.Bullets, FullPool, sizeof FullPool);
        Game.BulletLast = BULLET_SLOTS - 1;
    } else {
        Game.BulletLast = -1;
    }
    Game.Actors[0].x = 400;
    Game.Actors[0].y = 700;
    Game.Actors[1].x = 400;
    Game.Actors[1].y = 200;
    Game.Hp = 120;
    Game.RecoverableHp = 200;
    Game.SkillLevels[RegenDelay] = -1;
    Game.Stamina = 60;
    Game.IaiCharge = 30;
    Game.IaiFrames = -1;
    Game.Strength = 20401; // second 19, on the beat of both the triads and the aimed ring
    Game.ChanceCountdown = 200;
    Game.SkillLevels[HealWindowStart] = 100;
    Game.SkillLevels[BoostWindowStart] = 180;
}

void OneFrame() {
    Game.ScriptSecond = (int)((float)(21600 / 60) - Game.Strength / 60.0f);
    Operation2Script.step();
    Game.ScriptSecond = 27; // the OPERATION BREAK caption and the blinking chance caption
    TickTimers();
    ReadInput();
    DrawOperationFrame();
    UpdateWorld();
    Game.Strength -= 1;
}

// Frames of one look, the pool full or empty before each.
void Frames(benchmark::State &state, Look look, bool full) {
    SetUpFight();
    // Without its field it would time a lighter frame than the one meant, and say nothing.
    if (FightPictures.background.pixels.empty()) {
        state.SkipWithError("no image/background/2.png: run from the build directory");
        return;
    }
    SetLook(look);
    for (auto _ : state) {
        state.PauseTiming();
        ResetFrame(full);
        state.ResumeTiming();
        OneFrame();
    }
    state.counters["live_after"] = Game.BulletLast + 1;
}

void BM_FrameFullPool(benchmark::State &state) { Frames(state, Look::Classic, true); }
BENCHMARK(BM_FrameFullPool)->Unit(benchmark::kMicrosecond);

void BM_FrameEmptyPool(benchmark::State &state) { Frames(state, Look::Classic, false); }
BENCHMARK(BM_FrameEmptyPool)->Unit(benchmark::kMicrosecond);

// The clear look's rims, cores, ship, rings and dimmed field over the same frames.
void BM_FrameFullPoolClearLook(benchmark::State &state) { Frames(state, Look::Clear, true); }
BENCHMARK(BM_FrameFullPoolClearLook)->Unit(benchmark::kMicrosecond);

void BM_FrameEmptyPoolClearLook(benchmark::State &state) { Frames(state, Look::Clear, false); }
BENCHMARK(BM_FrameEmptyPoolClearLook)->Unit(benchmark::kMicrosecond);

void BM_ClearFullPool(benchmark::State &state) {
    SetUpFight();
    for (auto _ : state) {
        state.PauseTiming();
        ResetFrame(true);
        state.ResumeTiming();
        ClearBullets();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearFullPool)->Unit(benchmark::kMicrosecond);

// A ring leaving the field at once: every record of a full pool culled in one frame.
void BM_CullFullPool(benchmark::State &state) {
    SetUpFight();
    for (auto _ : state) {
        state.PauseTiming();
        ResetFrame(true);
        for (int k = 0; k < BULLET_SLOTS; ++k)
            Game.Bullets[k].y = 2000;
        state.ResumeTiming();
        CullBullets();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CullFullPool)->Unit(benchmark::kMicrosecond);

} // namespace
