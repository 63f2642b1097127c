// placeholder until this file is written
#include "story.h"

const char16_t* const GameTitle = u"";
const char16_t* const TitleGlyphs[6] = {u"", u"", u"", u"", u"", u""};
void TitleSequence() {}
void StartScreen() {}
