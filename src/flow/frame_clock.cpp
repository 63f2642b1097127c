// placeholder until this file is written
#include "flow.h"
#include "../operation/game_state.h"

void WaitFrame() { Game.FrameCount++; }
