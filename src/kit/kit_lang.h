// The language the game's words are shown in. Each catalogue is compiled from
// po/ at build time into the program; the words are written in Chinese in the
// source, and a catalogue maps each to its translation. Chinese is the
// original: nothing is looked up for it.
#pragma once

#include <string>
#include <vector>

// The codes a catalogue exists for, "zh_CN" first.
std::vector<std::string> KitLanguages();
// False, and the language kept, when no catalogue has that code.
bool KitSetLanguage(const std::string &code);
const std::string &KitLanguage();
// Whether the words are shown translated (any language but the original): a
// screen keeps the Chinese layout exactly and lays out a translation anew.
bool KitTranslated();
// The catalogue's code for a locale name ("en_US.UTF-8", "en-GB", "zh_CN"):
// the whole language and country, else the language alone; "" when none has it.
std::string KitLanguageForLocale(const std::string &locale);
// The system's language (kit_platform::SystemLocale) as a catalogue's code, "" when none.
std::string KitSystemLanguage();
// A word as shown in the language in force: its translation, or the word
// itself when the language is Chinese or the catalogue lacks it.
const char16_t *KitWords(const char16_t *original);
const char *KitWords(const char *original);
// Whether a line drawn comes from the catalogue in force: the whole or a part
// of one of its translations (Chinese: of its words).
bool KitInCatalogue(const char16_t *shown);
// Told of every line outtextxy draws, when set: the text shown, the word it
// was drawn for, and the box it fills.
extern void (*KitTextDrawn)(const char16_t *shown, const char16_t *original, int x, int y, int w, int h);
