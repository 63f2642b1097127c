// The whole game through the simulator's autopilot: the order of screens and
// operations over the first pass and into the second, the four picks, the score
// and skills carried into the second pass, and the closing interlude with the
// window opened again at the start-up scale. One run of about half a minute
// serves every check; damage is off so no defeat changes the order.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dialogue/story_text.h"
#include "trace_fields.h"

namespace {

using trace::Int;
using trace::Numbers;
using trace::Text;

// Enough frames for the first pass and the start of the second one's operation 2.
constexpr const char *RunOptions =
    "--seed 1 --answers \"3 1\" --damage-base 0 --autopilot --max-frames 62000";

const std::vector<std::string> Order = {
    "StartUp",      "TitleSequence", "StartScreen",   "SceneOne",      "RunOperation1",
    "SceneTwo",     "OrbAppraisal",  "SceneThree",    "RunOperation2", "SceneFour",
    "OrbAppraisal", "SceneFive",     "RunOperation3", "SceneSix",      "OrbAppraisal",
    "SceneSeven",   "RunOperation4", "OrbAppraisal",  "RunOperation2",
};

int SkillSum(const std::string &line) {
    std::vector<double> levels = Numbers(line, "skills");
    int sum = 0;
    for (size_t i = 0; i < 9 && i < levels.size(); ++i)
        sum += (int)levels[i];
    return sum;
}

std::vector<double> OrbSkills(const std::string &line) {
    std::vector<double> levels = Numbers(line, "skills");
    levels.resize(9);
    return levels;
}

// One run, read once; every check below looks at it.
struct SimRun {
    std::vector<std::string> lines;
    std::string console;

    // Index of the first line at or after from that starts with prefix, or -1.
    int Find(const std::string &prefix, int from = 0) const {
        for (int i = from; i < (int)lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0) return i;
        return -1;
    }
    int FindLast(const std::string &prefix) const {
        for (int i = (int)lines.size() - 1; i >= 0; --i)
            if (lines[i].rfind(prefix, 0) == 0) return i;
        return -1;
    }
};

// Every routine is entered in the fixed order and left before the next begins.
void CheckOrder(const SimRun &run) {
    std::vector<std::string> entered, left;
    for (const std::string &l : run.lines) {
        if (l.rfind("{\"enter\":", 0) == 0) {
            ASSERT_EQ(entered.size(), left.size()) << "entered while " << entered.back() << " runs: " << l;
            entered.push_back(Text(l, "enter"));
        } else if (l.rfind("{\"leave\":", 0) == 0) {
            left.push_back(Text(l, "leave"));
            ASSERT_EQ(left.back(), entered.back());
        }
    }
    EXPECT_EQ(entered, Order);
    EXPECT_EQ(left.size(), Order.size() - 1) << "the second pass's operation 2 is still running";
    // The second pass really plays: operation 2 again, from its first frame.
    int secondPass = run.FindLast("{\"enter\":\"RunOperation2\"");
    int frame = run.Find("{\"op\":", secondPass);
    ASSERT_GE(frame, 0);
    EXPECT_EQ(Int(run.lines[frame], "op"), 2);
    EXPECT_EQ(trace::Number(run.lines[frame], "strength"), 21600);
}

// One pick per appraisal, four before the second pass, and none lost on the way.
void CheckPicks(const SimRun &run) {
    std::vector<int> sums;
    for (const std::string &l : run.lines)
        if (l.rfind("{\"leave\":\"OrbAppraisal\"", 0) == 0) sums.push_back(SkillSum(l));
    EXPECT_EQ(sums, (std::vector<int>{1, 2, 3, 4}));

    std::vector<double> last(9, 0);
    for (const std::string &l : run.lines) {
        if (!trace::Has(l, "skills")) continue;
        std::vector<double> now = OrbSkills(l);
        for (int v = 0; v < 9; ++v)
            ASSERT_GE(now[v], last[v]) << "skill " << v << " fell: " << l.substr(0, 80);
        last = now;
    }
}

// The second pass starts with everything the first one left: score, skills, maxima.
void CheckCarriedOver(const SimRun &run) {
    int op4Left = run.FindLast("{\"leave\":\"RunOperation4\"");
    int appraisalLeft = run.FindLast("{\"leave\":\"OrbAppraisal\"");
    int secondPass = run.FindLast("{\"enter\":\"RunOperation2\"");
    ASSERT_GE(op4Left, 0);
    ASSERT_GT(appraisalLeft, op4Left);
    ASSERT_GT(secondPass, appraisalLeft);
    int firstFrame = run.Find("{\"op\":", secondPass);
    ASSERT_GE(firstFrame, 0);

    const std::string &afterOp4 = run.lines[op4Left];
    const std::string &picked = run.lines[appraisalLeft];
    const std::string &frame = run.lines[firstFrame];
    int firstOp2Left = run.Find("{\"leave\":\"RunOperation2\"");
    EXPECT_GT(Int(afterOp4, "score"), Int(run.lines[firstOp2Left], "score"));
    EXPECT_EQ(Int(picked, "score"), Int(afterOp4, "score"));
    EXPECT_EQ(Int(frame, "score"), Int(picked, "score"));
    EXPECT_EQ(OrbSkills(frame), OrbSkills(picked));
    EXPECT_EQ(SkillSum(frame), 4);
    EXPECT_EQ(Int(frame, "maxHp"), Int(picked, "maxHp"));
    EXPECT_EQ(Int(frame, "maxStamina"), Int(picked, "maxStamina"));
    EXPECT_EQ(Int(frame, "hp"), Int(picked, "maxHp")); // a new attempt starts at full HP
}

// After operation 4 the console is read with the window closed; the window is open
// again, at the start-up size and scale, when the appraisal draws its first picture.
void CheckInterlude(const SimRun &run) {
    EXPECT_GE(
        run.Find(
            "{\"startup\":{\"difficulty\":1,\"damageBase\":50,\"window\":[640,720],\"scale\":[0.8,0.8]}}"),
        0);
    int op4Left = run.FindLast("{\"leave\":\"RunOperation4\"");
    ASSERT_GE(op4Left, 0);
    ASSERT_LT(op4Left + 3, (int)run.lines.size());
    EXPECT_EQ(run.lines[op4Left + 1].rfind("{\"console\":\"\",\"window\":false,\"frame\":", 0), 0u)
        << run.lines[op4Left + 1];
    EXPECT_EQ(run.lines[op4Left + 2].rfind("{\"enter\":\"OrbAppraisal\"", 0), 0u);
    EXPECT_EQ(run.lines[op4Left + 3].rfind("{\"window\":[640,720],\"scale\":[0.8,0.8],\"open\":true,", 0), 0u)
        << run.lines[op4Left + 3];
    // Only the start-up answers and this one wait reach the console.
    int consoleLines = 0;
    for (const std::string &l : run.lines)
        consoleLines += l.rfind("{\"console\":", 0) == 0;
    EXPECT_EQ(consoleLines, 3);

    size_t closing = run.console.find(ClosingConsoleLine);
    ASSERT_NE(closing, std::string::npos) << "no closing line on the console";
    EXPECT_EQ(run.console.find(ClosingConsoleLine, closing + 1), std::string::npos);
    EXPECT_NE(run.console.find("请按回车键继续", closing), std::string::npos)
        << "no wait after the closing line";
}

// The simulator runs once (about half a minute); the checks share its trace.
TEST(MainSequence, FirstPassAndTheStartOfTheSecond) {
    ASSERT_TRUE(trace::Simulate("main_sequence", RunOptions))
        << "the simulator failed; see main_sequence.log";
    SimRun run;
    run.lines = trace::ReadLines("main_sequence.jsonl");
    std::ifstream log("main_sequence.log");
    run.console.assign(std::istreambuf_iterator<char>(log), {});
    {
        SCOPED_TRACE("CheckOrder");
        CheckOrder(run);
    }
    {
        SCOPED_TRACE("CheckPicks");
        CheckPicks(run);
    }
    {
        SCOPED_TRACE("CheckCarriedOver");
        CheckCarriedOver(run);
    }
    {
        SCOPED_TRACE("CheckInterlude");
        CheckInterlude(run);
    }
}

} // namespace
