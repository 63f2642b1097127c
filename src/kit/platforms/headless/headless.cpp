// Headless backend: drawing stays in memory and there are no events; the
// clock runs virtual (kit_clock.cpp) while this backend is selected.
#include "kit/kit_internal.h"

using namespace kit_internal;

namespace {
void Open(int, int) {}
void Close() {}
// Screenshots are taken by the simulator's hooks.
void Present(const uint32_t *, float, float) {}
void Pump() {}
} // namespace

const Backend &kit_internal::HeadlessBackend() {
    static const Backend b{Open, Close, Present, Pump};
    return b;
}
