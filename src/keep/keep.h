// What every file the player keeps shares: one line said when something goes
// wrong, bad files set aside, saves that never leave a file half written.
#pragma once

#include "../kit/kit_files.h"

#include <string>

// Text for the terminal: control bytes and broken UTF-8 written as \xNN, so a
// file's name or contents never moves the cursor, clears or retitles it.
std::string Printable(const std::string &text);
// One line on standard error, "yishen: WHAT", printable.
void KeepSay(const std::string &what);
// A file that could not be used: set aside as NAME.bad-YYYYMMDD-HHMMSS when
// setAside (the game will write a new one there), and one line saying so.
void KeepFileUnreadable(const std::string &path, KitRead read, const std::string &fault, bool setAside);
// The folder made, then path replaced atomically. A failure is said once a
// run (a read-only home says so once, not at every save); false then.
bool KeepWrite(const std::string &path, const std::string &text);
// The same for a file that must be new (KitWriteFileNew): false, and *taken,
// when another file has the name; nothing is said then.
bool KeepWriteNew(const std::string &path, const std::string &text, bool *taken);
// The temporary files of saves cut short in folder removed, at its first use in
// a run (settings, records, replays); never one of a game still running.
void KeepClearStale(const std::string &folder);
// The same for the folder a file of ours is in.
void KeepClearStaleBeside(const std::string &path);
