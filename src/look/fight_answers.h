// The looks' pictures of a fight: one operation frame, and their answers to
// what play reports (play/fight_events.h), each in the look in force.
#pragma once

#include "../kit/sprites.h"

// The fight's pictures, alive for the whole run; play holds none.
struct FightPictureSet {
    MaskedSprite player, focusMarker, boss;
    IMAGE background; // the operation's field, loaded as each attempt is set up
};
extern FightPictureSet FightPictures;

void DrawOperationFrame();
void FightHitPicture();
void FightRescuePicture(int radius);
void FightRescuedPicture(int frame);
void FightVictoryPicture(float x, float y);
void FightDefeatPicture(float x, float y);
void FightPresent();
void FightLoadField(int operation);
// The player's, the focus marker's and the boss's pictures loaded and given to them.
void FightDressActors();
// Circles of radius 0 .. FieldH - 1 around (x, y), presented after each: the classic victory and defeat.
void SwellingDisc(float x, float y, COLORREF colour);
