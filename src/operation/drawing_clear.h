// The clear look of the fights: what it draws in place of the classic picture or
// over it, and the small record of its own that effects lasting several frames
// are drawn from. Play tells it what happened; it never tells play anything.
#pragma once

#include "game_state.h"

// ---- what play reports; kept in both looks, so a switch mid-fight shows the rest ----
void FightFxFrame();       // one operation frame is being drawn: the effects' clock
void FightFxHit();         // a bullet reached the player
void FightFxPoolCleared(); // the hit is about to empty the pool: a copy fades out
void FightFxParry();       // Z answered the parry
void FightFxSlash();       // the iai dash starts from where the player stands

// ---- drawing, clear look only ----
// The operation's background, dimmed where its field is too light for its bullets.
const IMAGE &ClearFieldBackground();
void DrawClearBullet(const Bullet &b);
// Glow, dark outline and the ship in its own colour, blinking after a hit; the
// sprite's clock runs as DrawAnimatedSprite runs it, drawn or not.
void DrawClearShip(Actor &player);
void DrawClearSlashTrail(); // under the actors and bullets
void DrawClearOverlay();    // over them: hitbox, charge ring, blade, parry, fading pool, hit glow
void DrawClearChanceCaption();
// The hit's own picture: the red edge at its brightest over the frame.
void DrawClearHitFlash();
// One frame of the rescue window, after the frame's black rings closed to radius.
void DrawClearRescueFrame(int radius);
// The boss's defeat: rings, sparks and a flash over as many presented frames as the classic disc.
void ClearVictoryBurst(float x, float y);

// WCAG contrast ratio of two colours (COLORREF), 1 .. 21.
double ContrastRatio(COLORREF a, COLORREF b);
