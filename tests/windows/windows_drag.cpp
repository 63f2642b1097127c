// A drag of the game's window by its frame, for the Windows keep test under
// wine, where no window manager draws a frame to drag: the messages of the
// system's move loop around one move, so the window hears the player let go.
// Cross-built by windows_keep_test.sh with mingw-w64.
//   windows_drag X Y    moves the window's client to (X, Y) on the desktop
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: windows_drag X Y\n");
        return 2;
    }
    HWND w = FindWindowW(L"yishen-kit-window", nullptr);
    RECT frame;
    POINT corner{0, 0};
    if (!w || !GetWindowRect(w, &frame) || !ClientToScreen(w, &corner)) {
        std::fprintf(stderr, "windows_drag: no game window\n");
        return 1;
    }
    const int x = std::atoi(argv[1]) - (corner.x - frame.left);
    const int y = std::atoi(argv[2]) - (corner.y - frame.top);
    SendMessageW(w, WM_ENTERSIZEMOVE, 0, 0);
    const bool moved = SetWindowPos(w, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != 0;
    SendMessageW(w, WM_EXITSIZEMOVE, 0, 0);
    return moved ? 0 : 1;
}
