// The player's projection: keys, movement, stamina, edge crossing and volleys.
#include "../audio/sound.h"
#include "fight_events.h"
#include "operation.h"
#include "screens.h"
#include "trace.h"

static int16_t KeyHeld(int vk) { return GetAsyncKeyState(vk) < 0 ? 1 : 0; }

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
    if (Game.Held.focus) {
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
    if (KeyHeld('Z')) Game.Held.fire = 1;
    if (KeyHeld('X')) Game.Held.look = 1;
    if (KeyHeld(VK_SHIFT)) Game.Held.focus = 1;
    if (KeyHeld(VK_SPACE)) Game.Held.answer = 1;
    if (KeyHeld(VK_UP)) Game.Held.up = 1;
    if (KeyHeld(VK_DOWN)) Game.Held.down = 1;
    if (KeyHeld(VK_LEFT)) Game.Held.left = 1;
    if (KeyHeld(VK_RIGHT)) Game.Held.right = 1;

    // A focus lost mid-fight reads as Esc here, and only here.
    KitSetFocusPauseActive(true);
    bool pause = KeyHeld(VK_ESCAPE) || KeyHeld(VK_LBUTTON);
    KitSetFocusPauseActive(false);
    if (pause) TraceRun("PauseScreen", [] { Report(Above.pauseScreen); });

    Actor &player = Game.Actors[0];
    // X held: inspect and charge, standing still.
    if (!Game.Held.look) {
        bool focus = Game.Held.focus != 0;
        float step = focus ? 3.0f : 15.0f;
        bool canMove = !focus || Game.Stamina > 20;
        if (canMove) {
            if (Game.Held.up) player.y -= step;
            if (Game.Held.down) player.y += step;
            if (Game.Held.left) player.x -= step;
            if (Game.Held.right) player.x += step;
        }
        if (Game.Held.up || Game.Held.down || Game.Held.left || Game.Held.right) Game.Stamina -= 1;
    }

    if (Game.Held.focus && Game.Stamina > 10) Game.Stamina -= 2;

    // Crossing only happens on a frame that pushes past a side edge, since the world clamps x.
    if (Game.Held.answer) {
        if (player.x < 0) {
            PlaySfx(Sfx::Cross, 1);
            player.x = FieldW;
            Game.Stamina -= 100;
        } else if (player.x > FieldW) {
            PlaySfx(Sfx::Cross, -1);
            player.x = 0;
            Game.Stamina -= 100;
        }
    }

    // Where the ship stands, for a touch screen's drag (the kit only reads it).
    KitShipAt(player.x, player.y);

    if (Game.Held.fire && Game.ShotCooldown < 0 && !Game.Held.look) FireVolley();

    IntensifyChanceTest();

    if (Game.Held.look) IaiChargeStep();
}
