// Input scripts, recordings and replays: what the simulator plays and what the
// game records, shared by both programs.
#pragma once

#include "keep/keep.h" // Printable
#include "kit/kit_pad.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// One line of an input script: WHEN ACTION [ARGS].
// pad-press / pad-release: the gamepad pointer's clicks; blur / focus: the window's focus.
// test-pad / test-pad-out (--test-pad files only): a virtual pad's controls, and its pulling out.
// settings: F1, asking for the settings screen; settings-key / settings-pad: a
// keyboard key or a pad's button pressed while that screen is open, which it takes.
enum class ScriptAction {
    Down,
    Up,
    Move,
    Press,
    Release,
    PadPress,
    PadRelease,
    Blur,
    Focus,
    TestPad,
    TestPadOut,
    Settings,
    SettingsKey,
    SettingsPad
};
struct ScriptEvent {
    bool byFrame = true; // fN: when FrameCount reaches N; Nms: virtual milliseconds
    long long when = 0;  // N
    ScriptAction action = ScriptAction::Down;
    int key = 0;        // virtual key of down / up and settings-key; the button of settings-pad
    int x = 0, y = 0;   // window pixels of move / press / release
    KitPadControls pad; // test-pad: everything the pad holds from now on
};

// The latest a script, --max-frames or --max-ms may name.
constexpr long long kLastScriptFrame = 1LL << 30;
constexpr long long kLastScriptMs = 1LL << 40;

// A whole input file, read once (so a pipe works), without a leading byte-order mark; "" or why not.
// Past kMaxInputBytes it is no script or replay of ours (/dev/zero, a disk image): refused.
constexpr size_t kMaxInputBytes = 64 * 1024 * 1024;
std::string ReadTextFile(const std::string &path, std::string *text);
// Reads a script's text (name for messages); on a fault prints one line naming the file and line and returns
// false. A test pad's script (testPad) holds only test-pad lines, any other script none.
bool ParseScript(const std::string &name, const std::string &text, std::vector<ScriptEvent> *events,
                 bool testPad = false);
// ReadTextFile, then ParseScript.
bool LoadScript(const std::string &path, std::vector<ScriptEvent> *events);
void ApplyScriptEvent(const ScriptEvent &e);
// While set, every event ApplyScriptEvent is given goes here instead (the replay
// theatre takes a script's keys and clicks as its own controls); the watched
// replay's own events go to the game through ApplyScriptEventToGame.
extern void (*ScriptEventsTaken)(const ScriptEvent &e);
void ApplyScriptEventToGame(const ScriptEvent &e);
// The script line of an event, as LoadScript reads it back; only keys a script names can be written.
std::string ScriptLine(const ScriptEvent &e);
// The game's keys a script names (the theatre's own keys are read, never recorded).
bool ScriptNamesKey(int vk);

// Recordings and replays (replay.cpp). A replay is a script whose "#! NAME
// VALUE" comment lines carry the options of the run, NAME an option without
// its dashes (seed, answers, from, skills, damage-base, max-frames, max-ms).
struct ReplayDirective {
    std::string name, value;
    int line = 0; // in its file, for messages
};
// The assists a run is made with, as its replay names them (#! assist NAME [VALUE],
// one line for each away from its default; a replay without them was made with none).
struct ReplayAssists {
    int speed = 100;           // percent
    bool focusToggles = false; // informational: the replay holds the game's keys as toggled
    bool reducedFlashes = false;
    bool invulnerable = false; // practice's: hits cost no HP
    int textScale = 100;       // informational: a viewer keeps the text size of their own
};
ReplayAssists AssistsNow();
std::vector<ReplayDirective> AssistDirectives(const ReplayAssists &a);
// One "#! assist" line's value taken into *into; false for one this version does not know.
bool ReadAssistDirective(const std::string &value, ReplayAssists *into);
// A replay played back with what it was made with: invulnerable exactly as made (it
// decides the play), its speed, and fewer flashes when made so (never more flashes
// than the viewer's own settings ask).
void ApplyReplayAssists(const ReplayAssists &a);
// The assists in force as the results and the theatre name them ("" for none):
// 无敌练习 · 速度 70% · 闪光减弱 · 专注切换 · 文字 150%.
std::u16string AssistsText(const ReplayAssists &a);

// The version a replay is kept with (#! version): one kept by another says so as it plays.
std::string ReplayVersion();
// A play digest as a kept replay writes it (#! digest FRAME HEX): sixteen hex digits.
std::string DigestText(uint64_t digest);
// The directives of a replay's text (path for messages), in order; "" or what is wrong.
std::string ReadReplayDirectives(const std::string &path, const std::string &text,
                                 std::vector<ReplayDirective> *out);
// Takes over the real window's input and writes it to path, directives first;
// "" or why the file cannot be made (a refused write ends the run through OutputFailed).
std::string BeginRecording(const std::string &path, const std::vector<ReplayDirective> &directives);
// Closes the recording; while the window is still open (closed by the player,
// or a stop request) it first writes where the replay is to stop. "" or the write's fault.
std::string EndRecording();
// The real game's kept replays: input held back and handed on as a recording
// does, and at the end of every attempt the replay of its operation from the
// start to that attempt's end handed to keep. Before the window opens.
void KeepAttemptRecordings(void (*keep)(const std::string &text, bool won));
// A script's event applied by the simulator, kept as the game keeps its player's input.
void KeepScriptEvent(const ScriptEvent &e);
// Hands the recorded input to the game where a replay will; first thing in every step.
void RecordStep();
// A replay in the real window hears no real input but the window's own keys.
void IgnoreRealInput();

// An output refused a write: the program says so in one line naming the file
// (what, "the trace t.jsonl") and the reason and closes its other outputs
// (OnOutputFailed, set by each program), and the run ends with status 1.
extern void (*OnOutputFailed)(const std::string &what, const std::string &why);
[[noreturn]] void OutputFailed(const std::string &what, const std::string &why);
