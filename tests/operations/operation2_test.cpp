// Operation 2: the patterns, the sweep, the dive and the return in process, and
// whole fights through the simulator's trace.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "headless_game.h"
#include "kit/host.h"
#include "operation_look.h"
#include "operations/boss.h"
#include "play/operation.h"
#include "trace_fields.h"

extern const OperationScript Operation2Script;

namespace {

using namespace looked;

// ---- in process: operation 2's own step, looked at right after it runs -------------

void RunLooked() { looked::RunLooked(Operation2Script); }

int SecondStart(int second) { return 21600 - 60 * second; }

class Operation2 : public HeadlessGame {
  protected:
    void SetUp() override {
        Game.SkillLevels[Evasion] = 20; // radius -15: no bullet of this fight can touch the player
        looked::Look = nullptr;
        Frame = 0;
    }
    void TearDown() override { looked::Look = nullptr; }
};

struct PatternCase {
    const char *name;
    int strength; // a firing frame of the pattern
    std::vector<Spawn> bullets;
};

constexpr int W = 0xFFFFFF, K = 0x000000, DR = 0x0000AA, LR = 0x5555FF, Y = 0x55FFFF;

std::vector<Spawn> Ring(int n, float x, float y, double speed, int first, int step, int shape, int colour,
                        int key, int timerOne) {
    std::vector<Spawn> out;
    for (int i = 0; i < n; ++i)
        out.push_back({x, y, speed, (double)(first + step * i), shape, 10, colour, key, timerOne});
    return out;
}

// Spin 0 before the firing: A turns it to 50.
const std::vector<Spawn> TriadA = {{400, 200, 3, 50, 0, 10, W, 0, -1},
                                   {400, 200, 2, 170, 0, 10, W, 0, -1},
                                   {400, 200, 1, 290, 0, 10, W, 0, -1}};
const std::vector<Spawn> TriadF = {{300, 900, 2, 270, 0, 5, W, 0, -1},
                                   {300, 900, 2, 300, 0, 5, W, 0, -1},
                                   {300, 900, 2, 240, 0, 5, W, 0, -1}};

std::vector<Spawn> Twin(double speed, int size, int left, int right, int key) {
    std::vector<Spawn> out;
    for (int a : {50, 170, 290})
        out.push_back({300, 200, speed, (double)a, 0, size, left, key, -1});
    for (int a : {-230, -350, -470})
        out.push_back({500, 200, speed, (double)a, 0, size, right, key, -1});
    return out;
}

// Each pattern fires on the frame after a frame of the chance second 25 (spin 0), with
// the boss at (400.5, 200.7) and the player at (300.6, 700): spawns are truncated.
TEST_F(Operation2, PatternTable) {
    const std::vector<PatternCase> cases = {
        {"A triad", 21591, TriadA},
        // 21361 is also an A frame: the triad comes first.
        {"B aimed ring", 21361, TriadA + Ring(30, 400, 200, 5, 0, 12, 5, DR, -1, 50)},
        {"C slow ring at 31", 19711, Ring(30, 400, 200, 1, 31, 12, 0, Y, 0, -1)},
        {"C slow ring at 247", 6751, Ring(30, 400, 200, 1, 247, 12, 0, Y, 0, -1)},
        {"D twin triads", 17331, Twin(4, 10, W, W, 0)},
        {"E slow twin triads", 15231, Twin(2, 8, W, K, -1)},
        {"F upward triad", 11621, TriadF},
        // 11521 is also an F frame.
        {"G top ring", 11521, TriadF + Ring(20, 300, 0, 3, 0, 18, 0, Y, -1, 100)},
        {"H spiral", 4736, {{400, 200, 2, 7, 0, 10, LR, -1, -1}, {400, 200, 2, -173, 0, 10, Y, -1, -1}}},
        {"I counter pairs",
         2936,
         {{400, 200, 3, -17, 0, 10, LR, -1, -1},
          {400, 200, 3, 163, 0, 10, LR, -1, -1},
          {400, 200, 3, -163, 0, 10, Y, -1, -1},
          {400, 200, 3, 17, 0, 10, Y, -1, -1}}},
        {"J counter triads",
         1736,
         {{400, 200, 4, 17, 0, 10, LR, -1, -1},
          {400, 200, 4, 137, 0, 10, LR, -1, -1},
          {400, 200, 4, 257, 0, 10, LR, -1, -1},
          {400, 200, 4, -197, 0, 10, Y, -1, -1},
          {400, 200, 4, -317, 0, 10, Y, -1, -1},
          {400, 200, 4, -437, 0, 10, Y, -1, -1}}},
    };
    // Frame 2k + 1 runs in the chance second, frame 2k + 2 fires case k.
    size_t checked = 0;
    looked::Look = [&](int frame) {
        if (frame >= 2 && frame % 2 == 0) {
            const PatternCase &c = cases[(size_t)(frame - 2) / 2];
            SCOPED_TRACE(c.name);
            EXPECT_EQ(Game.Strength, (float)c.strength);
            ExpectSpawned(c.bullets);
            ++checked;
            if (checked == cases.size()) {
                Game.OperationDone = 1;
                return;
            }
        }
        if (frame % 2 == 0) {
            JumpTo(SecondStart(25) - 10);
            ClearBullets();
        } else {
            JumpTo(cases[(size_t)(frame - 1) / 2].strength);
            Game.Actors[1].x = 400.5f;
            Game.Actors[1].y = 200.7f;
            Game.Actors[0].x = 300.6f;
            Game.Actors[0].y = 700;
        }
    };
    RunLooked();
    EXPECT_EQ(checked, cases.size());
}

TEST_F(Operation2, TheBossOverAWholeAttempt) {
    // Boss positions at the last frame of each second, the player parked at x 523.
    std::map<int, std::pair<float, float>> lastOfSecond;
    bool wholeNumbers = true;
    std::vector<int> chanceSeconds;
    int gFired = -1, gTurned = -1;
    std::map<int, double> firstAngle; // first bullet of the first firing in a second
    looked::Look = [&](int frame) {
        int s = Game.ScriptSecond;
        const Actor &boss = Game.Actors[1];
        if (s >= 160 && s <= 245) Game.Actors[0].x = 523;
        if (boss.x != std::floor(boss.x) || boss.y != std::floor(boss.y)) wholeNumbers = false;
        lastOfSecond[s] = {boss.x, boss.y};
        if (Game.ChanceCountdown == 360 && (chanceSeconds.empty() || chanceSeconds.back() != s))
            chanceSeconds.push_back(s);
        if (Game.BulletLast >= FirstSpawned && !firstAngle.count(s))
            firstAngle[s] = Game.Bullets[FirstSpawned].angle;
        // The first top ring (second 167) is set to turn 100 frames on: its timer reads 0
        // in the effect step of the 100th frame and still at the next script step.
        for (int k = FirstSpawned; gFired < 0 && k <= Game.BulletLast; ++k)
            if (Game.Bullets[k].key == 167) gFired = frame;
        for (int k = 0; gFired >= 0 && gTurned < 0 && k <= Game.BulletLast; ++k)
            if (Game.Bullets[k].key == 167 && Game.Bullets[k].timers[1] == 0) gTurned = frame;
        if (s == 248) Game.OperationDone = 1;
    };
    RunLooked();
    auto at = [&](int s) { return lastOfSecond.at(s); };
    EXPECT_EQ(at(3).second, 140) << "one pixel a frame from -100";
    EXPECT_EQ(at(4).second, 200);
    EXPECT_EQ(at(24).second, 200);
    EXPECT_EQ(at(105).first, 400);
    EXPECT_EQ(at(109).first, 40);
    EXPECT_EQ(at(110).first, 40);
    EXPECT_EQ(at(119).first, 760);
    EXPECT_EQ(at(124).first, 40);
    EXPECT_EQ(at(129).first, 760);
    EXPECT_EQ(at(134).first, 40);
    EXPECT_EQ(at(139).first, 760);
    EXPECT_EQ(at(154).first, 400);
    // The dive closes in by fives and then holds within 5 of the player.
    EXPECT_EQ(at(164).first, 520);
    EXPECT_GE(at(164).second, 900);
    EXPECT_EQ(at(166).first, 523);
    EXPECT_EQ(at(229).second, 900);
    EXPECT_EQ(at(244).first, 400);
    EXPECT_EQ(at(244).second, 200);
    EXPECT_TRUE(wholeNumbers);
    EXPECT_EQ(chanceSeconds, (std::vector<int>{25, 65, 100, 155, 230}));
    EXPECT_GE(gFired, 0);
    EXPECT_EQ(gTurned - gFired, 100);
    // Every chance drops the spin of the patterns before it.
    EXPECT_EQ(firstAngle.at(31), 31) << "C after the chance of 25";
    EXPECT_EQ(firstAngle.at(71), 50) << "D after the chance of 65";
    EXPECT_EQ(firstAngle.at(106), 50) << "E after the chance of 100";
    EXPECT_EQ(firstAngle.at(247), 247) << "C after the chance of 230";
}

TEST_F(Operation2, Second270RestartsTheSpinWithoutAChance) {
    // The C rings of 246-269 turn the spin by their seconds; 270 drops it, so H starts at 7.
    std::vector<double> firstH;
    bool chanceOpened = false;
    looked::Look = [&](int frame) {
        if (frame == 0) JumpTo(SecondStart(246));
        if (Game.ScriptSecond >= 270 && Game.ChanceCountdown == 360) chanceOpened = true;
        if (Game.ScriptSecond == 281 && Game.BulletLast >= FirstSpawned) {
            firstH = {Game.Bullets[FirstSpawned].angle, Game.Bullets[FirstSpawned + 1].angle};
            Game.OperationDone = 1;
        }
    };
    RunLooked();
    EXPECT_EQ(firstH, (std::vector<double>{7, -173}));
    EXPECT_FALSE(chanceOpened);
}

// ---- through the simulator -------------------------------------------------------------

using trace::Int;
using trace::Number;
using trace::Numbers;

// Seed 1 at difficulty 4, from the start of the operation, with these options.
trace::Run Simulate(const std::string &name, const std::string &options, const std::string &script = "") {
    std::string run = "operation2_" + name;
    if (!trace::Simulate(run, "--answers \"1 4\" --seed 1 --from RunOperation2 " + options, script)) {
        ADD_FAILURE() << "simulator failed: " << run << " " << options;
        return {};
    }
    return trace::Load(run);
}

// Seed 1, difficulty 4, standing still: hits, a defeat and a second attempt.
TEST(Operation2Sim, StandingStillIsHitThenDefeatedAndStartsOver) {
    trace::Run run = Simulate("still", "--bullets --max-frames 2600");
    ASSERT_GT(run.ops.size(), 600u);
    auto f = [&](size_t i) -> const std::string & { return run.Op(i); };
    EXPECT_EQ(Number(f(0), "strength"), 21600);
    EXPECT_EQ(Int(f(0), "second"), 0);
    EXPECT_EQ(Int(f(59), "second"), 0);
    EXPECT_EQ(Int(f(60), "second"), 1);
    EXPECT_EQ(Numbers(f(0), "boss").at(1), -99);
    EXPECT_EQ(Numbers(f(299), "boss").at(0), 400);
    EXPECT_EQ(Numbers(f(299), "boss").at(1), 200);
    EXPECT_EQ(Numbers(f(298), "boss").at(1), 199);

    // The first triad and the first aimed ring, and the ring's turn 49 frames later.
    size_t ringFrame = 0;
    for (size_t i = 0; i < run.ops.size(); ++i) {
        double strength = Number(f(i), "strength");
        if (strength == 21591) {
            std::vector<trace::Shot> bullets = trace::Bullets(f(i));
            size_t n = bullets.size();
            ASSERT_GE(n, 3u);
            const double speeds[] = {3, 2, 1}, angles[] = {50, 170, 290};
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(bullets[n - 3 + k].speed, speeds[k]);
                EXPECT_EQ(bullets[n - 3 + k].angle, angles[k]);
            }
        }
        if (strength == 21361) {
            ringFrame = i;
            std::vector<trace::Shot> bullets = trace::Bullets(f(i));
            size_t n = bullets.size();
            ASSERT_GE(n, 30u);
            for (int k = 0; k < 30; ++k) {
                const trace::Shot &b = bullets[n - 30 + k];
                EXPECT_EQ(b.angle, 12 * k);
                EXPECT_EQ(b.shape, 5);
                EXPECT_EQ(b.key, 3) << "keyed by second 3";
            }
        }
    }
    ASSERT_GT(ringFrame, 0u);
    // Timer set to 50 in the ring's frame: the darts still fly out at i + 49 and all
    // point at the player from where they stand at i + 50.
    auto darts = [&](size_t i) {
        std::vector<trace::Shot> out;
        for (const trace::Shot &b : trace::Bullets(f(i)))
            if (b.key == 3 && b.shape == 5) out.push_back(b);
        return out;
    };
    auto before = darts(ringFrame + 49), after = darts(ringFrame + 50);
    ASSERT_GE(before.size(), 20u);
    ASSERT_GE(after.size(), 20u);
    for (const trace::Shot &b : before) {
        int a = (int)b.angle;
        EXPECT_TRUE(a % 12 == 0 && a >= 0 && a <= 348) << a;
    }
    std::vector<double> player = Numbers(f(ringFrame + 50), "player");
    int turned = 0;
    for (const trace::Shot &b : after) {
        EXPECT_EQ(b.angle, AimAngle((float)b.x, (float)b.y, (float)player.at(0), (float)player.at(1)));
        turned += (int)b.angle % 12 != 0;
    }
    EXPECT_GT(turned, 10);

    // The first hit: HP 300 -> 100, red part 150, score -1000, pool empty, 30 px lower.
    size_t hit = 0;
    for (size_t i = 1; i < run.ops.size(); ++i)
        if (Int(f(i), "hp") < Int(f(i - 1), "hp")) {
            hit = i;
            break;
        }
    ASSERT_GT(hit, 0u);
    const std::string &h = f(hit);
    EXPECT_EQ(Int(f(hit - 1), "hp"), 300);
    EXPECT_EQ(Int(h, "hp"), 100);
    EXPECT_EQ(Int(h, "recoverableHp"), 150);
    EXPECT_EQ(Int(h, "score"), -1000);
    EXPECT_EQ(Int(h, "bulletLast"), -1);
    EXPECT_EQ(Numbers(h, "player").at(1), Numbers(f(hit - 1), "player").at(1) + 30);
    // Hit in frame hit - 1: the refill of its 182nd frame after shows in the next line.
    ASSERT_GT(run.ops.size(), hit + 240);
    EXPECT_EQ(Int(f(hit + 181), "hp"), 100);
    EXPECT_EQ(Int(f(hit + 182), "hp"), 101);
    EXPECT_EQ(Int(f(hit + 231), "hp"), 150);

    // HP at zero, no Space: the window, the defeat scene, then attempt 2 from the top.
    const std::string *window = run.Find("enter", "RescueWindow");
    const std::string *defeat = run.Find("enter", "DefeatScene");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(defeat, nullptr);
    EXPECT_LE(Int(*run.Find("leave", "RescueWindow"), "hp"), 0);
    const std::string *second = nullptr;
    const std::string *lastOfFirst = nullptr;
    for (size_t k : run.ops) {
        const std::string &l = run.lines[k];
        if (Int(l, "attempt") == 1) lastOfFirst = &l;
        if (Int(l, "attempt") == 2) {
            second = &l;
            break;
        }
    }
    ASSERT_NE(second, nullptr);
    EXPECT_GT(Int(*second, "frame"), Int(*defeat, "frame"));
    EXPECT_EQ(Number(*second, "strength"), 21600);
    EXPECT_EQ(Int(*second, "second"), 0);
    EXPECT_EQ(Int(*second, "hp"), 300);
    EXPECT_EQ(Int(*second, "stamina"), 300);
    EXPECT_EQ(Int(*second, "baseStaminaRegen"), 3);
    EXPECT_LE(Int(*lastOfFirst, "hp"), 0);
    EXPECT_EQ(Int(*second, "score"), Int(*lastOfFirst, "score")) << "the score is kept";
    EXPECT_EQ(Number(*second, "damageMultiplier"), 1);
}

TEST(Operation2Sim, SpaceInTheWindowRescues) {
    trace::Run first = Simulate("norescue", "--max-frames 700");
    const std::string *window = first.Find("enter", "RescueWindow");
    ASSERT_NE(window, nullptr);
    int at = Int(*window, "frame");
    std::string script =
        "f" + std::to_string(at) + " down Space\nf" + std::to_string(at + 30) + " up Space\n";
    trace::Run run = Simulate("rescue", "--max-frames " + std::to_string(at + 120), script);
    const std::string *leave = run.Find("leave", "RescueWindow");
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(Int(*leave, "hp"), 150);
    EXPECT_EQ(run.Find("enter", "DefeatScene"), nullptr);
    const std::string *after = nullptr;
    for (size_t k : run.ops)
        if (Int(run.lines[k], "frame") > Int(*leave, "frame")) {
            after = &run.lines[k];
            break;
        }
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(Int(*after, "attempt"), 1);
    EXPECT_EQ(Int(*after, "staminaRegen"), 2);
    EXPECT_EQ(Int(*after, "baseStaminaRegen"), 2);
    EXPECT_GE(Int(*after, "hp"), 150);
}

TEST(Operation2Sim, WonWithoutDamageAndReturns) {
    trace::Run run = Simulate("won", "--damage-base 0");
    const std::string *leave = run.Find("leave", "RunOperation2");
    ASSERT_NE(leave, nullptr) << "the operation returned";
    ASSERT_FALSE(run.ops.empty());
    EXPECT_EQ(run.Count("enter", "DefeatScene"), 0);
    // Every second runs once; the boss is gone from the victory on.
    const std::string &last = run.Op(run.ops.size() - 1);
    EXPECT_TRUE(trace::Null(last, "boss"));
    EXPECT_EQ(Int(last, "bulletLast"), -1);
    size_t victory = 0;
    for (size_t i = 0; i < run.ops.size(); ++i)
        if (Number(run.Op(i), "strength") == 0) victory = i;
    ASSERT_GT(victory, 0u);
    EXPECT_EQ(Int(run.Op(victory), "second"), 360);
    EXPECT_EQ(Numbers(run.Op(victory), "boss").size(), 2u);
    EXPECT_EQ(Number(run.Op(victory + 1), "strength"), -61);
    // The bonus lands once, at the very end: HP plus (360 - seconds) x 1000.
    for (size_t i = victory + 1; i < run.ops.size(); ++i)
        EXPECT_EQ(Int(run.Op(i), "score"), Int(last, "score"));
    int bonus = Int(*leave, "score") - Int(last, "score");
    EXPECT_EQ((bonus - 300) % 1000, 0) << bonus;
    int seconds = 360 - (bonus - 300) / 1000;
    EXPECT_GT(seconds, 300);
    EXPECT_LE(seconds, 362);
    EXPECT_EQ(Int(*leave, "hp"), 300);
}

TEST(Operation2Sim, PauseOpensOnEscAndResumesUnchanged) {
    // Esc held over frames 100-102; the click on the button comes once the panel is shown.
    std::string script = "f100 down Esc\nf101 up Esc\n6000ms press 400 860\n6010ms release 400 860\n";
    trace::Run run = Simulate("pause", "--max-frames 200 --max-ms 60000", script);
    EXPECT_EQ(run.Count("enter", "PauseScreen"), 1);
    const std::string *enter = run.Find("enter", "PauseScreen");
    const std::string *leave = run.Find("leave", "PauseScreen");
    ASSERT_NE(enter, nullptr);
    ASSERT_NE(leave, nullptr);
    const std::string *before = nullptr;
    const std::string *after = nullptr;
    for (size_t k : run.ops) {
        const std::string &l = run.lines[k];
        if (Int(l, "frame") == Int(*enter, "frame")) before = &l;
        if (Int(l, "frame") == Int(*enter, "frame") + 1) after = &l;
    }
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(Int(*leave, "hp"), Int(*before, "hp"));
    EXPECT_EQ(Int(*leave, "score"), Int(*before, "score"));
    EXPECT_EQ(Number(*after, "strength"), Number(*before, "strength") - 1);
    EXPECT_EQ(Int(*after, "hp"), Int(*before, "hp"));
    EXPECT_EQ(Numbers(*after, "player").at(1), Numbers(*before, "player").at(1));
}

} // namespace
