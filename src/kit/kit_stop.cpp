// Stop requests from outside (SIGINT, SIGTERM, SIGHUP; Ctrl+C, Ctrl+Break and
// the console's closing on Windows): noted by the handler, handed to the
// program at its next poll, sleep, idle or flush, where no output is half written.
#include "kit_internal.h"

#include <csignal>
#include <cstdlib>
#ifdef _WIN32
#include "platforms/win32/win32.h"
#else
#include <unistd.h>
#endif

namespace {

volatile std::sig_atomic_t pending = 0;
void (*onStop)(int) = nullptr;

#ifndef _WIN32
void Noted(int signal) {
    // Asked twice: the program is not getting to it, so it ends now, as it would have.
    if (pending) {
        std::signal(signal, SIG_DFL);
        raise(signal);
        return;
    }
    pending = signal;
}
#endif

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
#ifdef _WIN32
    kit_win32::CatchConsoleStops([](int signal) {
        if (pending) return false;
        pending = signal;
        return true;
    });
#else
    struct sigaction action = {};
    action.sa_handler = Noted;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // One ignored from the start (nohup, a background job's SIGINT) stays ignored.
        struct sigaction before;
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
#endif
}

[[noreturn]] void KitEndBySignal(int signal) {
    std::fflush(stdout);
    std::fflush(stderr);
#ifdef _WIN32
    kit_win32::EndAsInterrupted();
#else
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);
#endif
}
