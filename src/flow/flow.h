// Program flow: start-up, frame clock, main sequence.
#pragma once

void StartUp();
// The pictures many screens share and the title card actor (part of StartUp).
void LoadSharedImages();
void WaitFrame();
// The fixed sequence of screens and operations, for ever.
void MainSequence();
// Seed used instead of the calendar time at every seeding (simulator); -1: none.
extern long long SeedOverride;
void SeedRandom(); // srand with the calendar time, or the override
// Called at the very end of StartUp when set (the simulator's overrides).
extern void (*AfterStartUp)();
// Called at the end of every WaitFrame when set (the simulator's frame events and stops).
extern void (*AfterWaitFrame)();
