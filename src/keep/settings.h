// The player's settings file: the look, the sound levels, the window and the
// keys, kept between games. Presentation only: nothing here is read by play.
#pragma once

#include <string>
#include <vector>

// What a setting holds, to the file and the settings screen alike. The table
// hands each value over as a whole number: a Number itself, a Choice's place
// among its names, a Switch 0 or 1.
enum class SettingKind {
    Number,
    Choice,
    Switch,
    Place, // [x, y] on the desktop or [], in the file alone
};

// One setting: where the file keeps it, what values it takes, and its row on
// the settings screen. Both the file's reader and writer and the screen walk
// the one table, so a setting added here is read, written and shown.
struct Setting {
    const char *section;
    const char *name;
    const char *comment; // the file's line above it, "" for none
    SettingKind kind;
    int low = 0, high = 0, step = 1; // a Number's range; the screen moves it by step
    bool onSteps = false;            // the file too takes only low, low + step, ... high
    // A Choice's names as the file writes them.
    std::vector<std::string> (*choices)() = nullptr;
    // How a Choice or a Switch reads on the screen: a word of the catalogue.
    const char16_t *(*shown)(int value) = nullptr;
    // Its row's label on the settings screen (nullptr: the file's alone), the
    // screen's page, and what it does, shown while its row is lit there.
    const char16_t *label = nullptr;
    int page = 0;
    const char16_t *note = nullptr;
    // Whether the screen offers a Choice's value (nullptr: each); the file takes them all.
    bool (*offered)(int value) = nullptr;
    int (*get)() = nullptr;
    void (*set)(int value) = nullptr;
};
extern const Setting SettingTable[];
extern const int SettingCount;
// The setting section.name, nullptr when there is none.
const Setting *FindSetting(const std::string &section, const std::string &name);
// The value after (step +1) or before (-1) the one in force, among those the
// screen offers: a Number stops at its ends, a Choice and a Switch go round.
int SettingStep(const Setting &s, int step);
// That value set and saved at once, as the screens change a setting.
void StepSetting(const Setting &s, int step);

// The settings file of the real game: settings.toml in the kit's settings folder.
std::string DefaultSettingsPath();

// Reads path and applies what it holds; a missing file keeps the defaults. A
// file that cannot be read keeps the defaults, and one line says so; a value
// or a key that cannot be used, or a name it does not know, is named. Nothing
// is written. With saving on, later SaveSettings calls write the file back;
// otherwise it is only read (the simulator's --settings).
void LoadSettings(const std::string &path, bool saving);
// Writes what the game now uses into the file as it is now, under its lock:
// an entry this game has not changed keeps what another game wrote there, and
// keys this version does not know stay. A file that cannot be read is first
// set aside (NAME.bad-YYYYMMDD-HHMMSS). A folder that cannot be written is said
// once; the values still hold for this run.
void SaveSettings();
// The settings screen over the picture as it stands (F1 on the start and pause
// screens): returns with the picture put back. Changes are saved at once.
void SettingsScreen();
// The text SaveSettings writes, for the tests.
std::string SettingsText();
