// placeholder until this file is written
#include "operation.h"

void DrawOperationFrame() {}
void DrawLayers() {}
void DrawIntensifyChance() {}
