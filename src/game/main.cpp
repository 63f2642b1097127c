// The game: the console dialogue, then the window and the whole sequence.
#include "../audio/sound.h"
#include "../flow/flow.h"
#include "../gfx/host.h"
#include "../flow/player_options.h"
#include "game.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void BadArguments(const std::string& why) {
    std::fprintf(stderr, "yishen: %s\n", why.c_str());
    std::exit(2);
}

void ParseArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], value;
        bool inlineValue = false;
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            inlineValue = true;
        }
        const PlayerOption* option = nullptr;
        for (int k = 0; k < PlayerOptionCount; ++k)
            if (arg == PlayerOptions[k].name) option = &PlayerOptions[k];
        if (!option) BadArguments("unknown argument '" + arg + "'");
        if (option->argument && !inlineValue) {
            if (i + 1 >= argc) BadArguments(arg + " needs a value " + option->argument);
            value = argv[++i];
        } else if (!option->argument && inlineValue) {
            BadArguments(arg + " takes no value");
        }
        if (std::string fault = ApplyPlayerOption(arg, value.c_str()); !fault.empty()) BadArguments(fault);
    }
}

} // namespace

int main(int argc, char** argv) {
    ParseArguments(argc, argv);
    KitSelectBackend(KitBackend::Window);
    // Once the window is there: a machine without a display says so alone.
    AfterStartUp = StartSound;
    MainSequence();
    return 0;
}
