// The console's stop requests on Windows: Ctrl+C, Ctrl+Break and its closing.
#include "windows_api.h"

#include <csignal>

#include "kit/platform.h"
#include "win32.h"

namespace {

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

void CatchConsoleStops(bool (*n)(int signal)) {
    noted = n;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void EndAsInterrupted() { ExitProcess(STATUS_CONTROL_C_EXIT); }

} // namespace kit_win32

void kit_platform::CatchStops(bool (*note)(int signal)) { kit_win32::CatchConsoleStops(note); }

void kit_platform::EndBySignal(int) { kit_win32::EndAsInterrupted(); }
