// yishen-sim: runs the game's own code headless (or in the real window) for
// tests, for reproducing a run and for acceptance checks.
#include "sim.h"

#include "audio/sound.h"
#include "game/game.h"
#include "keep/player_options.h"
#include "keep/progress.h"
#include "keep/records.h"
#include "keep/replays.h"
#include "keep/settings.h"
#include "kit/host.h"
#include "kit/kit_lang.h"
#include "operations/boss.h"
#include "play/flow.h"
#include "play/game_state.h"
#include "play/operation.h"
#include "play/play_state.h"
#include "play/trace.h"
#include "screens/screens.h"
#include "screens/theatre.h"
#include "skills/skills.h"
#include "story/story.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// A picture at the first flush once FrameCount, or the clock in milliseconds, reaches when.
struct Shot {
    // Chooses the unit of when: frames if true, milliseconds if false. OnFlush compares
    // accordingly and sets taken, so a shot is tried once.
    bool byFrame;
    long long when;
    std::string path;
    bool taken;
};

// Everything the command line chose.
struct SimSettings {
    // Filled by the option handlers while ParseArguments runs. In the number fields -1 means "not
    // given", which is why the handlers accept nothing below 0 for them.
    std::string answers = "1 4";
    long long seed = -1;
    std::string from;
    // What the run is given after StartUp (the options below, or a replay's directives).
    ReplayStart start;
    std::string scriptPath;                 // --script or --replay
    std::string scriptText;                 // read once, so a pipe works
    std::string testPadPath, testPadText;   // --test-pad
    std::vector<std::string> settingsPaths; // --settings, read only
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
    // Where a kept replay's operation began in the game (-1: not given).
    long long clockMicros = -1;
    std::string frameTimesPath;   // --frame-times
    std::string firstPresentPath; // --first-present
    std::string textsPath;        // --texts
    std::string dataPath;         // --data: the player's data folder, kept as the game keeps it
    std::string watchPath;        // --watch: the theatre with this replay
    // A kept replay's digests of its play, by frame (#! digest), and the first that differed.
    std::vector<std::pair<long long, uint64_t>> digests;
    long long drift = -1;
    std::string presentTimesPath; // --present-times
};
// One shared instance: the handlers write it, main and the hooks read it. The replay check also
// changes it during the run, through digests and drift.
SimSettings Settings;

// Script events, split by clock and ordered by time; the cursors mark what is applied.
std::vector<ScriptEvent> FrameEvents, TimeEvents;
// Everything before a cursor has been applied and everything from it on is pending. The cursors
// move only forward, so an event is applied once even if FrameCount later falls back.
size_t NextFrameEvent = 0, NextTimeEvent = 0;
int64_t StartCounter = 0;
// Set by ApplyOverrides once StartUp has run; until then Step applies input but does not test the
// stop conditions.
bool StartedUp = false;
// Lines the simulator writes itself (--audio-cues, --frame-times): the first
// refused write is kept, and told when the file is closed.
struct LineFile {
    // Names the output in the message when it cannot be opened or written.
    const char *what;
    FILE *file = nullptr;
    int fault = 0;
};
LineFile Cues{"the cue list"}, FrameTimes{"the frame times"}, FirstPresent{"the first present's clock"},
    PresentTimes{"the present times"};
LineFile Texts{"the texts"};

// Does nothing when the file is not open, so callers need not ask whether the option was given.
// errno is cleared first because a failed write need not set it; EIO then stands in, so that fault
// is never 0 after a failure.
void WriteLine(LineFile *out, const std::string &line) {
    if (!out->file) return;
    errno = 0;
    if ((std::fputs(line.c_str(), out->file) == EOF || std::fputc('\n', out->file) == EOF) && !out->fault)
        out->fault = errno ? errno : EIO;
}

// --texts: a line for each string as it comes on the picture. A string drawn
// at the same box a few frames before is not written again, so a screen held
// still writes its words once.
std::unordered_map<std::u16string, long long> TextsLastDrawn;
// In frames. A string last drawn at frame 12 and drawn again at 16 is still held (4 <= 4); drawn
// again at 17 it counts as new and gets another line.
constexpr long long kTextsHeld = 4;
// Pictures flushed so far: the words of one picture share it, also on screens
// whose frame count stands still (the appraisal, the pause screen).
long long Flushes = 0;

std::string JsonString(const std::string &utf8) {
    std::string out = "\"";
    for (unsigned char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += (char)c;
        }
    }
    return out + "\"";
}

void TextDrawn(const char16_t *shown, const char16_t *, int x, int y, int w, int h) {
    // The key is the text followed by each box number as a zero, its low 16 bits and its high 16
    // bits, so equal words in different places count apart. An x of 70000 adds 0, 4464 and 1.
    std::u16string key = shown;
    for (int v : {x, y, w, h})
        key += u'\0' + std::u16string(1, (char16_t)(v & 0xFFFF)) + std::u16string(1, (char16_t)(v >> 16));
    auto [last, fresh] = TextsLastDrawn.try_emplace(key, Pacing.frameCount);
    const long long before = last->second;
    // Renewed at every drawing, also when no line is written. Words drawn in every frame therefore
    // stay held for as long as they are shown, not just for kTextsHeld frames after their first
    // line.
    last->second = Pacing.frameCount;
    if (!fresh && Pacing.frameCount - before <= kTextsHeld) return;
    std::string line = "{\"frame\":" + std::to_string(Pacing.frameCount) +
                       ",\"flush\":" + std::to_string(Flushes) + ",\"box\":[" + std::to_string(x) + "," +
                       std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h) +
                       "],\"text\":" + JsonString(KitUtf16ToUtf8(shown)) +
                       ",\"catalogued\":" + (KitInCatalogue(shown) ? "true" : "false") + "}";
    WriteLine(&Texts, line);
}

struct Routine {
    const char *name;
    void (*run)();
};
// The routines --from accepts, spelt exactly as here. SetFrom also builds its error message from
// this table, so a new row shows up there by itself.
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

// Returns nullptr for an unknown name. SetFrom relies on that to refuse it, which lets main use
// the result later without a test.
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
// Levels fill the array from the front: "1,0,0,2" sets entries 0 to 3. An empty item, as in
// "1,,2", fails in Number, and a tenth level is stopped by the count before it could be stored
// past the ninth place.
std::string SetSkills(const char *v) {
    std::string list = v;
    std::istringstream split(list);
    std::string item;
    int count = 0;
    while (std::getline(split, item, ',')) {
        long long level;
        if (count >= 9 || !Number(item.c_str(), 0, 99, &level))
            return "--skills takes up to nine levels 0..99 separated by commas, such as 1,0,0,2,0,0,0,0,0";
        Settings.start.skills[count++] = (int)level;
    }
    if (count == 0) return "--skills takes a list of levels";
    Settings.start.skillsGiven = true;
    return "";
}
std::string SetDamageBase(const char *v) {
    return Number(v, 0, 1000000, &Settings.start.damageBase)
               ? ""
               : "--damage-base takes a whole number from 0 to 1000000";
}
// "" when an option naming a file is given a name, once.
std::string FileName(const char *option, const char *v, const std::string &already) {
    if (!*v) return std::string(option) + " takes a file name";
    if (!already.empty()) return std::string(option) + " is given twice";
    return "";
}
// The input: a script or a replay, read here, once.
std::string SetInput(const char *option, const char *v) {
    if (!*v) return std::string(option) + " takes a file name";
    // replaying is set by SetReplay after this function succeeds, so here it still describes the
    // earlier option. If it agrees with the present one, the same option came twice; otherwise
    // both kinds were given.
    if (!Settings.scriptPath.empty())
        return Settings.replaying == (std::strcmp(option, "--replay") == 0)
                   ? std::string(option) + " is given twice"
                   : "--script and --replay both give the input: give one";
    std::string fault = ReadTextFile(v, &Settings.scriptText);
    // option + 2 steps over the two dashes, so the message says "script" or "replay".
    if (!fault.empty()) return std::string("cannot read the ") + (option + 2) + " " + v + ": " + fault;
    Settings.scriptPath = v;
    return "";
}
std::string SetScript(const char *v) { return SetInput("--script", v); }
std::string SetTestPad(const char *v) {
    std::string fault = FileName("--test-pad", v, Settings.testPadPath);
    if (!fault.empty()) return fault;
    fault = ReadTextFile(v, &Settings.testPadText);
    if (!fault.empty()) return std::string("cannot read the test pad's script ") + v + ": " + fault;
    Settings.testPadPath = v;
    return "";
}
// --test-pad-live: a named pipe a test writes the pad's lines into as it sees the
// window answer, each applied as it is read; -1 when none.
int LivePad = -1;
// Bytes read from the pipe that do not yet make a whole line; they wait here for a later poll.
std::string LivePadPending;
std::string SetTestPadLive(const char *v) {
#ifdef _WIN32
    return std::string("--test-pad-live reads a named pipe, which this system has not: ") + v;
#else
    // O_NONBLOCK lets the open succeed before anything writes to the pipe, and keeps the reads in
    // PollLivePad from holding up the game.
    LivePad = open(v, O_RDONLY | O_NONBLOCK);
    if (LivePad < 0) return std::string("cannot open the test pad's pipe ") + v + ": " + std::strerror(errno);
    return "";
#endif
}
// Called from every Step. It takes what the pipe holds and applies the whole lines among it
// straight away, past the event queues.
void PollLivePad() {
#ifndef _WIN32
    if (LivePad < 0) return;
    char buffer[512];
    ssize_t n;
    // Ends on 0 (no writer, or the writer has closed) and on -1 (nothing to read just now) alike;
    // neither closes the pipe, so a later poll tries again.
    while ((n = read(LivePad, buffer, sizeof buffer)) > 0)
        LivePadPending.append(buffer, (size_t)n);
    // Takes one finished line at a time from the front. If the pipe gave one line and half of the
    // next, the first is applied and the half stays pending.
    for (size_t end; (end = LivePadPending.find('\n')) != std::string::npos;) {
        const std::string line = LivePadPending.substr(0, end);
        LivePadPending.erase(0, end + 1);
        std::vector<ScriptEvent> events;
        // The "0ms " in front supplies the time that a script line must start with; it is not
        // used, since the events are applied at once. A line ParseScript refuses applies nothing,
        // and the next one is still read.
        if (ParseScript("--test-pad-live", "0ms " + line + "\n", &events, true))
            for (const ScriptEvent &e : events)
                ApplyScriptEvent(e);
    }
#endif
}
std::string SetTrace(const char *v) {
    std::string fault = FileName("--trace", v, Settings.tracePath);
    if (fault.empty()) Settings.tracePath = v;
    return fault;
}
std::string SetBullets(const char *) {
    Settings.bullets = true;
    return "";
}
// "3500ms:a.png" gives byFrame false, when 3500 and the path "a.png"; "0:first.png" counts frames.
// The first colon splits the value, so the file name may hold further colons.
std::string AddShot(const char *v) {
    const char *colon = std::strchr(v, ':');
    std::string when = colon ? std::string(v, colon) : "";
    // Screens that wait draw no frames: those are pictured by the clock.
    bool byFrame = !(when.size() > 2 && when.compare(when.size() - 2, 2, "ms") == 0);
    if (!byFrame) when.resize(when.size() - 2);
    long long n;
    // Without a colon when is empty, but the colon is tested first, so colon[1] is never read
    // through a null pointer and a missing file name is refused as well.
    if (!colon || colon[1] == '\0' ||
        !Number(when.c_str(), 0, byFrame ? kLastScriptFrame : kLastScriptMs, &n))
        return std::string("--shot takes FRAME:FILE or MSms:FILE, such as 0:first.png (got '") + v + "')";
    Settings.shots.push_back({byFrame, n, colon + 1, false});
    return "";
}
std::string SetMaxFrames(const char *v) {
    return Number(v, 0, kLastScriptFrame, &Settings.maxFrames)
               ? ""
               : "--max-frames takes a whole number of frames";
}
std::string SetRandState(const char *v) {
    return Number(v, 0, 4294967295LL, &Settings.start.randState)
               ? ""
               : "--rand-state takes a whole number from 0 to 4294967295";
}
std::string SetScore(const char *v) {
    // Any int can be a score, negative ones too, so no value is left to mean "not given" and a
    // separate flag records it.
    Settings.start.scoreGiven = Number(v, -2147483648LL, 2147483647LL, &Settings.start.score);
    return Settings.start.scoreGiven ? "" : "--score takes a whole number";
}
std::string SetFrameCount(const char *v) {
    return Number(v, 0, 2147483647LL, &Settings.start.frameCount) ? "" : "--frame-count takes a whole number";
}
std::string SetClockMicros(const char *v) {
    // The upper limit, 2^50 microseconds, is about 35 years and leaves ample room in 64 bits for
    // adding to the clock.
    return Number(v, 0, 1LL << 50, &Settings.clockMicros) ? ""
                                                          : "--clock-us takes a whole number of microseconds";
}
std::string SetMaxMs(const char *v) {
    return Number(v, 0, kLastScriptMs, &Settings.maxMs) ? ""
                                                        : "--max-ms takes a whole number of milliseconds";
}
std::string SetWindow(const char *) {
    Settings.window = true;
    return "";
}
std::string SetAutopilot(const char *) {
    Settings.autopilot = true;
    return "";
}
std::string SetWatch(const char *v) {
    std::string fault = FileName("--watch", v, Settings.watchPath);
    if (fault.empty()) Settings.watchPath = v;
    return fault;
}
std::string SetHelp(const char *) {
    Settings.help = true;
    return "";
}
std::string SetRecord(const char *v) {
    std::string fault = FileName("--record", v, Settings.recordPath);
    if (fault.empty()) Settings.recordPath = v;
    return fault;
}
std::string SetAudio(const char *v) {
    std::string fault = FileName("--audio", v, Settings.audioPath);
    if (fault.empty()) Settings.audioPath = v;
    return fault;
}
// Acts on the sound at once instead of storing a setting, as the look, mute, volume, language and
// settings-file handlers do too; these take effect in the order they stand on the command line.
std::string SetAudioStems(const char *) {
    SoundRenderStems(true);
    return "";
}
std::string SetAudioCues(const char *v) {
    std::string fault = FileName("--audio-cues", v, Settings.cuesPath);
    if (fault.empty()) Settings.cuesPath = v;
    return fault;
}
std::string SetFrameTimes(const char *v) {
    std::string fault = FileName("--frame-times", v, Settings.frameTimesPath);
    if (fault.empty()) Settings.frameTimesPath = v;
    return fault;
}
std::string SetFirstPresent(const char *v) {
    std::string fault = FileName("--first-present", v, Settings.firstPresentPath);
    if (fault.empty()) Settings.firstPresentPath = v;
    return fault;
}
std::string SetTexts(const char *v) {
    std::string fault = FileName("--texts", v, Settings.textsPath);
    if (fault.empty()) Settings.textsPath = v;
    return fault;
}
std::string SetData(const char *v) {
    std::string fault = FileName("--data", v, Settings.dataPath);
    if (fault.empty()) Settings.dataPath = v;
    return fault;
}
std::string SetPractice(const char *v) {
    return Number(v, 0, 359, &Settings.start.practice) ? ""
                                                       : "--practice takes a second of the script, 0 .. 359";
}
std::string SetPresentTimes(const char *v) {
    std::string fault = FileName("--present-times", v, Settings.presentTimesPath);
    if (fault.empty()) Settings.presentTimesPath = v;
    return fault;
}
std::string SetLook(const char *v) { return ApplyPlayerOption("--look", v); }
std::string SetMute(const char *v) { return ApplyPlayerOption("--mute", v); }
std::string SetLinesInWindow(const char *) {
    KitShowLinesInWindow();
    return "";
}
std::string SetVolume(const char *v) { return ApplyPlayerOption("--volume", v); }
std::string SetLang(const char *v) { return ApplyPlayerOption("--lang", v); }
// Read only: the simulator never writes the player's files, and reads none unless told.
std::string SetSettingsFile(const char *v) {
    LoadSettings(v, false);
    Settings.settingsPaths.push_back(v);
    return "";
}
// Declared ahead because each needs the other: the Options table holds this handler, and the
// handler walks the table.
std::string SetReplay(const char *v); // applies the replay's directives through this table

struct Option {
    const char *name;
    // Also decides the parsing: when set, ParseArguments takes the next word as the value unless
    // "=" gave one; when nullptr, a value is refused.
    const char *argument; // nullptr: a flag
    const char *help;
    Handler handle;
};
// The one list of options. ParseArguments finds handlers in it, PrintHelp prints it in this order,
// and SetReplay runs a recording's directives through it, so those get the same range checks as
// typed options.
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
    {"--test-pad", "FILE",
     "with --window: a virtual pad the window hears as a real one, driven by FILE (fN|Nms test-pad "
     "CONTROL... or test-pad-out)",
     SetTestPad},
    {"--test-pad-live", "PIPE",
     "with --window: the virtual pad driven by lines read from PIPE as they come (test-pad CONTROL... or "
     "test-pad-out), each at once",
     SetTestPadLive},
    {"--autopilot", nullptr, "a built-in player: start, story, appraisals, and the operations played",
     SetAutopilot},
    {"--record", "FILE",
     "with --window: write what the player does as a replay (seed and answers at its top)", SetRecord},
    {"--replay", "FILE", "play a recording back, headless or with --window; later options override its own",
     SetReplay},
    {"--rand-state", "N", "after StartUp: the random generator's state (kept replays)", SetRandState},
    {"--score", "N", "after StartUp: the score (kept replays)", SetScore},
    {"--frame-count", "N", "after StartUp: FrameCount (kept replays)", SetFrameCount},
    {"--clock-us", "N", "after StartUp: the clock moved on to N microseconds (kept replays)", SetClockMicros},
    {"--memory-report", "N:FILE", "heap bytes in use and resident set at the end of each pass; stop after N",
     SetMemoryReport},
    {"--audio", "FILE.wav", "the sound of the run, rendered on the virtual clock (headless only)", SetAudio},
    {"--audio-cues", "FILE", "with --audio: every cue, one a line: frame, virtual ms, what", SetAudioCues},
    {"--audio-stems", nullptr,
     "with --audio FILE.wav: also FILE.music.wav and FILE.effects.wav, adding up to it", SetAudioStems},
    {"--frame-times", "FILE",
     "the run's clock and the wall clock since the start, in microseconds, at the end of every frame, one a "
     "line",
     SetFrameTimes},
    {"--first-present", "FILE",
     "the wall clock (microseconds since 1970) once the first picture is presented, for a launch's time",
     SetFirstPresent},
    {"--texts", "FILE",
     "JSON Lines: each string as it comes on the picture, its frame, the pictures flushed before it (flush), "
     "box "
     "[x, y, w, h] and whether a catalogue has it",
     SetTexts},
    {"--present-times", "FILE",
     "the run's clock and the wall clock since the start, in microseconds, and the frame count, at every "
     "picture "
     "presented, one a line",
     SetPresentTimes},
    {"--look", "classic|clear", "how the screens are drawn (clear unless told; F2 switches in the window)",
     SetLook},
    {"--mute", nullptr, "start with the sound off", SetMute},
    {"--lines-in-window", nullptr,
     "with --window: the program's lines (no sound, ...) shown over the picture, as for a game started "
     "without a "
     "terminal",
     SetLinesInWindow},
    {"--lang", "CODE", "the language of the words (zh_CN, the original, unless told; never the system's)",
     SetLang},
    {"--volume", "N", "master volume in percent, 0 .. 100", SetVolume},
    {"--settings", "FILE", "read a settings file (look, sound, window, keys); the game's own is never read",
     SetSettingsFile},
    {"--data", "DIR", "keep progress and records in DIR as the game keeps them in the player's data folder",
     SetData},
    {"--practice", "SECOND", "the operation as practice (R and 重试 try again), each attempt from SECOND",
     SetPractice},
    {"--watch", "FILE", "StartUp, then the replay theatre playing FILE (a script's keys and clicks drive it)",
     SetWatch},
    {"--help", nullptr, "this list", SetHelp},
};

// Runs in the middle of ParseArguments, so the recording's values are stored at the place of
// --replay: options after it replace them, and options before it are replaced.
std::string SetReplay(const char *v) {
    // What a recording carries: the options that decide the run, not where its output goes.
    static const char *const carried[] = {"seed",        "answers",     "from",     "skills",
                                          "damage-base", "max-frames",  "max-ms",   "rand-state",
                                          "score",       "frame-count", "clock-us", "practice"};
    std::string fault = SetInput("--replay", v);
    if (!fault.empty()) return fault;
    Settings.replaying = true;
    std::string &text = Settings.scriptText;
    // Every line of a recording ends whole: one that does not was cut short as it was written.
    if (!text.empty() && text.back() != '\n') {
        size_t last = text.find_last_of('\n');
        text.resize(last == std::string::npos ? 0 : last + 1);
        int whole = (int)std::count(text.begin(), text.end(), '\n');
        std::fprintf(stderr, "yishen-sim: %s\n",
                     Printable(std::string(v) + ":" + std::to_string(whole + 1) +
                               ": the replay's last line is cut short; it plays to line " +
                               std::to_string(whole))
                         .c_str());
    }
    std::vector<ReplayDirective> directives;
    fault = ReadReplayDirectives(v, text, &directives);
    ReplayAssists assists; // none unless the replay names them
    // Stops at the first fault, since the loop tests it before each directive.
    for (size_t i = 0; i < directives.size() && fault.empty(); ++i) {
        const ReplayDirective &d = directives[i];
        std::string at = std::string(v) + ":" + std::to_string(d.line) + ": ";
        if (d.name == "outcome") continue; // for the theatre's list
        if (d.name == "assist") {
            if (!ReadAssistDirective(d.value, &assists)) fault = at + "unknown assist '" + d.value + "'";
            continue;
        }
        if (d.name == "digest") {
            std::istringstream split(d.value);
            long long frame = -1;
            std::string hex;
            split >> frame >> hex;
            // A missing digest leaves hex empty and fails the length test. Sixteen hex digits are
            // exactly 64 bits, so strtoull cannot overflow; capital letters are refused.
            if (frame < 0 || hex.size() != 16 ||
                hex.find_first_not_of("0123456789abcdef") != std::string::npos)
                fault = at + "#! digest takes a frame and sixteen hex digits";
            else
                Settings.digests.push_back({frame, std::strtoull(hex.c_str(), nullptr, 16)});
            continue;
        }
        if (d.name == "version") {
            // A different version is only a warning: the replay is still played.
            if (d.value != ReplayVersion())
                std::fprintf(stderr, "yishen-sim: %s\n",
                             Printable(at + "kept by yishen " + d.value + "; this is yishen " +
                                       ReplayVersion() + ", which may play it otherwise")
                                 .c_str());
            continue;
        }
        // Assumed unknown until a carried option matches; the handler's result then replaces this
        // message, and an empty result clears it.
        fault = at + "unknown directive '" + d.name + "'";
        for (const char *name : carried)
            for (const Option &o : Options)
                if (d.name == name && o.name == "--" + d.name) {
                    // A handler's message that starts with the option's name is reworded: "--seed
                    // takes ..." becomes the file and line, then "#! seed takes ...". A message
                    // with another beginning, such as SetFrom's unknown routine, just gets the
                    // place put in front.
                    fault = o.handle(d.value.c_str());
                    // Said as the line says it, not as the option the player never typed.
                    if (fault.rfind(o.name, 0) == 0)
                        fault = at + "#! " + d.name + fault.substr(std::strlen(o.name));
                    else if (!fault.empty())
                        fault = at + fault;
                }
    }
    // Applied once, after all assist directives have been gathered, and not at all if the replay
    // is refused. A replay that names none still applies the empty set.
    if (fault.empty()) ApplyReplayAssists(assists);
    return fault;
}

// What a recording needs at its top to be played back alone.
std::vector<ReplayDirective> RecordingDirectives() {
    std::vector<ReplayDirective> d = {
        {"version", ReplayVersion()}, {"seed", std::to_string(Settings.seed)}, {"answers", Settings.answers}};
    if (!Settings.from.empty()) d.push_back({"from", Settings.from});
    if (Settings.start.skillsGiven) {
        std::string levels;
        for (int v = 0; v < 9; ++v)
            levels += (v ? "," : "") + std::to_string(Settings.start.skills[v]);
        d.push_back({"skills", levels});
    }
    if (Settings.start.damageBase >= 0)
        d.push_back({"damage-base", std::to_string(Settings.start.damageBase)});
    if (Settings.maxFrames >= 0) d.push_back({"max-frames", std::to_string(Settings.maxFrames)});
    if (Settings.maxMs >= 0) d.push_back({"max-ms", std::to_string(Settings.maxMs)});
    if (Settings.start.practice >= 0) d.push_back({"practice", std::to_string(Settings.start.practice)});
    ReplayAssists now = AssistsNow();
    // Replaces what AssistsNow gave for this one field: it is recorded only for a practice run.
    now.invulnerable = Settings.start.practice >= 0 && Game.Invulnerable;
    for (const ReplayDirective &a : AssistDirectives(now))
        d.push_back(a);
    return d;
}

void PrintHelp() {
    std::printf("usage: yishen-sim [options]\n");
    for (const Option &o : Options) {
        std::string left = std::string(o.name) + (o.argument ? std::string(" ") + o.argument : "");
        std::printf("  %-26s %s\n", left.c_str(), o.help);
    }
}

// Status 2 is for arguments that were refused or files that could not be opened at the start; a
// run that ends with a fault told returns 1.
[[noreturn]] void BadArguments(const std::string &why) {
    std::fprintf(stderr, "yishen-sim: %s (see --help)\n", Printable(why).c_str());
    std::exit(2);
}

// No output may be an input or another output: one of them would be lost.
// Told apart by what the names stand for, not by how they are spelt.
void RefuseSharedFiles() {
    struct Named {
        std::string option, path;
        bool output;
    };
    std::vector<Named> files;
    if (!Settings.scriptPath.empty())
        files.push_back({Settings.replaying ? "--replay" : "--script", Settings.scriptPath, false});
    if (!Settings.testPadPath.empty()) files.push_back({"--test-pad", Settings.testPadPath, false});
    for (const std::string &path : Settings.settingsPaths)
        files.push_back({"--settings", path, false});
    if (!Settings.tracePath.empty()) files.push_back({"--trace", Settings.tracePath, true});
    if (!Settings.recordPath.empty()) files.push_back({"--record", Settings.recordPath, true});
    if (!MemoryReportPath().empty()) files.push_back({"--memory-report", MemoryReportPath(), true});
    if (!Settings.audioPath.empty()) files.push_back({"--audio", Settings.audioPath, true});
    if (!Settings.cuesPath.empty()) files.push_back({"--audio-cues", Settings.cuesPath, true});
    if (!Settings.frameTimesPath.empty()) files.push_back({"--frame-times", Settings.frameTimesPath, true});
    if (!Settings.firstPresentPath.empty())
        files.push_back({"--first-present", Settings.firstPresentPath, true});
    if (!Settings.textsPath.empty()) files.push_back({"--texts", Settings.textsPath, true});
    if (!Settings.presentTimesPath.empty())
        files.push_back({"--present-times", Settings.presentTimesPath, true});
    for (const Shot &shot : Settings.shots)
        files.push_back({"--shot", shot.path, true});
    std::vector<std::string> ids;
    // Taken once for each file here, so the loops below compare strings and do not ask the file
    // system again for each pair.
    for (const Named &f : files)
        ids.push_back(KitFileIdentity(f.path.c_str()));
    // Each file is compared with those listed before it. An empty identity matches nothing, so
    // that file is passed over.
    for (size_t j = 0; j < files.size(); ++j)
        for (size_t i = 0; i < j && !ids[j].empty(); ++i)
            if (ids[i] == ids[j])
                BadArguments(files[j].option + " " + files[j].path + " is the file of " + files[i].option +
                             " " + files[i].path + ": an output may not be an input or another output");
}

// Handlers run from left to right as their options are read, and a fault ends the program there.
// Rules between options wait until the loop is over, because options may come in any order.
void ParseArguments(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        size_t eq = arg.find('=');
        // Splits "--seed=7" at the first "=", so a value may itself contain "=". A value given as
        // its own word is taken whole by ++i below and never comes through here.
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
    if (!Settings.watchPath.empty() && (Settings.replaying || !Settings.from.empty() || Settings.autopilot))
        BadArguments("--watch plays its replay in the theatre: no --replay, --from or --autopilot");
    if (Settings.window && !Settings.scriptPath.empty() && !Settings.replaying)
        BadArguments("--script cannot drive the real window");
    // A recording describes a person's own input, so input that comes from a script, a replay or
    // the autopilot is refused together with it.
    if (!Settings.recordPath.empty() &&
        (!Settings.window || !Settings.scriptPath.empty() || Settings.autopilot))
        BadArguments(
            "--record takes the real window's input: --window, and no --script, --replay or --autopilot");
    // The pad plays as the player's own: it goes with the window's real input, so also with --record.
    if (!Settings.testPadPath.empty() && (!Settings.window || Settings.replaying))
        BadArguments("--test-pad plays in the real window: --window, and no --replay");
    if (LivePad >= 0 && (!Settings.window || Settings.replaying))
        BadArguments("--test-pad-live plays in the real window: --window, and no --replay");
    if (!Settings.cuesPath.empty() && Settings.audioPath.empty())
        BadArguments("--audio-cues goes with --audio");
    if (Settings.window && !Settings.audioPath.empty())
        BadArguments("--audio renders on the virtual clock: it cannot go with --window");
    // Last, when all paths are known; no output has been opened yet, so nothing has been
    // overwritten if it refuses.
    RefuseSharedFiles();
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
        // Stops when the words run out, so a custom size with one number still gives a finished
        // line.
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

void ListCue(bool music, int id, int arg) {
    std::string line = std::to_string(Pacing.frameCount) + " " + std::to_string(KitVirtualMicros() / 1000) +
                       (music ? " music "
                        : arg ? " play "
                              : " stop ") +
                       (music ? MusicName((Music)id) : SfxName((Sfx)id));
    if (music) line += " " + std::to_string(arg);
    WriteLine(&Cues, line);
}

// ---- the run --------------------------------------------------------------------------

// The wall clock since the run began: a paced window's own clock is the game's,
// which a slower game speed stretches on the wall.
std::chrono::steady_clock::time_point StartWall;
int64_t WallMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now() - StartWall).count();
}

// The clock that Nms events, timed shots and --max-ms go by: virtual when headless, so that it
// does not depend on the machine's speed, and counted from StartCounter with the real window.
int64_t ElapsedMicros() {
    if (!Settings.window) return KitVirtualMicros();
    int64_t now = 0, frequency = 1;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return (int64_t)((double)(now - StartCounter) * 1e6 / (double)frequency);
}

// ---- outputs ------------------------------------------------------------------------------

// Faults already told, each once, in the order they came.
std::vector<std::string> Told;

void Tell(const std::string &fault) {
    if (fault.empty() || std::find(Told.begin(), Told.end(), fault) != Told.end()) return;
    Told.push_back(fault);
    std::fprintf(stderr, "yishen-sim: %s\n", Printable(fault).c_str());
}

std::string ShotName(const Shot &s) {
    return s.byFrame ? "frame " + std::to_string(s.when) : std::to_string(s.when) + " ms";
}

// An empty path means the option was not given and leaves file null, which turns WriteLine and
// CloseLines into no-ops for it.
void OpenLines(LineFile *out, const std::string &path) {
    if (path.empty()) return;
    out->file = std::fopen(path.c_str(), "w");
    if (!out->file)
        BadArguments(std::string("cannot write ") + out->what + " " + path + ": " + std::strerror(errno));
}

// Closing can fail where writing did not, since buffered text may reach the disk only now; an
// earlier fault is kept in preference. Clearing file makes a second call harmless, which
// FirstPresent needs: OnFlush closes it early and CloseOutputs comes by again.
void CloseLines(LineFile *out, const std::string &path) {
    if (!out->file) return;
    errno = 0;
    if (std::fclose(out->file) != 0 && !out->fault) out->fault = errno ? errno : EIO;
    out->file = nullptr;
    if (out->fault)
        Tell(std::string("cannot write ") + out->what + " " + path + ": " + std::strerror(out->fault));
}

// Every output closed and checked, once, whatever ends the run; each one that is not whole is told.
void CloseOutputs() {
    // Finish calls this and then std::exit, which runs it again through CloseOutputsAtExit; the
    // flag makes the second call return at once. It is set before the work starts, so a call made
    // during the closing returns too.
    static bool closed = false;
    if (closed) return;
    closed = true;
    if (TraceFile) {
        int fault = TraceFault;
        errno = 0;
        if (std::fclose(TraceFile) != 0 && !fault) fault = errno ? errno : EIO;
        // Cleared so that the closed file is not written to by anything that still tests
        // TraceFile.
        TraceFile = nullptr;
        if (fault) Tell("cannot write the trace " + Settings.tracePath + ": " + std::strerror(fault));
    }
    Tell(EndRecording());
    Tell(CloseMemoryReport());
    if (std::string fault = SoundFinishFile(); !fault.empty())
        Tell("cannot write the sound file " + Settings.audioPath + ": " + fault);
    CloseLines(&Cues, Settings.cuesPath);
    CloseLines(&FrameTimes, Settings.frameTimesPath);
    CloseLines(&FirstPresent, Settings.firstPresentPath);
    CloseLines(&Texts, Settings.textsPath);
    CloseLines(&PresentTimes, Settings.presentTimesPath);
    for (const Shot &s : Settings.shots)
        if (!s.taken)
            Tell("the shot at " + ShotName(s) + " (" + s.path + ") was not taken: the run ended at frame " +
                 std::to_string(Pacing.frameCount) + ", " + std::to_string(ElapsedMicros() / 1000) + " ms");
    errno = 0;
    // Standard output is checked like a file, because --help or anything printed may go to a full
    // disk or a closed pipe.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        Tell(std::string("cannot write the standard output: ") + std::strerror(errno ? errno : EIO));
}

// Ends by any other way (the window closed, the X connection lost): a fault still fails the run.
void CloseOutputsAtExit() {
    // After Finish this closes nothing more, and Told still holds the faults that were found.
    CloseOutputs();
    if (Told.empty()) return;
    // _Exit runs no further handlers and flushes no streams, so stderr is flushed by hand first.
    // std::exit cannot be used here: calling it again from an exit handler is undefined.
    std::fflush(stderr);
    std::_Exit(1);
}

// The normal end of a run, reachable from inside the hooks and so from deep within a routine: it
// leaves through std::exit and never returns to the caller. CloseOutputs has to come before the
// status is chosen, as closing may add faults.
[[noreturn]] void Finish() {
    closegraph();
    CloseOutputs();
    std::exit(Told.empty() ? 0 : 1);
}

// A stop request: every output closed as when the window is closed, then the signal's own end.
void OnStop(int) { CloseOutputs(); }

// With no input left and no stop condition the run ends by itself: once it has
// traced nothing for a minute of its clock (a screen waiting for a click), or
// half an hour after the input ended (an operation lost and tried again for ever).
constexpr int64_t kQuietMicros = 60 * 1000000LL;
constexpr int64_t kUnattendedMicros = 30 * 60 * 1000000LL;
long long LastEvents = -1;
// The clock's reading when EndWhenUnattended last saw something new; the quiet minute is counted
// from here.
int64_t QuietSince = 0;
// The clock's reading at the first check that found no input left; -1 until then.
int64_t InputEnded = -1;

// With --max-frames the frames' limit ends a run whose frames go on; one whose
// frames have stopped at a prompt would never reach it: the quiet minute then
// counts from the last frame as well as the last trace line.
long long LastFrameSeen = -1;

// Leaves at once when a person or the autopilot plays, when another end is sure to come (--max-ms,
// the memory report), or while script events are still pending.
void EndWhenUnattended(int64_t micros) {
    if (Settings.window || Settings.autopilot || Settings.maxMs >= 0 || !MemoryReportPath().empty() ||
        NextFrameEvent < FrameEvents.size() || NextTimeEvent < TimeEvents.size())
        return;
    bool framesLimited = Settings.maxFrames >= 0;
    if (InputEnded < 0) InputEnded = micros;
    // Any change starts the minute again. If the last trace line is noticed at 20 s and nothing
    // follows, the run ends at the first check from 80 s on.
    if (TraceEvents != LastEvents || (framesLimited && Pacing.frameCount != LastFrameSeen)) {
        LastEvents = TraceEvents;
        LastFrameSeen = Pacing.frameCount;
        QuietSince = micros;
    }
    // With a frame limit the half-hour rule is never reached: a run whose frames go on is left to
    // --max-frames, and just the quiet minute can end it here.
    if (framesLimited && micros - QuietSince < kQuietMicros) return;
    // The quiet minute is tested first, so it gives the message when both limits have passed. A
    // game that goes on tracing after its input ended at 10 s is stopped at 1810 s.
    const char *why =
        micros - QuietSince >= kQuietMicros
            ? "nothing has happened for a minute of the run's clock: it waits for input that will not come"
        : micros - InputEnded >= kUnattendedMicros
            ? "the game has played by itself for half an hour of the run's clock since the input ended"
            : nullptr;
    if (!why) return;
    std::fprintf(stderr,
                 "yishen-sim: %s; the run ends at frame %d, %lld ms (--max-frames or --max-ms end it where "
                 "you choose)\n",
                 why, Pacing.frameCount, (long long)(micros / 1000));
    Finish();
}

// Script events that are due, then the stop conditions.
void Step() {
    RecordStep();
    PollLivePad();
    SoundCatchUp();
    // "<=" and not "==": FrameCount may have passed an event's frame since the last call, and the
    // event is then applied late instead of lost. All events due go in during one call, in their
    // sorted order.
    while (NextFrameEvent < FrameEvents.size() && FrameEvents[NextFrameEvent].when <= Pacing.frameCount) {
        ApplyScriptEvent(FrameEvents[NextFrameEvent]);
        KeepScriptEvent(FrameEvents[NextFrameEvent++]);
    }
    int64_t micros = ElapsedMicros();
    // Script times are in milliseconds and the clock in microseconds, so 3500ms is due once micros
    // reaches 3500000.
    while (NextTimeEvent < TimeEvents.size() && TimeEvents[NextTimeEvent].when * 1000 <= micros) {
        ApplyScriptEvent(TimeEvents[NextTimeEvent]);
        KeepScriptEvent(TimeEvents[NextTimeEvent++]);
    }
    if (TraceFault) OutputFailed("the trace " + Settings.tracePath, std::strerror(TraceFault));
    // StartUp always completes, so even a limit of 0 leaves its trace line.
    if (!StartedUp) return;
    if (Settings.maxFrames >= 0 && Pacing.frameCount >= Settings.maxFrames) Finish();
    if (Settings.maxMs >= 0 && micros >= Settings.maxMs * 1000) Finish();
    EndWhenUnattended(micros);
}

// The end of every WaitFrame: the frame's time, then the frame events and stops.
void FrameEnd() {
    // Written before Step, which may end the run, so that the last frame has its line too.
    WriteLine(&FrameTimes, std::to_string(ElapsedMicros()) + " " + std::to_string(WallMicros()));
    Step();
}

void OnPresent() {
    WriteLine(&PresentTimes, std::to_string(ElapsedMicros()) + " " + std::to_string(WallMicros()) + " " +
                                 std::to_string(Pacing.frameCount));
}

void OnFlush() {
    // Counted at the start of the hook, so text drawn before the first flush is written with flush
    // 0 and text after it with 1.
    ++Flushes;
    // True at the first flush only: the file is closed below, which clears the pointer. A test can
    // therefore read the time while the run goes on. system_clock is used because the reading has
    // to be comparable with one taken outside this process.
    if (FirstPresent.file) {
        using namespace std::chrono;
        WriteLine(
            &FirstPresent,
            std::to_string(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()));
        CloseLines(&FirstPresent, Settings.firstPresentPath);
    }
    const int64_t micros = ElapsedMicros();
    for (Shot &s : Settings.shots) {
        // ">=" in effect, so a shot whose frame passed without a flush is taken at the next one.
        // Several shots may be due at the same flush and then show the same picture.
        if (s.taken || (s.byFrame ? Pacing.frameCount < s.when : micros < s.when * 1000)) continue;
        // Set before the writing, so a shot that cannot be written is neither tried again at the
        // next flush nor also told as "not taken".
        s.taken = true;
        std::string why;
        if (!KitWritePng(s.path.c_str(), KitBackBuffer(), KIT_LOGICAL_W, KIT_LOGICAL_H, &why))
            OutputFailed("the shot " + s.path, why);
    }
    if (Settings.autopilot) AutopilotFlush();
    if (MemoryReportFlush()) Finish();
    // Comes after the shots: a picture due at this flush is written before a limit can end the
    // run, and it shows the screen as it was before the input that Step applies.
    Step();
}

void OnPoll() {
    Step();
    if (Settings.autopilot) AutopilotPoll();
}

// A kept replay's digests: the first frame whose play differs from the kept one is told, once.
void (*KeptFrameBegins)(bool) = nullptr;
void CheckDigest(bool rescue) {
    if (KeptFrameBegins) KeptFrameBegins(rescue);
    // Once a difference has been found, later frames are not compared: they would be expected to
    // differ as well and would say nothing new.
    if (Settings.drift >= 0 || Pacing.frameCount % kDigestFrames != 0) return;
    for (auto &[frame, digest] : Settings.digests)
        if (frame == Pacing.frameCount) {
            if (digest != PlayDigest()) {
                // Ends further checks, while the run itself goes on. Tell makes it end with status
                // 1.
                Settings.drift = frame;
                Tell(Settings.scriptPath +
                     ": the replay no longer plays back as kept: its play differs from frame " +
                     std::to_string(frame));
            }
            frame = -1; // checked: the first time only, as it was kept
        }
}

// Installed as AfterStartUp, so the values from the command line or the replay are set after
// StartUp and are not overwritten by it.
void ApplyOverrides() {
    StartedUp = true;
    // The real window plays through the device, as the game does.
    if (Settings.window) StartSound();
    ApplyReplayStart(Settings.start);
    // Skipped at -1, so a clock of 0 can still be asked for.
    if (Settings.clockMicros >= 0) KitAdvanceVirtualClock(Settings.clockMicros);
    if (Settings.start.practice >= 0) SetPracticeRecords(true, Game.Invulnerable);
}

} // namespace

// Main installs this as OnOutputFailed, so failures reported through that hook join the same list,
// are printed once each and count for the exit status.
static void SayOutputFailed(const std::string &what, const std::string &why) {
    Tell("cannot write " + what + ": " + why);
}

int main(int argc, char **argv) {
    // First of all, so that a failure reported during any later step is told.
    OnOutputFailed = SayOutputFailed;
    KitOpenClosedStandardStreams();
    ParseArguments(argc, argv);
    // Looked at only after the whole command line was accepted, so a wrong option beside --help is
    // still refused.
    if (Settings.help) {
        PrintHelp();
        CloseOutputs();
        return Told.empty() ? 0 : 1;
    }

    // Script and pad events share one vector and are told apart no further: they are divided by
    // clock, sorted and applied together.
    std::vector<ScriptEvent> events;
    if (!Settings.scriptPath.empty() && !ParseScript(Settings.scriptPath, Settings.scriptText, &events))
        return 2;
    if (!Settings.testPadPath.empty() &&
        !ParseScript(Settings.testPadPath, Settings.testPadText, &events, true))
        return 2;
    for (const ScriptEvent &e : events)
        (e.byFrame ? FrameEvents : TimeEvents).push_back(e);
    auto earlier = [](const ScriptEvent &a, const ScriptEvent &b) { return a.when < b.when; };
    // The sort has to be stable: events with the same time keep the order of their lines, so a
    // press and a release at one frame are not swapped. Where a replay's or script's event ties
    // with the test pad's, the pad's comes second.
    std::stable_sort(FrameEvents.begin(), FrameEvents.end(), earlier);
    std::stable_sort(TimeEvents.begin(), TimeEvents.end(), earlier);

    // Outputs only now, every argument accepted: a refused command line leaves no file touched.
    std::atexit(CloseOutputsAtExit);
    if (!Settings.tracePath.empty()) {
        // Binary: JSON Lines end in LF on Windows too.
        TraceFile = std::fopen(Settings.tracePath.c_str(), "wb");
        if (!TraceFile)
            BadArguments("cannot write the trace " + Settings.tracePath + ": " + std::strerror(errno));
        // Unbuffered: the trace writes whole lines, so the file holds whole lines whenever the run is
        // stopped.
        std::setvbuf(TraceFile, nullptr, _IONBF, 0);
    }
    if (std::string fault = OpenMemoryReport(); !fault.empty()) BadArguments(fault);
    TraceBullets = Settings.bullets;
    if (!Settings.dataPath.empty()) {
        KeepProgress(Settings.dataPath + "/progress.toml");
        KeepRecords(Settings.dataPath + "/records.toml");
        SetReplaysShown(Settings.dataPath + "/replays");
        // Every finished attempt's replay, as the game keeps them.
        KeepAttemptRecordings([](const std::string &text, bool won) {
            KeepReplay(Settings.dataPath + "/replays", text, Game.OperationNumber, Game.Difficulty, won,
                       won && LastWinSetRecord());
        });
    }

    // Static because fmemopen reads from this very buffer and does not copy it, so the text must
    // outlive every read of the console answers.
    static std::string answerLines = AnswerLines(Settings.answers);
#ifdef _WIN32
    // No fmemopen on Windows: the answers go through a pipe, read back as a file.
    FILE *answers = nullptr;
    int ends[2];
    if (_pipe(ends, 65536, _O_BINARY) == 0) {
        _write(ends[1], answerLines.data(), (unsigned)answerLines.size());
        // With the writing end closed, the reader gets an end of file after the last answer and
        // does not wait for more.
        _close(ends[1]);
        answers = _fdopen(ends[0], "rb");
    }
#else
    // fmemopen may refuse a size of zero, so empty answers read from /dev/null, which gives the
    // same immediate end of file.
    FILE *answers = answerLines.empty() ? std::fopen("/dev/null", "r")
                                        : fmemopen(answerLines.data(), answerLines.size(), "r");
#endif
    ConsoleSetInput(answers);
    // The autopilot is handed the prepared answers and its own stream then takes their place, so
    // this must follow the first ConsoleSetInput.
    if (Settings.autopilot) ConsoleSetInput(AutopilotConsole(answers));

    if (!Settings.recordPath.empty()) {
        // A recording always names its seed, so its replay draws the same numbers.
        if (Settings.seed < 0) Settings.seed = (long long)(std::time(nullptr) & 0x7FFFFFFF);
        std::string fault = BeginRecording(Settings.recordPath, RecordingDirectives());
        if (!fault.empty()) BadArguments(fault);
    }
    if (Settings.replaying && Settings.window) IgnoreRealInput();
    KitCatchStopSignals(OnStop);
    // Has to come after the recording has chosen its seed, so that the run uses the number written
    // at the top of the file. It stays -1 when none was given.
    SeedOverride = Settings.seed;
    AfterStartUp = ApplyOverrides;
    OpenLines(&FrameTimes, Settings.frameTimesPath);
    OpenLines(&FirstPresent, Settings.firstPresentPath);
    OpenLines(&Texts, Settings.textsPath);
    // A line at a time: a test of the real window waits on the words as they come on it.
    if (Texts.file) std::setvbuf(Texts.file, nullptr, _IOLBF, BUFSIZ);
    // Installed only with an open file, so a run without --texts does not pay for the lookups or
    // fill the map.
    if (Texts.file) KitTextDrawn = TextDrawn;
    OpenLines(&PresentTimes, Settings.presentTimesPath);
    AfterWaitFrame = FrameEnd;
    KitSelectBackend(Settings.window ? KitBackend::Window : KitBackend::Headless);
    // Both starting points are taken together, after the files are open, so that ElapsedMicros and
    // WallMicros leave out the time spent on arguments and files.
    QueryPerformanceCounter(&StartCounter);
    StartWall = std::chrono::steady_clock::now();
    if (!Settings.audioPath.empty()) {
        std::string fault = SoundRenderToFile(Settings.audioPath.c_str(), KitVirtualMicros);
        if (!fault.empty()) BadArguments(fault + " " + Settings.audioPath);
        // Opened only on this path; ParseArguments has already refused --audio-cues without
        // --audio.
        OpenLines(&Cues, Settings.cuesPath);
        if (Cues.file) SoundCueObserver = ListCue;
    }
    KitHooks hooks;
    hooks.onFlush = OnFlush;
    hooks.onPresent = OnPresent;
    hooks.onPoll = OnPoll;
    KitSetHooks(hooks);
    // Keeps the hook found here before taking its place, for CheckDigest to call on. Without
    // digests the slot is left as it was.
    if (!Settings.digests.empty()) {
        KeptFrameBegins = FightFrameBegins;
        FightFrameBegins = CheckDigest;
    }
    if (!Settings.watchPath.empty()) {
        // ApplyOverrides runs by way of StartUp here too, so the limits work inside the theatre.
        // Finish then ends the program, and the routines below are not reached.
        TraceRun("StartUp", StartUp);
        TraceRun("ReplayTheatre", [] { Tell(WatchReplayFile(Settings.watchPath)); });
        Finish();
    }

    // MainSequence runs StartUp itself.
    if (Settings.from.empty() || Settings.from == "MainSequence") {
        MainSequence();
    } else {
        TraceRun("StartUp", StartUp);
        // "--from StartUp" asks for nothing more, so it is not run a second time.
        if (Settings.from != "StartUp") {
            // Not null here: SetFrom stored the name only after finding it in the same table.
            const Routine *r = FindRoutine(Settings.from);
            TraceRun(r->name, r->run);
        }
    }
    // Reached when the chosen routine returns by itself; a limit, a memory report or the
    // unattended check calls Finish from within a hook instead.
    Finish();
}
