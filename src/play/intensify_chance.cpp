// The Intensify Chance: opening a chance and answering it with Space.
#include "../audio/sound.h"
#include "operation.h"

void OpenIntensifyChance() {
    // A new chance ends the boost won at the last one.
    Game.StaminaRegen = Game.BaseStaminaRegen;
    // The scripts open it on every frame of its second: heard when it appears.
    if (Game.ChanceCountdown == 0) PlaySfx(Sfx::ChanceOpen);
    Game.ChanceCountdown = 360;
    Game.SkillLevels[HealWindowStart] = crt::rand() % 135;
    Game.SkillLevels[BoostWindowStart] = crt::rand() % 135 + 180;
}

void IntensifyChanceTest() {
    int c = Game.ChanceCountdown;
    int heal = Game.SkillLevels[HealWindowStart];
    int boost = Game.SkillLevels[BoostWindowStart];
    // Both stretches are open at their ends: the countdown must lie strictly inside.
    if (heal < c && c < heal + 45 && Game.Held.answer) {
        Game.RecoverableHp = Game.MaxHp;
        PlaySfx(Sfx::AnswerGreen);
        c = 0;
        Game.Score += 1000;
    }
    if (boost < c && c < boost + 45 && Game.Held.answer) {
        Game.StaminaRegen += 1;
        PlaySfx(Sfx::AnswerYellow);
        Game.Score += 1000;
        c = 0;
    } else if (1 <= c && c <= 359 && Game.Held.answer) {
        // Space anywhere else on a running chance closes it with a small bonus.
        Game.Score += 500;
        PlaySfx(Sfx::AnswerMiss);
        c = 0;
    }
    Game.ChanceCountdown = c;
}
