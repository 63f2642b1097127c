// The simulator: the game's own routines on the headless backend (or the real
// window), driven by console answers, an input script and stop conditions.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// One line of an input script: WHEN ACTION [ARGS].
enum class ScriptAction { Down, Up, Move, Press, Release };
struct ScriptEvent {
    bool byFrame = true; // fN: when FrameCount reaches N; Nms: virtual milliseconds
    long long when = 0;  // N
    ScriptAction action = ScriptAction::Down;
    int key = 0;      // virtual key of down / up
    int x = 0, y = 0; // window pixels of move / press / release
};

// Reads a script; on a fault prints one line naming the file and line and returns false.
bool LoadScript(const std::string &path, std::vector<ScriptEvent> *events);
void ApplyScriptEvent(const ScriptEvent &e);

// The built-in player (autopilot.cpp), run from the kit's poll and flush hooks.
void AutopilotPoll();
void AutopilotFlush();
// The console input the autopilot plays: the answers, then Enter at every wait.
FILE *AutopilotConsole(FILE *answers);
