/*
 * Holds the look, the flash setting and the text scale that drawing code asks for, starting as
 * clear, flashes not reduced and 100 percent.
 */
#include "look.h"

#include <cstring>

#include "../kit/kit.h"

namespace {
Look Current = Look::Clear;
bool Reduced = false;
int Scale = 100;
} // namespace

Look CurrentLook() { return Current; }
void SetLook(Look look) {
    Current = look;
    KitSharpText(look == Look::Clear);
}

bool ParseLook(const char *name, Look *out) {
    if (std::strcmp(name, "classic") == 0) {
        *out = Look::Classic;
        return true;
    }
    if (std::strcmp(name, "clear") == 0) {
        *out = Look::Clear;
        return true;
    }
    return false;
}

const char *LookName(Look look) { return look == Look::Clear ? "clear" : "classic"; }

bool ReducedFlashes() { return Reduced; }
void SetReducedFlashes(bool reduced) { Reduced = reduced; }

int TextScale() { return Scale; }
// A percent other than 125 or 150 is stored as 100.
void SetTextScale(int percent) { Scale = percent == 125 || percent == 150 ? percent : 100; }
// The division drops the fraction: 17 at 125 percent gives 21.
int ScaledText(int height) { return ClearLook() ? height * Scale / 100 : height; }
