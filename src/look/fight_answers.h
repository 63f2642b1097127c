// The looks' pictures of a fight: one operation frame, and their answers to
// what play reports (play/fight_events.h), each in the look in force.
#pragma once

#include "../kit/kit.h"

void DrawOperationFrame();
void FightHitPicture();
void FightRescuePicture(int radius);
void FightRescuedPicture(int frame);
void FightVictoryPicture(float x, float y);
void FightDefeatPicture(float x, float y);
void FightPresent();
// Circles of radius 0 .. FieldH - 1 around (x, y), presented after each: the classic victory and defeat.
void SwellingDisc(float x, float y, COLORREF colour);
