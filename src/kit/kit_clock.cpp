// The clock, in its three forms. Real: the platform's counter, sleeps cut into
// slices with the window's events pumped between them, so the window answers
// even through a five-second pause. Virtual (headless): microseconds that move
// only when the game sleeps, idles or polls, so runs are fast and repeatable.
// Paced (a recording or a replay in the window): the virtual clock, with the
// real one made to keep up with it, so the window meets the very clock a
// headless replay of the run does.
#include "kit_internal.h"

#include <algorithm>
#include <ctime>
#include <thread>

using namespace kit_internal;

namespace {

// The real clock waited on: the platform's, or a test's stand-in (UseRealClock).
const RealClock PlatformClock = {kit_platform::Counter,  kit_platform::Frequency,
                                 kit_platform::Nap,      kit_platform::NapLateMicros,
                                 kit_platform::NapUntil, kit_platform::IdleLeadMicros};
const RealClock *realClock = &PlatformClock;

enum class Form { Real, Virtual, Paced };
bool paced = false;
// The theatre's catching up: the paced clock runs as the headless one, waiting for nothing.
bool ahead = false;
// Virtual microseconds a real one of the paced clock covers (the theatre's speeds).
double paceRate = 1.0;

Form Now() {
    if (KitCurrentBackend() == KitBackend::Headless || (paced && ahead)) return Form::Virtual;
    return paced ? Form::Paced : Form::Real;
}

// ---- virtual ----------------------------------------------------------------------

// Microseconds since start; the performance counter ticks at 1 MHz on it.
int64_t virtualMicros = 0;
constexpr int64_t kVirtualFrequency = 1000000;
// The counter reads as if the machine had been up a while, as a real one does:
// the first frame's measured work is then huge and it gets no sleep.
constexpr int64_t kCounterBase = 1000 * kVirtualFrequency;
// A fixed calendar start, so seeded runs do not depend on the day.
constexpr int64_t kCalendarBase = 1700000000;
// What one key or mouse poll costs: enough that a busy wait ends.
constexpr int64_t kPollMicros = 10;
constexpr int64_t kIdleMicros = 1000;

// ---- real -------------------------------------------------------------------------

// A long sleep is cut into slices this long, with events pumped between them.
constexpr int64_t kSleepSliceMicros = 4000;

void SleepUntil(int64_t end, bool onTheDot = false) {
    const int64_t f = realClock->frequency();
    for (;;) {
        PresentHeld();
        Current().pump();
        if (StopPending()) return; // handed over by Sleep, right after
        const int64_t now = realClock->counter();
        int64_t left = ToMicros(end - now, f);
        if (left <= 0) return;
        // A held picture is presented on its frame, not a slice later.
        const int64_t due = HeldPresentDue();
        const bool presentFirst = due > 0 && due < end;
        // The last stretch to the deadline itself (or the picture's), where the platform sleeps to one.
        if (left <= kSleepSliceMicros && realClock->napUntil(presentFirst ? due : end)) {
            if (presentFirst) continue;
            return;
        }
        int64_t nap = std::min(left - (onTheDot ? realClock->napLateMicros() : 0), kSleepSliceMicros);
        if (presentFirst) nap = std::min(nap, std::max<int64_t>(ToMicros(due - now, f), 1000));
        // A platform that cannot nap so short (whole milliseconds) declines.
        if (nap <= 0 || !realClock->nap(nap)) break;
    }
    // A frame's sleep waits out what is left on the counter itself.
    if (onTheDot)
        while (realClock->counter() < end)
            std::this_thread::yield();
}

// ---- paced ------------------------------------------------------------------------

// Where the real and the virtual clock last agreed.
int64_t paceReal = 0;
int64_t paceVirtual = 0;
bool paceSet = false;
// Further behind than this (a slow machine, an unpaced loop) the debt is let
// go, as the real clock's frames never make up time either.
constexpr int64_t kMaxLagMicros = 50000;

// The game's speed in percent: the wall clock takes 100 / speed times the
// virtual clock's time, so a frame lasts longer and plays exactly the same.
int speedPercent = 100;
int slowestPercent = 100; // since KitMarkGameSpeed
// The assist's speed and the theatre's rate together.
int64_t RealMicros(int64_t virtualSpan) {
    return (int64_t)((double)(virtualSpan * 100 / speedPercent) / paceRate);
}

// The virtual clock moved on by micros, then the real one waited for: a wait
// never leaves the game's clock ahead of the wall clock, whatever a platform's
// naps take (the page's come back far sooner than asked).
void PacedAdvance(int64_t micros) {
    const int64_t f = realClock->frequency();
    const int64_t now = realClock->counter();
    int64_t real = paceSet ? ToMicros(now - paceReal, f) : 0;
    if (!paceSet || real - RealMicros(virtualMicros - paceVirtual) > kMaxLagMicros) {
        paceReal = now;
        paceVirtual = virtualMicros;
        paceSet = true;
    }
    virtualMicros += micros;
    SleepUntil(paceReal + ToTicks(RealMicros(virtualMicros - paceVirtual), f));
}

// An idle moves the virtual clock a millisecond, as everywhere; where the
// platform would rather nap seldom (the page), an idle that would wait naps its
// whole lead at once, and the idles after it catch the virtual clock up with the
// wall clock without napping. The virtual clock, and with it every frame line,
// moves just the same, and never ahead of the wall clock.
void PacedIdle() {
    const int64_t lead = realClock->idleLeadMicros ? realClock->idleLeadMicros() : 0;
    const int64_t f = realClock->frequency();
    const int64_t now = realClock->counter();
    const bool behind =
        paceSet && ToMicros(now - paceReal, f) - RealMicros(virtualMicros - paceVirtual) > kMaxLagMicros;
    if (lead <= 0 || !paceSet || behind) {
        PacedAdvance(kIdleMicros);
        return;
    }
    virtualMicros += kIdleMicros;
    const int64_t due = paceReal + ToTicks(RealMicros(virtualMicros - paceVirtual), f);
    if (due > now) SleepUntil(std::max(due, now + ToTicks(lead, f)));
}

// Polls cost the virtual clock a little each; a loop of them alone runs it ahead
// of the wall clock only this far before it waits.
constexpr int64_t kMaxLeadMicros = 2000;

void PacedPoll() {
    virtualMicros += kPollMicros;
    if (!paceSet) return;
    const int64_t f = realClock->frequency();
    const int64_t due = paceReal + ToTicks(RealMicros(virtualMicros - paceVirtual), f);
    if (ToMicros(due - realClock->counter(), f) > kMaxLeadMicros) SleepUntil(due);
}

} // namespace

void KitPaceVirtualClock(bool on) { paced = on; }
void KitSetGameSpeed(int percent) {
    percent = std::clamp(percent, 50, 100);
    slowestPercent = std::min(slowestPercent, percent);
    if (percent == speedPercent) return;
    speedPercent = percent;
    paceSet = false; // paced anew from here at the new rate
}
int KitGameSpeed() { return speedPercent; }
void KitMarkGameSpeed() { slowestPercent = speedPercent; }
int KitSlowestGameSpeed() { return slowestPercent; }
bool KitVirtualClockPaced() { return paced; }
void KitSetVirtualClock(int64_t micros) {
    virtualMicros = micros;
    paceSet = false;
}
void KitSetPaceRate(double rate) {
    paceRate = rate > 0 ? rate : 1.0;
    paceSet = false;
}
void KitRunAhead(bool on) {
    ahead = on;
    paceSet = false;
}
void KitHoldClock(unsigned ms) {
    Current().pump();
    if (KitCurrentBackend() != KitBackend::Headless) realClock->nap((int64_t)ms * 1000);
    paceSet = false;
}
int64_t KitVirtualMicros() { return virtualMicros; }
void KitAdvanceVirtualClock(int64_t micros) {
    if (micros <= virtualMicros) return;
    // A jump, not time to wait out: the pacing goes on from here.
    paceVirtual += micros - virtualMicros;
    virtualMicros = micros;
}

namespace kit_internal {

void UseRealClock(const RealClock *stand) { realClock = stand ? stand : &PlatformClock; }

int64_t ClockCounter() { return Now() == Form::Real ? realClock->counter() : kCounterBase + virtualMicros; }

int64_t ClockFrequency() { return Now() == Form::Real ? realClock->frequency() : kVirtualFrequency; }

void ClockSleep(unsigned ms) {
    switch (Now()) {
    case Form::Virtual:
        virtualMicros += (int64_t)ms * 1000;
        break;
    case Form::Real:
        SleepUntil(realClock->counter() + ToTicks((int64_t)ms * 1000, realClock->frequency()));
        break;
    case Form::Paced:
        PacedAdvance((int64_t)ms * 1000);
        break;
    }
}

void ClockSleepFrame(unsigned ms, int64_t until) {
    if (Now() != Form::Real || realClock->napLateMicros() < 0) {
        ClockSleep(ms);
        return;
    }
    // Never past the whole milliseconds and one more, whatever the caller worked out.
    const int64_t now = realClock->counter();
    SleepUntil(std::clamp(until, now, now + ToTicks(((int64_t)ms + 1) * 1000, realClock->frequency())), true);
}

int64_t ClockCalendar() {
    return Now() == Form::Real ? (int64_t)std::time(nullptr)
                               : kCalendarBase + virtualMicros / kVirtualFrequency;
}

// The window gives the core away for about a millisecond.
void ClockIdle() {
    switch (Now()) {
    case Form::Virtual:
        virtualMicros += kIdleMicros;
        break;
    case Form::Real:
        realClock->nap(kIdleMicros);
        break;
    case Form::Paced:
        PacedIdle();
        break;
    }
}

void ClockPollStep() {
    switch (Now()) {
    case Form::Virtual:
        virtualMicros += kPollMicros;
        break;
    case Form::Real:
        break;
    case Form::Paced:
        PacedPoll();
        break;
    }
}

} // namespace kit_internal
