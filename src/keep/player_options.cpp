/*
 * Lists the shared options with their help and applies or checks one at a time. ApplyPlayerOption
 * compares names itself and does not look in PlayerOptions, so a new option needs both an entry
 * there and a branch here. The settings themselves live in the look, audio and language code it
 * calls.
 */
#include "player_options.h"

#include "../audio/audio.h"
#include "../kit/kit_lang.h"
#include "../look/look.h"

#include <cstdlib>

const PlayerOption PlayerOptions[] = {
    {"--look", "classic|clear", "how the screens are drawn (clear unless told; F2 switches in the window)"},
    {"--mute", nullptr, "start with the sound off"},
    {"--volume", "N", "master volume in percent, 0 .. 100"},
    {"--lang", "CODE", "the language of the words: zh_CN (the original) or another of po/"},
};
const int PlayerOptionCount = sizeof PlayerOptions / sizeof PlayerOptions[0];

std::string ApplyPlayerOption(const std::string &name, const char *value, bool apply) {
    if (name == "--look") {
        Look look;
        if (!ParseLook(value, &look)) return "--look takes classic or clear";
        if (apply) SetLook(look);
        return "";
    }
    if (name == "--mute") {
        if (apply) AudioSetMuted(true);
        return "";
    }
    if (name == "--volume") {
        char *end = nullptr;
        long v = std::strtol(value, &end, 10);
        // An empty value would parse as 0, hence the test of *value; *end refuses "50x". A number
        // too big for long comes back clamped and fails the range.
        if (!*value || *end || v < 0 || v > 100) return "--volume takes a whole number from 0 to 100";
        if (apply) AudioSetMasterVolume((int)v);
        return "";
    }
    if (name == "--lang") {
        // Checked even when not applied: a code with no catalogue is a mistake on the command line.
        std::string was = KitLanguage();
        if (!KitSetLanguage(value)) {
            std::string codes;
            for (const std::string &c : KitLanguages())
                codes += (codes.empty() ? "" : ", ") + c;
            return "--lang takes one of " + codes;
        }
        // Setting the language is the check itself, so a mere check has to switch back afterwards.
        if (!apply) KitSetLanguage(was);
        return "";
    }
    return "unknown option " + name;
}
