// placeholder until this file is written
#include "operation.h"

void ReadInput() {}
void FireVolley() {}
int AimAngle(float, float, float, float) { return 0; }
