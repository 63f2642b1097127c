// The programs' own messages: one line each, named as the game.
#include "kit.h"
#include "kit_internal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Said since the window last took them: the sound device may say its line from its own thread.
std::mutex saidLock;
std::vector<std::string> said;

void Write(const std::string &words) {
    const std::string line = "yishen: " + words + "\n";
    std::fflush(stdout);
    // One write, so lines from two threads never mix.
    std::fputs(line.c_str(), stderr);
    std::lock_guard<std::mutex> hold(saidLock);
    if (said.size() < 16) said.push_back(words);
}

void Say(const char *format, va_list args) {
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    std::string words;
    if (n > 0) {
        words.assign((size_t)n + 1, '\0');
        std::vsnprintf(words.data(), words.size(), format, args);
        words.resize((size_t)n);
    }
    Write(words);
}

} // namespace

void kit_platform::Say(const char *line) { Write(line); }

std::vector<std::string> kit_internal::TakeSaidLines() {
    std::lock_guard<std::mutex> hold(saidLock);
    std::vector<std::string> taken;
    taken.swap(said);
    return taken;
}

void KitSay(const char *format, ...) {
    va_list args;
    va_start(args, format);
    Say(format, args);
    va_end(args);
}

void KitFatal(int status, const char *format, ...) {
    va_list args;
    va_start(args, format);
    Say(format, args);
    va_end(args);
    std::exit(status);
}
