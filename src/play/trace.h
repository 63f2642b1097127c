// JSON Lines trace of a run, for the simulator and tests. Off unless a file is set.
#pragma once

#include <cstdio>
#include <string>

extern FILE *TraceFile;
extern bool TraceBullets;
// The system's error number of the first write the trace file refused; 0 while
// none has. The file is then cut back to its whole lines and written no more.
extern int TraceFault;
// How many trace calls were made, with or without a file.
extern long long TraceEvents;

// The shortest text that reads back as the same float: 0.95f is "0.95".
std::string ShortestFloat(float v);

void TraceStartup(float xs, float ys);
void TraceEnter(const char *routine);
void TraceLeave(const char *routine);
// Enter, run, leave: how the main sequence, the simulator and the engine call traced routines.
void TraceRun(const char *routine, void (*run)());
// One operation frame, right after the script step.
void TraceOperationFrame();
// kind: "portrait", "plain" or "dark"; who: "doctor", "assistant", "kami" or nullptr.
void TracePresent(const char *kind, const char *who, int units);
// A line made elsewhere (the simulator's), without its line break.
void TraceLine(const std::string &text);
