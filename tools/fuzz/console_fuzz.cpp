// Console answers: whatever bytes arrive at the start-up questions, the game
// opens a window of a size it offers or accepts, with a difficulty it can
// count hits with.
#include "kit/host.h"
#include "play/flow.h"
#include "play/game_state.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // The questions and the introduction would flood the fuzzer's own output.
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    KitSelectBackend(KitBackend::Headless);
    return 0;
}

namespace {

bool Offered(int w, int h) {
    return (w == 800 && h == 900) || (w == 720 && h == 810) || (w == 640 && h == 720) ||
           (w == 560 && h == 630);
}

bool Accepted(int w, int h) { return w >= 160 && w <= 3200 && h >= 180 && h <= 3600; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string typed((const char *)data, size);
    FILE *in = size == 0 ? std::fopen("/dev/null", "r") : fmemopen(typed.data(), typed.size(), "r");
    if (!in) std::abort();
    ResetGameState();
    ConsoleSetInput(in);
    StartUp();
    ConsoleSetInput(nullptr);
    std::fclose(in);
    if (!Offered(Game.WindowWidth, Game.WindowHeight) && !Accepted(Game.WindowWidth, Game.WindowHeight))
        std::abort();
    if (Game.Difficulty < 1 || Game.Difficulty > 1000000 || Game.DamageBase != Game.Difficulty * 50)
        std::abort();
    return 0;
}
