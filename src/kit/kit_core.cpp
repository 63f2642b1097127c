// The kit's shared core: drawing state, input state, hooks, backend dispatch,
// the C runtime generator, the console and UTF helpers.
#include "host.h"
#include "kit_internal.h"
#include "kit_lang.h"

#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif
#include "platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kit_internal {

// Every use of the back buffer, for a held present to tell whether it was drawn on since.
static uint64_t canvasUses = 0;

Canvas &TheCanvas() {
    ++canvasUses;
    static Canvas canvas = [] {
        Canvas c;
        size_t bytes = (size_t)c.w * c.h * sizeof(uint32_t);
        bytes = (bytes + 4095) / 4096 * 4096;
        c.pixels = (uint32_t *)kit_platform::PageAlignedAlloc(bytes);
        std::memset(c.pixels, 0, bytes);
        return c;
    }();
    return canvas;
}

DrawState &State() {
    static DrawState state;
    return state;
}

void ResetDrawState() { State() = DrawState{}; }

InputState &Input() {
    static InputState input;
    return input;
}

void PushMouse(unsigned kind, int x, int y) {
    InputState &in = Input();
    in.mouseX = x;
    in.mouseY = y;
    if (kind == WM_LBUTTONDOWN) in.keys[VK_LBUTTON] = true;
    if (kind == WM_LBUTTONUP) in.keys[VK_LBUTTON] = false;
    // A queue nobody reads must not grow without bound; the oldest move goes
    // first, so a stream of moves never pushes a press or a release out.
    if (in.mouse.size() >= 256) {
        auto move = std::find_if(in.mouse.begin(), in.mouse.end(),
                                 [](const MOUSEMSG &q) { return q.uMsg == WM_MOUSEMOVE; });
        in.mouse.erase(move != in.mouse.end() ? move : in.mouse.begin());
    }
    MOUSEMSG m;
    m.uMsg = kind;
    m.mkLButton = in.keys[VK_LBUTTON];
    m.x = (short)x;
    m.y = (short)y;
    in.mouse.push_back(m);
}

static KitHooks hooks;
const KitHooks &Hooks() { return hooks; }

static KitBackend backend = KitBackend::Window;
static bool windowOpen = false;

const Backend &Current() { return backend == KitBackend::Window ? WindowBackend() : HeadlessBackend(); }

static void Polled() {
    HandStop();
    PresentHeld();
    Current().pump();
    ClockPollStep();
    if (hooks.onPoll) hooks.onPoll();
}

void SetKey(int vk, bool down) {
    if (vk < 0 || vk >= 256) return;
    InputState &in = Input();
    if (down && !in.keys[vk]) in.pressed[vk] = true;
    in.keys[vk] = down;
}

} // namespace kit_internal

using namespace kit_internal;

void KitSelectBackend(KitBackend b) { backend = b; }
KitBackend KitCurrentBackend() { return backend; }
bool KitWindowOpen() { return windowOpen; }
void KitSetHooks(const KitHooks &h) { hooks = h; }
KitHooks KitHooksNow() { return hooks; }

void KitInjectKey(int vk, bool down) { SetKey(vk, down); }

bool KitTakeKeyPress(int vk) {
    if (vk < 0 || vk >= 256) return false;
    const bool pressed = Input().pressed[vk];
    Input().pressed[vk] = false;
    return pressed;
}

void KitInjectMouse(unsigned kind, int x, int y) { PushMouse(kind, x, y); }

const uint32_t *KitBackBuffer() { return TheCanvas().pixels; }

// ---- window and presentation ------------------------------------------------

void initgraph(int width, int height, int) {
    ResetDrawState();
    Canvas &c = TheCanvas();
    std::memset(c.pixels, 0, (size_t)c.w * c.h * sizeof(uint32_t));
    Current().open(width, height);
    windowOpen = true;
}

void closegraph() {
    if (!windowOpen) return;
    Current().close();
    windowOpen = false;
}

void setaspectratio(float xs, float ys) {
    State().aspectX = xs;
    State().aspectY = ys;
}

// Read back by the simulator's checks after the window has been opened again.
void getaspectratio(float *xs, float *ys) {
    *xs = State().aspectX;
    *ys = State().aspectY;
}

void BeginBatchDraw() {}
void EndBatchDraw() { FlushBatchDraw(); }

// ---- presents paced to the display ---------------------------------------------------
// In a window a flush presents at most once a display frame: waiting screens
// that redraw every millisecond, and loops that draw as fast as they can, cost a
// present a frame, not one a pass. A flush that comes before its frame is held
// and presented at the first wait once the frame comes, unless the picture was
// drawn on since (the next flush shows that); headless presents every flush.

namespace {

bool held = false;
uint64_t heldUses = 0;
int64_t nextSlot = 0; // the platform's counter: the next display frame
bool slotSet = false;

bool Paced() { return backend == KitBackend::Window && windowOpen; }

int64_t Period() { return kit_platform::DisplayPeriodMicros() * kit_platform::Frequency() / 1000000; }

void Present() {
    PresentFrame();
    if (hooks.onPresent) hooks.onPresent();
}

void PresentInSlot(int64_t now) {
    held = false;
    Present();
    // A quarter frame early still counts as the frame: a game drawing at the
    // display's own rate keeps one present a frame, however its flushes wobble.
    const int64_t period = Period();
    nextSlot = slotSet ? std::max(nextSlot + period, now + period - period / 4) : now + period;
    slotSet = true;
}

bool SlotCome(int64_t now) { return !slotSet || now >= nextSlot - Period() / 4; }

} // namespace

namespace kit_internal {

int64_t HeldPresentDue() { return held ? nextSlot - Period() / 4 : 0; }

void PresentHeld() {
    TakeDownNotice();
    if (!held) return;
    if (canvasUses != heldUses) {
        held = false;
        return;
    }
    const int64_t now = kit_platform::Counter();
    if (SlotCome(now)) PresentInSlot(now);
}

} // namespace kit_internal

void FlushBatchDraw() {
    HandStop();
    if (!Paced()) {
        Present();
    } else {
        const int64_t now = kit_platform::Counter();
        if (SlotCome(now))
            PresentInSlot(now);
        else
            held = true;
    }
    Current().pump();
    if (hooks.onFlush) hooks.onFlush();
    // What the flush's own hooks read of the picture is no drawing on it.
    heldUses = canvasUses;
}

// ---- drawing state ------------------------------------------------------------

void setbkcolor(COLORREF c) { State().bkColor = c; }
void setbkmode(int mode) { State().bkMode = mode; }
void settextcolor(COLORREF c) { State().textColor = c; }
void setlinecolor(COLORREF c) { State().lineColor = c; }
void setfillcolor(COLORREF c) { State().fillColor = c; }

void settextstyle(int h, int w, const char16_t *face) {
    DrawState &s = State();
    s.textHeight = h;
    s.textWidth = w;
    s.textFace = face ? face : u"";
}

// ---- mouse and keys -------------------------------------------------------------

bool MouseHit() {
    Polled();
    return !Input().mouse.empty();
}

MOUSEMSG GetMouseMsg() {
    Polled();
    InputState &in = Input();
    if (in.mouse.empty()) return MOUSEMSG{};
    MOUSEMSG m = in.mouse.front();
    in.mouse.pop_front();
    return m;
}

void FlushMouseMsgBuffer() { Input().mouse.clear(); }

short GetAsyncKeyState(int vk) {
    Polled();
    if (vk < 0 || vk >= 256) return 0;
    if (Input().keys[vk]) return (short)0x8000;
    return Current().keyState ? BoundKeyState(vk, Current().keyState) : 0;
}

bool KitKeyHeld(int vk) {
    if (vk < 0 || vk >= 256) return false;
    return Input().keys[vk] || (Current().keyState && BoundKeyState(vk, Current().keyState) < 0);
}

// ---- time -------------------------------------------------------------------------

bool QueryPerformanceCounter(int64_t *count) {
    *count = ClockCounter();
    return true;
}

bool QueryPerformanceFrequency(int64_t *freq) {
    *freq = ClockFrequency();
    return true;
}

namespace {

void AfterSleep() {
    HandStop();
    PresentHeld();
    Current().pump();
    if (hooks.onPoll) hooks.onPoll();
}

} // namespace

void Sleep(unsigned ms) {
    ClockSleep(ms);
    AfterSleep();
}

void KitSleepFrame(unsigned ms, int64_t until) {
    ClockSleepFrame(ms, until);
    AfterSleep();
}

int64_t CalendarTime() { return ClockCalendar(); }

void KitIdle() {
    ClockIdle();
    HandStop();
    PresentHeld();
    Current().pump();
    if (hooks.onPoll) hooks.onPoll();
}

// ---- the classic generator ---------------------------------------------------------

namespace crt {
static uint32_t holdrand = 1;
void srand(unsigned seed) { holdrand = seed; }
int rand() {
    holdrand = holdrand * 214013u + 2531011u;
    return (int)((holdrand >> 16) & 0x7FFF);
}
} // namespace crt
uint32_t KitRandomState() { return crt::holdrand; }

// ---- console --------------------------------------------------------------------------

static FILE *consoleIn = nullptr;

void ConsoleSetInput(FILE *in) { consoleIn = in; }

bool KitWindowFillsPage() { return kit_platform::InPage(); }

bool KitNoTerminal() {
#ifdef __EMSCRIPTEN__
    return false; // the page asks in its own box
#else
    if (consoleIn) return false;
#ifdef _WIN32
    struct _stat st;
    if (_fstat(0, &st) != 0) return true;
    if (_isatty(0)) return false;
    return !(st.st_mode & (_S_IFIFO | _S_IFREG));
#else
    struct stat st;
    if (fstat(0, &st) != 0) return true;
    if (isatty(0)) return false;
    return !(S_ISFIFO(st.st_mode) || S_ISREG(st.st_mode) || S_ISSOCK(st.st_mode));
#endif
#endif
}

bool ConsoleReadLine(std::string *line, const char *keeps) {
    FILE *in = consoleIn ? consoleIn : stdin;
    line->clear();
    bool ended = false;
    // The page's panel names beside its box what an empty answer keeps.
    const std::string said =
        keeps && *keeps ? std::string(KitWords("直接按回车（或手柄的 A 键）：")) + keeps : "";
    if (!consoleIn && kit_platform::PanelReadLine(line, &ended, said.c_str())) return !ended;
    int c;
    bool any = false;
    while ((c = std::fgetc(in)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (line->size() < 4096) line->push_back((char)c);
    }
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return any;
}

// ---- UTF helpers ------------------------------------------------------------------------

std::u16string KitUtf8ToUtf16(const char *s) {
    std::u16string out;
    const unsigned char *p = (const unsigned char *)s;
    while (*p) {
        uint32_t cp;
        int extra;
        if (*p < 0x80) {
            cp = *p;
            extra = 0;
        } else if ((*p & 0xE0) == 0xC0) {
            cp = *p & 0x1F;
            extra = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            cp = *p & 0x0F;
            extra = 2;
        } else if ((*p & 0xF8) == 0xF0) {
            cp = *p & 0x07;
            extra = 3;
        } else {
            ++p;
            out.push_back(0xFFFD);
            continue;
        }
        ++p;
        bool bad = false;
        for (int i = 0; i < extra; ++i) {
            if ((*p & 0xC0) != 0x80) {
                bad = true;
                break;
            }
            cp = (cp << 6) | (*p & 0x3F);
            ++p;
        }
        if (bad) {
            out.push_back(0xFFFD);
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back((char16_t)(0xD800 + (cp >> 10)));
            out.push_back((char16_t)(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back((char16_t)cp);
        }
    }
    return out;
}

std::string KitUtf16ToUtf8(const char16_t *s) {
    std::string out;
    for (; *s; ++s) {
        uint32_t cp = *s;
        if (cp >= 0xD800 && cp < 0xDC00 && s[1] >= 0xDC00 && s[1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[1] - 0xDC00);
            ++s;
        }
        if (cp < 0x80)
            out.push_back((char)cp);
        else if (cp < 0x800) {
            out.push_back((char)(0xC0 | (cp >> 6)));
            out.push_back((char)(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back((char)(0xE0 | (cp >> 12)));
            out.push_back((char)(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back((char)(0x80 | (cp & 0x3F)));
        } else {
            out.push_back((char)(0xF0 | (cp >> 18)));
            out.push_back((char)(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back((char)(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back((char)(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

int KitUtf16Length(const char16_t *s) {
    int n = 0;
    while (s[n])
        ++n;
    return n;
}
