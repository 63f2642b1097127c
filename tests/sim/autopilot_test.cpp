// The simulator's autopilot as a player: it gets through operation 1 and its
// tutorial at difficulty 1 without a defeat, answering the Intensify Chances in
// their stretches, presses the button of a waiting screen, and one seed always
// gives the same run.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "trace_fields.h"

namespace {

using trace::Int;
using trace::Text;

std::string Slurp(const std::string &path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Autopilot, WinsOperationOneAtDifficultyOneAndAnswersTheChances) {
    ASSERT_TRUE(trace::Simulate("autopilot_op1",
                                "--seed 1 --answers \"1 1\" --autopilot --from RunOperation1 "
                                "--max-frames 40000"));
    std::vector<std::string> lines = trace::ReadLines("autopilot_op1.jsonl");
    bool left = false;
    int defeats = 0, rewarded = 0, frames = 0;
    std::string last;
    for (const std::string &l : lines) {
        if (Text(l, "leave") == "RunOperation1") left = true;
        if (Text(l, "enter") == "DefeatScene") ++defeats;
        if (!trace::Has(l, "op")) continue;
        ++frames;
        // A chance closed with a reward: answered strictly inside a coloured stretch.
        if (!last.empty() && Int(last, "chance") > 1 && Int(l, "chance") == 0 &&
            Int(l, "score") - Int(last, "score") >= 1000)
            ++rewarded;
        last = l;
    }
    EXPECT_TRUE(left) << "operation 1 not won within the frame limit";
    EXPECT_EQ(defeats, 0);
    EXPECT_EQ(rewarded, 2) << "both chances of operation 1 answered in a stretch";
    EXPECT_GT(frames, 5000); // the fight was played, not skipped
}

// A screen that waits without frames gets its button pressed: here the pause
// screen, which a focus loss can open in the middle of an operation.
TEST(Autopilot, PressesTheContinueButtonOfThePauseScreen) {
    ASSERT_TRUE(trace::Simulate("autopilot_pause", "--autopilot --from PauseScreen --max-ms 20000"));
    int left = 0;
    for (const std::string &l : trace::ReadLines("autopilot_pause.jsonl"))
        left += Text(l, "leave") == "PauseScreen";
    EXPECT_EQ(left, 1);
}

// Only the game's state and the frame count steer it: two runs, one trace.
TEST(Autopilot, SameSeedSameRun) {
    const char *options =
        "--seed 7 --answers \"1 2\" --autopilot --from RunOperation2 --bullets --max-frames 2500";
    ASSERT_TRUE(trace::Simulate("autopilot_a", options));
    ASSERT_TRUE(trace::Simulate("autopilot_b", options));
    std::string a = Slurp("autopilot_a.jsonl"), b = Slurp("autopilot_b.jsonl");
    EXPECT_GT(a.size(), 100000u);
    EXPECT_TRUE(a == b) << "two runs of one seed differ";
}

} // namespace
