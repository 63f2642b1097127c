// Shots on the boss, bullets on the player, the iai slash, the parry and the rescue.
#include <cmath>

#include "../audio/sound.h"
#include "fight_events.h"
#include "flow.h"
#include "operation.h"
#include "trace.h"

bool HitTest(const Bullet &b, const Actor &e) {
    float dx = e.x - b.x;
    float dy = e.y - b.y;
    double d = std::sqrt(std::pow((double)dx, 2) + std::pow((double)dy, 2));
    return b.size + e.hitRadius > (int)d;
}

// The shot leaves the pool in CheckCollisions' own pass.
static void ShotHitsBoss(const Bullet &shot) {
    PlaySfx(Sfx::ShotHit, (shot.x - 400) / 400);
    Game.Score += 10;
    if (Game.SkillLevels[Unscathed] != 0 && Game.Hp == Game.MaxHp)
        Game.Score += 2 * Game.SkillLevels[Unscathed];
    if (Game.SkillLevels[Regeneration] != 0 && Game.Hp < Game.MaxHp && Game.RecoverableHp < Game.MaxHp)
        Game.RecoverableHp += 1;
    Game.Strength -= 2;
}

// Returns true when the hit cleared the pool (the walk is over).
static bool BulletHitsPlayer(int slot) {
    RemoveBullet(slot);

    // Parry: a hit at full charge freezes the game for up to 20 frames; Z cuts this one hit to 0.3.
    float multiplier = Game.DamageMultiplier;
    bool parried = false;
    if (Game.IaiCharge == 60) {
        for (int n = 0; n < 20; ++n) {
            if (GetAsyncKeyState('Z') < 0) {
                PlaySfx(Sfx::Parry);
                parried = true;
                Game.DamageMultiplier = 0.3f;
                Report(FightEvents.parry);
                break;
            }
            WaitFrame();
        }
    }

    float base = (float)Game.DamageBase;
    float m = Game.DamageMultiplier;
    Game.Score -= 1000;
    Game.AttemptHits += 1;
    // Invulnerable practice: the hit counts, its score is taken, its HP is not.
    if (!(Game.Practice && Game.Invulnerable)) {
        Game.Hp = (int)((float)Game.Hp - base * m);
        Game.RecoverableHp = (int)(base * Game.RecoverableFraction * m + (float)Game.Hp);
    }
    // The parry's cut belongs to this hit only; afterwards the skills' value holds again.
    Game.DamageMultiplier = multiplier;

    // One sound for the event: a parried hit rings as the parry alone.
    if (!parried) PlaySfx(Sfx::PlayerHit, (Game.Actors[0].x - 400) / 400);
    Report(FightEvents.hit);

    bool cleared = false;
    if (Game.IaiFrames >= 2) {
        Game.Stamina = Game.MaxStamina;
    } else {
        Game.Actors[0].y += 30;
        Report(FightEvents.poolCleared);
        ClearBullets();
        PlaySfx(Sfx::PoolClear);
        cleared = true;
    }
    Report(FightEvents.present);
    Game.SkillLevels[RegenDelay] = 180;
    return cleared;
}

void CheckCollisions() {
    // Shots that hit leave in one pass: each record that stays moves up once into the next
    // free slot, so the pool ends as removing each shot on its hit would leave it.
    int kept = 0;
    for (int k = 0; k <= Game.BulletLast; ++k) {
        const Bullet &b = Game.Bullets[k];
        if (b.shape == PlayerShot) {
            bool hit = false;
            for (int a = 1; a <= Game.ActorLast; ++a) {
                if (HitTest(b, Game.Actors[a])) {
                    hit = true;
                    break;
                }
            }
            if (hit) {
                ShotHitsBoss(b);
                continue;
            }
        } else if (HitTest(b, Game.Actors[0])) {
            // A hit on the player sees the pool packed as it stands.
            RemoveBullets(kept, k - kept);
            if (BulletHitsPlayer(kept)) return;
            k = kept - 1; // the record moved into kept is examined next
            continue;
        }
        if (kept != k) {
            Game.Bullets[kept] = b;
            Game.Bullets[kept].index = kept;
        }
        ++kept;
    }
    RemoveBullets(kept, Game.BulletLast - kept + 1);
}

void IaiChargeStep() {
    if (Game.IaiCharge < 60) Game.IaiCharge += 2;
    if (Game.Held.fire && Game.IaiCharge >= 60) {
        PlaySfx(Sfx::Slash);
        Game.IaiCharge = 0;
        Game.IaiFrames = 5;
        Report(FightEvents.slash);
        Game.DamageMultiplier = 0.1f;
    }
}

void RescueWindow(int frames) {
    TraceEnter("RescueWindow");
    PlaySfx(Sfx::RescueOpen);
    bool rescued = false;
    // The window closes in from the edge, 45 pixels a frame.
    int r = FieldH;
    for (int f = 0; f < frames; ++f) {
        r -= 45;
        if (FightEvents.rescueFrame) FightEvents.rescueFrame(r);
        if (GetAsyncKeyState(VK_SPACE) < 0) {
            rescued = true;
            break;
        }
        Report(FightEvents.present);
        WaitFrame();
    }
    if (rescued) {
        PlaySfx(Sfx::RescueTaken);
        Game.Hp = Game.MaxHp / 2;
        Game.BaseStaminaRegen = 2;
        Game.StaminaRegen = 2;
        ClearBullets();
        for (int k = 0; k < 20; ++k) {
            if (FightEvents.rescued) FightEvents.rescued(k);
            Report(FightEvents.present);
            WaitFrame();
        }
    }
    TraceLeave("RescueWindow");
}
