// Reading back the scale the buffer is presented at: the simulator checks it
// after the window has been opened again.
#include "kit_internal.h"

using namespace kit_internal;

void getaspectratio(float *xs, float *ys) {
    *xs = State().aspectX;
    *ys = State().aspectY;
}
