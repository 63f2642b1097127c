// The records file, TOML: one [[win]] table for each operation, difficulty and
// kind (story or practice), one [[pass]] table for each difficulty. Every save
// takes the file's lock, reads what another game may have written since, keeps
// the best of both and replaces the file whole.
#define TOML_HEADER_ONLY 1
// Makes toml::parse return a result that can be tested instead of throwing, which Parse relies on.
// It has to be defined before the header is included.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "records.h"

#include "keep.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <tuple>

namespace {

constexpr int kVersion = 1;
// 4 MiB, the most that ReadFile lets the reader accept.
constexpr size_t kMaxBytes = 4 * 1024 * 1024;

struct Best {
    int score = 0, hits = 0, seconds = 0;
};
// (practice, operation, difficulty)
using WinKey = std::tuple<bool, int, int>;

// Both maps are ordered, and false sorts before true, so story wins come before practice wins,
// then by operation and difficulty. The file and the printed table inherit that order.
struct Table {
    std::map<WinKey, Best> wins;
    std::map<int, int> passes; // difficulty: best total
};

std::string Path;
bool Kept = false;
bool Practice = false;
bool LastSetRecord = false;
Table Records;

// The better of two records of the same operation: each value on its own.
Best Better(const Best& a, const Best& b) {
    // The result may mix two wins: score 900, 3 hits, 80 s against 700, 1 hit, 95 s gives 900, 1
    // hit, 80 s.
    return {std::max(a.score, b.score), std::min(a.hits, b.hits), std::min(a.seconds, b.seconds)};
}

// Keeps the better value wherever both sides have an entry, so merging the same records twice
// changes nothing. That lets the game read back its own file without harm.
void Merge(Table* into, const Table& from) {
    for (const auto& [key, best] : from.wins) {
        auto found = into->wins.find(key);
        into->wins[key] = found == into->wins.end() ? best : Better(found->second, best);
    }
    for (const auto& [difficulty, total] : from.passes) {
        auto found = into->passes.find(difficulty);
        into->passes[difficulty] = found == into->passes.end() ? total : std::max(found->second, total);
    }
}

// A whole number field of a record table; false when missing or not one.
bool Field(const toml::table& t, const char* name, long long low, long long high, int* out) {
    // Exact means no conversion: 12.0 or "12" is refused where 12 is expected.
    std::optional<int64_t> v = t[name].value_exact<int64_t>();
    if (!v || *v < low || *v > high) return false;
    *out = (int)*v;
    return true;
}

// "" and the table, or what is wrong with the text.
std::string Parse(const std::string& text, Table* out) {
    // Path serves only as the source name for the parser; the text has already been read.
    toml::parse_result parsed = toml::parse(text, Path);
    if (!parsed) {
        std::ostringstream why;
        why << "line " << parsed.error().source().begin.line << ": " << parsed.error().description();
        return why.str();
    }
    toml::table& file = parsed.table();
    // A missing version counts as the current one. With version 1 here, a file marked 2 is
    // refused, since its meaning may have changed.
    if (file["version"].value_or<int64_t>(kVersion) > kVersion) return "written by a newer version of the game";
    // Below the largest 32-bit int, 2147483647, so a value that passes the range check survives
    // the cast in Field.
    constexpr long long kBig = 2000000000;
    if (const toml::array* wins = file["win"].as_array())
        for (const toml::node& node : *wins) {
            const toml::table* t = node.as_table();
            int operation = 0, difficulty = 0;
            Best best;
            std::optional<std::string> kind = t ? (*t)["kind"].value_exact<std::string>() : std::nullopt;
            // One incomplete entry fails the whole file. Entries before it are already in the
            // output table by then, so a caller must drop the table when a fault comes back.
            if (!t || !kind || (*kind != "story" && *kind != "practice") ||
                !Field(*t, "operation", 1, 99, &operation) || !Field(*t, "difficulty", 1, kBig, &difficulty) ||
                !Field(*t, "score", -kBig, kBig, &best.score) || !Field(*t, "hits", 0, kBig, &best.hits) ||
                !Field(*t, "seconds", -kBig, kBig, &best.seconds))
                return "a [[win]] that is not whole";
            // Merged and not simply stored, so if a file holds the same key twice the better
            // values win.
            Merge(out, Table{{{{*kind == "practice", operation, difficulty}, best}}, {}});
        }
    if (const toml::array* passes = file["pass"].as_array())
        for (const toml::node& node : *passes) {
            const toml::table* t = node.as_table();
            int difficulty = 0, total = 0;
            if (!t || !Field(*t, "difficulty", 1, kBig, &difficulty) || !Field(*t, "total", -kBig, kBig, &total))
                return "a [[pass]] that is not whole";
            Merge(out, Table{{}, {{difficulty, total}}});
        }
    return "";
}

// The file as it is on the disk now; a bad one is set aside and counts as empty.
Table ReadFile() {
    Table table;
    std::string text;
    KitRead read = KitReadWholeFile(Path, kMaxBytes, &text);
    // No file yet is the normal first run: an empty table and no message.
    if (read == KitRead::Missing) return table;
    std::string fault = read == KitRead::Ok ? Parse(text, &table) : "";
    if (read != KitRead::Ok || !fault.empty()) {
        // The bad file is moved aside before anything is written, so the next save does not
        // replace what it held.
        KeepFileUnreadable(Path, read, fault, true);
        return Table{};
    }
    return table;
}

std::string Text(const Table& table) {
    // The keys written here must match the names and ranges that Parse checks, or the game would
    // refuse its own file at the next read.
    std::string text = "# yishen's records, kept by the game (yishen --records prints them).\n"
                       "version = " +
                       std::to_string(kVersion) + "\n";
    for (const auto& [key, best] : table.wins) {
        auto [practice, operation, difficulty] = key;
        text += std::string("\n[[win]]\nkind = \"") + (practice ? "practice" : "story") + "\"\n";
        text += "operation = " + std::to_string(operation) + "\ndifficulty = " + std::to_string(difficulty) +
                "\nscore = " + std::to_string(best.score) + "\nhits = " + std::to_string(best.hits) +
                "\nseconds = " + std::to_string(best.seconds) + "\n";
    }
    for (const auto& [difficulty, total] : table.passes)
        text += "\n[[pass]]\ndifficulty = " + std::to_string(difficulty) + "\ntotal = " + std::to_string(total) + "\n";
    return text;
}

// The file's records and ours together, written back under the lock.
void Save() {
    // The lock covers the reading, merging and writing together. Were it taken only for the write,
    // a record saved by another game after our read would be lost.
    int lock = KitLockFile(Path);
    Table merged = ReadFile();
    Merge(&merged, Records);
    Records = merged;
    KeepWrite(Path, Text(Records));
    KitUnlockFile(lock);
}

} // namespace

std::string DefaultRecordsPath() { return KitDataFolder() + "/records.toml"; }

void KeepRecords(const std::string& path) {
    // Set before the read, because ReadFile and the write both work on this path. What was in
    // memory is replaced, not merged.
    Path = path;
    Kept = true;
    KeepClearStaleBeside(path);
    Records = ReadFile();
}

bool RecordsKept() { return Kept; }
bool LastWinSetRecord() { return LastSetRecord; }
void SetPracticeRecords(bool practice) { Practice = practice; }

// Without a records file the standing comes back with its default values and nothing is stored.
RecordStanding RecordWin(int operation, int difficulty, int score, int hits, int seconds) {
    RecordStanding standing;
    if (!Kept) return standing;
    // Another game may have set records since this one read them.
    int lock = KitLockFile(Path);
    Table onDisk = ReadFile();
    // Merged before the comparison, so the win is judged against the other game's records as well.
    // The lookup below has to come after this for the same reason.
    Merge(&Records, onDisk);
    WinKey key{Practice, operation, difficulty};
    auto found = Records.wins.find(key);
    Best now{score, hits, seconds};
    standing.kept = true;
    standing.first = found == Records.wins.end();
    if (!standing.first) {
        // Comparisons are strict, so equalling a record does not count. With 900, 3 hits, 80 s
        // stored, a win of 950, 3 hits, 90 s sets only a new score, and 950, 3 hits, 80 s is kept.
        const Best& before = found->second;
        standing.newScore = score > before.score;
        standing.newHits = hits < before.hits;
        standing.newTime = seconds < before.seconds;
        now = Better(before, now);
    }
    Records.wins[key] = now;
    LastSetRecord = standing.first || standing.newScore || standing.newHits || standing.newTime;
    standing.bestScore = now.score;
    standing.fewestHits = now.hits;
    standing.fastestSeconds = now.seconds;
    // A failed write leaves the new record in memory, where the next save will try it again.
    KeepWrite(Path, Text(Records));
    KitUnlockFile(lock);
    return standing;
}

bool RecordPass(int difficulty, int total) {
    // Practice wins are kept under their own key, but practice passes are not recorded at all.
    if (!Kept || Practice) return false;
    auto found = Records.passes.find(difficulty);
    bool best = found == Records.passes.end() || total > found->second;
    if (best) Records.passes[difficulty] = total;
    // Save merges with the file, so the higher total is what gets written.
    Save();
    return best;
}

std::string RecordsTable() {
    if (Records.wins.empty() && Records.passes.empty()) return "No records yet: win an operation first.\n";
    std::string out;
    char line[160];
    for (bool practice : {false, true}) {
        bool header = false;
        for (const auto& [key, best] : Records.wins) {
            if (std::get<0>(key) != practice) continue;
            // The heading waits for the first matching row, so a kind without wins prints nothing.
            if (!header) {
                out += practice ? "\nPractice\n" : "Story\n";
                std::snprintf(line, sizeof line, "  %-10s %-10s %10s %12s %14s\n", "operation", "difficulty",
                              "best score", "fewest hits", "fastest win");
                out += line;
                header = true;
            }
            std::snprintf(line, sizeof line, "  %-10d %-10d %10d %12d %12d s\n", std::get<1>(key), std::get<2>(key),
                          best.score, best.hits, best.seconds);
            out += line;
        }
    }
    if (!Records.passes.empty()) {
        out += "\nWhole passes\n";
        std::snprintf(line, sizeof line, "  %-10s %10s\n", "difficulty", "best total");
        out += line;
        for (const auto& [difficulty, total] : Records.passes) {
            std::snprintf(line, sizeof line, "  %-10d %10d\n", difficulty, total);
            out += line;
        }
    }
    return out;
}
