// Stop requests from outside (SIGINT, SIGTERM, SIGHUP; Ctrl+C, Ctrl+Break and
// the console's closing on Windows): noted by the platform's handler, handed to
// the program at its next poll, sleep, idle or flush, where no output is half written.
#include "kit_internal.h"
#include "platform.h"

#include <csignal>
#include <cstdio>

namespace {

volatile std::sig_atomic_t pending = 0;
void (*onStop)(int) = nullptr;

// From the handler; false when one waits already (the program is not getting to it).
bool Note(int signal) {
    if (pending) return false;
    pending = signal;
    return true;
}

} // namespace

bool kit_internal::StopPending() { return pending != 0; }

void kit_internal::HandStop() {
    if (!pending || !onStop) return;
    void (*stop)(int) = onStop;
    onStop = nullptr; // once: what it closes may poll again
    stop((int)pending);
    KitEndBySignal((int)pending);
}

void KitCatchStopSignals(void (*stop)(int signal)) {
    onStop = stop;
    kit_platform::CatchStops(Note);
}

[[noreturn]] void KitEndBySignal(int signal) {
    std::fflush(stdout);
    std::fflush(stderr);
    kit_platform::EndBySignal(signal);
}
