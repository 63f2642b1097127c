// placeholder until this file is written
#include "operation.h"

bool HitTest(const Bullet&, const Actor&) { return false; }
void CheckCollisions() {}
void IaiChargeStep() {}
void RescueWindow(int) {}
