// Where a POSIX program's pictures are: beside its own folder.
#include "kit/platform.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsFile(const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

// "<exe dir>/..", so build/bin/yishen finds build/image from any directory.
std::vector<std::string> kit_platform::FoldersBesideProgram() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = 0;
    std::string dir(buf);
    size_t slash = dir.rfind('/');
    if (slash == std::string::npos) return {};
    return {dir.substr(0, slash) + "/.."};
}

std::string kit_platform::CannotRead(const std::string &place) {
    FILE *f = std::fopen(place.c_str(), "rb");
    if (!f) return std::strerror(errno);
    std::fclose(f);
    return IsFile(place) ? "" : "not a file";
}

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The browser's language; "" under Node, where there is no navigator.
// clang-format off
EM_JS(int, WebLanguage, (char *buf, int cap), {
    const l = (typeof navigator !== 'undefined' && navigator.language) || '';
    return stringToUTF8(l, buf, cap);
});
// clang-format on
#endif

std::string kit_platform::SystemLocale() {
#ifdef __EMSCRIPTEN__
    char said[64] = {};
    WebLanguage(said, sizeof said);
    return said;
#else
    // The order the C library reads them in for messages.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char *v = std::getenv(name); v && *v) return v;
    return "";
#endif
}
