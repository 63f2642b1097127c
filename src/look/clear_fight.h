// The clear look of the fights: what it draws in place of the classic picture or
// over it, and the small record of its own that effects lasting several frames
// are drawn from. Play tells it what happened; it never tells play anything.
#pragma once

#include <string>

#include "../play/game_state.h"

// ---- what play reports; kept in both looks, so a switch mid-fight shows the rest ----
void FightFxFrame();       // one operation frame is being drawn: the effects' clock
void FightFxHit();         // a bullet reached the player
void FightFxPoolCleared(); // the hit is about to empty the pool: a copy fades out
void FightFxParry();       // Z answered the parry
void FightFxSlash();       // the iai dash starts from where the player stands

// ---- drawing, clear look only ----
// The operation's background, dimmed where its field is too light for its bullets
// and graded toward the plague's colour a step at each of the boss's phases.
const IMAGE &ClearFieldBackground();
// Frames since the field last changed phase (large when it never has).
int ClearPhaseAge();
// The near layer over the field: motes of the operation's own kind drifting faster
// than the field, turning and quickening at each phase; a wash as a phase begins.
void DrawClearDepth(float px, float py);
// An enemy bullet: its near-white core, its family's rim, its glow added as light.
void DrawClearBullet(const Bullet &b);
// A player's shot: a needle of light along its flight, the field showing through.
void DrawClearShot(const Bullet &b);
// The hue family (0 .. 8) a bullet colour is drawn in, its rim and its name.
int ClearBulletFamily(COLORREF colour);
COLORREF ClearFamilyRim(int family);
const char *ClearFamilyName(int family);
// Glow, dark outline and the ship in its own colour, blinking after a hit; the
// sprite's clock runs as DrawAnimatedSprite runs it, drawn or not.
void DrawClearShip(Actor &player);
// The plague's own sprite, broken once its strength runs low, flashing when hit.
void DrawClearBoss(Actor &boss);
// The operation's plague, still, centred on (x, y).
void DrawClearPlagueAt(int operation, int x, int y, bool broken);
void DrawClearSlashTrail(); // under the actors and bullets
// The player's 耐力 and 体力 rings round the ship, when X is held or they run low.
void DrawClearGaugeRings(float px, float py);
void DrawClearEffects(); // over the ships, under the bullets: charge ring, blade, parry, fading pool
void DrawClearHitbox(const Actor &player); // over everything of the field
void DrawClearHitGlow();                   // the hit's red edge, under the gauges

// ---- the gauges and captions, clear look only ----
// Each plague's Chinese name and its own colour (operations 1 .. 4).
struct PlagueLook {
    const char16_t *name;
    COLORREF ink;
};
const PlagueLook &ClearPlague(int operation);
// Whether the running operation's script lists second among its quiet ones.
bool ClearBreakSecond(int second);
// The boss's phase: how many of the operation's breaks have begun (0 before the first).
int ClearFightPhase();
void DrawClearHud();          // the band across the top: the plague, the clock, the scores, the player's bars
void DrawClearBreakBanner();  // in the operation's quiet seconds
void DrawClearChanceBanner(); // 强化机会, the bound key and the meter, clear of the ship
// The chance's ring round the boss: the rest thin, the two stretches wide, each
// with its own pattern and its label, eaten from their near ends by the sweep.
void DrawClearChanceRing();
// What the chance's stretches mean, each told apart by its colour, its pattern
// and its label, so no colour vision is needed to read them.
enum ChanceMeaning { ChanceRest, ChancePassed, ChanceHeal, ChanceBoost, ChanceSweep, ChanceMeanings };
COLORREF ClearChanceInk(int meaning);
// A key drawn as a key-cap with its top-left at (x, y), height pixels tall: its width.
int DrawClearKeyCap(int x, int y, int height, const std::u16string &key);
int ClearKeyCapWidth(int height, const std::u16string &key);
// The hit's own picture: the red edge at its brightest over the frame.
void DrawClearHitFlash();
// One frame of the rescue window, after the frame's black rings closed to radius.
void DrawClearRescueFrame(int radius);
// The boss's defeat: rings, sparks and a flash over as many presented frames as the classic disc.
void ClearVictoryBurst(float x, float y);
// The player's: a black disc from (x, y) over as many presented frames as the
// classic one, reaching the farthest corner, so nothing of the fight is left.
void ClearDefeatIris(float x, float y);
// The card the defeat's words are read over: the plague that won, broken, the
// words and the rewind, into picture (800 x 900).
void DrawClearDefeatCard(int operation, IMAGE *picture);

// WCAG contrast ratio of two colours (COLORREF), 1 .. 21.
double ContrastRatio(COLORREF a, COLORREF b);
