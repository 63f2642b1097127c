// The stop requests of POSIX systems: SIGINT, SIGTERM and SIGHUP.
#include "kit/platform.h"

#include <csignal>
#include <initializer_list>
#include <unistd.h>

namespace {

bool (*noted)(int) = nullptr;

void Noted(int signal) {
    // Asked twice: the program is not getting to it, so it ends now, as it would have.
    if (!noted(signal)) {
        std::signal(signal, SIG_DFL);
        raise(signal);
    }
}

} // namespace

void kit_platform::CatchStops(bool (*note)(int signal)) {
    noted = note;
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
}

void kit_platform::EndBySignal(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);
}
