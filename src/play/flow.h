// Program flow's bottom: start-up and the frame clock.
#pragma once

void StartUp();
// The pictures many screens share and the title card actor (part of StartUp).
void LoadSharedImages();
void WaitFrame();
// Seed used instead of the calendar time at every seeding (simulator); -1: none.
extern long long SeedOverride;
void SeedRandom(); // srand with the calendar time, or the override
// Called at the very end of StartUp when set (the simulator's overrides).
extern void (*AfterStartUp)();
// Called at the end of every WaitFrame when set (the simulator's frame events and stops).
extern void (*AfterWaitFrame)();
// Called as an operation begins, before its first attempt, and as each attempt
// ends, won or lost, when set (the replays the game keeps).
extern void (*OperationBegins)();
extern void (*AttemptEnds)(bool won);
