// The screens the frame order calls through play's answers (play/screens.h).
#pragma once

// Esc or the left button during a fight.
void PauseScreen();
// One frame of the results over the won fight's picture; the last one waits
// for Space and ends the operation.
void ResultsScreenStep();
