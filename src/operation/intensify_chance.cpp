// placeholder until this file is written
#include "operation.h"

void OpenIntensifyChance() {}
void IntensifyChanceTest() {}
