// placeholder until this file is written
#include "operation.h"

void ResultsScreenStep() {}
