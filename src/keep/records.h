// The player's records: for each operation and difficulty the best score, the
// fewest hits and the fastest win; for each difficulty the best total of a
// whole pass. Practice keeps its own. Presentation only: play never reads them,
// and nothing is kept unless the game asks (the simulator never does).
#pragma once

#include <string>
#include <vector>

// The records file of the real game: records.toml in the kit's data folder.
std::string DefaultRecordsPath();
// From now on wins are kept in path (read now, merged with the file at every save).
void KeepRecords(const std::string &path);
// Reads path for yishen --records alone: nothing is written, cleared or set aside.
void ReadRecords(const std::string &path);
bool RecordsKept();
// Practice (yishen --practice K): its records are kept apart from the story's, and
// invulnerable practice's apart from both. A win while the game runs slower than
// full speed is kept apart too, the story's and practice's each in its own.
void SetPracticeRecords(bool practice, bool invulnerable = false);

// How a win stands against the records before it.
struct RecordStanding {
    bool kept = false;  // false: no records are kept, nothing to show
    bool first = false; // the first win of this operation at this difficulty
    int bestScore = 0, fewestHits = 0, fastestSeconds = 0; // the records now, this win counted
    bool newScore = false, newHits = false, newTime = false;
};
// Counts a won attempt and saves the records at once.
RecordStanding RecordWin(int operation, int difficulty, int score, int hits, int seconds);
// Counts the won attempt in Game, its total settled; its standing is kept for
// the results to show.
void RecordWonAttempt();
// How the last win counted stood (kept false when none was, or nothing is kept).
const RecordStanding &LastWinStanding();
// Whether the last win counted set any record (its replay is kept until deleted).
bool LastWinSetRecord();
// The best score kept for the operation at the difficulty (of the kind a win
// would be kept in now); 0 when none is, or nothing is kept.
int BestScore(int operation, int difficulty);
// Counts a finished pass of the story at full speed; true when its total is a new best.
bool RecordPass(int difficulty, int total);
// The whole table as text for the terminal (yishen --records).
std::string RecordsTable();

// The table as the window shows it: the story's wins, the slowed story's, practice's,
// slowed practice's, then invulnerable practice's, each by
// operation and difficulty; then each difficulty's best pass.
struct RecordsRow {
    bool practice = false;
    bool invulnerable = false; // practice where hits cost no HP
    bool assisted = false;     // won with the game slowed below full speed
    int operation = 0, difficulty = 0, score = 0, hits = 0, seconds = 0;
};
std::vector<RecordsRow> RecordsRows();
struct PassRow {
    int difficulty = 0, total = 0;
};
std::vector<PassRow> PassRows();
