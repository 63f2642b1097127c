// yishen-sim: runs the game's own code headless (or in the real window) for
// tests, for reproducing a run and for acceptance checks.
#include "sim.h"

#include "audio/sound.h"
#include "boss/boss.h"
#include "flow/flow.h"
#include "flow/player_options.h"
#include "flow/settings.h"
#include "flow/trace.h"
#include "game/game.h"
#include "gfx/host.h"
#include "operation/game_state.h"
#include "skills/skills.h"
#include "story/story.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// A picture at the first flush once FrameCount, or the clock in milliseconds, reaches when.
struct Shot {
    bool byFrame;
    long long when;
    std::string path;
    bool taken;
};

// Everything the command line chose.
struct SimSettings {
    std::string answers = "1 4";
    long long seed = -1;
    std::string from;
    bool skillsGiven = false;
    int skills[9] = {};
    long long damageBase = -1;
    std::string scriptPath;
    std::string tracePath;
    bool bullets = false;
    std::vector<Shot> shots;
    long long maxFrames = -1;
    long long maxMs = -1;
    bool window = false;
    bool autopilot = false;
    bool help = false;
    std::string recordPath; // --record
    bool replaying = false; // --replay
    std::string audioPath;  // --audio
    std::string cuesPath;   // --audio-cues
    std::string frameTimesPath; // --frame-times
};
SimSettings Settings;

// Script events, split by clock and ordered by time; the cursors mark what is applied.
std::vector<ScriptEvent> FrameEvents, TimeEvents;
size_t NextFrameEvent = 0, NextTimeEvent = 0;
int64_t StartCounter = 0;
bool StartedUp = false;
FILE *FrameTimes = nullptr; // --frame-times

struct Routine {
    const char *name;
    void (*run)();
};
const Routine Routines[] = {
    {"StartUp", StartUp},
    {"TitleSequence", TitleSequence},
    {"StartScreen", StartScreen},
    {"SceneOne", SceneOne},
    {"SceneTwo", SceneTwo},
    {"SceneThree", SceneThree},
    {"SceneFour", SceneFour},
    {"SceneFive", SceneFive},
    {"SceneSix", SceneSix},
    {"SceneSeven", SceneSeven},
    {"RunOperation1", RunOperation1},
    {"RunOperation2", RunOperation2},
    {"RunOperation3", RunOperation3},
    {"RunOperation4", RunOperation4},
    {"OrbAppraisal", OrbAppraisal},
    {"DefeatScene", DefeatScene},
    {"PauseScreen", PauseScreen},
    {"MainSequence", MainSequence},
};

const Routine *FindRoutine(const std::string &name) {
    for (const Routine &r : Routines)
        if (name == r.name) return &r;
    return nullptr;
}

// ---- command line ---------------------------------------------------------------

bool Number(const char *text, long long low, long long high, long long *out) {
    const char *end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, *out);
    return ec == std::errc() && p == end && p != text && *out >= low && *out <= high;
}

// Each handler returns an empty string, or what is wrong with its value.
using Handler = std::string (*)(const char *value);

std::string SetAnswers(const char *v) {
    Settings.answers = v;
    return "";
}
std::string SetSeed(const char *v) {
    return Number(v, 0, 4294967295LL, &Settings.seed) ? ""
                                                      : "--seed takes a whole number from 0 to 4294967295";
}
std::string SetFrom(const char *v) {
    if (FindRoutine(v)) {
        Settings.from = v;
        return "";
    }
    std::string names;
    for (const Routine &r : Routines)
        names += std::string(names.empty() ? "" : " ") + r.name;
    return std::string("unknown routine '") + v + "' for --from (" + names + ")";
}
std::string SetSkills(const char *v) {
    std::string list = v;
    std::istringstream split(list);
    std::string item;
    int count = 0;
    while (std::getline(split, item, ',')) {
        long long level;
        if (count >= 9 || !Number(item.c_str(), 0, 99, &level))
            return "--skills takes up to nine levels 0..99 separated by commas, such as 1,0,0,2,0,0,0,0,0";
        Settings.skills[count++] = (int)level;
    }
    if (count == 0) return "--skills takes a list of levels";
    Settings.skillsGiven = true;
    return "";
}
std::string SetDamageBase(const char *v) {
    return Number(v, 0, 1000000, &Settings.damageBase)
               ? ""
               : "--damage-base takes a whole number from 0 to 1000000";
}
std::string SetScript(const char *v) {
    Settings.scriptPath = v;
    return "";
}
std::string SetTrace(const char *v) {
    Settings.tracePath = v;
    return "";
}
std::string SetBullets(const char *) {
    Settings.bullets = true;
    return "";
}
std::string AddShot(const char *v) {
    const char *colon = std::strchr(v, ':');
    std::string when = colon ? std::string(v, colon) : "";
    // Screens that wait draw no frames: those are pictured by the clock.
    bool byFrame = !(when.size() > 2 && when.compare(when.size() - 2, 2, "ms") == 0);
    if (!byFrame) when.resize(when.size() - 2);
    long long n;
    if (!colon || colon[1] == '\0' || !Number(when.c_str(), 0, byFrame ? 1LL << 30 : 1LL << 40, &n))
        return std::string("--shot takes FRAME:FILE or MSms:FILE, such as 0:first.png (got '") + v + "')";
    Settings.shots.push_back({byFrame, n, colon + 1, false});
    return "";
}
std::string SetMaxFrames(const char *v) {
    return Number(v, 0, 1LL << 30, &Settings.maxFrames) ? "" : "--max-frames takes a whole number of frames";
}
std::string SetMaxMs(const char *v) {
    return Number(v, 0, 1LL << 40, &Settings.maxMs) ? "" : "--max-ms takes a whole number of milliseconds";
}
std::string SetWindow(const char *) {
    Settings.window = true;
    return "";
}
std::string SetAutopilot(const char *) {
    Settings.autopilot = true;
    return "";
}
std::string SetHelp(const char *) {
    Settings.help = true;
    return "";
}
std::string SetRecord(const char *v) {
    Settings.recordPath = v;
    return "";
}
std::string SetAudio(const char *v) {
    Settings.audioPath = v;
    return "";
}
std::string SetAudioCues(const char *v) {
    Settings.cuesPath = v;
    return "";
}
std::string SetFrameTimes(const char *v) {
    Settings.frameTimesPath = v;
    return "";
}
std::string SetLook(const char *v) { return ApplyPlayerOption("--look", v); }
std::string SetMute(const char *v) { return ApplyPlayerOption("--mute", v); }
std::string SetVolume(const char *v) { return ApplyPlayerOption("--volume", v); }
// Read only: the simulator never writes the player's files, and reads none unless told.
std::string SetSettingsFile(const char *v) {
    LoadSettings(v, false);
    return "";
}
std::string SetReplay(const char *v); // applies the replay's directives through this table

struct Option {
    const char *name;
    const char *argument; // nullptr: a flag
    const char *help;
    Handler handle;
};
const Option Options[] = {
    {"--answers", "\"A B [C D]\"", "console answers: window size, difficulty, custom size (default \"1 4\")",
     SetAnswers},
    {"--seed", "N", "value given to srand instead of the calendar time, at every seeding", SetSeed},
    {"--from", "ROUTINE", "StartUp, then only this routine (RunOperation2, SceneThree, OrbAppraisal, ...)",
     SetFrom},
    {"--skills", "L0,...,L8", "skill levels acquired after StartUp, with their immediate effects", SetSkills},
    {"--damage-base", "N", "DamageBase after StartUp (0: hits cost no HP)", SetDamageBase},
    {"--script", "FILE", "input events, one a line: fN|Nms down|up KEY, or move|press|release X Y",
     SetScript},
    {"--trace", "FILE", "JSON Lines trace: start-up, routines entered and left, operation frames", SetTrace},
    {"--bullets", nullptr, "operation frame lines also list the bullet pool", SetBullets},
    {"--shot", "N[ms]:FILE",
     "PNG of the back buffer at the first flush once FrameCount >= N, or the clock >= N ms (repeatable)",
     AddShot},
    {"--max-frames", "N", "stop with status 0 when FrameCount reaches N", SetMaxFrames},
    {"--max-ms", "N", "stop with status 0 when the clock reaches N milliseconds", SetMaxMs},
    {"--window", nullptr, "the real window, clock and keyboard instead of headless (no --script)", SetWindow},
    {"--autopilot", nullptr, "a built-in player: start, story, appraisals, and the operations played",
     SetAutopilot},
    {"--record", "FILE",
     "with --window: write what the player does as a replay (seed and answers at its top)", SetRecord},
    {"--replay", "FILE", "play a recording back, headless or with --window; later options override its own",
     SetReplay},
    {"--memory-report", "N:FILE", "heap bytes in use and resident set at the end of each pass; stop after N",
     SetMemoryReport},
    {"--audio", "FILE.wav", "the sound of the run, rendered on the virtual clock (headless only)", SetAudio},
    {"--audio-cues", "FILE", "with --audio: every cue, one a line: frame, virtual ms, what", SetAudioCues},
    {"--frame-times", "FILE", "the run's clock in microseconds at the end of every frame, one a line",
     SetFrameTimes},
    {"--look", "classic|clear", "how the screens are drawn (clear unless told; F2 switches in the window)",
     SetLook},
    {"--mute", nullptr, "start with the sound off", SetMute},
    {"--volume", "N", "master volume in percent, 0 .. 100", SetVolume},
    {"--settings", "FILE", "read a settings file (look, sound, window, keys); the game's own is never read",
     SetSettingsFile},
    {"--help", nullptr, "this list", SetHelp},
};

std::string SetReplay(const char *v) {
    // What a recording carries: the options that decide the run, not where its output goes.
    static const char *const carried[] = {"seed",        "answers",    "from",  "skills",
                                          "damage-base", "max-frames", "max-ms"};
    std::vector<ReplayDirective> directives;
    std::string fault = ReadReplayDirectives(v, &directives);
    for (size_t i = 0; i < directives.size() && fault.empty(); ++i) {
        const ReplayDirective &d = directives[i];
        fault = std::string(v) + ": unknown directive '" + d.name + "'";
        for (const char *name : carried)
            for (const Option &o : Options)
                if (d.name == name && o.name == "--" + d.name) fault = o.handle(d.value.c_str());
    }
    Settings.scriptPath = v;
    Settings.replaying = true;
    return fault;
}

// What a recording needs at its top to be played back alone.
std::vector<ReplayDirective> RecordingDirectives() {
    std::vector<ReplayDirective> d = {{"seed", std::to_string(Settings.seed)}, {"answers", Settings.answers}};
    if (!Settings.from.empty()) d.push_back({"from", Settings.from});
    if (Settings.skillsGiven) {
        std::string levels;
        for (int v = 0; v < 9; ++v)
            levels += (v ? "," : "") + std::to_string(Settings.skills[v]);
        d.push_back({"skills", levels});
    }
    if (Settings.damageBase >= 0) d.push_back({"damage-base", std::to_string(Settings.damageBase)});
    if (Settings.maxFrames >= 0) d.push_back({"max-frames", std::to_string(Settings.maxFrames)});
    if (Settings.maxMs >= 0) d.push_back({"max-ms", std::to_string(Settings.maxMs)});
    return d;
}

void PrintHelp() {
    std::printf("usage: yishen-sim [options]\n");
    for (const Option &o : Options) {
        std::string left = std::string(o.name) + (o.argument ? std::string(" ") + o.argument : "");
        std::printf("  %-26s %s\n", left.c_str(), o.help);
    }
}

[[noreturn]] void BadArguments(const std::string &why) {
    std::fprintf(stderr, "yishen-sim: %s (see --help)\n", why.c_str());
    std::exit(2);
}

void ParseArguments(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        size_t eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            inlineValue = true;
        }
        const Option *option = nullptr;
        for (const Option &o : Options)
            if (arg == o.name) option = &o;
        if (!option) BadArguments("unknown argument '" + arg + "'");
        if (option->argument && !inlineValue) {
            if (i + 1 >= argc) BadArguments(arg + " needs a value " + option->argument);
            value = argv[++i];
        } else if (!option->argument && inlineValue) {
            BadArguments(arg + " takes no value");
        }
        std::string fault = option->handle(value.c_str());
        if (!fault.empty()) BadArguments(fault);
    }
    if (Settings.window && !Settings.scriptPath.empty() && !Settings.replaying)
        BadArguments("--script cannot drive the real window");
    if (!Settings.recordPath.empty() &&
        (!Settings.window || !Settings.scriptPath.empty() || Settings.autopilot))
        BadArguments(
            "--record takes the real window's input: --window, and no --script, --replay or --autopilot");
    if (!Settings.cuesPath.empty() && Settings.audioPath.empty()) BadArguments("--audio-cues goes with --audio");
    if (Settings.window && !Settings.audioPath.empty())
        BadArguments("--audio renders on the virtual clock: it cannot go with --window");
}

// ---- console answers ---------------------------------------------------------------

// One answer per line; after a choice of 5 the custom size shares one line.
std::string AnswerLines(const std::string &answers) {
    std::istringstream split(answers);
    std::vector<std::string> words;
    for (std::string w; split >> w;)
        words.push_back(w);
    std::string lines;
    size_t i = 0;
    auto take = [&](int n) {
        for (int k = 0; k < n && i < words.size(); ++k)
            lines += (k ? " " : "") + words[i++];
        lines += "\n";
    };
    bool custom = !words.empty() && std::atoi(words[0].c_str()) == 5;
    if (i < words.size()) take(1);
    if (i < words.size()) take(1);
    if (custom && i < words.size()) take(2);
    while (i < words.size())
        take(1);
    return lines;
}

// ---- the sound's cue listing ----

FILE *CuesFile = nullptr;

void ListCue(bool music, int id, int arg) {
    std::fprintf(CuesFile, "%d %lld %s %s", Game.FrameCount, (long long)(KitVirtualMicros() / 1000),
                 music ? "music" : arg ? "play" : "stop", music ? MusicName((Music)id) : SfxName((Sfx)id));
    if (music) std::fprintf(CuesFile, " %d", arg);
    std::fputc('\n', CuesFile);
}

// ---- the run --------------------------------------------------------------------------

int64_t ElapsedMicros() {
    if (!Settings.window) return KitVirtualMicros();
    int64_t now = 0, frequency = 1;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return (int64_t)((double)(now - StartCounter) * 1e6 / (double)frequency);
}

[[noreturn]] void Finish() {
    if (FrameTimes) std::fclose(FrameTimes);
    if (TraceFile) std::fclose(TraceFile);
    TraceFile = nullptr;
    SoundFinishFile();
    if (CuesFile) std::fclose(CuesFile);
    std::fflush(stdout);
    closegraph();
    std::exit(0);
}

// Script events that are due, then the stop conditions.
void Step() {
    RecordStep();
    SoundCatchUp();
    while (NextFrameEvent < FrameEvents.size() && FrameEvents[NextFrameEvent].when <= Game.FrameCount)
        ApplyScriptEvent(FrameEvents[NextFrameEvent++]);
    int64_t micros = ElapsedMicros();
    while (NextTimeEvent < TimeEvents.size() && TimeEvents[NextTimeEvent].when * 1000 <= micros)
        ApplyScriptEvent(TimeEvents[NextTimeEvent++]);
    // StartUp always completes, so even a limit of 0 leaves its trace line.
    if (!StartedUp) return;
    if (Settings.maxFrames >= 0 && Game.FrameCount >= Settings.maxFrames) Finish();
    if (Settings.maxMs >= 0 && micros >= Settings.maxMs * 1000) Finish();
}

// The end of every WaitFrame: the frame's time, then the frame events and stops.
void FrameEnd() {
    if (FrameTimes) std::fprintf(FrameTimes, "%lld\n", (long long)ElapsedMicros());
    Step();
}

void OnFlush() {
    const int64_t micros = ElapsedMicros();
    for (Shot &s : Settings.shots) {
        if (s.taken || (s.byFrame ? Game.FrameCount < s.when : micros < s.when * 1000)) continue;
        s.taken = true;
        if (!KitWritePng(s.path.c_str(), KitBackBuffer(), KIT_LOGICAL_W, KIT_LOGICAL_H))
            std::fprintf(stderr, "yishen-sim: cannot write %s\n", s.path.c_str());
    }
    if (Settings.autopilot) AutopilotFlush();
    if (MemoryReportFlush()) Finish();
    Step();
}

void OnPoll() {
    Step();
    if (Settings.autopilot) AutopilotPoll();
}

void ApplyOverrides() {
    StartedUp = true;
    // The real window plays through the device, as the game does.
    if (Settings.window) StartSound();
    if (Settings.skillsGiven)
        for (int v = 0; v < 9; ++v)
            for (int k = 0; k < Settings.skills[v]; ++k)
                AcquireSkill(v);
    if (Settings.damageBase >= 0) Game.DamageBase = (int)Settings.damageBase;
}

} // namespace

int main(int argc, char **argv) {
    ParseArguments(argc, argv);
    if (Settings.help) {
        PrintHelp();
        return 0;
    }

    std::vector<ScriptEvent> events;
    if (!Settings.scriptPath.empty() && !LoadScript(Settings.scriptPath, &events)) return 2;
    for (const ScriptEvent &e : events)
        (e.byFrame ? FrameEvents : TimeEvents).push_back(e);
    auto earlier = [](const ScriptEvent &a, const ScriptEvent &b) { return a.when < b.when; };
    std::stable_sort(FrameEvents.begin(), FrameEvents.end(), earlier);
    std::stable_sort(TimeEvents.begin(), TimeEvents.end(), earlier);

    if (!Settings.tracePath.empty()) {
        // Binary: JSON Lines end in LF on Windows too.
        TraceFile = std::fopen(Settings.tracePath.c_str(), "wb");
        if (!TraceFile) BadArguments("cannot write the trace " + Settings.tracePath);
        static char traceBuffer[1 << 20];
        std::setvbuf(TraceFile, traceBuffer, _IOFBF, sizeof traceBuffer);
    }
    TraceBullets = Settings.bullets;

    static std::string answerLines = AnswerLines(Settings.answers);
#ifdef _WIN32
    // No fmemopen on Windows: the answers go through a pipe, read back as a file.
    FILE *answers = nullptr;
    int ends[2];
    if (_pipe(ends, 65536, _O_BINARY) == 0) {
        _write(ends[1], answerLines.data(), (unsigned)answerLines.size());
        _close(ends[1]);
        answers = _fdopen(ends[0], "rb");
    }
#else
    FILE *answers = answerLines.empty() ? std::fopen("/dev/null", "r")
                                        : fmemopen(answerLines.data(), answerLines.size(), "r");
#endif
    ConsoleSetInput(answers);
    if (Settings.autopilot) ConsoleSetInput(AutopilotConsole(answers));

    if (!Settings.recordPath.empty()) {
        // A recording always names its seed, so its replay draws the same numbers.
        if (Settings.seed < 0) Settings.seed = (long long)(std::time(nullptr) & 0x7FFFFFFF);
        std::string fault = BeginRecording(Settings.recordPath, RecordingDirectives());
        if (!fault.empty()) BadArguments(fault);
    }
    if (Settings.replaying && Settings.window) IgnoreRealInput();
    SeedOverride = Settings.seed;
    AfterStartUp = ApplyOverrides;
    if (!Settings.frameTimesPath.empty()) {
        FrameTimes = std::fopen(Settings.frameTimesPath.c_str(), "w");
        if (!FrameTimes) BadArguments("cannot write " + Settings.frameTimesPath);
    }
    AfterWaitFrame = FrameEnd;
    KitSelectBackend(Settings.window ? KitBackend::Window : KitBackend::Headless);
    QueryPerformanceCounter(&StartCounter);
    if (!Settings.audioPath.empty()) {
        std::string fault = SoundRenderToFile(Settings.audioPath.c_str(), KitVirtualMicros);
        if (!fault.empty()) BadArguments(fault + " " + Settings.audioPath);
        if (!Settings.cuesPath.empty()) {
            CuesFile = std::fopen(Settings.cuesPath.c_str(), "w");
            if (!CuesFile) BadArguments("cannot write " + Settings.cuesPath);
            SoundCueObserver = ListCue;
        }
    }
    KitHooks hooks;
    hooks.onFlush = OnFlush;
    hooks.onPoll = OnPoll;
    KitSetHooks(hooks);

    // MainSequence runs StartUp itself.
    if (Settings.from.empty() || Settings.from == "MainSequence") {
        MainSequence();
    } else {
        TraceRun("StartUp", StartUp);
        if (Settings.from != "StartUp") {
            const Routine *r = FindRoutine(Settings.from);
            TraceRun(r->name, r->run);
        }
    }
    Finish();
}
