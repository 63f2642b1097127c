// placeholder until the main sequence is written
#include "flow.h"
#include "trace.h"

long long SeedOverride = -1;
void SeedRandom() {}
void MainSequence() { TraceRun("StartUp", StartUp); }
