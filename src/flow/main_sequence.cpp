// placeholder until the main sequence is written
#include "flow.h"
#include "trace.h"

void MainSequence() { TraceRun("StartUp", StartUp); }
