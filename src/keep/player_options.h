// Options both programs take that change only what is seen and heard.
#pragma once

#include <string>

struct PlayerOption {
    const char *name;     // with its dashes
    const char *argument; // nullptr: a flag
    const char *help;
};
extern const PlayerOption PlayerOptions[];
extern const int PlayerOptionCount;

// Applies one of them (or only checks it): "" when done, otherwise what is wrong with the value.
std::string ApplyPlayerOption(const std::string &name, const char *value, bool apply = true);
