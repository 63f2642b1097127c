// What each folder of src/gfx/platforms provides to the rest of the kit. A
// window platform (sdl, win32, ...) defines WindowBackend() and the real
// clock below; headless defines HeadlessBackend(). Kept free of kit.h, so
// the files that include a platform's own headers (<windows.h>) can use it.
#pragma once

#include <cstdint>

namespace kit_internal {

// One window: the platform's, or headless (memory only).
struct Backend {
    void (*open)(int w, int h);
    void (*close)();
    void (*present)(const uint32_t *pixels, float xs, float ys);
    void (*pump)();                      // process pending platform events (window close, keys, mouse)
    short (*keyState)(int vk) = nullptr; // the platform's own key state (Windows), beside injected keys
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

} // namespace kit_platform
