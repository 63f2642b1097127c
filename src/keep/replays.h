// The replays the game keeps: every finished attempt, as a recording that
// yishen-sim --replay plays; the last 50 kept, and every one that set a record
// until the player deletes it.
#pragma once

#include <string>
#include <vector>

// The replays folder of the real game: replays/ in the kit's data folder.
std::string DefaultReplaysFolder();
// Writes one attempt's replay and lets the oldest go past the last 50 (never a record-setter).
void KeepReplay(const std::string &folder, const std::string &text, int operation, int difficulty, bool won,
                bool record);
// The kept replays' file names, newest first: yishen --replays numbers them from 1.
std::vector<std::string> KeptReplays(const std::string &folder);
// The list as the terminal shows it.
std::string ReplaysTable(const std::string &folder);
