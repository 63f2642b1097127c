// placeholder until this file is written
#include "kit_internal.h"
using namespace kit_internal;

void outtextxy(int, int, const char16_t*) {}
int textwidth(const char16_t*) { return 0; }
int textheight(const char16_t*) { return 0; }
int kit_internal::DrawTextLine(int, int, const char16_t*, bool) { return 0; }
