// The player's files on POSIX systems, the desktop's and the browser's page (its
// folders copied to the site's storage after each change); the shared half is kit_files.cpp.
#include "kit/files_platform.h"
#include "kit/kit_files.h"
#include "kit/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kit_files {
// HOME, or else the home the system's user list gives; "" when there is none.
std::string Home() {
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    char buffer[4096];
    struct passwd entry, *found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return "";
}

std::string XdgFolder(const char *variable, const char *fallback) {
    const char *base = std::getenv(variable);
    // Relative values are to be ignored, as the XDG folders say.
    if (base && base[0] == '/') return std::string(base) + "/yishen";
    std::string home = Home();
    return home.empty() ? "" : home + "/" + fallback + "/yishen";
}

bool Exists(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Only "no such process": one of another user's answers EPERM and is there.
bool ProcessGone(unsigned long pid) { return kill((pid_t)pid, 0) != 0 && errno == ESRCH; }

bool WriteAll(int fd, const std::string &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += (size_t)n;
    }
    return true;
}

bool LocalTime(std::time_t t, std::tm *out) { return localtime_r(&t, out) != nullptr; }

} // namespace kit_files

using namespace kit_files;

std::string KitSettingsFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }
std::string KitDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

bool KitMakeFolders(const std::string &path) {
    if (path.empty()) return false;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::string parent = Parent(path);
    if (parent != path && parent != "." && !KitMakeFolders(parent)) return false;
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

KitRead KitReadWholeFile(const std::string &path, size_t limit, std::string *out) {
    // O_NONBLOCK: a FIFO put where the file belongs must not hang the game.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? KitRead::Missing : KitRead::Unreadable;
    struct stat st;
    KitRead result = KitRead::Ok;
    if (fstat(fd, &st) != 0) {
        result = KitRead::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        result = KitRead::NotRegular;
    } else if ((unsigned long long)st.st_size > limit) {
        result = KitRead::TooLarge;
    } else {
        out->clear();
        char buffer[65536];
        for (;;) {
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = KitRead::Unreadable;
                break;
            }
            if (n == 0) break;
            out->append(buffer, (size_t)n);
            if (out->size() > limit) {
                result = KitRead::TooLarge;
                break;
            }
        }
    }
    close(fd);
    return result;
}

// Where path's bytes really are: a symbolic link followed to the file it names (which may not be there yet).
std::string kit_files::Followed(const std::string &path) {
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        char to[4096];
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        ssize_t n = readlink(at.c_str(), to, sizeof to - 1);
        if (n <= 0) break;
        at = to[0] == '/' ? std::string(to, (size_t)n) : Parent(at) + "/" + std::string(to, (size_t)n);
    }
    return at;
}

// The bytes in path's temporary file, on the disk, with the permissions of the
// file already at path when there is one; "" or why not.
std::string kit_files::WriteTemporary(const std::string &path, const std::string &bytes,
                                      std::string *temporary) {
    *temporary = path + ".tmp-" + std::to_string((long)getpid());
    struct stat old;
    const bool kept = stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    int fd = open(temporary->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot create " + *temporary + " (" + std::strerror(errno) + ")";
    bool ok = (!kept || fchmod(fd, old.st_mode & 07777) == 0) && WriteAll(fd, bytes) && fsync(fd) == 0;
    int savedErrno = errno;
    ok = close(fd) == 0 && ok;
    if (ok) return "";
    unlink(temporary->c_str());
    return "cannot write " + *temporary + " (" + std::strerror(savedErrno ? savedErrno : errno) + ")";
}

// The temporary file moved to path: over what is there, or only where nothing is.
std::string kit_files::MoveInto(const std::string &temporary, const std::string &path, bool replace,
                                bool *taken) {
    int moved = replace ? rename(temporary.c_str(), path.c_str()) : link(temporary.c_str(), path.c_str());
    int savedErrno = errno;
    // A file system without hard links (the browser's): only where nothing is, as near as it can.
    if (!replace && moved != 0 && savedErrno != EEXIST && !Exists(path)) {
        moved = rename(temporary.c_str(), path.c_str());
        savedErrno = errno;
    }
    if (!replace || moved != 0) unlink(temporary.c_str());
    if (moved != 0) {
        if (taken && savedErrno == EEXIST) {
            *taken = true;
            return path + " is taken";
        }
        return "cannot replace " + path + " (" + std::strerror(savedErrno) + ")";
    }
    // The rename itself reaches the disk only with its folder.
    int folder = open(Parent(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    kit_platform::FilesChanged();
    return "";
}

bool kit_files::MoveAside(const std::string &from, const std::string &to, bool copy) {
    // link then unlink: never replaces a file already at the new name. A copy is
    // the link alone: the file replaced later leaves this name its old contents.
    if (link(from.c_str(), to.c_str()) == 0) return copy || unlink(from.c_str()) == 0;
    if (errno == EEXIST) return false;
    if (!copy) return rename(from.c_str(), to.c_str()) == 0;
    // A file system without hard links (the browser's): the bytes written anew.
    std::string bytes, temporary;
    bool taken = false;
    return KitReadWholeFile(from, (size_t)1 << 30, &bytes) == KitRead::Ok &&
           WriteTemporary(to, bytes, &temporary).empty() && MoveInto(temporary, to, false, &taken).empty();
}

int KitLockFile(const std::string &path) {
    int fd = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    // A game holds it for a read and a write: one that holds it longer is stuck, and
    // waiting on it would stop this game's screen. Two seconds, as on Windows.
    for (int tries = 0; tries < 200; ++tries) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        usleep(10000);
    }
    close(fd);
    return -1;
}

void KitUnlockFile(int lock) {
    if (lock >= 0) close(lock);
}

std::vector<std::string> KitListFolder(const std::string &folder) {
    std::vector<std::string> names;
    DIR *dir = opendir(folder.c_str());
    if (!dir) return names;
    while (dirent *entry = readdir(dir)) {
        struct stat st;
        std::string full = folder + "/" + entry->d_name;
        if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool KitRemoveFile(const std::string &path) {
    if (unlink(path.c_str()) != 0) return false;
    kit_platform::FilesChanged();
    return true;
}

int KitRunBeside(const std::string &program, const std::vector<std::string> &args) {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return -1;
    std::string path = Parent(std::string(self, (size_t)n)) + "/" + program;
    std::vector<std::string> words = {path};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        execv(path.c_str(), argv.data());
        std::_Exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) && WEXITSTATUS(status) != 127 ? WEXITSTATUS(status) : -1;
}
