// The sounds an operation's frame shows rather than does: the iai charge and
// the music's phase. Read from the state once a frame; nothing here is written back.
#include "../audio/sound.h"
#include "operation.h"

namespace {

bool charging = false; // the rising charge is heard
int lastCharge = -1;

// Each operation grows more intense as the boss's strength runs down; an open
// Intensify Chance has its own section.
int MusicSection(int initialStrength) {
    if (Game.ChanceCountdown > 0) return 3;
    float left = Game.Strength / (float)initialStrength;
    return left < 0.3f ? 2 : left < 0.65f ? 1 : 0;
}

} // namespace

void FollowOperationSound(int initialStrength) {
    const bool rising = Game.KeyX && Game.IaiCharge >= 0 && Game.IaiCharge < 60;
    if (rising && !charging) PlaySfx(Sfx::ChargeRise);
    if (!rising && charging) StopSfx(Sfx::ChargeRise);
    charging = rising;
    if (Game.IaiCharge >= 60 && lastCharge < 60) PlaySfx(Sfx::ChargeFull);
    lastCharge = Game.IaiCharge;

    if (Game.Strength <= 0) {
        PlayMusic(Music::Results);
        return;
    }
    static const Music pieces[4] = {Music::Operation1, Music::Operation2, Music::Operation3, Music::Operation4};
    const int n = Game.OperationNumber;
    PlayMusic(n >= 1 && n <= 4 ? pieces[n - 1] : Music::Operation1, MusicSection(initialStrength));
}
