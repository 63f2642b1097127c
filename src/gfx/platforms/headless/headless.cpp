// Headless backend: drawing stays in memory, time is a virtual clock that only
// moves when the game sleeps, idles or polls, so runs are fast and repeatable.
#include "gfx/kit_internal.h"

using namespace kit_internal;

namespace {

// Microseconds since start; the performance counter ticks at 1 MHz on it.
int64_t virtualMicros = 0;

constexpr int64_t kFrequency = 1000000;
// The counter reads as if the machine had been up a while, as a real one does:
// the first frame's measured work is then huge and it gets no sleep.
constexpr int64_t kCounterBase = 1000 * kFrequency;
// A fixed calendar start, so seeded runs do not depend on the day.
constexpr int64_t kCalendarBase = 1700000000;
// What one key or mouse poll costs: enough that a busy wait ends.
constexpr int64_t kPollMicros = 10;
constexpr int64_t kIdleMicros = 1000;

void Open(int, int) {}
void Close() {}
// Screenshots are taken by the simulator's hooks.
void Present(const uint32_t *, float, float) {}
void Pump() {}
int64_t Counter() { return kCounterBase + virtualMicros; }
int64_t Frequency() { return kFrequency; }
void SleepFor(unsigned ms) { virtualMicros += (int64_t)ms * 1000; }
int64_t Calendar() { return kCalendarBase + virtualMicros / kFrequency; }
void Idle() { virtualMicros += kIdleMicros; }
void PollStep() { virtualMicros += kPollMicros; }

} // namespace

const Backend &kit_internal::HeadlessBackend() {
    static const Backend b{Open,      Close,    Present,  Pump, Counter,
                           Frequency, SleepFor, Calendar, Idle, PollStep};
    return b;
}

int64_t KitVirtualMicros() { return virtualMicros; }
