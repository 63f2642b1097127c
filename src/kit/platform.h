// What each folder of src/kit/platforms provides to the rest of the kit. A
// window platform (sdl, win32, ...) defines WindowBackend() and the real
// clock below; headless defines HeadlessBackend(). Kept free of kit.h, so
// the files that include a platform's own headers (<windows.h>) can use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kit_internal {

// One window: the platform's, or headless (memory only).
struct Backend {
    void (*open)(int w, int h);
    void (*close)();
    void (*present)(const uint32_t *pixels, float xs, float ys);
    void (*pump)();                       // process pending platform events (window close, keys, mouse)
    short (*keyState)(int vk) = nullptr;  // the platform's own key state (Windows), beside injected keys
    void (*toggleFullscreen)() = nullptr; // as Alt+Enter and F11 do; noting the placement itself
};
const Backend &WindowBackend();
const Backend &HeadlessBackend();

} // namespace kit_internal

namespace kit_platform {

// The real clock: a monotonic counter and its ticks a second.
int64_t Counter();
int64_t Frequency();
// Sleeps about that long (a few milliseconds at most are asked for); false
// when the platform cannot sleep so little (Windows: under a millisecond), so
// the wait is over.
bool Nap(int64_t micros);
// How late a nap may wake: a frame's sleep naps to this much before its
// deadline, as long as the platform naps, and waits out the rest on the counter;
// -1: a frame sleeps its whole milliseconds, as any sleep.
int64_t NapLateMicros();
// Sleeps until the counter reads that, by an absolute timed sleep: no core
// spins and no wake-up error adds up from frame to frame; false where the
// platform has none (the frame then naps and waits out the rest as above).
bool NapUntil(int64_t counter);
// One frame of the display the window is on, in microseconds (16667 where it cannot tell).
int64_t DisplayPeriodMicros();
// How long an idle of the game's naps at once when it waits, the idles after it
// catching the game's clock up without napping (0: every idle naps its millisecond).
int64_t IdleLeadMicros();

// One of the player's files was saved, set aside or removed: the page copies
// its folders to the browser's storage; a desktop's disk already has it.
void FilesChanged();

// The folders the program's pictures may be found under (kit_image.cpp), the
// nearest first; the last is the one an installed program's prefix holds.
std::vector<std::string> FoldersBesideProgram();
// The system's language as a locale name ("en_US.UTF-8", "en-GB", "zh-CN"):
// LC_ALL, LC_MESSAGES or LANG; the Windows user locale; the browser's
// navigator.language. "" when none is said.
std::string SystemLocale();
// "" when the file can be read, or what is wrong.
std::string CannotRead(const std::string &place);

// The page's console panel: one typed line (*ended: no more will come), said
// written beside its box (what an empty answer keeps); false where there is no
// panel (a desktop, the page's build under Node), and standard input answers instead.
bool PanelReadLine(std::string *line, bool *ended, const char *said);
// Text written into the page's console panel as it comes, a prompt without its
// line break too; false where there is no panel.
bool PanelWrite(const char *utf8);
// In a browser's page (not under Node): the window is the page's whole view.
bool InPage();
// The program's own lines (KitSay's) go where the player cannot read them: a
// game started without a terminal, or whose console is hidden behind its window.
// Then the window shows them over its picture for a while.
bool LinesUnseen();
// A line of the program's own, said as KitSay says it (for files free of kit.h).
void Say(const char *line);
// The language the game's words are shown in, named as it is chosen: the
// page's own words follow it; a desktop has none.
void ShowLanguage(const char *code);

// Memory for the back buffer, aligned to a page, never let go (kit_core.cpp).
void *PageAlignedAlloc(size_t bytes);
// Freed memory handed back to the system where the allocator keeps it otherwise.
void ReturnFreedMemory();

// Stop requests from outside (kit_stop.cpp): note(signal) is called from the
// handler, and false from it ends the program at once, as the signal would.
void CatchStops(bool (*note)(int signal));
// Ends the program as the signal would have (the status a shell shows for it).
[[noreturn]] void EndBySignal(int signal);

} // namespace kit_platform

// ---- text (a platform that draws glyph by glyph: kit_glyphs.cpp) -----------------
// Faces are small handles >= 0 the platform keeps open for the run; -1: none.
namespace kit_platform {

// An installed face of exactly that family (UTF-8), a face for Simplified
// Chinese, any face at all.
int FaceNamed(const char *family);
int FaceForChinese();
int AnyFace();
// The em and the baseline as fractions of the cell height, for a face whose
// ascent and descent fill the cell; false when it cannot tell.
bool FaceCell(int face, double *emPerCell, double *baselinePerCell);
// The face's glyph for a code point; 0 when it has none (its missing-glyph box).
uint32_t GlyphIndex(int face, uint32_t codePoint);

// One glyph at an em of em pixels, stretched to stretch pixels across when
// stretch > 0: its coverage (0..255, w x h, row-major) placed left, top from
// the pen on the baseline, and the pen's advance in 1/64 pixels.
struct GlyphImage {
    int left = 0, top = 0, w = 0, h = 0;
    int32_t advance = 0;
    const uint8_t *coverage = nullptr; // valid until the next call
};
bool RenderGlyph(int face, uint32_t glyph, int em, int stretch, GlyphImage *out);
// What names the face: its font file, or (Windows) its family.
const char *FaceName(int face);

} // namespace kit_platform
