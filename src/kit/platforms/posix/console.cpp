// The console on POSIX systems (and the page's panel, where it takes the lines).
#include "kit/kit_internal.h"
#include "kit/kit_lang.h"
#include "kit/platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <strings.h>

using namespace kit_internal;

// The page's panel shows what the terminal would: only a desktop without one hides them.
bool kit_platform::LinesUnseen() { return !kit_platform::InPage() && KitNoTerminal(); }

void *kit_platform::PageAlignedAlloc(size_t bytes) { return std::aligned_alloc(4096, bytes); }

// glibc keeps what is freed for the next allocations; the pictures let go between screens are many megabytes.
void kit_platform::ReturnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// GB code sets get GBK bytes; every other terminal gets the UTF-8 as it is.
static bool ConsoleWantsGbk() {
    static int wants = -1;
    if (wants < 0) {
        setlocale(LC_CTYPE, "");
        const char *cs = nl_langinfo(CODESET);
        wants = cs && (strncasecmp(cs, "GB", 2) == 0) ? 1 : 0;
    }
    return wants == 1;
}

void ConsoleWrite(const char *utf8) {
    utf8 = KitWords(utf8);
    if (kit_platform::PanelWrite(utf8)) return;
    if (ConsoleWantsGbk()) {
        iconv_t cd = iconv_open("GBK//TRANSLIT", "UTF-8");
        if (cd != (iconv_t)-1) {
            std::string out(std::strlen(utf8) * 2 + 4, '\0');
            char *in = const_cast<char *>(utf8);
            size_t inLeft = std::strlen(utf8);
            char *op = out.data();
            size_t outLeft = out.size();
            iconv(cd, &in, &inLeft, &op, &outLeft);
            iconv_close(cd);
            std::fwrite(out.data(), 1, out.size() - outLeft, stdout);
            std::fflush(stdout);
            return;
        }
    }
    std::fputs(utf8, stdout);
    std::fflush(stdout);
}
