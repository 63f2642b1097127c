// <windows.h> as the Win32 files take it: without its rarely used parts and
// without its min and max macros. Only the files that call Windows include it,
// never beside kit.h (see win32.h).
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
