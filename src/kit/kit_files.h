// The player's own files: where they live and how they are written so that a
// crash, a full disk or a second game never leaves one half written. Paths are
// UTF-8 and use '/' between folders on every platform.
#pragma once

#include <string>
#include <vector>

// $XDG_CONFIG_HOME/yishen (~/.config/yishen); %APPDATA%\yishen on Windows.
// Without HOME the user's home in the system's list; "" when there is none.
std::string KitSettingsFolder();
// $XDG_DATA_HOME/yishen (~/.local/share/yishen); %APPDATA%\yishen on Windows. "" likewise.
std::string KitDataFolder();
// The folder and every parent missing; false when it cannot be had.
bool KitMakeFolders(const std::string &path);

enum class KitRead { Ok, Missing, Unreadable, TooLarge, NotRegular };
// The whole file, when it is a regular file of at most limit bytes.
KitRead KitReadWholeFile(const std::string &path, size_t limit, std::string *out);

// Replaces path with bytes as one step: a temporary file in the same folder,
// flushed to the disk, renamed over path, and the folder flushed. Readers see
// the old contents or the new, never a mix. A symbolic link stays one: the
// file it names is replaced, keeping its permissions. "" or why it failed.
std::string KitWriteFileAtomic(const std::string &path, const std::string &bytes);

// The same for a file that must be new: written whole, then given its name only
// where no file has it, so two games naming theirs alike at one moment both
// keep theirs. *taken when another has the name (nothing written then).
std::string KitWriteFileNew(const std::string &path, const std::string &bytes, bool *taken);

// Moves a file that cannot be read aside as path.bad-YYYYMMDD-HHMMSS (a
// number added when that name is taken, so none is overwritten); with copy
// the file stays where it is too. The new name, or "".
std::string KitSetAside(const std::string &path, bool copy = false);

// An advisory lock on path.lock for a read-merge-write of path by one game at
// a time; waits up to two seconds for another game's lock. -1 when no lock can be had (the
// caller goes on unlocked: the atomic replace still keeps the file whole).
int KitLockFile(const std::string &path);
void KitUnlockFile(int lock);

// Removes the temporary files (NAME.tmp-PID) that saves cut short by a kill or a
// crash left in folder, each only once its process is gone: another game running
// now may be saving through its own. Nothing else is touched. How many went.
int KitRemoveStaleTemporaries(const std::string &folder);

// The names (not paths) of the regular files in a folder, sorted.
std::vector<std::string> KitListFolder(const std::string &folder);
bool KitRemoveFile(const std::string &path);
// Runs the program of that name from the running program's own folder with
// args, waits for it and returns its exit status; -1 when it cannot be started.
int KitRunBeside(const std::string &program, const std::vector<std::string> &args);
// The local date and time now, YYYYMMDD-HHMMSS.
std::string KitLocalStamp();
