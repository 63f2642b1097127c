// JSON Lines trace of a run, for the simulator and tests. Off unless a file is set.
#pragma once

#include <cstdio>

extern FILE* TraceFile;
extern bool TraceBullets;

void TraceStartup(float xs, float ys);
void TraceEnter(const char* routine);
void TraceLeave(const char* routine);
// One operation frame, right after the script step.
void TraceOperationFrame();
// kind: "portrait", "plain" or "dark"; who: "doctor", "assistant", "kami" or nullptr.
void TracePresent(const char* kind, const char* who, int units);
