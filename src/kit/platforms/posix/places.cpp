// Where a POSIX program's pictures are: beside its own folder.
#include "kit/platform.h"

#include <cerrno>
#include <climits>
#include <cstdio>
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
