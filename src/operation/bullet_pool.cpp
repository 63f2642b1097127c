// placeholder until this file is written
#include "operation.h"

int AppendBullet() { return -1; }
void RemoveBullet(int) {}
void ClearBullets() {}
void SetKeyedTimer(int, int, int, int) {}
void CountDownBulletTimers() {}
void MoveBullets() {}
void ApplyBulletTimers() {}
void CullBullets() {}
int SpawnBullet(float, float, double, double, int, int, int, int) { return -1; }
