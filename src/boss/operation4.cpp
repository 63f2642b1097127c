// placeholder until this file is written
#include "boss.h"

void RunOperation4() {}
