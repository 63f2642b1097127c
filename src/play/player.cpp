// The player's projection: keys, movement, stamina, edge crossing and volleys.
#include "../audio/sound.h"
#include "trace.h"
#include "operation.h"
#include "fight_events.h"
#include "screens.h"

static int16_t Held(int vk) { return GetAsyncKeyState(vk) < 0 ? 1 : 0; }

// One player shot; a full pool drops it.
static void AppendShot(float x, float y, int size, double angle) {
    int slot = AppendBullet();
    if (slot < 0) return;
    Bullet &b = Game.Bullets[slot];
    b.alive = 1;
    b.shape = PlayerShot;
    b.key = 0;
    b.layer = 2;
    b.colour = WHITE;
    b.speed = 40;
    b.size = size;
    b.x = (float)(int)x;
    b.y = (float)(int)y;
    b.angle = angle;
}

void FireVolley() {
    const Actor &player = Game.Actors[0];
    const Actor &boss = Game.Actors[1];
    float px = player.x, py = player.y;
    Game.Stamina -= 20;
    PlaySfx(Sfx::Volley, (px - 400) / 400);
    if (Game.KeyShift) {
        // Focus volley: two aimed shots, both aimed from the player's centre.
        int angle = AimAngle(px, py, boss.x, boss.y);
        AppendShot(px - 20, py, 20, angle);
        AppendShot(px + 20, py, 20, angle);
    } else {
        AppendShot(px + 30, py, 10, 270);
        AppendShot(px - 30, py, 10, 270);
        AppendShot(px - 50, py, 20, AimAngle(px - 50, py, boss.x, boss.y));
        AppendShot(px + 50, py, 20, AimAngle(px + 50, py, boss.x, boss.y));
    }
    // Grudge fires twice as fast while HP is below its refillable mark.
    Game.ShotCooldown = (Game.SkillLevels[Grudge] != 0 && Game.Hp < Game.RecoverableHp) ? 5 : 10;
}

void ReadInput() {
    if (Held('Z')) Game.KeyZ = 1;
    if (Held('X')) Game.KeyX = 1;
    if (Held(VK_SHIFT)) Game.KeyShift = 1;
    if (Held(VK_SPACE)) Game.KeySpace = 1;
    if (Held(VK_UP)) Game.KeyUp = 1;
    if (Held(VK_DOWN)) Game.KeyDown = 1;
    if (Held(VK_LEFT)) Game.KeyLeft = 1;
    if (Held(VK_RIGHT)) Game.KeyRight = 1;

    // A focus lost mid-fight reads as Esc here, and only here.
    KitSetFocusPauseActive(true);
    bool pause = Held(VK_ESCAPE) || Held(VK_LBUTTON);
    KitSetFocusPauseActive(false);
    if (pause) TraceRun("PauseScreen", [] { Report(Above.pauseScreen); });

    Actor &player = Game.Actors[0];
    // X held: inspect and charge, standing still.
    if (!Game.KeyX) {
        bool focus = Game.KeyShift != 0;
        float step = focus ? 3.0f : 15.0f;
        bool canMove = !focus || Game.Stamina > 20;
        if (canMove) {
            if (Game.KeyUp) player.y -= step;
            if (Game.KeyDown) player.y += step;
            if (Game.KeyLeft) player.x -= step;
            if (Game.KeyRight) player.x += step;
        }
        if (Game.KeyUp || Game.KeyDown || Game.KeyLeft || Game.KeyRight) Game.Stamina -= 1;
    }

    if (Game.KeyShift && Game.Stamina > 10) Game.Stamina -= 2;

    // Crossing only happens on a frame that pushes past a side edge, since the world clamps x.
    if (Game.KeySpace) {
        if (player.x < 0) {
            PlaySfx(Sfx::Cross, 1);
            player.x = 800;
            Game.Stamina -= 100;
        } else if (player.x > 800) {
            PlaySfx(Sfx::Cross, -1);
            player.x = 0;
            Game.Stamina -= 100;
        }
    }

    // Where the ship stands, for a touch screen's drag (the kit only reads it).
    KitShipAt(player.x, player.y);

    if (Game.KeyZ && Game.ShotCooldown < 0 && !Game.KeyX) FireVolley();

    IntensifyChanceTest();

    if (Game.KeyX) IaiChargeStep();
}
