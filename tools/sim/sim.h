// The simulator: the game's own routines on the headless backend (or the real
// window), driven by console answers, an input script and stop conditions.
#pragma once

#include "replay/replay.h"

#include <cstdio>
#include <string>

// The built-in player (autopilot.cpp), run from the kit's poll and flush hooks.
void AutopilotPoll();
void AutopilotFlush();
// The console input the autopilot plays: the answers, then Enter at every wait.
FILE *AutopilotConsole(FILE *answers);

// --memory-report (memory_report.cpp): "" or what is wrong with PASSES:FILE.
std::string SetMemoryReport(const char *value);
const std::string &MemoryReportPath(); // "" without --memory-report
// Once every argument is accepted; "" or why the file cannot be made.
std::string OpenMemoryReport();
// "" or the fault of its last write or its closing.
std::string CloseMemoryReport();
// At every flush: writes the line of a pass that just ended; true once the last one is written.
bool MemoryReportFlush();
