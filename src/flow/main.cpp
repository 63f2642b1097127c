// The game: the console dialogue, then the window and the whole sequence.
#include "flow.h"
#include "../gfx/kit.h"

int main() {
    KitSelectBackend(KitBackend::Window);
    MainSequence();
    return 0;
}
