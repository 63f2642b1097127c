#include "look.h"

#include <cstring>

#include "../kit/kit.h"

namespace {
Look Current = Look::Clear;
bool Reduced = false;
}

Look CurrentLook() { return Current; }
void SetLook(Look look) {
    Current = look;
    KitSharpText(look == Look::Clear);
}

bool ParseLook(const char* name, Look* out) {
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

const char* LookName(Look look) { return look == Look::Clear ? "clear" : "classic"; }

bool ReducedFlashes() { return Reduced; }
void SetReducedFlashes(bool reduced) { Reduced = reduced; }
