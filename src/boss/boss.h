// The four operations' scripts: a record each for the shared operation loop,
// and the routine that runs it.
#pragma once

#include "../operation/operation.h"

// Tests wrap these records to look at the fight right after each script step.
extern const OperationScript Operation1Script;
extern const OperationScript Operation2Script;
extern const OperationScript Operation3Script;
extern const OperationScript Operation4Script;

void RunOperation1();
void RunOperation2();
void RunOperation3();
void RunOperation4();
