// The player's files on POSIX systems and on Windows (the browser's page is
// POSIX, its folders copied to the site's storage after each change). Each save
// goes through a temporary file in the target's own folder (a rename never
// crosses disks), flushed before the rename and the folder flushed after it.
#include "kit_files.h"
#include "platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <dirent.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::string Parent(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

#ifdef _WIN32

std::wstring Wide(const std::string& utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring w(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, w.data(), n);
    return w;
}

std::string Narrow(const wchar_t* wide) {
    int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, wide, -1, s.data(), n, nullptr, nullptr);
    return s;
}

// %APPDATA%, or else the roaming folder in the user's profile; "" when neither is known.
std::string AppData() {
    const wchar_t* appData = _wgetenv(L"APPDATA");
    const wchar_t* profile = _wgetenv(L"USERPROFILE");
    std::string s = appData && *appData ? Narrow(appData)
                    : profile && *profile ? Narrow(profile) + "/AppData/Roaming"
                                          : "";
    std::replace(s.begin(), s.end(), '\\', '/');
    return s.empty() ? "" : s + "/yishen";
}

bool Exists(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string LastError() { return "Windows error " + std::to_string((unsigned long)GetLastError()); }

bool ProcessGone(unsigned long pid) {
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, (DWORD)pid);
    // Refused (another user's game) is a process that is there.
    if (!h) return GetLastError() == ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    bool gone = GetExitCodeProcess(h, &code) && code != STILL_ACTIVE;
    CloseHandle(h);
    return gone;
}

#else

// HOME, or else the home the system's user list gives; "" when there is none.
std::string Home() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    char buffer[4096];
    struct passwd entry, *found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return "";
}

std::string XdgFolder(const char* variable, const char* fallback) {
    const char* base = std::getenv(variable);
    // Relative values are to be ignored, as the XDG folders say.
    if (base && base[0] == '/') return std::string(base) + "/yishen";
    std::string home = Home();
    return home.empty() ? "" : home + "/" + fallback + "/yishen";
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Only "no such process": one of another user's answers EPERM and is there.
bool ProcessGone(unsigned long pid) { return kill((pid_t)pid, 0) != 0 && errno == ESRCH; }

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += (size_t)n;
    }
    return true;
}

#endif

} // namespace

#ifdef _WIN32

std::string KitSettingsFolder() { return AppData(); }
std::string KitDataFolder() { return AppData(); }

bool KitMakeFolders(const std::string& path) {
    if (path.empty()) return false;
    DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    std::string parent = Parent(path);
    if (parent != path && parent != "." && !KitMakeFolders(parent)) return false;
    return CreateDirectoryW(Wide(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

KitRead KitReadWholeFile(const std::string& path, size_t limit, std::string* out) {
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD e = GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return KitRead::Missing;
        return Exists(path) && (GetFileAttributesW(Wide(path).c_str()) & FILE_ATTRIBUTE_DIRECTORY)
                   ? KitRead::NotRegular
                   : KitRead::Unreadable;
    }
    KitRead result = KitRead::Ok;
    LARGE_INTEGER size;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &size)) {
        result = KitRead::NotRegular;
    } else if ((unsigned long long)size.QuadPart > limit) {
        result = KitRead::TooLarge;
    } else {
        out->assign((size_t)size.QuadPart, '\0');
        DWORD got = 0;
        if (size.QuadPart > 0 && (!ReadFile(h, out->data(), (DWORD)size.QuadPart, &got, nullptr) ||
                                  got != (DWORD)size.QuadPart))
            result = KitRead::Unreadable;
    }
    CloseHandle(h);
    return result;
}

// The bytes in path's temporary file, on the disk; "" or why not.
// Links are left to the system on Windows: the path is written as it is.
static std::string Followed(const std::string& path) { return path; }

static std::string WriteTemporary(const std::string& path, const std::string& bytes, std::string* temporary) {
    *temporary = path + ".tmp-" + std::to_string((unsigned long)GetCurrentProcessId());
    HANDLE h = CreateFileW(Wide(*temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "cannot create " + *temporary + " (" + LastError() + ")";
    DWORD wrote = 0;
    bool ok = bytes.empty() || (WriteFile(h, bytes.data(), (DWORD)bytes.size(), &wrote, nullptr) &&
                                wrote == (DWORD)bytes.size());
    ok = ok && FlushFileBuffers(h);
    CloseHandle(h);
    if (ok) return "";
    std::string why = "cannot write " + *temporary + " (" + LastError() + ")";
    DeleteFileW(Wide(*temporary).c_str());
    return why;
}

// The temporary file moved to path: over what is there, or only where nothing is.
static std::string MoveInto(const std::string& temporary, const std::string& path, bool replace, bool* taken) {
    DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!MoveFileExW(Wide(temporary).c_str(), Wide(path).c_str(), flags)) {
        DWORD error = GetLastError();
        std::string why = "cannot replace " + path + " (" + LastError() + ")";
        DeleteFileW(Wide(temporary).c_str());
        if (taken && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) {
            *taken = true;
            return path + " is taken";
        }
        return why;
    }
    kit_platform::FilesChanged();
    return "";
}

static bool MoveAside(const std::string& from, const std::string& to, bool copy) {
    if (copy) return CopyFileW(Wide(from).c_str(), Wide(to).c_str(), TRUE) != 0;
    return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

int KitLockFile(const std::string& path) {
    // Another game holding the lock file open shares nothing: wait for it, up to two seconds.
    std::wstring name = Wide(path + ".lock");
    for (int tries = 0; tries < 200; ++tries) {
        HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) return (int)(intptr_t)h;
        if (GetLastError() != ERROR_SHARING_VIOLATION) return -1;
        ::Sleep(10);
    }
    return -1;
}

void KitUnlockFile(int lock) {
    if (lock != -1) CloseHandle((HANDLE)(intptr_t)lock);
}

std::vector<std::string> KitListFolder(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(Wide(folder + "/*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(Narrow(found.cFileName));
    } while (FindNextFileW(h, &found));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

bool KitRemoveFile(const std::string& path) {
    if (!DeleteFileW(Wide(path).c_str())) return false;
    kit_platform::FilesChanged();
    return true;
}

int KitRunBeside(const std::string& program, const std::vector<std::string>& args) {
    wchar_t self[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return -1;
    std::wstring path(self, n);
    path = path.substr(0, path.find_last_of(L"\\/") + 1) + Wide(program) + L".exe";
    // The C runtime joins the words with spaces: each one quoted, so a path with spaces stays one.
    std::vector<std::wstring> words = {L"\"" + path + L"\""};
    for (const std::string& a : args)
        words.push_back(L"\"" + Wide(a) + L"\"");
    std::vector<const wchar_t*> argv;
    for (const std::wstring& w : words)
        argv.push_back(w.c_str());
    argv.push_back(nullptr);
    intptr_t status = _wspawnv(_P_WAIT, path.c_str(), argv.data());
    return status < 0 ? -1 : (int)status;
}

#else

std::string KitSettingsFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }
std::string KitDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

bool KitMakeFolders(const std::string& path) {
    if (path.empty()) return false;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::string parent = Parent(path);
    if (parent != path && parent != "." && !KitMakeFolders(parent)) return false;
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

KitRead KitReadWholeFile(const std::string& path, size_t limit, std::string* out) {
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
static std::string Followed(const std::string& path) {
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
static std::string WriteTemporary(const std::string& path, const std::string& bytes, std::string* temporary) {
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
static std::string MoveInto(const std::string& temporary, const std::string& path, bool replace, bool* taken) {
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

static bool MoveAside(const std::string& from, const std::string& to, bool copy) {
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

int KitLockFile(const std::string& path) {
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

std::vector<std::string> KitListFolder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        struct stat st;
        std::string full = folder + "/" + entry->d_name;
        if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool KitRemoveFile(const std::string& path) {
    if (unlink(path.c_str()) != 0) return false;
    kit_platform::FilesChanged();
    return true;
}

int KitRunBeside(const std::string& program, const std::vector<std::string>& args) {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return -1;
    std::string path = Parent(std::string(self, (size_t)n)) + "/" + program;
    std::vector<std::string> words = {path};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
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

#endif

std::string KitWriteFileAtomic(const std::string& link, const std::string& bytes) {
    // Through a link the file it names is replaced, beside itself, so the link
    // stays one; the file keeps its permissions (a private file stays private).
    const std::string path = Followed(link);
    std::string temporary, fault = WriteTemporary(path, bytes, &temporary);
    return fault.empty() ? MoveInto(temporary, path, true, nullptr) : fault;
}

std::string KitWriteFileNew(const std::string& path, const std::string& bytes, bool* taken) {
    *taken = false;
    std::string temporary, fault = WriteTemporary(path, bytes, &temporary);
    return fault.empty() ? MoveInto(temporary, path, false, taken) : fault;
}

std::string KitLocalStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

int KitRemoveStaleTemporaries(const std::string& folder) {
    int removed = 0;
    for (const std::string& name : KitListFolder(folder)) {
        // NAME.tmp-PID as KitWriteFileAtomic writes it: a process number of our own digits, never 0.
        size_t mark = name.rfind(".tmp-");
        if (mark == std::string::npos || mark == 0) continue;
        std::string digits = name.substr(mark + 5);
        if (digits.empty() || digits.size() > 9 || digits[0] == '0' ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (ProcessGone(std::stoul(digits)) && KitRemoveFile(folder + "/" + name)) ++removed;
    }
    return removed;
}

std::string KitSetAside(const std::string& path, bool copy) {
    std::string base = path + ".bad-" + KitLocalStamp();
    for (int n = 0; n < 1000; ++n) {
        std::string name = n == 0 ? base : base + "-" + std::to_string(n);
        if (Exists(name)) continue;
        if (MoveAside(path, name, copy)) {
            kit_platform::FilesChanged();
            return name;
        }
        if (!Exists(name)) return "";
    }
    return "";
}
