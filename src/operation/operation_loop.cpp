// placeholder until this file is written
#include "operation.h"

GameState Game;
void ResetGameState() { Game = GameState{}; }
void RunOperation(const OperationScript&) {}
void LoadOperation() {}
void TickTimers() {}
void UpdateWorld() {}
void RemoveActor(int) {}
void SwellingDisc(float, float, COLORREF) {}
