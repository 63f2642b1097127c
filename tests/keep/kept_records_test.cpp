// The records and replays as a careless or hostile player leaves them: bad
// entries among good ones, values no run can reach, keys this version does not
// know, another game saving at the same moment or holding the lock, clocks
// and time zones that go back, names that would drive the terminal.
#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "keep/records.h"
#include "keep/replays.h"
#include "kept_folder.h"
#include "kit/kit.h"
#include "kit/kit_files.h"

namespace {

// The names set aside as NAME.bad-...
std::vector<std::string> Aside(const Folder &dir) {
    std::vector<std::string> out;
    for (const std::string &n : KitListFolder(dir.path))
        if (n.find(".bad-") != std::string::npos) out.push_back(n);
    return out;
}

std::string Win(const std::string &fields) { return "[[win]]\nkind = \"story\"\n" + fields + "\n"; }
const std::string Good = Win("operation = 2\ndifficulty = 4\nscore = 5000\nhits = 3\nseconds = 120");
const std::string GoodRow = "  2          4                5000            3          120 s";

// Each file as the game finds it: what yishen --records lists (only reading),
// what the game says, and what its next save leaves.
TEST(RecordsFile, EntriesOutOfBoundsAreLeftOutAndTheRestKept) {
    struct Case {
        const char *what;
        std::string text;
        std::vector<std::string> listed, notListed;
        const char *said; // a part of what is said at the first read ("" nothing)
        bool asideAtSave; // the file as it was kept beside the new one
    } cases[] = {
        {"a bad hits beside a good win",
         Good + Win("operation = 3\ndifficulty = 4\nscore = 1\nhits = -1\nseconds = 9"),
         {GoodRow},
         {"\n  3          4"},
         "records.toml:8: a [[win]] is left out (hits is not a whole number from 0",
         true},
        {"an operation the game does not have",
         Good + Win("operation = 99\ndifficulty = 4\nscore = 1\nhits = 0\nseconds = 9"),
         {GoodRow},
         {"\n  99 "},
         "a [[win]] is left out (operation",
         true},
        {"a win in no time",
         Good + Win("operation = 1\ndifficulty = 4\nscore = 1\nhits = 0\nseconds = 0"),
         {GoodRow},
         {"\n  1          4"},
         "(seconds is not a whole number from 1",
         true},
        {"a win in negative time",
         Good + Win("operation = 1\ndifficulty = 4\nscore = 1\nhits = 0\nseconds = -2000000000"),
         {GoodRow},
         {"\n  1          4"},
         "(seconds",
         true},
        {"a score no run reaches",
         Good + Win("operation = 1\ndifficulty = 4\nscore = 2000000000\nhits = 0\nseconds = 60"),
         {GoodRow},
         {"2000000000"},
         "(score",
         true},
        {"a pass total no run reaches",
         Good + "[[pass]]\ndifficulty = 4\ntotal = 2000000000\n",
         {GoodRow},
         {"Whole passes"},
         "a [[pass]] is left out (total",
         true},
        // A long pause takes the time bonus below zero: a real pass, kept.
        {"a pass below zero",
         Good + "[[pass]]\ndifficulty = 4\ntotal = -5000\n",
         {GoodRow, "  4               -5000"},
         {},
         "",
         false},
        {"a win that is not a table",
         "win = [5]\n[[pass]]\ndifficulty = 4\ntotal = 100\n",
         {"  4                 100"},
         {},
         "records.toml:1: a [[win]] is left out (a win that is not a table)",
         true},
        {"kept beside what this version does not know",
         "# mine\nnote = \"top\"\n[mine]\nx = 1\n" +
             Win("operation = 2\ndifficulty = 4\nscore = 5000\nhits = 3\n"
                 "seconds = 120\nwho = \"me\""),
         {GoodRow},
         {},
         "",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Folder dir;
        dir.Write("records.toml", c.text);
        testing::internal::CaptureStderr();
        ReadRecords(dir.path + "/records.toml");
        std::string listed = RecordsTable(), said = testing::internal::GetCapturedStderr();
        for (const std::string &row : c.listed)
            EXPECT_NE(listed.find(row), std::string::npos) << row << " in\n" << listed;
        for (const std::string &row : c.notListed)
            EXPECT_EQ(listed.find(row), std::string::npos) << row << " in\n" << listed;
        if (*c.said) {
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
        }
        EXPECT_EQ(dir.Read("records.toml"), c.text) << "the list only reads";
        EXPECT_EQ(KitListFolder(dir.path), std::vector<std::string>{"records.toml"}) << "the list only reads";

        // The game: what it said once is not said again at the save.
        testing::internal::CaptureStderr();
        KeepRecords(dir.path + "/records.toml");
        RecordWin(4, 7, 100, 1, 100);
        said = testing::internal::GetCapturedStderr();
        if (*c.said) {
            EXPECT_EQ(said.find(c.said), said.rfind(c.said)) << said;
        }
        std::vector<std::string> aside = Aside(dir);
        ASSERT_EQ(aside.size(), c.asideAtSave ? 1u : 0u);
        if (c.asideAtSave) {
            EXPECT_EQ(dir.Read(aside[0]), c.text) << "the file as it was, whole";
        }
        // The new file lists what the old one did, and the new win.
        ReadRecords(dir.path + "/records.toml");
        listed = RecordsTable();
        for (const std::string &row : c.listed)
            EXPECT_NE(listed.find(row), std::string::npos) << row << " after the save in\n" << listed;
        for (const std::string &row : c.notListed)
            EXPECT_EQ(listed.find(row), std::string::npos) << row << " after the save in\n" << listed;
        EXPECT_NE(listed.find("  4          7                 100            1          100 s"),
                  std::string::npos)
            << listed;
    }
}

// A win with the game slowed is easier to survive: it is kept apart under its own
// heading and beats no record of full speed, nor they its; invulnerable practice
// stays one kind at any speed. A file of the kinds before them loads as it did.
TEST(RecordsFile, SlowedWinsAreKeptApart) {
    struct Restore {
        ~Restore() {
            KitSetGameSpeed(100);
            SetPracticeRecords(false);
        }
    } restore;
    auto win = [](const char *kind, int score) {
        return std::string("[[win]]\nkind = \"") + kind +
               "\"\noperation = 2\ndifficulty = 4\nscore = " + std::to_string(score) +
               "\nhits = 3\nseconds = 120\n";
    };
    Folder dir;
    const std::string path = dir.path + "/records.toml";
    dir.Write("records.toml", win("story", 5000) + win("practice", 800) + win("invulnerable practice", 900));
    KeepRecords(path);
    std::vector<RecordsRow> rows = RecordsRows();
    ASSERT_EQ(rows.size(), 3u);
    for (const RecordsRow &r : rows)
        EXPECT_FALSE(r.assisted) << r.score;
    EXPECT_TRUE(!rows[0].practice && rows[1].practice && !rows[1].invulnerable && rows[2].invulnerable);

    KitSetGameSpeed(70);
    RecordStanding slow = RecordWin(2, 4, 9000, 0, 60);
    EXPECT_TRUE(slow.first) << "the first slowed win, not a record over the story's";
    EXPECT_EQ(BestScore(2, 4), 9000) << "the best shown beside a slowed fight is the slowed kind's";
    EXPECT_FALSE(RecordPass(4, 90000)) << "no pass is counted slowed";
    SetPracticeRecords(true);
    EXPECT_TRUE(RecordWin(2, 4, 700, 1, 60).first);
    SetPracticeRecords(true, true);
    RecordStanding invulnerable = RecordWin(2, 4, 950, 9, 200);
    EXPECT_FALSE(invulnerable.first) << "invulnerable practice slowed is still invulnerable practice";
    EXPECT_TRUE(invulnerable.newScore);

    // Slowed for its hard part and sped up before its end: still a slowed win.
    KitSetGameSpeed(100);
    SetPracticeRecords(false);
    EXPECT_FALSE(RecordWin(2, 4, 8000, 5, 200).first);
    EXPECT_EQ(BestScore(2, 4), 9000);

    KitMarkGameSpeed(); // an attempt begun at full speed
    EXPECT_EQ(BestScore(2, 4), 5000);
    RecordStanding full = RecordWin(2, 4, 6000, 3, 130);
    EXPECT_FALSE(full.first);
    EXPECT_TRUE(full.newScore) << "6000 beats the story's 5000, whatever the slowed 9000";
    EXPECT_EQ(full.bestScore, 6000);
    EXPECT_TRUE(RecordPass(4, 40000));

    // Read back by a later game: each kind under its heading, the slowed ones marked.
    const std::string file = dir.Read("records.toml");
    for (const char *kind :
         {"'story'", "'story, assisted'", "'practice'", "'practice, assisted'", "'invulnerable practice'"})
        EXPECT_NE(file.find(std::string("kind = ") + kind), std::string::npos) << kind << " in\n" << file;
    ReadRecords(path);
    const std::string table = RecordsTable();
    for (const char *part :
         {"Story\n", "  2          4                6000            3          120 s\n\nStory, assisted\n",
          "  2          4                9000            0           60 s\n\nPractice\n",
          "  2          4                 800            3          120 s\n\nPractice, assisted\n",
          "  2          4                 700            1           60 s\n\nPractice, invulnerable\n",
          "  2          4                 950            3          120 s\n", "  4               40000"})
        EXPECT_NE(table.find(part), std::string::npos) << part << " in\n" << table;
    rows = RecordsRows();
    ASSERT_EQ(rows.size(), 5u);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].assisted, i == 1 || i == 3) << rows[i].score;
}

// Every key this version does not know, however it is spelt, comes back from
// two saves as it was given, at the top, in a table of its own and in a win.
TEST(RecordsFile, UnknownKeysOfEverySpellingSurviveTwoSaves) {
    const std::string keys =
        "\"my note\" = \"keep\"\n\"音量\" = 1\n\"\" = 2\n\"a\\nb\" = 3\n\"a.b\" = 4\nbare = 5\n"
        "\"a\\tb\" = 6\n\"it's\" = 7\n\"\\\"q\\\"\" = 8\ndeep = [[[1]], [[2, [3]]]]\n";
    Folder dir;
    dir.Write("records.toml", keys + "[mine]\n" + keys + "[\"their table\".inner]\n" + keys +
                                  "[\"odd\\nname\".\"it's\"]\n" + keys + Good + keys);
    const std::string path = dir.path + "/records.toml";
    auto parsed = [&] {
        toml::parse_result p = toml::parse(dir.Read("records.toml"));
        EXPECT_TRUE(p) << dir.Read("records.toml");
        return p ? std::move(p.table()) : toml::table{};
    };
    toml::table before = parsed();
    for (int save = 0; save < 2; ++save) {
        KeepRecords(path);
        RecordWin(2, 4, 6000 + save, 3, 120);
    }
    toml::table after = parsed();
    std::vector<toml::table *> sections = {&before, &after};
    for (toml::table *t : sections) {
        // Ours, changed by the saves, left out of the comparison.
        t->erase("version");
        toml::table *win = (*t)["win"][0].as_table();
        ASSERT_NE(win, nullptr);
        win->erase("score");
    }
    EXPECT_EQ(before, after) << "before:\n" << before << "\nafter:\n" << after;
    ReadRecords(path);
    EXPECT_NE(RecordsTable().find("  2          4                6001"), std::string::npos) << RecordsTable();
}

// Game A read its records before B kept a better pass: A's lesser pass is no new best.
TEST(RecordsFile, APassIsJudgedAgainstTheBestOnTheDisk) {
    Folder dir;
    const std::string path = dir.path + "/records.toml";
    KeepRecords(path);
    pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        KeepRecords(path);
        std::_Exit(RecordPass(4, 500000) ? 0 : 1);
    }
    int status = 0;
    waitpid(other, &status, 0);
    ASSERT_EQ(status, 0);
    EXPECT_FALSE(RecordPass(4, 300000));
    ReadRecords(path);
    EXPECT_NE(RecordsTable().find("  4              500000"), std::string::npos) << RecordsTable();
}

// A lock held for ever (another program's flock) delays the save a moment and no more.
TEST(RecordsFile, ALockHeldElsewhereDoesNotStopTheSave) {
    Folder dir;
    const std::string path = dir.path + "/records.toml";
    int held = open((path + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        close(held);
        KeepRecords(path);
        std::_Exit(RecordWin(2, 4, 1, 1, 60).first ? 0 : 1);
    }
    // Long past the two seconds it waits; a save that waits on the lock never ends here.
    int status = -1;
    for (int n = 0; n < 300 && waitpid(game, &status, WNOHANG) == 0; ++n)
        usleep(50000);
    if (status == -1) {
        kill(game, SIGKILL);
        waitpid(game, &status, 0);
        FAIL() << "the save waited on the lock";
    }
    EXPECT_EQ(status, 0);
    close(held);
    ReadRecords(path);
    EXPECT_NE(RecordsTable().find("  2          4"), std::string::npos);
}

// Three games keep replays at one moment, round after round: every one is there.
TEST(Replays, GamesKeepingAtOneMomentLoseNone) {
    constexpr int kGames = 3, kEach = 4, kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        Folder dir;
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> games;
        for (int g = 0; g < kGames; ++g) {
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(go[1]);
                char byte;
                // All start at once, as the pipe closes.
                while (read(go[0], &byte, 1) > 0) {
                }
                for (int n = 0; n < kEach; ++n)
                    KeepReplay(dir.path, "game " + std::to_string(g) + " replay " + std::to_string(n) + "\n",
                               2, 4, false, false);
                std::_Exit(0);
            }
            games.push_back(child);
        }
        close(go[0]);
        close(go[1]);
        for (pid_t g : games)
            waitpid(g, nullptr, 0);
        std::vector<std::string> kept = KeptReplays(dir.path), texts;
        for (const std::string &name : kept)
            texts.push_back(dir.Read(name));
        std::sort(texts.begin(), texts.end());
        ASSERT_EQ(texts.size(), (size_t)(kGames * kEach)) << "round " << round;
        EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end()) << "round " << round;
    }
}

// The order is the order they were kept in, whatever the clock or its zone says:
// a time zone moved back, names of an earlier version (dated in the future here),
// the fifty-first plain replay: the newest is listed first and never the one let go.
TEST(Replays, KeptInOrderWhateverTheClockSays) {
    Folder dir;
    dir.Write("20991231-235959-000-op2-d4-lost.txt", "before the sequence\n");
    const char *zone = std::getenv("TZ");
    std::string was = zone ? zone : "";
    auto keep = [&](const char *tz, int n) {
        setenv("TZ", tz, 1);
        tzset();
        KeepReplay(dir.path, "attempt " + std::to_string(n) + "\n", 2, 4, false, false);
    };
    for (int n = 1; n <= 50; ++n)
        keep("Asia/Shanghai", n);
    keep("UTC", 51);
    if (zone)
        setenv("TZ", was.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    std::vector<std::string> kept = KeptReplays(dir.path);
    ASSERT_EQ(kept.size(), 50u);
    EXPECT_EQ(dir.Read(kept[0]), "attempt 51\n");
    EXPECT_EQ(dir.Read(kept[49]), "attempt 2\n") << "the oldest went first";
    EXPECT_EQ(std::find(kept.begin(), kept.end(), "20991231-235959-000-op2-d4-lost.txt"), kept.end());
}

// A name can hold any byte but '/': the list escapes what would drive the terminal.
TEST(Replays, TheListEscapesControlBytes) {
    Folder dir;
    dir.Write("000001-\x1b]0;owned\x07\x1b[2J-op2-d4-lost.txt", "x\n");
    dir.Write("000002-医神-op2-d4-won.txt", "x\n");
    std::string table = ReplaysTable(dir.path);
    EXPECT_EQ(table.find('\x1b'), std::string::npos) << table;
    EXPECT_EQ(table.find('\x07'), std::string::npos) << table;
    EXPECT_NE(table.find("000001-\\x1b]0;owned\\x07\\x1b[2J-op2-d4-lost.txt"), std::string::npos) << table;
    EXPECT_NE(table.find("    1  000002-医神-op2-d4-won.txt"), std::string::npos) << table;
}

} // namespace
