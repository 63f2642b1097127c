// placeholder until this file is written
#include "kit_internal.h"
using namespace kit_internal;

static void Nop1(int, int) {}
static void Nop() {}
static void Present(const uint32_t*, float, float) {}
static int64_t Zero() { return 0; }
static int64_t One() { return 1; }
static void SleepMs(unsigned) {}
const kit_internal::Backend& kit_internal::WindowBackend() { static Backend b{Nop1, Nop, Present, Nop, Zero, One, SleepMs, Zero, Nop, Nop}; return b; }
