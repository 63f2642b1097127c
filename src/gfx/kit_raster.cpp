// placeholder until this file is written
#include "kit_internal.h"
using namespace kit_internal;

void cleardevice() {}
void line(int, int, int, int) {}
void moveto(int, int) {}
void linerel(int, int) {}
void circle(int, int, int) {}
void arc(int, int, int, int, double, double) {}
void fillcircle(int, int, int) {}
void fillrectangle(int, int, int, int) {}
void solidcircle(int, int, int) {}
void solidrectangle(int, int, int, int) {}
void solidroundrect(int, int, int, int, int, int) {}
void solidpie(int, int, int, int, double, double) {}
void solidpolygon(const POINT*, int) {}
COLORREF getpixel(int, int) { return 0; }
void putimage(int, int, const IMAGE*, uint32_t) {}
void putimage(int, int, int, int, const IMAGE*, int, int, uint32_t) {}
