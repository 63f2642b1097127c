// placeholder until this file is written
#include "kit_internal.h"
using namespace kit_internal;

void loadimage(IMAGE*, const char16_t*, int, int, bool) {}
bool KitWritePng(const char*, const uint32_t*, int, int) { return false; }
bool KitReadPng(const char*, IMAGE*) { return false; }
std::string kit_internal::ResolveDataPath(const char16_t*) { return {}; }
