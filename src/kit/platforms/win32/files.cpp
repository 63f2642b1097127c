// The player's files on Windows: %APPDATA%\yishen, UTF-8 paths made wide for
// the system's calls (the shared half is kit_files.cpp).
#include "kit/files_platform.h"
#include "kit/kit_files.h"
#include "kit/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <process.h>
#include <windows.h>

namespace kit_files {
// Measures first, then converts. The length -1 makes the count take in the closing zero, so "abc"
// gives n = 4 and a string of 3, and the second call's zero lands on the string's own terminator.
// Empty text gives 1 and a failure 0; both return an empty string.
std::wstring Wide(const std::string &utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring w(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, w.data(), n);
    return w;
}

std::string Narrow(const wchar_t *wide) {
    int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, wide, -1, s.data(), n, nullptr, nullptr);
    return s;
}

// %APPDATA%, or else the roaming folder in the user's profile; "" when neither is known.
std::string AppData() {
    const wchar_t *appData = _wgetenv(L"APPDATA");
    const wchar_t *profile = _wgetenv(L"USERPROFILE");
    // A variable that is set but empty counts as unset.
    std::string s = appData && *appData   ? Narrow(appData)
                    : profile && *profile ? Narrow(profile) + "/AppData/Roaming"
                                          : "";
    std::replace(s.begin(), s.end(), '\\', '/');
    // Empty stays empty, or the folder would become "/yishen" at the root of the drive;
    // KitMakeFolders refuses an empty path.
    return s.empty() ? "" : s + "/yishen";
}

// True for a folder as well as a file.
bool Exists(const std::string &path) {
    return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Reads the calling thread's last error, which a later system call may overwrite, so it belongs
// right after the failure.
std::string LastError() { return "Windows error " + std::to_string((unsigned long)GetLastError()); }

bool ProcessGone(unsigned long pid) {
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, (DWORD)pid);
    // Refused (another user's game) is a process that is there.
    if (!h) return GetLastError() == ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    // A process that has ended can still be opened while a handle to it remains, so its exit code
    // decides. If the code cannot be read, the process counts as still there.
    bool gone = GetExitCodeProcess(h, &code) && code != STILL_ACTIVE;
    CloseHandle(h);
    return gone;
}

bool LocalTime(std::time_t t, std::tm *out) { return localtime_s(out, &t) == 0; }

} // namespace kit_files

using namespace kit_files;

std::string KitSettingsFolder() { return AppData(); }
std::string KitDataFolder() { return AppData(); }

// Climbs to the nearest folder that exists, then creates downwards: with only C:/a there, C:/a/b/c
// makes b and then c. A plain file in the way makes it fail.
bool KitMakeFolders(const std::string &path) {
    if (path.empty()) return false;
    DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    std::string parent = Parent(path);
    // A parent equal to the path itself, or ".", ends the climb.
    if (parent != path && parent != "." && !KitMakeFolders(parent)) return false;
    // Another process may have made the folder since the look above; that is success too.
    return CreateDirectoryW(Wide(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// The caller's string is left alone until the file has passed the type and size checks; after a
// failed read its contents mean nothing.
KitRead KitReadWholeFile(const std::string &path, size_t limit, std::string *out) {
    HANDLE h =
        CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD e = GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return KitRead::Missing;
        // A folder cannot be opened by this call, so it lands here and its attributes tell it from
        // a file that refuses to open.
        return Exists(path) && (GetFileAttributesW(Wide(path).c_str()) & FILE_ATTRIBUTE_DIRECTORY)
                   ? KitRead::NotRegular
                   : KitRead::Unreadable;
    }
    KitRead result = KitRead::Ok;
    LARGE_INTEGER size;
    // Device names such as NUL open without error but are not disk files.
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &size)) {
        // A file of exactly limit bytes is still read.
        result = KitRead::NotRegular;
    } else if ((unsigned long long)size.QuadPart > limit) {
        result = KitRead::TooLarge;
    } else {
        out->assign((size_t)size.QuadPart, '\0');
        DWORD got = 0;
        // An empty file needs no read. Fewer bytes than the size promised, as when the file
        // shrinks meanwhile, is a failure.
        if (size.QuadPart > 0 &&
            (!ReadFile(h, out->data(), (DWORD)size.QuadPart, &got, nullptr) || got != (DWORD)size.QuadPart))
            result = KitRead::Unreadable;
    }
    CloseHandle(h);
    return result;
}

// The bytes in path's temporary file, on the disk; "" or why not.
// Links are left to the system on Windows: the path is written as it is.
std::string kit_files::Followed(const std::string &path) { return path; }

// The process id in the name keeps two running games off each other's temporary file, and a
// leftover of the same name is overwritten.
std::string kit_files::WriteTemporary(const std::string &path, const std::string &bytes,
                                      std::string *temporary) {
    *temporary = path + ".tmp-" + std::to_string((unsigned long)GetCurrentProcessId());
    HANDLE h = CreateFileW(Wide(*temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "cannot create " + *temporary + " (" + LastError() + ")";
    DWORD wrote = 0;
    bool ok = bytes.empty() || (WriteFile(h, bytes.data(), (DWORD)bytes.size(), &wrote, nullptr) &&
                                wrote == (DWORD)bytes.size());
    // The bytes must reach the disk before MoveInto gives them the real name.
    ok = ok && FlushFileBuffers(h);
    CloseHandle(h);
    if (ok) return "";
    std::string why = "cannot write " + *temporary + " (" + LastError() + ")";
    DeleteFileW(Wide(*temporary).c_str());
    return why;
}

// The temporary file moved to path: over what is there, or only where nothing is.
std::string kit_files::MoveInto(const std::string &temporary, const std::string &path, bool replace,
                                bool *taken) {
    // Without the replace flag the move itself fails on an existing path, so no separate check can
    // be outrun.
    DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!MoveFileExW(Wide(temporary).c_str(), Wide(path).c_str(), flags)) {
        DWORD error = GetLastError();
        // Worded before the delete below, which can change the last error.
        std::string why = "cannot replace " + path + " (" + LastError() + ")";
        DeleteFileW(Wide(temporary).c_str());
        // The flag is only ever set, so the caller clears it beforehand.
        if (taken && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) {
            *taken = true;
            return path + " is taken";
        }
        return why;
    }
    kit_platform::FilesChanged();
    return "";
}

// Neither way overwrites an existing target, and the move does not cross volumes.
bool kit_files::MoveAside(const std::string &from, const std::string &to, bool copy) {
    if (copy) return CopyFileW(Wide(from).c_str(), Wide(to).c_str(), TRUE) != 0;
    return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

// The lock is the open handle, not the file's presence: a .lock file left behind blocks nobody,
// and Windows closes the handle if the game dies.
int KitLockFile(const std::string &path) {
    // Another game holding the lock file open shares nothing: wait for it, up to two seconds.
    std::wstring name = Wide(path + ".lock");
    for (int tries = 0; tries < 200; ++tries) {
        HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        // Windows handles carry 32 significant bits, so an int holds one and widens back in
        // KitUnlockFile. The value -1 is the invalid handle, free to mean failure.
        if (h != INVALID_HANDLE_VALUE) return (int)(intptr_t)h;
        // Other errors would not pass with waiting.
        if (GetLastError() != ERROR_SHARING_VIOLATION) return -1;
        ::Sleep(10);
    }
    return -1;
}

// Accepts the -1 of a failed lock.
void KitUnlockFile(int lock) {
    if (lock != -1) CloseHandle((HANDLE)(intptr_t)lock);
}

std::vector<std::string> KitListFolder(const std::string &folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(Wide(folder + "/*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        // This also drops the "." and ".." entries.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(Narrow(found.cFileName));
    } while (FindNextFileW(h, &found));
    FindClose(h);
    // The system promises no order; this one goes by bytes, "B" before "a".
    std::sort(names.begin(), names.end());
    return names;
}

bool KitRemoveFile(const std::string &path) {
    if (!DeleteFileW(Wide(path).c_str())) return false;
    kit_platform::FilesChanged();
    return true;
}

int KitRunBeside(const std::string &program, const std::vector<std::string> &args) {
    wchar_t self[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    // A full buffer means the path was cut short.
    if (n == 0 || n >= MAX_PATH) return -1;
    std::wstring path(self, n);
    // Keeps the folder with its separator: C:\game\a.exe and "tool" give C:\game\tool.exe.
    path = path.substr(0, path.find_last_of(L"\\/") + 1) + Wide(program) + L".exe";
    // The C runtime joins the words with spaces: each one quoted, so a path with spaces stays one.
    std::vector<std::wstring> words = {L"\"" + path + L"\""};
    for (const std::string &a : args)
        words.push_back(L"\"" + Wide(a) + L"\"");
    // These point into words, which must not change until the call returns.
    std::vector<const wchar_t *> argv;
    for (const std::wstring &w : words)
        argv.push_back(w.c_str());
    argv.push_back(nullptr);
    intptr_t status = _wspawnv(_P_WAIT, path.c_str(), argv.data());
    // A negative exit status looks the same as a failed start.
    return status < 0 ? -1 : (int)status;
}
