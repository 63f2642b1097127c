// The story's progress, kept so that 继续 on the start screen goes on where the
// player left: the step of the story reached and what it began from, the very
// values a kept replay's header holds. Nothing is kept unless the game asks
// (the simulator only with --data).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../play/game_state.h"

struct StoryProgress {
    int step = 0;      // where the story goes on: an index into the main sequence's steps
    int operation = 0; // the last operation begun (after 4 the next pass starts at 2)
    int difficulty = 4;
    int score = 0;
    int passStartScore = 0;
    int skills[12] = {}; // the nine levels, then the three timers kept with them
    uint32_t randState = 0;
    int frameCount = 0;
    int64_t clockMicros = 0;
    // The rest of what the run carries from one operation into the next: what
    // the skills raised, the shot's and the slash's counters, the shots still flying.
    int maxHp = 300, maxStamina = 300;
    double recoverableFraction = 0.25, damageMultiplier = 1, savedDamageMultiplier = 1;
    int superRecoveryTick = 15, shotCooldown = 10, iaiCharge = -1, iaiFrames = -1;
    std::vector<Bullet> bullets;
};

// The progress file of the real game: progress.toml in the kit's data folder.
std::string DefaultProgressPath();
// From now on progress is kept in path.
void KeepProgress(const std::string &path);
bool ProgressKept();
// The kept progress; false when there is none, or when the file cannot be used
// (then set aside as progress.toml.bad-..., said in one line, and a new story offered).
bool ReadProgress(StoryProgress *out);
// Replaces the file whole; a refused write is said once a run.
void SaveProgress(const StoryProgress &p);

// A custom window size's bounds, as the console's question and the window's take them.
constexpr int CustomMinWidth = 160, CustomMinHeight = 180;
constexpr int CustomMaxWidth = 3200, CustomMaxHeight = 3600;

// The last answers to the start-up questions asked in the window (a game
// without a terminal), kept beside the settings as the next start's defaults.
// Size 5 is a custom width x height, kept with it. Read: false, and the values
// untouched, when there are none to use.
bool ReadStartAnswers(int *size, int *difficulty, int *width, int *height);
void SaveStartAnswers(int size, int difficulty, int width, int height);
