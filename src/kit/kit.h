// The graphics kit as the game sees it: one window with an 800 x 900 logical
// back buffer, drawing primitives, text, PNG loading, the mouse queue, and the
// few Windows calls the game polls and paces with. Everything platform-specific
// lives behind it, in src/kit/platforms; nothing else in the game includes SDL,
// FreeType, fontconfig, libpng or <windows.h>. What runs the game from outside
// (entry points, the simulator, tests, the recorder) adds host.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

typedef uint32_t COLORREF; // 0x00BBGGRR, red in the low byte

constexpr COLORREF RGB(int r, int g, int b) {
    return (COLORREF)((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// Raster operations of putimage.
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr uint32_t SRCAND = 0x008800C6;
constexpr uint32_t SRCPAINT = 0x00EE0086;

// Background modes of text.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Mouse message kinds.
constexpr unsigned WM_MOUSEMOVE = 0x0200;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_LBUTTONUP = 0x0202;

// Virtual keys the game polls.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_MENU = 0x12; // Alt: its Enter is the fullscreen switch's
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_F2 = 0x71; // the look switch, which the kit answers itself
// The replay theatre's own: to the start, to the end, one frame on.
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_OEM_PERIOD = 0xBE;
// 'X' and 'Z' are polled by their character codes (88, 90).

constexpr int KIT_LOGICAL_W = 800;
constexpr int KIT_LOGICAL_H = 900;

// A picture in memory. Pixels are 0x00RRGGBB (XRGB), row-major, width * height.
struct IMAGE {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    int getwidth() const { return width; }
    int getheight() const { return height; }
};

struct POINT {
    int x;
    int y;
};

struct MOUSEMSG {
    unsigned uMsg = 0; // WM_MOUSEMOVE, WM_LBUTTONDOWN or WM_LBUTTONUP
    bool mkLButton = false;
    short x = 0; // window pixels, not logical ones
    short y = 0;
};

// ---- window and presentation ------------------------------------------------
void initgraph(int width, int height, int flag = 0);
void closegraph();
void setaspectratio(float xs, float ys);
void getaspectratio(float *xs, float *ys); // the scale in force, for checks
void BeginBatchDraw();
void FlushBatchDraw();
void EndBatchDraw();

// ---- drawing state (kept until changed) -------------------------------------
void cleardevice();
void setbkcolor(COLORREF c);
void setbkmode(int mode);
void settextcolor(COLORREF c);
void setlinecolor(COLORREF c);
void setfillcolor(COLORREF c);
// h: line height in logical pixels; w: average glyph width, 0 keeps the face's
// proportions; face: looked up by name, with fallbacks when not installed.
void settextstyle(int h, int w, const char16_t *face);
// The game's two faces, by the names the kit finds them under: the brush hand
// of its titles and words, and the plain black face of figures and small print.
inline constexpr char16_t HandFace[] = u"问藏书房";
inline constexpr char16_t HeiFace[] = u"黑体";

// ---- primitives (logical coordinates, always clipped to the buffer) ---------
void line(int x1, int y1, int x2, int y2);
void moveto(int x, int y);
void linerel(int dx, int dy);
void circle(int x, int y, int radius);
// Angles in radians, counter-clockwise from 3 o'clock as seen on screen,
// sweeping counter-clockwise from start to end; equal angles (modulo a turn)
// draw the whole ellipse.
void arc(int left, int top, int right, int bottom, double stangle, double endangle);
// The arcs of the box and of the boxes grown by 1 .. thickness - 1 pixels on
// every side, in one pass: the very pixels of that many arc calls.
void KitThickArc(int left, int top, int right, int bottom, int thickness, double stangle, double endangle);
void fillcircle(int x, int y, int radius);
void fillrectangle(int left, int top, int right, int bottom);
void solidcircle(int x, int y, int radius);
void solidrectangle(int left, int top, int right, int bottom);
void solidroundrect(int left, int top, int right, int bottom, int ellipsewidth, int ellipseheight);
void solidpie(int left, int top, int right, int bottom, double stangle, double endangle);
void solidpolygon(const POINT *points, int num);
COLORREF getpixel(int x, int y); // 0 outside the buffer

// ---- text ----------------------------------------------------------------------
// One line, never wrapped; UTF-16. In OPAQUE mode the line's cell is filled
// with the background colour first.
void outtextxy(int x, int y, const char16_t *text);
int textwidth(const char16_t *text);
int textheight(const char16_t *text);
// Whether a window larger or smaller than the buffer writes the lines again at
// its own pixels (the look in force says; on until told).
void KitSharpText(bool wanted);

// ---- images ----------------------------------------------------------------
// Path as the game writes it ("image\\title\\title.png"); looked up in the
// working directory, then in the installed data directory. An empty image
// takes the requested size (the file's own when w = h = 0) and the picture is
// stretched into it; an image that already holds a picture keeps its size and
// the new picture is drawn over it from the top-left corner. A missing or
// corrupt file leaves the image as it was and prints one warning on stderr.
void loadimage(IMAGE *img, const char16_t *path, int w = 0, int h = 0, bool resize = false);
// After pictures are let go (an IMAGE{} put in their place): their memory back to the system.
void KitReturnFreedMemory();
void putimage(int x, int y, const IMAGE *img, uint32_t rop = SRCCOPY);
void putimage(int x, int y, int w, int h, const IMAGE *img, int sx, int sy, uint32_t rop = SRCCOPY);
// The very pixels of putimage(x, y, w, h, mask, sx, sy, SRCAND) and then of
// putimage(x, y, w, h, picture, sx, sy, SRCPAINT): a masked sprite in one pass.
void KitPutMasked(int x, int y, int w, int h, const IMAGE *mask, const IMAGE *picture, int sx, int sy);
// The very pixels of putimage(at[i].x, at[i].y, img, SRCCOPY) for i = 0 .. n - 1
// in turn, written row by row of the buffer: a picture tiled over the whole buffer.
void KitPutImageTiles(const IMAGE *img, const POINT *at, int n);

// ---- mouse queue ---------------------------------------------------------------
bool MouseHit();
MOUSEMSG GetMouseMsg(); // takes the oldest message; a zeroed one if none
void FlushMouseMsgBuffer();

// ---- Windows services the game uses --------------------------------------------
short GetAsyncKeyState(int vk); // high bit set (negative) while held
// Whether a key was held at the last poll, read without polling: the menus
// between the fights read their keys so, and every point where a recording or
// a script hands over its input stays where it was.
bool KitKeyHeld(int vk);
// Whether a key went down since the last call (a press and its release both
// between two looks among them); asking forgets it. Keys a platform only polls
// are not latched: KitKeyHeld's edges tell those.
bool KitTakeKeyPress(int vk);
bool QueryPerformanceCounter(int64_t *count);
bool QueryPerformanceFrequency(int64_t *freq);
void Sleep(unsigned ms);
// The end of a frame: Sleep(ms) on the game's own clock, but in the real window
// the sleep ends when the performance counter reads until (at most ms + 1 on),
// so a frame ends on its deadline and not up to a millisecond early.
void KitSleepFrame(unsigned ms, int64_t until);
int64_t CalendarTime(); // seconds since the epoch
// Called once per pass of a wait loop that polls without frame pacing (prompts,
// buttons): gives the core away for about a millisecond.
void KitIdle();

// The classic C runtime generator, so one seed gives one game everywhere.
namespace crt {
void srand(unsigned seed);
int rand(); // 0 .. 32767
} // namespace crt

// ---- messages (kit_say.cpp) -----------------------------------------------------
// One line on standard error, "yishen: " before it, written whole after what
// standard output holds; KitFatal then ends the program with status.
void KitSay(const char *format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void KitFatal(int status, const char *format, ...) __attribute__((format(printf, 2, 3)));

// ---- console -------------------------------------------------------------------
// Text is UTF-8 in the source; written in the terminal's character set.
void ConsoleWrite(const char *utf8);
// One line of console input without its line break; false at end of input.
// keeps names what an empty answer keeps, shown beside the page's answer box.
bool ConsoleReadLine(std::string *line, const char *keeps = nullptr);
// True in a browser page, whose picture is fitted to the page: no window size to ask.
bool KitWindowFillsPage();
// Where console input comes from (stdin by default).
void ConsoleSetInput(FILE *in);
// Started without a terminal (from a desktop entry): standard input is neither a
// terminal nor a pipe or file, nor replaced, so the console's questions go into the window.
bool KitNoTerminal();

// ---- sound output ------------------------------------------------------------------
// Pulls interleaved stereo float frames at rate from fill, on the device's own
// thread, until the program ends. False, after one line on stderr, when there is
// no device: the game then runs silent.
bool KitAudioOpen(int rate, void (*fill)(float *frames, int count));
// Stops the device, waiting a moment for an open still under way: fill is never
// called after it returns. At exit, and by the window's close before it ends the
// program. False when that open is stuck in the driver and was left behind: its
// thread must not be waited for, nor the platform torn down under it (the open,
// should it ever return, closes what it opened and starts nothing).
bool KitAudioClose();

// ---- focus pause ---------------------------------------------------------------
// A focus loss reads as Esc held, once, to the first Esc poll made between
// KitSetFocusPauseActive(true) and (false) (the operation frame's); no other
// poll sees it, and regaining focus before that poll forgets it.
void KitSetFocusPauseActive(bool active);

// ---- touch ------------------------------------------------------------------------
// The fight's input step says where the player's ship stands, in picture pixels,
// once a frame after it moved: a touch screen steers the ship toward a drag
// with the arrow keys (kit_touch.h), only while the fight reads its keys.
void KitShipAt(float x, float y);
// A menu that the pointer chooses in is on screen, said once a loop: a tap there
// is a click where the finger was and holds no Space, so it lights and chooses
// rows instead of passing the screen.
void KitPointerMenu();

// ---- the player's keys ---------------------------------------------------------------
// Each game key answers to up to two keyboard keys, as the settings bind them
// (by default itself alone). The window maps them before the game or a
// recording hears anything, so play only ever sees the game's own keys.
constexpr int KIT_KEYS_PER_ACTION = 2;
constexpr int KIT_VK_BACK = 0x08, KIT_VK_TAB = 0x09, KIT_VK_CONTROL = 0x11;
struct KitAction {
    const char *name; // as the settings file names it
    int vk;           // the key the game polls
};
extern const KitAction KitActions[];
extern const int KitActionCount;
// keys: virtual keys of the keyboard, 0 for none; a key that cannot be bound counts as none.
void KitBindKeys(int gameVk, const int keys[KIT_KEYS_PER_ACTION]);
void KitBoundKeys(int gameVk, int keys[KIT_KEYS_PER_ACTION]);
// "Left", "Z", "Space", ...; nullptr for a key that cannot be bound (the window's own among them).
const char *KitKeyName(int vk);
int KitKeyNamed(const char *name); // 0 when no key has that name
// A key as a player reads it on the screen: "空格", "回车", "↑", "Z", "Ctrl", ...; "" for none.
std::u16string KitKeyShownName(int vk);

// The pads' buttons: each does one of the game's keys (as its vk), sounds off
// and on (KIT_PAD_MUTE) or nothing (0); by default A 'Z', B 'X', Y Space,
// either shoulder Shift, Start Esc, Back mute and X nothing. The d-pad and the
// left stick are always the arrows. Mapped in the kit, so play hears the game's keys.
enum KitPadButton {
    KIT_PAD_A,
    KIT_PAD_B,
    KIT_PAD_X,
    KIT_PAD_Y,
    KIT_PAD_LB,
    KIT_PAD_RB,
    KIT_PAD_START,
    KIT_PAD_BACK
};
constexpr int KIT_PAD_BUTTONS = 8;
constexpr int KIT_PAD_MUTE = 0x100;
// A job no button may take (not a game key, not mute) leaves the binding as it was.
void KitBindPadButton(int button, int does);
int KitPadButtonDoes(int button); // 0 for a button out of range
// "A", "B", "X", "Y", "LB", "RB", "Start", "Back"; nullptr out of range.
const char *KitPadButtonName(int button);
int KitPadButtonNamed(const char *name); // -1 when no button has that name
// Whether any pad holds a game key (its d-pad an arrow, its buttons what they do).
bool KitPadHeld(int vk);
// The last pad button that went down since the previous call, -1 if none (rebinding).
int KitTakePadButton();
// While on, a pad button bound to mute only reports its press (it is being rebound).
void KitPadCapture(bool on);

// F1 in the window asks for the settings screen; the screens that offer it take
// the request here (reading it polls nothing, so play never changes).
bool KitTakeSettingsRequest();
// The keyboard keys that went down (not their repeats) while the settings
// screen is open, one a call, oldest first; 0 when none is left (moving and rebinding).
int KitTakeKeyboardKey();
// The settings request and the keys not taken yet let go (a screen ends).
void KitDropPendingKeys();
// The settings screen opens (true) and closes: while it is open the keyboard's
// keys and the pads' buttons that go down are kept for it, through a
// recording when there is one, so that its replay hands the screen the same.
void KitSettingsInput(bool open);
// Borderless fullscreen and back, as Alt+Enter and F11 do; where the window
// cannot switch now (no window), the kept value changes for the next start.
void KitToggleFullscreen();

// ---- the window as the player left it ------------------------------------------
// Kept in the settings: set before initgraph to open it so; read back as it is
// now (or was when last open). Only the real window heeds it; the picture and
// the game's own pixels never change.
struct KitPlacement {
    bool fullscreen = false;
    int w = 0, h = 0; // the window's size in points; 0: the size the game asks for
    bool placed = false;
    int x = 0, y = 0; // its top-left corner on the desktop
};
void KitSetPlacement(const KitPlacement &p);
KitPlacement KitCurrentPlacement();
// How the window hands its picture to the screen: through GL, or straight into
// the window system's framebuffer, which costs far less where GL is drawn on the
// CPU (no GPU driver, a virtual machine, a remote desktop). Auto takes the
// framebuffer exactly there. Set before initgraph; the pixels are the same.
enum class KitPresent { Auto, Gl, Framebuffer };
// The game's speed, 50 .. 100 percent: a frame lasts 100 / percent times as long
// on the wall clock and plays exactly the same (the virtual clock the game reads
// is unchanged); the music keeps its tempo. Heeded where the clock is paced: the
// game, and every window that records or plays back.
void KitSetGameSpeed(int percent);
int KitGameSpeed();
// The slowest the game has run since the last mark (an attempt's start), so a fight
// slowed for its hard part and sped up before its end counts as slowed.
void KitMarkGameSpeed();
int KitSlowestGameSpeed();
// Focus held while its key is, or switched on and off by each press of it.
void KitSetFocusToggles(bool toggles);
bool KitFocusToggles();
void KitSetPresent(KitPresent how);
KitPresent KitCurrentPresent();
const char *KitPresentName(KitPresent how);
bool KitParsePresent(const char *name, KitPresent *how);
// Called when the player changes a setting with the window's own keys:
// fullscreen (Alt+Enter, F11), the look (F2) or the sound (M, -, =). nullptr: nobody listens.
void KitSetSettingsListener(void (*changed)());

// ---- the trace's file (platforms/*/outputs.cpp) -------------------------------------------
// Cuts an open file back to its first bytes: the whole lines before a write the disk refused part of.
bool KitCutFile(FILE *f, long long bytes);

// Colour conversions between COLORREF and the buffer's XRGB.
constexpr uint32_t KitToPixel(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
constexpr COLORREF KitToColorref(uint32_t p) {
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

// UTF-16 helpers.
std::u16string KitUtf8ToUtf16(const char *s);
std::string KitUtf16ToUtf8(const char16_t *s);
int KitUtf16Length(const char16_t *s);
