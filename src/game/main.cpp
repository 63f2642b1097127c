// The game: the console dialogue, then the window and the whole sequence.
#include "../audio/sound.h"
#include "../keep/keep.h"
#include "../keep/player_options.h"
#include "../keep/progress.h"
#include "../keep/records.h"
#include "../keep/replays.h"
#include "../keep/settings.h"
#include "../kit/host.h"
#include "../kit/kit_files.h"
#include "../kit/kit_lang.h"
#include "../operations/boss.h"
#include "../play/flow.h"
#include "../play/game_state.h"
#include "../play/trace.h"
#include "../replay/replay.h"
#include "../screens/theatre.h"
#include "../story/story.h"
#include "game.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

void (*const Operations[])() = {RunOperation1, RunOperation2, RunOperation3, RunOperation4};

// What the command line asks for, read whole before anything acts.
enum class Action { Play, Help, Version, Records, Replays, Watch };
struct Command {
    Action action = Action::Play;
    std::string actionName; // the option that chose it
    std::string watch;      // --watch N
    int practice = 0;       // --practice K: the operation, 0 for the whole game
    std::vector<std::pair<std::string, std::string>> playerOptions; // in order, checked
};
Command Asked;

// What the game itself does besides playing; each but --practice prints or plays back, and ends.
struct GameOption {
    const char *name;
    const char *argument; // nullptr: a flag
    const char *help;
    Action action;
};
const GameOption GameOptions[] = {
    {"--help", nullptr, "this list", Action::Help},
    {"--version", nullptr, "the game's version", Action::Version},
    {"--records", nullptr, "the best score, fewest hits and fastest win of each operation", Action::Records},
    {"--practice", "K", "play operation K (1 .. 4) alone; its records are kept apart", Action::Play},
    {"--replays", nullptr, "the kept replays of finished attempts, newest first", Action::Replays},
    {"--watch", "N",
     "the replay theatre, playing the N-th kept replay (1: the newest); --look, --mute, --volume apply",
     Action::Watch},
};

// Neither HOME nor the system's list of users gives a home: nothing is written anywhere else.
const char *const NoHome = "there is no home folder: HOME is not set and the system names none for this user";

[[noreturn]] void BadArguments(const std::string &why) {
    KitFatal(2, "%s (see --help)", Printable(why).c_str());
}

void PrintHelp() {
    std::printf("usage: yishen [options]\n"
                "Asks the window size and the difficulty in the console, then plays in a window.\n");
    auto row = [](const char *name, const char *argument, const char *help) {
        std::string left = std::string(name) + (argument ? std::string(" ") + argument : "");
        std::printf("  %-22s %s\n", left.c_str(), help);
    };
    for (const GameOption &o : GameOptions)
        row(o.name, o.argument, o.help);
    for (int k = 0; k < PlayerOptionCount; ++k)
        row(PlayerOptions[k].name, PlayerOptions[k].argument, PlayerOptions[k].help);
    if (KitSettingsFolder().empty() || KitDataFolder().empty())
        std::printf("Settings, records and replays: none kept (%s)\n", NoHome);
    else
        std::printf("Settings: %s\nRecords:  %s\nReplays:  %s/\n", Printable(DefaultSettingsPath()).c_str(),
                    Printable(DefaultRecordsPath()).c_str(), Printable(DefaultReplaysFolder()).c_str());
}

// The whole command line, every value checked; nothing is read, written or applied here.
Command ParseArguments(int argc, char **argv) {
    Command c;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], value;
        bool inlineValue = false;
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            inlineValue = true;
        }
        const GameOption *game = nullptr;
        for (const GameOption &o : GameOptions)
            if (arg == o.name) game = &o;
        const PlayerOption *player = nullptr;
        for (int k = 0; k < PlayerOptionCount; ++k)
            if (arg == PlayerOptions[k].name) player = &PlayerOptions[k];
        if (!game && !player) BadArguments("unknown argument '" + arg + "'");
        const char *argument = game ? game->argument : player->argument;
        if (argument && !inlineValue) {
            if (i + 1 >= argc) BadArguments(arg + " needs a value " + argument);
            value = argv[++i];
        } else if (!argument && inlineValue) {
            BadArguments(arg + " takes no value");
        }
        if (player) {
            if (std::string fault = ApplyPlayerOption(arg, value.c_str(), false); !fault.empty())
                BadArguments(fault);
            c.playerOptions.push_back({arg, value});
        } else if (arg == "--practice") {
            if (c.practice) BadArguments("--practice is given twice");
            if (value.size() != 1 || value[0] < '1' || value[0] > '4')
                BadArguments("--practice takes an operation from 1 to 4");
            c.practice = value[0] - '0';
        } else {
            if (c.action != Action::Play) BadArguments(c.actionName + " and " + arg + ": give one");
            c.action = game->action;
            c.actionName = arg;
            if (arg == "--watch") {
                if (value.empty() || value.size() > 9 ||
                    value.find_first_not_of("0123456789") != std::string::npos || value[0] == '0')
                    BadArguments("--watch takes a number from yishen --replays");
                c.watch = value;
            }
        }
    }
    // The player's options go with anything (the lists leave them be); a practice is a way to play.
    if (c.practice && c.action != Action::Play && c.action != Action::Help && c.action != Action::Version)
        BadArguments(c.actionName + " and --practice: give one");
    return c;
}

// Every finished attempt's replay, marked when the win set a record.
void KeepAttempt(const std::string &text, bool won) {
    if (KitDataFolder().empty()) return;
    KeepReplay(DefaultReplaysFolder(), text, Game.OperationNumber, Game.Difficulty, won,
               won && LastWinSetRecord());
}

// yishen --watch N: the N-th kept replay, or "" when there is none such.
std::string Watched(const Command &c) {
    std::vector<std::string> names = KeptReplays(DefaultReplaysFolder());
    long n = std::strtol(c.watch.c_str(), nullptr, 10);
    if (n > (long)names.size()) {
        KitSay("--watch takes a number from yishen --replays (%zu kept)", names.size());
        return "";
    }
    return names[n - 1];
}

// SIGINT, SIGTERM, SIGHUP (the terminal closed), or the console's own on Windows:
// the game ends as the window's close button ends it, its settings saved.
void Stopped(int) { SaveSettings(); }

// Once the window is there: a machine without a display says so alone. Before it
// (the console's questions) a stop ends the game at once: nothing is changed yet.
void Started() {
    StartSound();
    KitCatchStopSignals(Stopped);
}

// What was printed reached its reader: a full disk or a closed pipe is a failure, said in one line.
int Printed(int status) {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    KeepSay(std::string("cannot write the standard output: ") + std::strerror(errno ? errno : EIO));
    return 1;
}

} // namespace

// The recorder's files are the simulator's; the game's replays go through KeepReplay instead.
static void SayOutputFailed(const std::string &what, const std::string &why) {
    KitSay("cannot write %s: %s", what.c_str(), why.c_str());
}

int main(int argc, char **argv) {
    OnOutputFailed = SayOutputFailed;
    // Started with 0, 1 or 2 closed (yishen <&-): the X connection must not become standard input.
    KitOpenClosedStandardStreams();
    Asked = ParseArguments(argc, argv);
    // The lists print what is kept and only read it; with no home nothing is.
    const bool keeping = !KitSettingsFolder().empty() && !KitDataFolder().empty();
    if (!keeping && (Asked.action == Action::Records || Asked.action == Action::Replays)) {
        std::printf("No %s kept: %s.\n", Asked.action == Action::Records ? "records" : "replays", NoHome);
        return Printed(0);
    }
    if (!keeping && Asked.action == Action::Watch) {
        KeepSay(std::string("--watch has no replays to play: ") + NoHome);
        return 2;
    }
    switch (Asked.action) {
    case Action::Help:
        PrintHelp();
        return Printed(0);
    case Action::Version:
        std::printf("yishen %s\n", YISHEN_VERSION);
        return Printed(0);
    case Action::Records:
        ReadRecords(DefaultRecordsPath());
        std::printf("%s", RecordsTable().c_str());
        return Printed(0);
    case Action::Replays:
        std::printf("%s", ReplaysTable(DefaultReplaysFolder()).c_str());
        return Printed(0);
    case Action::Watch:
        if (Watched(Asked).empty()) return 2;
        break;
    case Action::Play:
        break;
    }
    // The first start speaks the system's language when there is a catalogue for it.
    if (std::string system = KitSystemLanguage(); !system.empty()) KitSetLanguage(system);
    if (keeping)
        LoadSettings(DefaultSettingsPath(), true);
    else
        KitSay("%s; nothing of this game is kept", NoHome);
    // The command line over the settings file.
    for (const auto &[name, value] : Asked.playerOptions)
        ApplyPlayerOption(name, value.c_str());
    // The window's size and place are saved as the game ends; a fullscreen or look switch at once.
    KitSetSettingsListener(SaveSettings);
    std::atexit(SaveSettings);
    if (keeping) {
        KeepRecords(DefaultRecordsPath());
        KeepProgress(DefaultProgressPath());
        SetReplaysShown(DefaultReplaysFolder());
    }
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
    AfterStartUp = Started;
    if (Asked.action == Action::Watch) {
        // Straight into the theatre: the window as the game opens it, without the console's questions.
        Game.WindowWidth = KIT_LOGICAL_W;
        Game.WindowHeight = KIT_LOGICAL_H;
        initgraph(Game.WindowWidth, Game.WindowHeight, 0);
        QueryPerformanceFrequency(&Pacing.counterFrequency);
        LoadSharedImages();
        BeginBatchDraw();
        Started();
        static int n = (int)std::strtol(Asked.watch.c_str(), nullptr, 10);
        TraceRun("ReplayTheatre", [] { ReplayTheatreAt(n); });
        return 0;
    }
    if (Asked.practice) {
        // As the story would reach it, without the story: start-up, then the operation until it is won.
        SetPracticeRecords(true, Game.Invulnerable);
        Game.Practice = 1;
        StartUp();
        LetGoBeforeAFight();
        Operations[Asked.practice - 1]();
        return 0;
    }
    MainSequence();
    return 0;
}
