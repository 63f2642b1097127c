// Benchmarks only: the floor FlushBatchDraw is measured against, a bare
// upload and present into a window of its own, nothing laid over it.
#include "kit/kit_internal.h"
#include "sdl.h"

#include <SDL.h>

namespace {
// One window, renderer and texture, made by a call with pixels, reused by the calls after it and
// released by a call with null pixels.
struct Bare {
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    SDL_Texture *texture = nullptr;
} bare;

} // namespace

bool KitBarePresent(const uint32_t *pixels, int w, int h) {
    if (!pixels) {
        if (bare.texture) SDL_DestroyTexture(bare.texture);
        if (bare.renderer) SDL_DestroyRenderer(bare.renderer);
        if (bare.window) SDL_DestroyWindow(bare.window);
        // With the handles cleared, a later call with pixels builds all three anew.
        bare = Bare{};
        return true;
    }
    if (!bare.window) {
        if (!kit_sdl::StartVideo()) return false;
        bare.window =
            SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
        if (!bare.window) return false;
        bare.renderer = SDL_CreateRenderer(bare.window, -1, 0);
        if (!bare.renderer) return false;
        // With vsync on, a present could wait for the display's refresh and the benchmark would
        // time that wait.
        SDL_RenderSetVSync(bare.renderer, 0);
        bare.texture = SDL_CreateTexture(bare.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                         KIT_LOGICAL_W, KIT_LOGICAL_H);
        if (!bare.texture) return false;
    }
    SDL_Rect dest{0, 0, w, h};
    // The pitch is in bytes, four per pixel. pixels must hold the full logical picture whatever w
    // and h are; the copy below scales it to them.
    SDL_UpdateTexture(bare.texture, nullptr, pixels, KIT_LOGICAL_W * (int)sizeof(uint32_t));
    SDL_RenderCopy(bare.renderer, bare.texture, nullptr, &dest);
    SDL_RenderPresent(bare.renderer);
    SDL_Event e;
    // Polling keeps the window system served; the events themselves are dropped.
    while (SDL_PollEvent(&e)) {
    }
    return true;
}
