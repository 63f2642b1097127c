// The mouse queue as the start screen, the appraisal and the pause screen read it.
#include "../play/game_state.h"

void TakeMouseMessages() {
    while (MouseHit()) {
        Game.LastMouseMsg = GetMouseMsg();
        if (Game.LastMouseMsg.uMsg == WM_LBUTTONDOWN) return;
    }
}
