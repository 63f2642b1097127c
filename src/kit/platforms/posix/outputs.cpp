// On POSIX systems, the programs' outputs: telling two names of one file apart, cutting a file
// back to its whole lines, and the three standard streams kept on their numbers.
#include "kit/kit_internal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using kit_internal::SplitPath;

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

void KitOpenClosedStandardStreams() {
    // Opened in order: each open takes the lowest free number, so a closed 0 is filled before 1 and 2.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}
