// placeholder until this file is written
#include "skills.h"

void PauseScreen() {}
