// The sounds an operation's frame shows rather than does: the iai charge, the
// boss's fire, its phases, the player's HP running low and the music's section.
// Read from the state once a frame; nothing here is written back.
#include "../audio/sound.h"
#include "operation.h"

namespace {

bool charging = false; // the rising charge is heard
int lastCharge = -1;
int lastSpawned = 0, fireQuiet = 0; // the boss's fire, heard at most every sixth frame
int lastPhase = -1;                 // the boss's phase at the last frame, -1 before the first
bool hpLow = false;                 // the warning sounded and not yet re-armed
int operationSeen = -1, attemptSeen = -1;

// Each operation grows more intense as the boss's strength runs down; an open
// Intensify Chance has its own section.
int Phase(int initialStrength) {
    float left = Game.Strength / (float)initialStrength;
    return left < 0.3f ? 2 : left < 0.65f ? 1 : 0;
}
int MusicSection(int initialStrength) { return Game.ChanceCountdown > 0 ? 3 : Phase(initialStrength); }

} // namespace

void FollowOperationSound(int initialStrength) {
    const bool rising = Game.Held.look && Game.IaiCharge >= 0 && Game.IaiCharge < 60;
    if (rising && !charging) PlaySfx(Sfx::ChargeRise);
    if (!rising && charging) StopSfx(Sfx::ChargeRise);
    charging = rising;
    if (Game.IaiCharge >= 60 && lastCharge < 60) PlaySfx(Sfx::ChargeFull);
    lastCharge = Game.IaiCharge;

    // A new attempt starts its warnings and phases afresh.
    if (Game.OperationNumber != operationSeen || Game.AttemptNumber != attemptSeen) {
        operationSeen = Game.OperationNumber;
        attemptSeen = Game.AttemptNumber;
        lastPhase = -1;
        hpLow = false;
        lastSpawned = BulletsSpawned();
    }
    const int spawned = BulletsSpawned();
    if (fireQuiet > 0) --fireQuiet;
    if (spawned != lastSpawned && fireQuiet == 0 && Game.Strength > 0) {
        PlaySfx(Sfx::EnemyFire, (Game.Actors[1].x - 400) / 400);
        fireQuiet = 6;
    }
    lastSpawned = spawned;
    const int phase = Phase(initialStrength);
    if (lastPhase >= 0 && phase > lastPhase && Game.Strength > 0) PlaySfx(Sfx::BossPhase);
    lastPhase = phase;
    // Under a quarter: said once, and again only after climbing back over a third.
    if (Game.Hp > 0 && Game.Hp * 4 < Game.MaxHp && !hpLow) {
        PlaySfx(Sfx::LowHp);
        hpLow = true;
    }
    if (Game.Hp * 3 > Game.MaxHp) hpLow = false;

    if (Game.Strength <= 0) {
        PlayMusic(Music::Results);
        return;
    }
    static const Music pieces[4] = {Music::Operation1, Music::Operation2, Music::Operation3,
                                    Music::Operation4};
    const int n = Game.OperationNumber;
    PlayMusic(n >= 1 && n <= 4 ? pieces[n - 1] : Music::Operation1, MusicSection(initialStrength));
}
