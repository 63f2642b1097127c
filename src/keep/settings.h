// The player's settings file: the look, the sound levels, the window and the
// keys, kept between games. Presentation only: nothing here is read by play.
#pragma once

#include <string>

// The settings file of the real game: settings.toml in the kit's settings folder.
std::string DefaultSettingsPath();

// Reads path and applies what it holds; a missing file keeps the defaults. A
// file that cannot be read keeps the defaults, and one line says so; a value
// or a key that cannot be used, or a name it does not know, is named. Nothing
// is written. With saving on, later SaveSettings calls write the file back;
// otherwise it is only read (the simulator's --settings).
void LoadSettings(const std::string& path, bool saving);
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
