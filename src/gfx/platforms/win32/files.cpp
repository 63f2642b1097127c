// The files the programs write and the console's stop requests, on Windows.
#include "windows_api.h"

#include <csignal>

#include "win32.h"

namespace {

std::wstring Wide(const char *utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (n <= 0) return {};
    std::wstring out((size_t)n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out.data(), n);
    out.resize((size_t)n - 1);
    return out;
}

bool (*noted)(int) = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
    bool closing = event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
    if (!noted || !noted(closing ? SIGTERM : SIGINT)) return FALSE;
    // The console ends the process once this returns: the game gets a few seconds to close its files.
    if (closing)
        for (int waited = 0; waited < 4500; waited += 20)
            Sleep(20);
    return TRUE;
}

} // namespace

namespace kit_win32 {

std::string FileIdentity(const char *utf8Path, bool *plain) {
    *plain = false;
    // Backup semantics: a folder opens too, for the folder of a file not made yet.
    HANDLE h = CreateFileW(Wide(utf8Path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    BY_HANDLE_FILE_INFORMATION info;
    bool known = GetFileInformationByHandle(h, &info) != 0;
    DWORD type = GetFileType(h);
    CloseHandle(h);
    if (!known) return {};
    *plain = type == FILE_TYPE_DISK && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) + ":" +
           std::to_string(info.nFileIndexLow);
}

bool CanRead(const std::string &utf8Path) {
    HANDLE h = CreateFileW(Wide(utf8Path.c_str()).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

void CatchConsoleStops(bool (*n)(int signal)) {
    noted = n;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void EndAsInterrupted() { ExitProcess(STATUS_CONTROL_C_EXIT); }

} // namespace kit_win32
