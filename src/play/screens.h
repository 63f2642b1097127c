// The screens the operation's frame order itself calls. They sit above the
// engine (story, skills) and are implemented there; the engine knows only this.
#pragma once

// A lost attempt, before it starts over.
void DefeatScene();
// Esc or the left button during a fight.
void PauseScreen();
