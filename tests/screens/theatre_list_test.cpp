// What the theatre's list makes of each kept replay: its date, operation,
// difficulty, outcome, score and length, or why it cannot be played.
#include <gtest/gtest.h>

#include "kept_folder.h"
#include "screens/theatre.h"

namespace {

// Writes replay texts into a folder under one file name and checks the entry ReadTheatreEntry
// gives back. Date, operation and difficulty are expected from the name, so they hold even when
// the text is garbage; fault, score, length and outcome depend on the text. Later cases edit
// copies of this text by searching for whole directive lines, so its score and outcome lines must
// match those searches exactly.
const char *const Kept =
    "# yishen replay: operation 3, attempt 2, lost at frame 5581\n"
    "#! version 0.1\n#! max-frames 5581\n#! seed 1\n#! answers 1 40\n#! from RunOperation3\n"
    "#! skills 0,0,0,0,0,0,0,0,0\n#! rand-state 5\n#! score 0\n#! frame-count 1981\n"
    "#! clock-us 0\n#! outcome won 2740\n#! digest 2400 8fd6537c59e0247a\nf2000 down Z\n";

TEST(TheatreList, EachReplayReadsAsTheListShowsIt) {
    Folder folder;
    const std::string name = "000007-20270104-093012-op3-d40-lost.txt";
    struct Case {
        const char *what, *text, *fault;
    };
    const Case cases[] = {
        {"a kept replay", Kept, ""},
        {"garbage", "this is no replay\n", "已损坏"},
        {"a bad directive", "#! from RunOperation3\n#! max-frames many\n", "已损坏"},
        {"a bad input line", "#! from RunOperation3\n#! max-frames 10\nf3 jump Z\n", "已损坏"},
        {"a whole story's recording", "#! seed 7\n#! answers 1 4\n#! max-frames 900\n", "不是一场手术的录像"},
    };
    for (const Case &c : cases) {
        folder.Write(name, c.text);
        TheatreEntry e = ReadTheatreEntry(folder.path, name);
        EXPECT_EQ(e.fault, c.fault) << c.what;
        EXPECT_EQ(e.date, "2027-01-04 09:30") << c.what;
        EXPECT_EQ(e.operation, 3) << c.what;
        EXPECT_EQ(e.difficulty, 40) << c.what;
    }
    // The loop left its last faulty text under this name, so the good replay is written again
    // before the remaining fields are checked.
    folder.Write(name, Kept);
    TheatreEntry e = ReadTheatreEntry(folder.path, name);
    EXPECT_TRUE(e.scored);
    EXPECT_EQ(e.score, 2740);
    // The length is max-frames less the frame-count at the start: 3600 frames.
    EXPECT_EQ(e.frames, 5581 - 1981);
    EXPECT_TRUE(e.won) << "the file's own outcome over its name";
    // The score shown is the attempt's own, as the tally and the records give it,
    // not the whole run's it ended on.
    struct Scored {
        const char *what, *start, *outcome;
        long long score;
    };
    // The score is the outcome's less the starting one: 395700 - 222770 = 172930. It may be
    // negative, and a missing start line counts as 0.
    const Scored scored[] = {
        {"a later operation won", "#! score 222770\n", "#! outcome won 395700\n", 172930},
        {"an attempt whose hits cost more than it scored", "#! score 5000\n", "#! outcome lost 3000\n",
         -2000},
        {"no score at the start: the run began with the operation", "", "#! outcome won 2740\n", 2740},
    };
    for (const Scored &c : scored) {
        // Each case needs a fresh copy, since replacing removes the very lines the next case
        // searches for.
        std::string text = Kept;
        text.replace(text.find("#! score 0\n"), std::string("#! score 0\n").size(), c.start);
        text.replace(text.find("#! outcome won 2740\n"), std::string("#! outcome won 2740\n").size(),
                     c.outcome);
        folder.Write(name, text);
        const TheatreEntry s = ReadTheatreEntry(folder.path, name);
        EXPECT_EQ(s.fault, "") << c.what;
        EXPECT_TRUE(s.scored) << c.what;
        EXPECT_EQ(s.score, c.score) << c.what;
    }
    // Kept before the outcome was: no score to show.
    std::string old = Kept;
    // The erased length includes the newline, so the digest directive still begins its own line.
    old.erase(old.find("#! outcome"), std::string("#! outcome won 2740\n").size());
    folder.Write(name, old);
    e = ReadTheatreEntry(folder.path, name);
    EXPECT_EQ(e.fault, "");
    EXPECT_FALSE(e.scored);
    EXPECT_FALSE(e.won);
}

} // namespace
