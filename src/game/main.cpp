// The game: the console dialogue, then the window and the whole sequence.
#include "../audio/sound.h"
#include "../boss/boss.h"
#include "../flow/flow.h"
#include "../gfx/host.h"
#include "../flow/player_options.h"
#include "../flow/records.h"
#include "../flow/replays.h"
#include "../flow/settings.h"
#include "../gfx/kit_files.h"
#include "../operation/game_state.h"
#include "game.h"
#include "sim.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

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
    {"--replays", nullptr, "the kept replays of finished attempts, newest first"},
    {"--watch", "N", "play the N-th kept replay (1: the newest) in a window"},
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

// Every finished attempt's replay, marked when the win set a record.
void KeepAttempt(const std::string& text, bool won) {
    KeepReplay(DefaultReplaysFolder(), text, Game.OperationNumber, Game.Difficulty, won, won && LastWinSetRecord());
}

// yishen --watch N: the simulator beside the game plays it back in a window.
int Watch(const char* number) {
    std::vector<std::string> names = KeptReplays(DefaultReplaysFolder());
    char* end = nullptr;
    long n = std::strtol(number, &end, 10);
    if (!*number || *end || n < 1 || n > (long)names.size()) {
        std::fprintf(stderr, "yishen: --watch takes a number from yishen --replays (%zu kept)\n", names.size());
        return 2;
    }
    std::string path = DefaultReplaysFolder() + "/" + names[n - 1];
    int status = KitRunBeside("yishen-sim", {"--replay", path, "--window"});
    if (status < 0) std::fprintf(stderr, "yishen: cannot start yishen-sim beside the game to play %s\n", path.c_str());
    return status < 0 ? 1 : status;
}

} // namespace

// The recorder's files are the simulator's; the game's replays go through KeepReplay instead.
[[noreturn]] void OutputFailed(const std::string& what, const std::string& why) {
    std::fprintf(stderr, "yishen: cannot write %s: %s\n", what.c_str(), why.c_str());
    std::exit(1);
}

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
            ReadRecords(DefaultRecordsPath());
            std::printf("%s", RecordsTable().c_str());
            return 0;
        }
        if (arg == "--replays") {
            std::printf("%s", ReplaysTable(DefaultReplaysFolder()).c_str());
            return 0;
        }
        if (arg == "--watch") return Watch(i + 1 < argc ? argv[i + 1] : "");
        if (arg.rfind("--watch=", 0) == 0) return Watch(argv[i] + 8);
    }
    LoadSettings(DefaultSettingsPath(), true);
    ParseArguments(argc, argv);
    // The window's size and place are saved as the game ends; a fullscreen or look switch at once.
    KitSetSettingsListener(SaveSettings);
    std::atexit(SaveSettings);
    KeepRecords(DefaultRecordsPath());
    // The game runs as a recording does, so each attempt can be played back exactly.
    // Its clock is then the paced virtual one, whose calendar would seed every game alike.
    SeedOverride = (long long)(std::time(nullptr) & 0x7FFFFFFF);
    KeepAttemptRecordings(KeepAttempt);
    KitHooks hooks;
    hooks.onFlush = RecordStep;
    hooks.onPoll = RecordStep;
    KitSetHooks(hooks);
    AfterWaitFrame = RecordStep;
    KitSelectBackend(KitBackend::Window);
    // Once the window is there: a machine without a display says so alone.
    AfterStartUp = StartSound;
    if (Practice) {
        // As the story would reach it, without the story: start-up, then the operation until it is won.
        SetPracticeRecords(true);
        Game.Practice = 1;
        StartUp();
        Operations[Practice - 1]();
        return 0;
    }
    MainSequence();
    return 0;
}
