// The Windows window: its own thread runs the message loop (so the window
// answers while the game sleeps or loads) and paints the flushed back buffer
// with GDI. Mouse messages and focus changes wait in a locked queue until the
// game thread's pump hands them to the kit.
#include "windows_api.h"
// after windows.h, which they build on
#include <mmsystem.h>
#include <windowsx.h>

#include "kit/kit_fit.h"
#include "kit/platform.h"
#include "kit/window_keys.h"
#include "win32.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr wchar_t kClassName[] = L"yishen-kit-window";
constexpr UINT kCloseMessage = WM_APP + 1;
// Asked from the game's thread (the settings screen): over the monitor and back, as F11.
constexpr UINT kCoverMessage = WM_APP + 2;
constexpr UINT_PTR kCloseTimer = 1;
// A game thread that does not end the run this long after the close button
// (stuck outside every loop) is ended from here.
constexpr UINT kCloseGraceMs = 3000;
constexpr size_t kMaxQueued = 1024;
// Resizable: the picture keeps its shape between black bars at any size.
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
// Borderless fullscreen: the window laid over its monitor.
constexpr DWORD kCoverStyle = WS_POPUP;

// Shared by the two threads; allocated once and never freed, so nothing is
// torn down under the window thread while the process exits.
struct Shared {
    CRITICAL_SECTION lock;
    kit_win32::WindowEvent queue[kMaxQueued];
    size_t queued = 0;
    // The last flushed picture, for WM_PAINT.
    uint32_t *frame = nullptr;
    int frameW = 0, frameH = 0;
    double pictureW = 0, pictureH = 0; // its shape as the game's aspect ratio stretches it
    int clientW = 0, clientH = 0;      // the window's client, as it is now
    // The pads' pointer, in the game's pixels.
    bool pointerShown = false;
    double pointerX = 0, pointerY = 0;
    int gameW = 1, gameH = 1;
    // Where the window stands, as last noted from the window's thread.
    kit_win32::WindowPlace place;
};
Shared *shared = nullptr;

HWND window = nullptr;
HANDLE thread = nullptr;
HANDLE ready = nullptr;
int clientW = 0, clientH = 0; // the size asked for, in points
// Covering the monitor (Alt+Enter, F11), and where the window was before.
bool covering = false;
RECT beforeCover{};
// Where the settings put the window, for its thread to open it there.
kit_win32::WindowPlace opening;
// The window's moves are news once it stands where it opened; the frame as
// last noted, and whether a move since is still to be saved.
bool noting = false;
RECT notedFrame{};
bool moveUnsaved = false;
const wchar_t *windowTitle = L"";
volatile LONG closeRequested = 0;
bool consoleHidden = false;
bool timerRaised = false;

Shared &TheShared() {
    if (!shared) {
        shared = new Shared;
        InitializeCriticalSection(&shared->lock);
    }
    return *shared;
}

void Queue(unsigned kind, int x, int y) {
    Shared &s = TheShared();
    EnterCriticalSection(&s.lock);
    // A queue nobody takes from drops its oldest events.
    if (s.queued == kMaxQueued) {
        std::memmove(s.queue, s.queue + 1, (kMaxQueued - 1) * sizeof s.queue[0]);
        --s.queued;
    }
    s.queue[s.queued++] = {kind, x, y};
    LeaveCriticalSection(&s.lock);
}

// The system's pixels to a point (96 a inch), for a window sized in points.
double PixelsPerPoint() {
    using GetDpi = UINT(WINAPI *)();
    HMODULE user = GetModuleHandleW(L"user32.dll");
    auto get =
        user ? reinterpret_cast<GetDpi>(reinterpret_cast<void *>(GetProcAddress(user, "GetDpiForSystem")))
             : nullptr;
    UINT dpi = get ? get() : 96;
    return dpi >= 96 ? dpi / 96.0 : 1.0;
}

// The picture as large as fits with its shape kept, black bars around it.
void Paint(HDC dc, const Shared &s) {
    KitFit fit;
    if (s.frame && s.frameW > 0 && s.frameH > 0) {
        fit = KitFitPicture(s.clientW, s.clientH, s.pictureW, s.pictureH);
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
        bmi.bmiHeader.biWidth = s.frameW;
        bmi.bmiHeader.biHeight = -s.frameH; // top-down rows
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, fit.x, fit.y, fit.w, fit.h, 0, 0, s.frameW, s.frameH, s.frame, &bmi, DIB_RGB_COLORS,
                      SRCCOPY);
    }
    // The pads' pointer: a small white arrow with a black rim, as large in points as anywhere.
    if (s.pointerShown && fit.w > 0) {
        int px = 0, py = 0;
        KitFromGamePixels(fit, s.gameW, s.gameH, s.pointerX, s.pointerY, &px, &py);
        const int unit = std::max(1, (int)std::lround(PixelsPerPoint()));
        for (int pass = 0; pass < 2; ++pass) {
            const int rim = pass == 0 ? unit : 0; // black first, a unit wider all round
            HBRUSH brush = (HBRUSH)GetStockObject(pass == 0 ? BLACK_BRUSH : WHITE_BRUSH);
            for (int row = 0; row < 14 * unit; ++row) {
                RECT r{px - rim, py + row - rim, px + row / 2 + 1 + rim, py + row + 1 + rim};
                FillRect(dc, &r, brush);
            }
        }
    }
    // A sound key's change, for a moment, in the picture's corner.
    VolumeRect rects[11];
    const int n = fit.w > 0 ? KitVolumeRects(fit.x, fit.y, fit.w, fit.h, rects) : 0;
    for (int i = 0; i < n; ++i) {
        HBRUSH brush = CreateSolidBrush(RGB(rects[i].r, rects[i].g, rects[i].b));
        RECT r{rects[i].x, rects[i].y, rects[i].x + rects[i].w, rects[i].y + rects[i].h};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    const int w = s.clientW, h = s.clientH;
    // The bars: left, right, then above and below the picture.
    if (fit.x > 0) PatBlt(dc, 0, 0, fit.x, h, BLACKNESS);
    if (fit.x + fit.w < w) PatBlt(dc, fit.x + fit.w, 0, w - fit.x - fit.w, h, BLACKNESS);
    if (fit.y > 0) PatBlt(dc, fit.x, 0, fit.w, fit.y, BLACKNESS);
    if (fit.y + fit.h < h) PatBlt(dc, fit.x, fit.y + fit.h, fit.w, h - fit.y - fit.h, BLACKNESS);
}

// Tells the game's thread where the window stands now; save: the news is
// saved at once, and the window's size and place with it. Minimised,
// maximised or covering its monitor, the window keeps the size and place it
// goes back to.
void NotePlace(HWND hwnd, bool save) {
    if (!noting) return;
    Shared &s = TheShared();
    EnterCriticalSection(&s.lock);
    kit_win32::WindowPlace p = s.place;
    LeaveCriticalSection(&s.lock);
    RECT frame, client;
    POINT corner{0, 0};
    const bool measured = !covering && !IsIconic(hwnd) && !IsZoomed(hwnd) && GetWindowRect(hwnd, &frame) &&
                          GetClientRect(hwnd, &client) && ClientToScreen(hwnd, &corner);
    const bool moved = measured && !EqualRect(&frame, &notedFrame);
    if (!moved && !save && p.fullscreen == covering) return;
    if (measured) {
        notedFrame = frame;
        const double scale = PixelsPerPoint();
        const int w = (int)std::lround(client.right / scale), h = (int)std::lround(client.bottom / scale);
        // The size the game asks for is no choice of the player's.
        const bool own = w == clientW && h == clientH;
        p.w = own ? 0 : w;
        p.h = own ? 0 : h;
        p.placed = true;
        p.x = corner.x;
        p.y = corner.y;
    }
    p.fullscreen = covering;
    EnterCriticalSection(&s.lock);
    s.place = p;
    LeaveCriticalSection(&s.lock);
    moveUnsaved = !save && (moveUnsaved || moved);
    Queue(kit_win32::kPlaceEvent, save ? 1 : 0, 0);
}

// Borderless fullscreen on the monitor the window is on, and back to the same
// size and place; save: the player's switch, saved at once.
void ToggleCover(HWND hwnd, bool save = true) {
    if (covering) {
        covering = false;
        SetWindowLongPtrW(hwnd, GWL_STYLE, kStyle | WS_VISIBLE);
        SetWindowPos(hwnd, HWND_NOTOPMOST, beforeCover.left, beforeCover.top,
                     beforeCover.right - beforeCover.left, beforeCover.bottom - beforeCover.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
        NotePlace(hwnd, save);
        return;
    }
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (!GetWindowRect(hwnd, &beforeCover) ||
        !GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &mi))
        return;
    covering = true;
    SetWindowLongPtrW(hwnd, GWL_STYLE, kCoverStyle | WS_VISIBLE);
    const RECT &m = mi.rcMonitor;
    SetWindowPos(hwnd, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                 SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    NotePlace(hwnd, save);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_MOUSEMOVE:
        Queue(WM_MOUSEMOVE, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return 0;
    case WM_LBUTTONDOWN:
        // Keeps the release coming when it happens outside the window.
        SetCapture(hwnd);
        Queue(WM_LBUTTONDOWN, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return 0;
    case WM_LBUTTONUP:
        ReleaseCapture();
        Queue(WM_LBUTTONUP, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Alt+Enter and F11: fullscreen and back; the game never hears them.
        if ((wp == VK_RETURN && (lp & (1 << 29))) || wp == VK_F11) {
            if (!(lp & (1 << 30))) ToggleCover(hwnd);
            return 0;
        }
        // For recordings only (the game polls GetAsyncKeyState); repeats are no news.
        if (wp < 256 && !(lp & (1 << 30))) Queue(kit_win32::kKeyDownEvent, (int)wp, 0);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (wp < 256) Queue(kit_win32::kKeyUpEvent, (int)wp, 0);
        break;
    case WM_SETFOCUS:
        Queue(kit_win32::kFocusEvent, 1, 0);
        return 0;
    case WM_KILLFOCUS:
        Queue(kit_win32::kFocusEvent, 0, 0);
        return 0;
    case WM_SIZE: {
        Shared &s = TheShared();
        EnterCriticalSection(&s.lock);
        s.clientW = LOWORD(lp);
        s.clientH = HIWORD(lp);
        LeaveCriticalSection(&s.lock);
        InvalidateRect(hwnd, nullptr, FALSE);
        NotePlace(hwnd, false);
        return 0;
    }
    case WM_MOVE:
        NotePlace(hwnd, false);
        return 0;
    case WM_EXITSIZEMOVE:
        // The player let go of the frame: saved once, not at every step of the drag.
        if (moveUnsaved) NotePlace(hwnd, true);
        return 0;
    case WM_DPICHANGED: {
        // Moved to a monitor of another density: the size Windows suggests keeps it as large in points.
        const RECT *r = reinterpret_cast<const RECT *>(lp);
        if (!covering)
            SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // WM_PAINT covers every pixel
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Shared &s = TheShared();
        EnterCriticalSection(&s.lock);
        Paint(dc, s);
        LeaveCriticalSection(&s.lock);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_CLOSE:
        // The game thread ends the run at its next poll, with status 0.
        InterlockedExchange(&closeRequested, 1);
        SetTimer(hwnd, kCloseTimer, kCloseGraceMs, nullptr);
        return 0;
    case WM_TIMER:
        if (wp == kCloseTimer) {
            std::fflush(stdout);
            ExitProcess(0);
        }
        break;
    case kCloseMessage:
        DestroyWindow(hwnd);
        return 0;
    case kCoverMessage:
        ToggleCover(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

bool RegisterOnce() {
    static bool registered = false;
    if (registered) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = nullptr;
    wc.lpszClassName = kClassName;
    registered = RegisterClassExW(&wc) != 0;
    return registered;
}

// High density: drawn at the monitor's own pixels, never blown up by the system.
// Asked for by name: older Windows have no such call and scale as they always did.
void BeDpiAware() {
    static bool done = false;
    if (done) return;
    done = true;
    using SetContext = BOOL(WINAPI *)(HANDLE);
    HMODULE user = GetModuleHandleW(L"user32.dll");
    auto set = user ? reinterpret_cast<SetContext>(
                          reinterpret_cast<void *>(GetProcAddress(user, "SetProcessDpiAwarenessContext")))
                    : nullptr;
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
    if (set) set(reinterpret_cast<HANDLE>(static_cast<intptr_t>(-4)));
}

DWORD WINAPI WindowThread(LPVOID) {
    HWND hwnd = nullptr;
    BeDpiAware();
    if (RegisterOnce()) {
        const double scale = PixelsPerPoint();
        const bool sized = opening.w > 0 && opening.h > 0;
        RECT r{0, 0, (LONG)std::lround((sized ? opening.w : clientW) * scale),
               (LONG)std::lround((sized ? opening.h : clientH) * scale)};
        AdjustWindowRectEx(&r, kStyle, FALSE, 0);
        int outerW = r.right - r.left, outerH = r.bottom - r.top;
        // Centred in the work area, or where the player left it.
        RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        int x = work.left + ((work.right - work.left) - outerW) / 2;
        int y = work.top + ((work.bottom - work.top) - outerH) / 2;
        if (opening.placed) {
            // The client's corner where it was, the frame around it; in the work
            // area of the monitor it was on, or of the nearest one when that
            // monitor is gone, so it never opens out of sight.
            x = opening.x + r.left;
            y = opening.y + r.top;
            RECT wanted{x, y, x + outerW, y + outerH};
            MONITORINFO mi{};
            mi.cbSize = sizeof mi;
            if (GetMonitorInfoW(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &mi)) work = mi.rcWork;
        }
        // No larger than the work area, nor smaller than the game's smallest
        // window; inside it, and never with the title bar off screen.
        KitFit area{work.left, work.top, work.right - work.left, work.bottom - work.top};
        KitFit at = KitKeepOnScreen(KitFit{x, y, outerW, outerH}, &area, 1);
        if (!opening.placed) {
            at.x = work.left + (area.w - at.w) / 2;
            at.y = work.top + (area.h - at.h) / 2;
        }
        x = at.x;
        y = at.y;
        if (sized && (at.w != outerW || at.h != outerH)) {
            // The client inside the fitted frame, in points, as it will be kept.
            const int frameW = outerW - (int)std::lround(opening.w * scale);
            const int frameH = outerH - (int)std::lround(opening.h * scale);
            opening.w = (int)std::lround((at.w - frameW) / scale);
            opening.h = (int)std::lround((at.h - frameH) / scale);
        }
        outerW = at.w;
        outerH = at.h;
        hwnd = CreateWindowExW(0, kClassName, windowTitle, kStyle, x, y, outerW, outerH, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    }
    window = hwnd;
    if (hwnd) {
        ShowWindow(hwnd, SW_SHOW);
        UpdateWindow(hwnd);
        SetForegroundWindow(hwnd);
        // Standing where it opened: from here on its moves are the player's.
        Shared &s = TheShared();
        EnterCriticalSection(&s.lock);
        s.place = opening;
        s.place.fullscreen = false;
        LeaveCriticalSection(&s.lock);
        GetWindowRect(hwnd, &notedFrame);
        moveUnsaved = false;
        noting = true;
        // As it was left: nothing new to save.
        if (opening.fullscreen) ToggleCover(hwnd, false);
    }
    SetEvent(ready);
    if (!hwnd) return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

// A console window of this process alone (started from Explorer) is hidden
// while the game window is open; a terminal the player started us from is not.
void HideOwnConsole() {
    HWND console = GetConsoleWindow();
    DWORD ids[2];
    if (console && GetConsoleProcessList(ids, 2) == 1) {
        ShowWindow(console, SW_HIDE);
        consoleHidden = true;
    }
}

void ShowOwnConsole() {
    if (!consoleHidden) return;
    if (HWND console = GetConsoleWindow()) ShowWindow(console, SW_SHOW);
    consoleHidden = false;
}

} // namespace

// Started from Explorer, the console that would show our lines is hidden.
bool kit_platform::LinesUnseen() { return consoleHidden; }

namespace kit_win32 {

bool WindowOpen(int w, int h, const char16_t *title, const WindowPlace &kept) {
    WindowClose();
    TheShared();
    clientW = w;
    clientH = h;
    opening = kept;
    covering = false;
    noting = false;
    windowTitle = reinterpret_cast<const wchar_t *>(title);
    InterlockedExchange(&closeRequested, 0);
    ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread = CreateThread(nullptr, 0, WindowThread, nullptr, 0, nullptr);
    if (!thread || !ready) return false;
    WaitForSingleObject(ready, INFINITE);
    CloseHandle(ready);
    ready = nullptr;
    if (!window) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        thread = nullptr;
        return false;
    }
    // Frame pacing sleeps a few milliseconds at a time; the default tick is 15.6 ms.
    if (!timerRaised) timerRaised = timeBeginPeriod(1) == TIMERR_NOERROR;
    HideOwnConsole();
    return true;
}

void WindowClose() {
    if (thread) {
        if (window) PostMessageW(window, kCloseMessage, 0, 0);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        thread = nullptr;
    }
    window = nullptr;
    if (shared) {
        EnterCriticalSection(&shared->lock);
        shared->queued = 0;
        LeaveCriticalSection(&shared->lock);
    }
    if (timerRaised) timeEndPeriod(1);
    timerRaised = false;
    ShowOwnConsole();
}

void WindowToggleCover() {
    if (window) PostMessageW(window, kCoverMessage, 0, 0);
}

WindowPlace WindowWhere() {
    Shared &s = TheShared();
    EnterCriticalSection(&s.lock);
    WindowPlace p = s.place;
    LeaveCriticalSection(&s.lock);
    return p;
}

void WindowPresent(const uint32_t *pixels, int w, int h, double pictureW, double pictureH) {
    if (!window || !pixels || w <= 0 || h <= 0) return;
    Shared &s = TheShared();
    EnterCriticalSection(&s.lock);
    if (s.frameW != w || s.frameH != h) {
        delete[] s.frame;
        s.frame = new uint32_t[(size_t)w * h];
        s.frameW = w;
        s.frameH = h;
    }
    std::memcpy(s.frame, pixels, (size_t)w * h * sizeof(uint32_t));
    s.pictureW = pictureW;
    s.pictureH = pictureH;
    LeaveCriticalSection(&s.lock);
    // A minimised window is painted from the copy when it is restored.
    if (IsIconic(window)) return;
    // The window's own thread paints it from the copy, and the flush waits for
    // that, as a flush costs a blit on Windows: drawn from this thread, a picture
    // could be lost while wine is still mapping the window.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void WindowPointer(bool shown, double gx, double gy, int gameW, int gameH) {
    Shared &s = TheShared();
    EnterCriticalSection(&s.lock);
    bool changed = s.pointerShown != shown || (shown && (s.pointerX != gx || s.pointerY != gy));
    s.pointerShown = shown;
    s.pointerX = gx;
    s.pointerY = gy;
    s.gameW = gameW;
    s.gameH = gameH;
    LeaveCriticalSection(&s.lock);
    if (changed && window) InvalidateRect(window, nullptr, FALSE);
}

void WindowClientSize(int *w, int *h) {
    Shared &s = TheShared();
    EnterCriticalSection(&s.lock);
    *w = s.clientW;
    *h = s.clientH;
    LeaveCriticalSection(&s.lock);
}

bool WindowCloseRequested() { return InterlockedCompareExchange(&closeRequested, 0, 0) != 0; }

int WindowTakeEvents(WindowEvent *out, int max) {
    if (!shared || max <= 0) return 0;
    EnterCriticalSection(&shared->lock);
    int n = (int)(shared->queued < (size_t)max ? shared->queued : (size_t)max);
    std::memcpy(out, shared->queue, (size_t)n * sizeof *out);
    std::memmove(shared->queue, shared->queue + n, (shared->queued - n) * sizeof *out);
    shared->queued -= n;
    LeaveCriticalSection(&shared->lock);
    return n;
}

short KeyState(int vk) { return ::GetAsyncKeyState(vk); }

void ConsoleWriteUtf8(const char *utf8) {
    if (!utf8 || !*utf8) return;
    // The answers typed back come as UTF-8 too, whatever the console's own code page.
    static bool utf8Console = [] { return SetConsoleOutputCP(CP_UTF8) && SetConsoleCP(CP_UTF8); }();
    (void)utf8Console;
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (n <= 1) return;
    std::wstring wide((size_t)n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), n);
    wide.resize((size_t)n - 1);
    std::fflush(stdout);
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (out && out != INVALID_HANDLE_VALUE && GetConsoleMode(out, &mode)) {
        // A real console shows UTF-16 whatever its code page.
        DWORD written = 0;
        WriteConsoleW(out, wide.data(), (DWORD)wide.size(), &written, nullptr);
        return;
    }
    // Redirected to a pipe or a file: UTF-8, the process's code page by its
    // manifest, so a system set to any other code page still gets every character.
    std::fwrite(utf8, 1, std::strlen(utf8), stdout);
    std::fflush(stdout);
}

} // namespace kit_win32

// The real clock of the kit (kit/platform.h).
int64_t kit_platform::Counter() {
    LARGE_INTEGER c;
    ::QueryPerformanceCounter(&c);
    return c.QuadPart;
}

int64_t kit_platform::Frequency() {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f.QuadPart;
}

// Sleep counts whole milliseconds: less than one left is as good as none.
bool kit_platform::Nap(int64_t micros) {
    if (micros < 1000) return false;
    ::Sleep((DWORD)(micros / 1000));
    return true;
}
// Naps to the last millisecond, as any sleep; a frame's waits out the rest.
int64_t kit_platform::NapLateMicros() { return 0; }
// A waitable timer, of high resolution where Windows has it (10 1803 on), set
// from the counter's deadline: the last stretch of a frame slept, not spun.
bool kit_platform::NapUntil(int64_t counter) {
    static HANDLE timer = [] {
        HANDLE t = CreateWaitableTimerExW(
            nullptr, nullptr, 0x00000002 /* CREATE_WAITABLE_TIMER_HIGH_RESOLUTION */, TIMER_ALL_ACCESS);
        return t ? t : CreateWaitableTimerW(nullptr, TRUE, nullptr);
    }();
    if (!timer) return false;
    LARGE_INTEGER now, f;
    ::QueryPerformanceCounter(&now);
    ::QueryPerformanceFrequency(&f);
    if (counter <= now.QuadPart) return true;
    LARGE_INTEGER due;
    // Negative: relative, in 100 ns units.
    due.QuadPart = -(LONGLONG)((counter - now.QuadPart) * 10000000 / f.QuadPart);
    if (!SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) return false;
    WaitForSingleObject(timer, INFINITE);
    return true;
}

// The primary display's rate (0 and 1 stand for the hardware's default).
// A nap costs little here: the idles nap as they come.
int64_t kit_platform::IdleLeadMicros() { return 0; }

int64_t kit_platform::DisplayPeriodMicros() {
    static const int64_t period = [] {
        DEVMODEW mode{};
        mode.dmSize = sizeof mode;
        if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency >= 20)
            return (int64_t)(1000000 / mode.dmDisplayFrequency);
        return (int64_t)16667;
    }();
    return period;
}
void kit_platform::FilesChanged() {}
// A desktop's console is the terminal itself.
bool kit_platform::PanelReadLine(std::string *, bool *, const char *) { return false; }
bool kit_platform::PanelWrite(const char *) { return false; }
bool kit_platform::InPage() { return false; }
void kit_platform::ShowLanguage(const char *) {}
