// Replays are named SEQUENCE-YYYYMMDD-HHMMSS-opN-dD-won|lost[-record].txt:
// the sequence is one more than the highest kept, and orders them; the date
// and time are only for the player to read (the clock and its zone may go
// back). Names from before the sequence (YYYYMMDD-HHMMSS-NNN-...) come first.
#include "replays.h"

#include "../kit/kit.h"
#include "keep.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr size_t kKept = 50;

bool IsReplay(const std::string &name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0 &&
           name.find("-op") != std::string::npos;
}
bool SetRecord(const std::string &name) { return name.find("-record.txt") != std::string::npos; }

bool Digits(const std::string &name, size_t from, size_t count) {
    return name.size() > from + count && name[from + count] == '-' &&
           name.find_first_not_of("0123456789", from) >= from + count;
}

// The name's sequence; 0 for a name from before the sequence.
long long Sequence(const std::string &name) {
    if (Digits(name, 0, 8) && Digits(name, 9, 6) && Digits(name, 16, 3)) return 0;
    size_t dash = name.find('-');
    if (dash == std::string::npos || dash == 0 || dash > 15 || !Digits(name, 0, dash)) return 0;
    return std::atoll(name.c_str());
}

// Newest first: by sequence, then the older names by their date and time.
bool Newer(const std::string &a, const std::string &b) {
    long long sa = Sequence(a), sb = Sequence(b);
    return sa != sb ? sa > sb : a > b;
}
} // namespace

std::string DefaultReplaysFolder() { return KitDataFolder() + "/replays"; }

std::vector<std::string> KeptReplays(const std::string &folder) {
    std::vector<std::string> names;
    for (const std::string &name : KitListFolder(folder))
        if (IsReplay(name)) names.push_back(name);
    std::sort(names.begin(), names.end(), Newer);
    return names;
}

void KeepReplay(const std::string &folder, const std::string &text, int operation, int difficulty, bool won,
                bool record) {
    KeepClearStale(folder);
    long long next = 1;
    for (const std::string &name : KeptReplays(folder))
        next = std::max(next, Sequence(name) + 1);
    std::string tail = "-" + KitLocalStamp() + "-op" + std::to_string(operation) + "-d" +
                       std::to_string(difficulty) + (won ? "-won" : "-lost") + (record ? "-record" : "") +
                       ".txt";
    // Another game keeping one at this moment may take the number first: the next one then.
    std::string name;
    for (int tries = 0; name.empty() && tries < 1000; ++tries, ++next) {
        char number[24];
        std::snprintf(number, sizeof number, "%06lld", next);
        bool taken = false;
        if (KeepWriteNew(folder + "/" + number + tail, text, &taken)) name = number + tail;
        if (!taken && name.empty()) return;
    }
    size_t plain = 0;
    for (const std::string &kept : KeptReplays(folder))
        if (!SetRecord(kept) && ++plain > kKept && kept != name) KitRemoveFile(folder + "/" + kept);
}

std::string ReplaysTable(const std::string &folder) {
    std::vector<std::string> names = KeptReplays(folder);
    if (names.empty()) return Printable("No replays yet: every finished attempt is kept in " + folder) + "\n";
    // The page has no command to type: its visitor watches from the start screen.
    const char *how =
        KitWindowFillsPage() ? "录像 on the start screen plays one" : "yishen --watch N plays one";
    std::string out = Printable("Replays in " + folder) + " (newest first; " + how + "):\n";
    char line[64];
    for (size_t i = 0; i < names.size(); ++i) {
        std::snprintf(line, sizeof line, "  %3zu  ", i + 1);
        // A name may hold any byte but '/': none reaches the terminal as a control.
        out += line + Printable(names[i]) + "\n";
    }
    return out;
}
