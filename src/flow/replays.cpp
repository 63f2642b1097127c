/*
 * Keeps finished attempts as text files in one folder, lists them newest first and limits how many
 * stay. There is no index: the file name holds the time, operation, difficulty and result, and
 * listing, ordering and trimming all read it from there. A new replay is written first, and only
 * then are the oldest ones without a record removed.
 */
#include "replays.h"

#include "keep.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
// Counts only replays without a record; those that set one are not counted and not removed.
constexpr size_t kKept = 50;

bool IsReplay(const std::string& name) {
    // Both the ending and the "-op" part are required, so other files in the folder are neither
    // listed nor deleted.
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0 && name.find("-op") != std::string::npos;
}
bool SetRecord(const std::string& name) { return name.find("-record.txt") != std::string::npos; }
} // namespace

std::string DefaultReplaysFolder() { return KitDataFolder() + "/replays"; }

std::vector<std::string> KeptReplays(const std::string& folder) {
    KeepClearStale(folder);
    std::vector<std::string> names;
    for (const std::string& name : KitListFolder(folder))
        if (IsReplay(name)) names.push_back(name);
    // Named from the date and time down: the newest sorts last.
    std::reverse(names.begin(), names.end());
    return names;
}

void KeepReplay(const std::string& folder, const std::string& text, int operation, int difficulty, bool won,
                bool record) {
    // The date, the time and a count within the second: names sort as the attempts ended.
    std::string stamp = KitLocalStamp();
    KeepClearStale(folder);
    std::vector<std::string> names = KitListFolder(folder);
    // One above the highest number used in this second, not the number of files: with 000 and 002
    // present the next is 003.
    int count = 0;
    for (const std::string& name : names)
        if (name.rfind(stamp + "-", 0) == 0) count = std::max(count, std::atoi(name.c_str() + stamp.size() + 1) + 1);
    char number[12];
    std::snprintf(number, sizeof number, "%03d", std::min(count, 999));
    std::string path = folder + "/" + stamp + "-" + number + "-op" + std::to_string(operation) + "-d" +
                       std::to_string(difficulty) + (won ? "-won" : "-lost") + (record ? "-record" : "") + ".txt";
    // If the new replay could not be written, no old one is given up for it.
    if (!KeepWrite(path, text)) return;
    size_t plain = 0;
    // The list runs from the newest, so whatever comes after the fiftieth is the oldest.
    for (const std::string& name : KeptReplays(folder))
        if (!SetRecord(name) && ++plain > kKept) KitRemoveFile(folder + "/" + name);
}

std::string ReplaysTable(const std::string& folder) {
    std::vector<std::string> names = KeptReplays(folder);
    if (names.empty()) return "No replays yet: every finished attempt is kept in " + folder + "\n";
    std::string out = "Replays in " + folder + " (newest first; yishen --watch N plays one):\n";
    char line[300];
    // Numbers start at 1 for the newest, so they shift when another replay is kept.
    for (size_t i = 0; i < names.size(); ++i) {
        std::snprintf(line, sizeof line, "  %3zu  %s\n", i + 1, names[i].c_str());
        out += line;
    }
    return out;
}
