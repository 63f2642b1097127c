/*
 * Copies the global record, frame clock and generator state out as one snapshot and writes them
 * back, and folds chosen fields of the same globals into a 64-bit hash. The hash covers less than
 * the snapshot, so equal digests do not prove equal records.
 */
#include "play_state.h"

#include "../kit/host.h"
#include "game_state.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace {
// The record holds no pictures: the whole of it is plain data, taken and put back as bytes.
static_assert(std::is_trivially_copyable_v<GameState>);
constexpr size_t kPlayBytes = sizeof(GameState);

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    // Hashes the value's raw bytes, so floats must match bit for bit: 0.0 and -0.0 differ.
    template <class T> void add(const T &v) {
        unsigned char bytes[sizeof v];
        std::memcpy(bytes, &v, sizeof v);
        for (unsigned char b : bytes)
            h = (h ^ b) * 1099511628211ull;
    }
};
} // namespace

void CapturePlay(PlaySnapshot *out) {
    out->game.resize(kPlayBytes);
    std::memcpy(out->game.data(), (const void *)&Game, kPlayBytes);
    out->pacing = Pacing;
    out->rand = KitRandomState();
}

void RestorePlay(const PlaySnapshot &s) {
    // An empty or wrongly sized snapshot changes nothing, clock and generator included.
    if (s.game.size() != kPlayBytes) return;
    std::memcpy((void *)&Game, s.game.data(), kPlayBytes);
    Pacing = s.pacing;
    crt::srand(s.rand);
}

uint64_t PlayDigest() {
    Fnv d;
    const GameState &g = Game;
    // The braced list needs one common type; fields of other types are added separately below.
    // Order matters to the hash.
    for (auto v : {Pacing.frameCount, g.Hp, g.RecoverableHp, g.Stamina, g.StaminaRegen, g.Score,
                   g.ScriptSecond, g.ChanceCountdown, g.IaiCharge, g.IaiFrames, g.ShotCooldown, g.MaxHp,
                   g.AttemptNumber, g.ActorLast, g.BulletLast})
        d.add(v);
    d.add(g.Strength);
    d.add(g.DamageMultiplier);
    d.add(g.SkillLevels);
    d.add(KitRandomState());
    // ActorLast is an inclusive index: 1 hashes slots 0 and 1, -1 none.
    for (int k = 0; k <= g.ActorLast && k < ACTOR_SLOTS; ++k) {
        const Actor &a = g.Actors[k];
        d.add(a.alive), d.add(a.x), d.add(a.y), d.add(a.speed), d.add(a.angle), d.add(a.hitRadius);
        d.add(a.timers);
    }
    for (int k = 0; k <= g.BulletLast && k < BULLET_SLOTS; ++k) {
        const Bullet &b = g.Bullets[k];
        d.add(b.alive), d.add(b.x), d.add(b.y), d.add(b.speed), d.add(b.angle), d.add(b.shape), d.add(b.key);
        d.add(b.size), d.add(b.timers), d.add(b.accel), d.add(b.colour);
    }
    return d.h;
}
