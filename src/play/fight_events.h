// What play reports of a fight as it happens, for the looks to show. Play
// never hears back, and a fight plays the same whoever listens.
#pragma once

struct FightListener {
    void (*attemptSetUp)(int operation) = nullptr; // an attempt of operation 1 .. 4 is being set up
    void (*actorsPlaced)() = nullptr;              // the player and the boss are placed (LoadOperation)
    void (*parry)() = nullptr;                     // Z answered the parry
    void (*hit)() = nullptr;                       // a bullet reached the player: the picture flashes
    void (*poolCleared)() = nullptr;               // the hit is about to empty the pool
    void (*slash)() = nullptr;                     // the iai dash starts from where the player stands
    void (*rescueFrame)(int radius) =
        nullptr;                          // a frame of the rescue window, its black rings closed in to radius
    void (*rescued)(int frame) = nullptr; // frame 0 .. 19 of the white rings the rescue opens
    void (*victory)(float x, float y) = nullptr; // the boss's strength ran out, the boss there
    void (*defeat)(float x, float y) = nullptr;  // the attempt is lost, the player there
    void (*present)() =
        nullptr; // the moment's picture is whole (a frame's end, a hit, a rescue frame): shown
};
extern FightListener FightEvents;

inline void Report(void (*event)()) {
    if (event) event();
}
