// The programs' outputs: telling two names of one file apart, cutting a file
// back to its whole lines, and the three standard streams kept on their numbers.
#include "kit_internal.h"

#include <cerrno>
#include <cstring>
#ifdef _WIN32
#include "platforms/win32/win32.h"
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The folder part of a path ("." when it has none) and the rest.
void SplitPath(const std::string &path, std::string *folder, std::string *name) {
    size_t slash = path.find_last_of("/\\");
    *folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

#ifdef _WIN32

std::string KitFileIdentity(const char *path) {
    if (!path || !*path) return {};
    bool plain = false;
    std::string id = kit_win32::FileIdentity(path, &plain);
    if (!id.empty()) return plain ? id : std::string();
    std::string folder, name;
    SplitPath(path, &folder, &name);
    std::string there = kit_win32::FileIdentity(folder.c_str(), &plain);
    if (there.empty()) return {};
    // Names are not told apart by case on Windows.
    for (char &c : name)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return there + "/" + name;
}

bool KitCutFile(FILE *f, long long bytes) {
    return f && std::fflush(f) == 0 && _chsize_s(_fileno(f), bytes) == 0;
}

#else

std::string KitFileIdentity(const char *path) {
    if (!path || !*path) return {};
    struct stat st;
    if (stat(path, &st) == 0) {
        if (!S_ISREG(st.st_mode)) return {};
        return std::to_string((unsigned long long)st.st_dev) + ":" +
               std::to_string((unsigned long long)st.st_ino);
    }
    std::string folder, name;
    SplitPath(path, &folder, &name);
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    return std::to_string((unsigned long long)st.st_dev) + ":" +
           std::to_string((unsigned long long)st.st_ino) + "/" + name;
}

bool KitCutFile(FILE *f, long long bytes) {
    // A full disk leaves the buffer unwritten: it is dropped, the file cut.
    if (!f) return false;
    std::fflush(f);
    return ftruncate(fileno(f), (off_t)bytes) == 0;
}

#endif

void KitOpenClosedStandardStreams() {
#ifndef _WIN32
    // Opened in order: each open takes the lowest free number, so a closed 0 is filled before 1 and 2.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
#endif
}
