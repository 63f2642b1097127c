// The frame order's calls to the floors above it: play declares and makes
// them, the story, the screens and the looks answer (src/game/answers.cpp sets
// them in every program and test). A call nobody answers does nothing.
#pragma once

struct PlayAnswers {
    void (*defeatScene)() = nullptr; // a lost attempt, before it starts over
    void (*pauseScreen)() = nullptr; // Esc or the left button during a fight
    void (*drawFight)() = nullptr;   // the picture of one operation frame, with the tally over it once won
    void (*recordWin)() = nullptr;   // the won attempt, its total settled, into the records
};
extern PlayAnswers Above;
