// The game: the console dialogue, then the window and the whole sequence.
#include "../audio/sound.h"
#include "../boss/boss.h"
#include "../flow/flow.h"
#include "../gfx/host.h"
#include "../flow/player_options.h"
#include "../flow/records.h"
#include "../flow/settings.h"
#include "game.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void (*const Operations[])() = {RunOperation1, RunOperation2, RunOperation3, RunOperation4};
int Practice = 0; // --practice K: the operation, 0 for the whole game

// What the game itself does besides playing; each prints and ends, or changes the run.
struct GameOption {
    const char* name;
    const char* argument; // nullptr: a flag
    const char* help;
};
const GameOption GameOptions[] = {
    {"--help", nullptr, "this list"},
    {"--version", nullptr, "the game's version"},
    {"--records", nullptr, "the best score, fewest hits and fastest win of each operation"},
    {"--practice", "K", "play operation K (1 .. 4) alone; its records are kept apart"},
};

[[noreturn]] void BadArguments(const std::string& why) {
    std::fprintf(stderr, "yishen: %s (see --help)\n", why.c_str());
    std::exit(2);
}

void PrintHelp() {
    std::printf("usage: yishen [options]\n"
                "Asks the window size and the difficulty in the console, then plays in a window.\n");
    auto row = [](const char* name, const char* argument, const char* help) {
        std::string left = std::string(name) + (argument ? std::string(" ") + argument : "");
        std::printf("  %-22s %s\n", left.c_str(), help);
    };
    for (const GameOption& o : GameOptions)
        row(o.name, o.argument, o.help);
    for (int k = 0; k < PlayerOptionCount; ++k)
        row(PlayerOptions[k].name, PlayerOptions[k].argument, PlayerOptions[k].help);
    std::printf("Settings: %s\nRecords:  %s\n", DefaultSettingsPath().c_str(), DefaultRecordsPath().c_str());
}

// Game options handled here; the player's options applied over the settings file.
void ParseArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], value;
        bool inlineValue = false;
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            inlineValue = true;
        }
        if (arg == "--practice") {
            if (!inlineValue) {
                if (i + 1 >= argc) BadArguments("--practice needs a value K");
                value = argv[++i];
            }
            if (value.size() != 1 || value[0] < '1' || value[0] > '4')
                BadArguments("--practice takes an operation from 1 to 4");
            Practice = value[0] - '0';
            continue;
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
    // Started with 0, 1 or 2 closed (yishen <&-): the X connection must not become standard input.
    KitOpenClosedStandardStreams();
    // --help and --version first: they print, touch no file and end.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help") PrintHelp();
        if (arg == "--version") std::printf("yishen %s\n", YISHEN_VERSION);
        if (arg == "--help" || arg == "--version") return 0;
        if (arg == "--records") {
            KeepRecords(DefaultRecordsPath());
            std::printf("%s", RecordsTable().c_str());
            return 0;
        }
    }
    LoadSettings(DefaultSettingsPath(), true);
    ParseArguments(argc, argv);
    // The window's size and place are saved as the game ends; a fullscreen or look switch at once.
    KitSetSettingsListener(SaveSettings);
    std::atexit(SaveSettings);
    KeepRecords(DefaultRecordsPath());
    KitSelectBackend(KitBackend::Window);
    // Once the window is there: a machine without a display says so alone.
    AfterStartUp = StartSound;
    if (Practice) {
        // As the story would reach it, without the story: start-up, then the operation until it is won.
        SetPracticeRecords(true);
        StartUp();
        Operations[Practice - 1]();
        return 0;
    }
    MainSequence();
    return 0;
}
