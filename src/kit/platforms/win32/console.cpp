// The console on Windows.
#include "kit/kit_internal.h"
#include "kit/kit_lang.h"
#include "kit/platform.h"
#include "win32.h"

#include <malloc.h>

void *kit_platform::PageAlignedAlloc(size_t bytes) { return _aligned_malloc(bytes, 4096); }
void kit_platform::ReturnFreedMemory() { _heapmin(); }

// The console's own code page (936 on a Chinese system), or UTF-16 to a real console.
void ConsoleWrite(const char *utf8) { kit_win32::ConsoleWriteUtf8(KitWords(utf8)); }
