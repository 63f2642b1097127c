// placeholder until this file is written
#include "flow.h"

long long SeedOverride = -1;
void SeedRandom() {}
void MainSequence() {}
