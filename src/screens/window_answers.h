// The screens' answers to the window's own keys (the kit reports them): the
// sound's mute and master volume, the look, and the music lowered while the
// window is in the background. Answered in every program (src/game/answers.cpp).
#pragma once

#include "../kit/window_keys.h"

void AnswerWindowKeys();

// F2's (look_key.cpp): the other look, and the words that name the one in force.
void AnswerLookKey();
const char16_t *LookCaption();
