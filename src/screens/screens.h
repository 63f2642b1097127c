// The screens the frame order calls through play's answers (play/screens.h).
#pragma once

// Esc or the left button during a fight.
void PauseScreen();
// One frame of the results over the won fight's picture; the last one waits
// for Space and ends the operation.
void ResultsScreenStep();
// The clear look's tally, a table centred on its panel at text height 52:
// captions start at the left column, values end at the right one.
constexpr int ResultsPanelLeft = 90, ResultsPanelRight = 710;
constexpr int ResultsCaptionLeft = 214, ResultsValueRight = 586;
