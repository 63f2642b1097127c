// placeholder until this file is written
#include "story.h"

void DrawGlitchLines(COLORREF) {}
void PresentPortraitLine(const MaskedSprite&, const char16_t*) {}
void PresentLine(const char16_t*) {}
void PresentDarkLine(const char16_t*) {}
void PresentLines(const StoryLine*, int) {}
void BloodSplashAndRedOut(unsigned) {}
