// The four operations' scripts: a record each for the shared operation loop,
// and the routine that runs it.
#pragma once

#include "../play/operation.h"

// Tests wrap these records to look at the fight right after each script step.
extern const OperationScript Operation1Script;
extern const OperationScript Operation2Script;
extern const OperationScript Operation3Script;
extern const OperationScript Operation4Script;

// Each runs attempts until its operation is won and the results are dismissed.
inline void RunOperation1() { RunOperation(Operation1Script); }
inline void RunOperation2() { RunOperation(Operation2Script); }
inline void RunOperation3() { RunOperation(Operation3Script); }
inline void RunOperation4() { RunOperation(Operation4Script); }
