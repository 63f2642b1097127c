// The looks' pictures of a fight: one operation frame, and their answers to
// what play reports (play/fight_events.h), each in the look in force.
#pragma once

void DrawOperationFrame();
void FightHitPicture();
void FightRescuePicture(int radius);
void FightVictoryPicture(float x, float y);
void FightDefeatPicture(float x, float y);
