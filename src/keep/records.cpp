// The records file, TOML: one [[win]] table for each operation, difficulty and
// kind (story, practice, each also played slower, or invulnerable practice), one [[pass]] table for each
// difficulty. Every save takes the file's lock, reads what another game may have written since, keeps the
// best of both and replaces the file whole. Keys and tables this version does not know are written back as
// they were read.
#include "records.h"

#include "../kit/kit.h"
#include "../play/game_state.h"
#include "keep.h"
#include "keep_toml.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace {

constexpr int kVersion = 1;
constexpr size_t kMaxBytes = 4 * 1024 * 1024;

// What a run can reach, with room to spare: the start-up's highest difficulty;
// a win's score is its shots (at most one a strength point), its chances, its
// HP and its time bonus, well under a million; a pass is four of them. Below,
// a long pause's time bonus takes a score down as far as an int goes.
constexpr long long kMaxDifficulty = 1000000;
constexpr long long kMaxWinScore = 10000000, kMaxPassTotal = 40000000;
constexpr long long kLowestScore = -2000000000;
constexpr long long kMaxCount = 2000000000;

struct Best {
    int score = 0, hits = 0, seconds = 0;
};
// The kinds of win, each its own records: hits that cost no HP, or a slower game,
// make an easier run. In the order the table shows them.
enum WinKind { StoryWin, SlowStoryWin, PracticeWin, SlowPracticeWin, InvulnerableWin, WinKinds };
const char *const KindNames[] = {"story", "story, assisted", "practice", "practice, assisted",
                                 "invulnerable practice"};
const char *const KindHeadings[] = {"Story", "Story, assisted", "Practice", "Practice, assisted",
                                    "Practice, invulnerable"};
// (kind, operation, difficulty)
using WinKey = std::tuple<int, int, int>;

struct Table {
    std::map<WinKey, Best> wins;
    std::map<int, int> passes; // difficulty: best total
};

// The file as it was last read.
struct File {
    Table records;
    toml::table doc;      // all of it, for what this version does not know
    bool leftOut = false; // an entry could not be used: the file is set aside before it is replaced
};

std::string Path;
bool Kept = false;
bool ReadOnly = false; // yishen --records: nothing is written, cleared or set aside
int Kind = StoryWin;   // story, practice or invulnerable practice; slowed as the game's speed is
bool LastSetRecord = false;
Table Records;
std::string SaidFor; // the text whose left-out entries were last named, so a save does not name them again

// The better of two records of the same operation: each value on its own.
Best Better(const Best &a, const Best &b) {
    return {std::max(a.score, b.score), std::min(a.hits, b.hits), std::min(a.seconds, b.seconds)};
}

void Merge(Table *into, const Table &from) {
    for (const auto &[key, best] : from.wins) {
        auto found = into->wins.find(key);
        into->wins[key] = found == into->wins.end() ? best : Better(found->second, best);
    }
    for (const auto &[difficulty, total] : from.passes) {
        auto found = into->passes.find(difficulty);
        into->passes[difficulty] = found == into->passes.end() ? total : std::max(found->second, total);
    }
}

// A whole number field of a record table in low .. high; otherwise what is wrong with it.
std::string Field(const toml::table &t, const char *name, long long low, long long high, int *out) {
    std::optional<int64_t> v = t[name].value_exact<int64_t>();
    if (!v || *v < low || *v > high)
        return std::string(name) +
               (t.contains(name) ? " is not a whole number from " : " is missing, a whole number from ") +
               std::to_string(low) + " to " + std::to_string(high);
    *out = (int)*v;
    return "";
}

// "" and the win's key and values, or what is wrong with the entry.
std::string Win(const toml::node &node, WinKey *key, Best *best) {
    const toml::table *t = node.as_table();
    if (!t) return "a win that is not a table";
    std::optional<std::string> kind = (*t)["kind"].value_exact<std::string>();
    int found = -1;
    std::string names;
    for (int k = 0; k < WinKinds; ++k) {
        if (kind && *kind == KindNames[k]) found = k;
        names += std::string(k == 0 ? "" : k + 1 < WinKinds ? ", " : " or ") + "\"" + KindNames[k] + "\"";
    }
    if (found < 0) return "kind is not " + names;
    int operation = 0, difficulty = 0;
    for (std::string fault :
         {Field(*t, "operation", 1, 4, &operation), Field(*t, "difficulty", 1, kMaxDifficulty, &difficulty),
          Field(*t, "score", kLowestScore, kMaxWinScore, &best->score),
          Field(*t, "hits", 0, kMaxCount, &best->hits), Field(*t, "seconds", 1, kMaxCount, &best->seconds)})
        if (!fault.empty()) return fault;
    *key = {found, operation, difficulty};
    return "";
}

std::string Pass(const toml::node &node, int *difficulty, int *total) {
    const toml::table *t = node.as_table();
    if (!t) return "a pass that is not a table";
    for (std::string fault : {Field(*t, "difficulty", 1, kMaxDifficulty, difficulty),
                              Field(*t, "total", kLowestScore, kMaxPassTotal, total)})
        if (!fault.empty()) return fault;
    return "";
}

// The entries of one of the file's arrays ([[win]] or [[pass]]), each named when it cannot be used.
template <typename Use>
void Entries(const toml::table &doc, const char *name, std::vector<std::string> *faults, Use use) {
    const toml::node *entries = doc.get(name);
    if (!entries) return;
    auto left = [&](const toml::node &node, const std::string &why) {
        faults->push_back(Path + ":" + std::to_string(node.source().begin.line) + ": a [[" + name +
                          "]] is left out (" + why + ")");
    };
    const toml::array *array = entries->as_array();
    if (!array) return left(*entries, std::string(name) + " is not a list of tables");
    for (const toml::node &node : *array)
        if (std::string fault = use(node); !fault.empty()) left(node, fault);
}

// "" and the file, or what makes the whole of it unusable. Entries that
// cannot be used are left out and named in faults; the rest are kept.
std::string Parse(const std::string &text, File *out, std::vector<std::string> *faults) {
    toml::parse_result parsed = toml::parse(text, Path);
    if (!parsed) {
        std::ostringstream why;
        why << "line " << parsed.error().source().begin.line << ": " << parsed.error().description();
        return why.str();
    }
    out->doc = std::move(parsed.table());
    if (out->doc["version"].value_or<int64_t>(kVersion) > kVersion)
        return "written by a newer version of the game";
    Entries(out->doc, "win", faults, [&](const toml::node &node) {
        WinKey key;
        Best best;
        std::string fault = Win(node, &key, &best);
        if (fault.empty()) Merge(&out->records, Table{{{key, best}}, {}});
        return fault;
    });
    Entries(out->doc, "pass", faults, [&](const toml::node &node) {
        int difficulty = 0, total = 0;
        std::string fault = Pass(node, &difficulty, &total);
        if (fault.empty()) Merge(&out->records, Table{{}, {{difficulty, total}}});
        return fault;
    });
    out->leftOut = !faults->empty();
    return "";
}

// The file as it is on the disk now. A file that cannot be read at all counts
// as empty, set aside unless only listed; an entry that cannot be used is named.
File ReadFile() {
    File file;
    std::string text;
    KitRead read = KitReadWholeFile(Path, kMaxBytes, &text);
    if (read == KitRead::Missing) return file;
    std::vector<std::string> faults;
    std::string fault = read == KitRead::Ok ? Parse(text, &file, &faults) : "";
    if (read != KitRead::Ok || !fault.empty()) {
        KeepFileUnreadable(Path, read, fault, !ReadOnly);
        return File{};
    }
    if (text != SaidFor)
        for (const std::string &f : faults)
            KeepSay(f);
    SaidFor = text;
    return file;
}

toml::table WinTable(const WinKey &key, const Best &best, toml::table t) {
    auto [kind, operation, difficulty] = key;
    t.insert_or_assign("kind", KindNames[kind]);
    t.insert_or_assign("operation", operation);
    t.insert_or_assign("difficulty", difficulty);
    t.insert_or_assign("score", best.score);
    t.insert_or_assign("hits", best.hits);
    t.insert_or_assign("seconds", best.seconds);
    return t;
}

// The records written over the file as read ("" when they cannot be): each entry kept in its place with
// the keys it had, the new ones after them, the entries left out dropped.
std::string Text(const File &file, const Table &records) {
    toml::table doc = file.doc;
    doc.insert_or_assign("version", kVersion);
    toml::array wins, passes;
    std::set<WinKey> winsDone;
    std::set<int> passesDone;
    if (const toml::array *old = file.doc["win"].as_array())
        for (const toml::node &node : *old) {
            WinKey key;
            Best best;
            if (!Win(node, &key, &best).empty() || !winsDone.insert(key).second) continue;
            wins.push_back(WinTable(key, records.wins.at(key), *node.as_table()));
        }
    for (const auto &[key, best] : records.wins)
        if (winsDone.insert(key).second) wins.push_back(WinTable(key, best, {}));
    if (const toml::array *old = file.doc["pass"].as_array())
        for (const toml::node &node : *old) {
            int difficulty = 0, total = 0;
            if (!Pass(node, &difficulty, &total).empty() || !passesDone.insert(difficulty).second) continue;
            toml::table t = *node.as_table();
            t.insert_or_assign("total", records.passes.at(difficulty));
            passes.push_back(std::move(t));
        }
    for (const auto &[difficulty, total] : records.passes)
        if (passesDone.insert(difficulty).second)
            passes.push_back(toml::table{{"difficulty", difficulty}, {"total", total}});
    doc.erase("win");
    doc.erase("pass");
    if (!wins.empty()) doc.insert("win", std::move(wins));
    if (!passes.empty()) doc.insert("pass", std::move(passes));
    std::string text;
    if (std::string fault = KeepTomlText(doc, kMaxBytes, &text); !fault.empty()) {
        static bool said = false;
        if (!said) KeepSay("the records are not saved in " + Path + ": " + fault);
        said = true;
        return "";
    }
    return "# yishen's records, kept by the game (yishen --records prints them).\n" + text;
}

// Under the file's lock: the file read, what another game kept merged into
// ours, change applied, and the file written back.
template <typename Change> void Update(Change change) {
    int lock = KitLockFile(Path);
    File file = ReadFile();
    Merge(&Records, file.records);
    change();
    std::string text = Text(file, Records);
    // What was left out stays whole beside the new file.
    if (file.leftOut && !text.empty()) {
        // A copy: were the write to fail, the file would still be where the game looks.
        std::string aside = KitSetAside(Path, true);
        if (!aside.empty())
            KeepSay(Path + " as it was is kept as " + aside + ", with the entries left out of it");
    }
    if (!text.empty()) KeepWrite(Path, text);
    KitUnlockFile(lock);
}

} // namespace

std::string DefaultRecordsPath() { return KitDataFolder() + "/records.toml"; }

void KeepRecords(const std::string &path) {
    Path = path;
    Kept = true;
    ReadOnly = false;
    SaidFor.clear();
    KeepClearStaleBeside(path);
    Records = ReadFile().records;
}

void ReadRecords(const std::string &path) {
    Path = path;
    Kept = false;
    ReadOnly = true;
    SaidFor.clear();
    Records = ReadFile().records;
}

bool RecordsKept() { return Kept; }
bool LastWinSetRecord() { return LastSetRecord; }
void SetPracticeRecords(bool practice, bool invulnerable) {
    Kind = !practice ? StoryWin : invulnerable ? InvulnerableWin : PracticeWin;
}

// The kind a win counts in now: a game slowed below full speed at any moment of the
// attempt is easier to survive, so its wins are kept apart; invulnerable practice is
// its own kind at any speed.
static int KindNow() {
    if (KitSlowestGameSpeed() >= 100 || Kind == InvulnerableWin) return Kind;
    return Kind == StoryWin ? SlowStoryWin : SlowPracticeWin;
}

RecordStanding RecordWin(int operation, int difficulty, int score, int hits, int seconds) {
    RecordStanding standing;
    if (!Kept) return standing;
    Update([&] {
        WinKey key{KindNow(), operation, difficulty};
        auto found = Records.wins.find(key);
        Best now{score, hits, seconds};
        standing.kept = true;
        standing.first = found == Records.wins.end();
        if (!standing.first) {
            const Best &before = found->second;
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
    });
    return standing;
}

static RecordStanding LastStanding;

void RecordWonAttempt() {
    LastStanding = RecordWin(Game.OperationNumber, Game.Difficulty, Game.Score - Game.AttemptStartScore,
                             Game.AttemptHits, (int)Game.OperationSeconds);
}
const RecordStanding &LastWinStanding() { return LastStanding; }

int BestScore(int operation, int difficulty) {
    if (!Kept) return 0;
    auto found = Records.wins.find(WinKey{KindNow(), operation, difficulty});
    return found == Records.wins.end() ? 0 : found->second.score;
}

bool RecordPass(int difficulty, int total) {
    if (!Kept || KindNow() != StoryWin) return false;
    bool best = false;
    // Against the best on the disk now: another game may have kept a better pass since.
    Update([&] {
        auto found = Records.passes.find(difficulty);
        best = found == Records.passes.end() || total > found->second;
        if (best) Records.passes[difficulty] = total;
    });
    return best;
}
std::string RecordsTable() {
    if (Records.wins.empty() && Records.passes.empty()) return "No records yet: win an operation first.\n";
    std::string out;
    char line[160];
    for (int kind = 0; kind < WinKinds; ++kind) {
        bool header = false;
        for (const auto &[key, best] : Records.wins) {
            if (std::get<0>(key) != kind) continue;
            if (!header) {
                out += std::string(kind == StoryWin ? "" : "\n") + KindHeadings[kind] + "\n";
                std::snprintf(line, sizeof line, "  %-10s %-10s %10s %12s %14s\n", "operation", "difficulty",
                              "best score", "fewest hits", "fastest win");
                out += line;
                header = true;
            }
            std::snprintf(line, sizeof line, "  %-10d %-10d %10d %12d %12d s\n", std::get<1>(key),
                          std::get<2>(key), best.score, best.hits, best.seconds);
            out += line;
        }
    }
    if (!Records.passes.empty()) {
        out += "\nWhole passes\n";
        std::snprintf(line, sizeof line, "  %-10s %10s\n", "difficulty", "best total");
        out += line;
        for (const auto &[difficulty, total] : Records.passes) {
            std::snprintf(line, sizeof line, "  %-10d %10d\n", difficulty, total);
            out += line;
        }
    }
    return out;
}

std::vector<RecordsRow> RecordsRows() {
    std::vector<RecordsRow> rows;
    for (const auto &[key, best] : Records.wins) {
        int kind = std::get<0>(key);
        rows.push_back({kind >= PracticeWin, kind == InvulnerableWin,
                        kind == SlowStoryWin || kind == SlowPracticeWin, std::get<1>(key), std::get<2>(key),
                        best.score, best.hits, best.seconds});
    }
    return rows;
}

std::vector<PassRow> PassRows() {
    std::vector<PassRow> rows;
    for (const auto &[difficulty, total] : Records.passes)
        rows.push_back({difficulty, total});
    return rows;
}
