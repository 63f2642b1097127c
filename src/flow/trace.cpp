// placeholder until this file is written
#include "trace.h"

FILE* TraceFile = nullptr;
bool TraceBullets = false;
void TraceStartup(float, float) {}
void TraceEnter(const char*) {}
void TraceLeave(const char*) {}
// Must still call run: the main sequence passes its scenes and operations through here, traced or
// not.
void TraceRun(const char*, void (*run)()) { run(); }
void TraceOperationFrame() {}
void TracePresent(const char*, const char*, int) {}
