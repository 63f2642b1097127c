#pragma once

#include <string>

// A line as it is drawn: the keys it names (Shift, X, Z, 空格, 方向键) as the
// player has bound them; with the default keys the line itself.
std::u16string WithBoundKeys(const char16_t *text);
