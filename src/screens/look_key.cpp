// F2 switches the look on any screen; the new look's name shows for a moment.
#include "window_answers.h"

#include "../look/look.h"

void AnswerLookKey() { SetLook(ClearLook() ? Look::Classic : Look::Clear); }

const char16_t *LookCaption() { return ClearLook() ? u"画面：清晰（F2 切换）" : u"画面：经典（F2 切换）"; }
