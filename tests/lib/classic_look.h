// Included by the tests that check the classic look's pixels: the look is set
// to classic before any of them runs, as players start in the clear look.
#pragma once

#include "look/look.h"

namespace {
[[maybe_unused]] const bool ClassicLookForPixels = (SetLook(Look::Classic), true);
}
