/*
 * Gives the game's saved files one way to be written whole, to have faults reported on stderr and
 * to have stale temporary files cleared away. KeepWrite makes the folder first and then replaces
 * the file atomically, and its result tells the caller whether the change reached the disk. Two
 * values shared for the whole run prevent repetition: one silences further write failures, the
 * other remembers which folders were cleared. Neither is guarded by a lock.
 */
#include "keep.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
bool SaidCannotWrite = false;
std::vector<std::string> Cleared; // the folders already cleared this run

const char* ReadFault(KitRead read) {
    switch (read) {
    case KitRead::Unreadable:
        return "cannot be read";
    case KitRead::TooLarge:
        return "is too large to be ours";
    case KitRead::NotRegular:
        return "is not a regular file";
    default:
        return "cannot be used";
    }
}

// "a/b.toml" gives "a", and a bare "b.toml" gives ".", the current folder. Both kinds of slash
// count.
std::string Folder(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}
} // namespace

// Pending normal output is flushed first, so that on a shared console the message appears after
// the text printed before it.
void KeepSay(const std::string& what) {
    std::fflush(stdout);
    std::fprintf(stderr, "yishen: %s\n", what.c_str());
}

// A non-empty fault describes contents that were read but not understood, and takes the place of
// the reason derived from the read result.
void KeepFileUnreadable(const std::string& path, KitRead read, const std::string& fault, bool setAside) {
    std::string why = fault.empty() ? ReadFault(read) : fault;
    std::string aside = setAside ? KitSetAside(path) : "";
    if (!aside.empty())
        KeepSay(path + " " + (fault.empty() ? why : "cannot be used (" + why + ")") +
                "; kept as " + aside + ", the defaults are used");
    else
        KeepSay(path + " " + (fault.empty() ? why : "cannot be used (" + why + ")") + "; the defaults are used");
}

bool KeepWrite(const std::string& path, const std::string& text) {
    std::string fault;
    if (!KitMakeFolders(Folder(path)))
        fault = "cannot make the folder " + Folder(path);
    else
        fault = KitWriteFileAtomic(path, text);
    if (fault.empty()) return true;
    // Only the first failure is announced, though each one still returns false.
    if (!SaidCannotWrite)
        KeepSay(fault + "; this game's changes are kept until it ends, not saved");
    SaidCannotWrite = true;
    return false;
}

void KeepClearStale(const std::string& folder) {
    if (std::find(Cleared.begin(), Cleared.end(), folder) != Cleared.end()) return;
    Cleared.push_back(folder);
    KitRemoveStaleTemporaries(folder);
}

void KeepClearStaleBeside(const std::string& path) { KeepClearStale(Folder(path)); }
