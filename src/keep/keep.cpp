/*
 * Writes the player's files and says on the terminal what went wrong with them. KeepWrite and
 * KeepWriteNew both go through Save, which makes the folder, runs the write it was handed and
 * turns the fault text into a bool. What is said goes through KeepSay, which has Printable escape
 * it first. Two variables last for the whole run: whether a failed write has been said, and which
 * folders were cleared.
 */
#include "keep.h"

#include "../kit/kit.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Shared by every path: after the first failure is said, one on another file is silent too.
bool SaidCannotWrite = false;
std::vector<std::string> Cleared; // the folders already cleared this run

const char *ReadFault(KitRead read) {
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

// The part before the last slash of either kind: "a/b.toml" gives "a", and a bare "b.toml" gives
// ".".
std::string Folder(const std::string &path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}
} // namespace

std::string Printable(const std::string &text) {
    std::string out;
    auto escape = [&](unsigned char c) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        out += hex;
    };
    for (size_t i = 0; i < text.size();) {
        unsigned char c = (unsigned char)text[i];
        // How many continuation bytes the lead byte asks for. A stray continuation byte, 0xC0,
        // 0xC1 or anything from 0xF5 up gets 0 and so counts as broken.
        size_t extra = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F)
                escape(c);
            else
                out += (char)c;
            ++i;
            continue;
        }
        bool whole = extra > 0;
        for (size_t k = 1; whole && k <= extra; ++k)
            whole = i + k < text.size() && ((unsigned char)text[i + k] & 0xC0) == 0x80;
        // C1 controls (U+0080 .. U+009F) act on a terminal as the escapes do.
        if (whole && c == 0xC2 && (unsigned char)text[i + 1] < 0xA0) whole = false;
        // Only the lead byte is escaped; the loop resumes at the next one, so a good character
        // right after a broken one is kept.
        if (!whole) {
            escape(c);
            ++i;
            continue;
        }
        out.append(text, i, extra + 1);
        i += extra + 1;
    }
    return out;
}

void KeepSay(const std::string &what) { KitSay("%s", Printable(what).c_str()); }

void KeepFileUnreadable(const std::string &path, KitRead read, const std::string &fault, bool setAside) {
    std::string why = fault.empty() ? ReadFault(read) : fault;
    std::string aside = setAside ? KitSetAside(path) : "";
    if (!aside.empty())
        KeepSay(path + " " + (fault.empty() ? why : "cannot be used (" + why + ")") + "; kept as " + aside +
                ", the defaults are used");
    else
        KeepSay(path + " " + (fault.empty() ? why : "cannot be used (" + why + ")") +
                "; the defaults are used");
}

namespace {
// The folder made, then write's fault or "": a failure said once a run, a name taken never.
template <typename Write> bool Save(const std::string &path, const bool *taken, Write write) {
    std::string fault = KitMakeFolders(Folder(path)) ? write() : "cannot make the folder " + Folder(path);
    // Read after write() has run, since KeepWriteNew's write sets taken through the same pointer.
    if (fault.empty() || *taken) return fault.empty();
    if (!SaidCannotWrite) KeepSay(fault + "; this game's changes are kept until it ends, not saved");
    SaidCannotWrite = true;
    return false;
}
} // namespace

bool KeepWrite(const std::string &path, const std::string &text) {
    const bool never = false;
    return Save(path, &never, [&] { return KitWriteFileAtomic(path, text); });
}

bool KeepWriteNew(const std::string &path, const std::string &text, bool *taken) {
    *taken = false;
    return Save(path, taken, [&] { return KitWriteFileNew(path, text, taken); });
}

void KeepClearStale(const std::string &folder) {
    if (std::find(Cleared.begin(), Cleared.end(), folder) != Cleared.end()) return;
    // Compared as spelled, so "a" and "./a" count as two folders.
    Cleared.push_back(folder);
    KitRemoveStaleTemporaries(folder);
}

void KeepClearStaleBeside(const std::string &path) { KeepClearStale(Folder(path)); }
