// The programs' own messages: one line each, named as the game.
#include "kit.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Say(const char* format, va_list args) {
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    std::string line = "yishen: ";
    if (n > 0) {
        std::string words((size_t)n + 1, '\0');
        std::vsnprintf(words.data(), words.size(), format, args);
        words.resize((size_t)n);
        line += words;
    }
    line += '\n';
    std::fflush(stdout);
    // One write, so lines from two threads never mix.
    std::fputs(line.c_str(), stderr);
}

} // namespace

void KitSay(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Say(format, args);
    va_end(args);
}

void KitFatal(int status, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Say(format, args);
    va_end(args);
    std::exit(status);
}
