// Operation 2: the patterns, the sweep, the dive and the return in process, and
// whole fights through the simulator's trace.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "boss/boss.h"
#include "gfx/host.h"
#include "operation/operation.h"

// The tests reach operation 2 by two routes. The in-process ones run a copy of this script whose
// step is wrapped, so a lambda sees the global Game state right after each step and can move the
// clock, place the actors or end the run. The others start the simulator as a separate process,
// parse its JSON trace and check the frame lines and the enter and leave events. Both rely on the
// clock falling by 1 a frame from 21600, which gives 60 frames to a second.
extern const OperationScript Operation2Script;

namespace {

// ---- in process: operation 2's own step, looked at right after it runs -------------

std::function<void(int)> Look;
// Advances only while Look is set. Frame n is therefore the n-th step seen by the lambda, counted
// from 0 after SetUp, and has nothing to do with Game.Strength.
int Frame = 0;
int FirstSpawned = 0; // first slot the step of this frame filled

// FirstSpawned has to be taken before the step runs. New bullets go in after BulletLast, so
// afterwards the slots FirstSpawned to BulletLast hold exactly this frame's spawns. If nothing
// fired, BulletLast stays below FirstSpawned. An empty pool has BulletLast -1, which makes the
// first slot 0.
void LookedStep() {
    FirstSpawned = Game.BulletLast + 1;
    Operation2Script.step();
    if (Look) Look(Frame++);
}

// Works on a copy, as Operation2Script is const and only its step is to be replaced. The call
// comes back when the operation ends, so a Look lambda has to set Game.OperationDone at some point
// to stop early.
void RunLooked() {
    OperationScript script = Operation2Script;
    script.step = LookedStep;
    RunOperation(script);
}

// The next frame runs at this strength (the frame tail takes 1 off).
void JumpTo(int strength) { Game.Strength = (float)(strength + 1); }
// First strength value of a second. Second 25 starts at 21600 - 1500 = 20100 and lasts down to
// 20041. A larger strength is an earlier moment.
int SecondStart(int second) { return 21600 - 60 * second; }

class Operation2 : public ::testing::Test {
  protected:
    // The backend is chosen before initgraph opens the window on it, and the skill level is set
    // after ResetGameState so that the reset cannot undo it. Look and Frame are globals and would
    // otherwise carry over from the test before.
    void SetUp() override {
        KitSelectBackend(KitBackend::Headless);
        initgraph(800, 900);
        ResetGameState();
        Game.SkillLevels[Evasion] = 20; // radius -15: no bullet of this fight can touch the player
        Look = nullptr;
        Frame = 0;
    }
    // The lambda in Look captures locals of the test body by reference. Those are gone by now, so
    // it is dropped here before anything could call it again.
    void TearDown() override {
        Look = nullptr;
        closegraph();
    }
};

// The expected state of one bullet right after the step that fired it. The tables below fill it by
// position, so reordering the fields would silently change their meaning.
struct Spawn {
    float x, y;
    // Angles are in degrees and compared as stored, without wrapping to 0-359: -173 and 187 point
    // the same way but would not match.
    double speed, angle;
    int shape, size, colour;
    int key;      // -1: the current second
    // -1 in the patterns whose bullets have no turn pending; otherwise the number of frames set
    // until the turn, 50 for the aimed ring and 100 for the top ring.
    int timerOne; // timers[1] right after the step
};

// The bullets are listed in firing order, because the check compares them slot by slot.
struct PatternCase {
    const char *name;
    int strength; // a firing frame of the pattern
    std::vector<Spawn> bullets;
};

constexpr int W = 0xFFFFFF, K = 0x000000, DR = 0x0000AA, LR = 0x5555FF, Y = 0x55FFFF;

// Joins the patterns that fire in one frame, with the left one in the lower slots. The left side
// is taken by value, so the shared constants such as TriadA stay unchanged.
std::vector<Spawn> operator+(std::vector<Spawn> a, const std::vector<Spawn> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Bullet i gets the angle first + step * i, not reduced to 360: a ring from 247 in steps of 12
// ends at 247 + 12 * 29 = 595. The ring closes when n * step is 360, as with 30 times 12 or 20
// times 18. The size is 10 for each ring.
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
// Fires from the player's truncated x (300.6 gives 300) at y 900, not from the place where the
// test put the boss. The key is 0 here, which later tells these bullets from a ring fired in the
// same frame.
const std::vector<Spawn> TriadF = {{300, 900, 2, 270, 0, 5, W, 0, -1},
                                   {300, 900, 2, 300, 0, 5, W, 0, -1},
                                   {300, 900, 2, 240, 0, 5, W, 0, -1}};

// One triad 100 to the left of x 400 and one 100 to the right. The right angles mirror the left
// ones as -(180 + a): 50 becomes -230, which is the same direction as 130.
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
    // Each case takes two frames. Frame 1 runs in second 25, which sets the spin to 0, and then
    // jumps to case 0; frame 2 fires case 0, is checked, and jumps back to second 25 for case 1.
    // With 11 cases the last check falls in frame 22.
    Look = [&](int frame) {
        if (frame >= 2 && frame % 2 == 0) {
            const PatternCase &c = cases[(size_t)(frame - 2) / 2];
            SCOPED_TRACE(c.name);
            EXPECT_EQ(Game.Strength, (float)c.strength);
            int count = Game.BulletLast - FirstSpawned + 1;
            EXPECT_EQ(count, (int)c.bullets.size());
            // Bounded by both sizes, so a wrong count is reported above without reading beyond the
            // expected list.
            for (int i = 0; i < count && i < (int)c.bullets.size(); ++i) {
                const Bullet &b = Game.Bullets[FirstSpawned + i];
                const Spawn &w = c.bullets[i];
                EXPECT_EQ(b.alive, 1) << i;
                EXPECT_EQ(b.x, w.x) << i;
                EXPECT_EQ(b.y, w.y) << i;
                EXPECT_EQ(b.speed, w.speed) << i;
                EXPECT_EQ(b.angle, w.angle) << i;
                EXPECT_EQ(b.shape, w.shape) << i;
                EXPECT_EQ(b.size, w.size) << i;
                EXPECT_EQ(b.colour, w.colour) << i;
                EXPECT_EQ(b.layer, 5) << i;
                // The key -1 in a table row stands for the second being run. Strength 21361 is 239
                // frames in, and 239 / 60 gives second 3.
                EXPECT_EQ(b.key, w.key < 0 ? Game.ScriptSecond : w.key) << i;
                EXPECT_EQ(b.timers[1], w.timerOne) << i;
                EXPECT_EQ(b.accel, 0) << i;
            }
            ++checked;
            if (checked == cases.size()) {
                // Ends the run here, because the jump below would otherwise look up a case past
                // the end of the table two steps later.
                Game.OperationDone = 1;
                return;
            }
        }
        if (frame % 2 == 0) {
            // Strength 20090 is 1510 frames in, so it lies inside second 25 and not on its edge.
            JumpTo(SecondStart(25) - 10);
            // Empties the pool between cases, so bullets from one pattern do not pile up under the
            // next.
            ClearBullets();
        } else {
            JumpTo(cases[(size_t)(frame - 1) / 2].strength);
            // The positions are set after this frame's step, so the firing step that follows is
            // the next to use them. The fractions are there to show that spawn points are cut off,
            // not rounded: 200.7 has to give 200.
            Game.Actors[1].x = 400.5f;
            Game.Actors[1].y = 200.7f;
            Game.Actors[0].x = 300.6f;
            Game.Actors[0].y = 700;
        }
    };
    RunLooked();
    EXPECT_EQ(checked, cases.size());
}

// Runs from the start to second 248 without jumps, so the movement and the spin build up as in a
// real fight. The lambda only records, apart from parking the player; the checks come after the
// run.
TEST_F(Operation2, TheBossOverAWholeAttempt) {
    // Boss positions at the last frame of each second, the player parked at x 523.
    std::map<int, std::pair<float, float>> lastOfSecond;
    bool wholeNumbers = true;
    std::vector<int> chanceSeconds;
    int gFired = -1, gTurned = -1;
    std::map<int, double> firstAngle; // first bullet of the first firing in a second
    Look = [&](int frame) {
        int s = Game.ScriptSecond;
        const Actor &boss = Game.Actors[1];
        // x 523 is 123 away from the boss's 400, which is no multiple of five. Steps of five reach
        // 520 after 24 moves with 3 left over, so 520 in second 164 and 523 in second 166 show the
        // two stages of the approach apart.
        if (s >= 160 && s <= 245) Game.Actors[0].x = 523;
        if (boss.x != std::floor(boss.x) || boss.y != std::floor(boss.y)) wholeNumbers = false;
        // Overwritten in each frame of a second, so the value that remains is the one from its
        // last frame.
        lastOfSecond[s] = {boss.x, boss.y};
        // The countdown can read 360 in several frames of one second, so a second is noted only
        // once.
        if (Game.ChanceCountdown == 360 && (chanceSeconds.empty() || chanceSeconds.back() != s))
            chanceSeconds.push_back(s);
        if (Game.BulletLast >= FirstSpawned && !firstAngle.count(s))
            firstAngle[s] = Game.Bullets[FirstSpawned].angle;
        // The first top ring (second 167) is set to turn 100 frames on: its timer reads 0
        // in the effect step of the 100th frame and still at the next script step.
        for (int k = FirstSpawned; gFired < 0 && k <= Game.BulletLast; ++k)
            if (Game.Bullets[k].key == 167) gFired = frame;
        // Searches the whole pool and not just the new slots, since by now the ring's bullets are
        // older than this frame's spawns.
        for (int k = 0; gFired >= 0 && gTurned < 0 && k <= Game.BulletLast; ++k)
            if (Game.Bullets[k].key == 167 && Game.Bullets[k].timers[1] == 0) gTurned = frame;
        if (s == 248) Game.OperationDone = 1;
    };
    RunLooked();
    // map::at throws for a second that was never reached, where operator[] would quietly supply 0,
    // 0.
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
    // The ring's timer starts at 100 and loses 1 a frame, the firing frame included, so the zero
    // is first seen exactly 100 steps later.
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
    Look = [&](int frame) {
        // Skips to the start of second 246, so only the rings from there to 269 have a chance to
        // turn the spin before 270.
        if (frame == 0) JumpTo(SecondStart(246));
        // 360 is the value the countdown shows when a chance opens. Seeing none from 270 on proves
        // that the spin was dropped by something other than a chance.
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

// Just enough JSON for the trace lines.
struct Json {
    enum Kind { Null, Number, String, Bool, Array, Object } kind = Null;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> fields;

    // A missing field gives a shared Null value, not an error, so lookups can be chained and Int()
    // on an absent field reads 0. Where absence matters, use Has or compare kind.
    const Json &operator[](const char *name) const {
        static const Json none;
        for (const auto &f : fields)
            if (f.first == name) return f.second;
        return none;
    }
    const Json &operator[](int i) const { return items.at((size_t)i); }
    bool Has(const char *name) const {
        for (const auto &f : fields)
            if (f.first == name) return true;
        return false;
    }
    int Int() const { return (int)number; }
};

struct JsonReader {
    const char *p;
    void Space() {
        while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')
            ++p;
    }
    // Expects p on the opening quote and leaves it behind the closing one. A backslash is dropped
    // and the character after it is kept as it is, so an escaped quote works but \n becomes a
    // plain n.
    std::string Text() {
        std::string out;
        ++p;
        while (*p && *p != '"') {
            if (*p == '\\') ++p;
            out.push_back(*p++);
        }
        ++p;
        return out;
    }
    // Reads one value by its first character and calls itself for nested ones, leaving p just
    // behind the value. Anything that is not an object, array, string, null or boolean is taken as
    // a number.
    Json Value() {
        Space();
        Json v;
        if (*p == '{') {
            v.kind = Json::Object;
            ++p;
            Space();
            while (*p && *p != '}') {
                std::string name = Text();
                Space();
                ++p; // :
                v.fields.emplace_back(name, Value());
                Space();
                if (*p == ',') ++p;
                Space();
            }
            ++p;
        } else if (*p == '[') {
            v.kind = Json::Array;
            ++p;
            Space();
            while (*p && *p != ']') {
                v.items.push_back(Value());
                Space();
                if (*p == ',') ++p;
                Space();
            }
            ++p;
        } else if (*p == '"') {
            v.kind = Json::String;
            v.text = Text();
        } else if (*p == 'n') {
            p += 4;
        } else if (*p == 't' || *p == 'f') {
            v.kind = Json::Bool;
            v.number = *p == 't';
            p += *p == 't' ? 4 : 5;
        } else {
            v.kind = Json::Number;
            char *end = nullptr;
            v.number = std::strtod(p, &end);
            p = end;
        }
        return v;
    }
};

// frames points into lines, so it is filled only once lines has stopped growing. Moving the struct
// keeps the pointers good, but a copy would still point into the original.
struct SimRun {
    std::vector<Json> lines;
    std::vector<const Json *> frames; // the operation frame lines
    // Gives the first matching line in trace order, or null if there is none. The pointer lives
    // only as long as this SimRun.
    const Json *Find(const char *field, const char *value) const {
        for (const Json &l : lines)
            if (l[field].kind == Json::String && l[field].text == value) return &l;
        return nullptr;
    }
    int Count(const char *field, const char *value) const {
        int n = 0;
        for (const Json &l : lines)
            if (l[field].kind == Json::String && l[field].text == value) ++n;
        return n;
    }
};

std::string SimPath() {
    const char *bin = YISHEN_TEST_BIN;
    return std::string(bin ? bin : "bin") + "/yishen-sim";
}

// Runs the simulator to its end and reads back the trace. The name goes into the trace, script and
// log files, so each call needs its own or it overwrites the files of another. On failure the run
// comes back empty, and the callers' ASSERT checks stop there.
SimRun Simulate(const std::string &name, const std::string &options, const std::string &script = "") {
    std::string trace = "operation2_" + name + ".jsonl";
    std::string command =
        SimPath() + " --answers \"1 4\" --seed 1 --from RunOperation2 --trace " + trace + " " + options;
    if (!script.empty()) {
        std::string path = "operation2_" + name + ".script";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the simulator starts.
        std::ofstream(path) << script;
        command += " --script " + path;
    }
    command += " > operation2_" + name + ".log 2>&1";
    SimRun run;
    if (std::system(command.c_str()) != 0) {
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded here and an empty run is returned.
        ADD_FAILURE() << "simulator failed: " << command;
        return run;
    }
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        JsonReader r{line.c_str()};
        run.lines.push_back(r.Value());
    }
    // A second pass, because adding to lines can move its elements and would leave earlier
    // pointers dangling.
    for (const Json &l : run.lines)
        if (l.Has("op")) run.frames.push_back(&l);
    return run;
}

// Seed 1, difficulty 4, standing still: hits, a defeat and a second attempt.
TEST(Operation2Sim, StandingStillIsHitThenDefeatedAndStartsOver) {
    SimRun run = Simulate("still", "--bullets --max-frames 2600");
    ASSERT_GT(run.frames.size(), 600u);
    const auto &f = run.frames;
    EXPECT_EQ((*f[0])["strength"].number, 21600);
    EXPECT_EQ((*f[0])["second"].Int(), 0);
    EXPECT_EQ((*f[59])["second"].Int(), 0);
    EXPECT_EQ((*f[60])["second"].Int(), 1);
    EXPECT_EQ((*f[0])["boss"][1].number, -99);
    EXPECT_EQ((*f[299])["boss"][0].number, 400);
    EXPECT_EQ((*f[299])["boss"][1].number, 200);
    EXPECT_EQ((*f[298])["boss"][1].number, 199);

    // The first triad and the first aimed ring, and the ring's turn 49 frames later.
    size_t ringFrame = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        const Json &line = *f[i];
        const Json &bullets = line["bullets"];
        if (line["strength"].number == 21591) {
            size_t n = bullets.items.size();
            ASSERT_GE(n, 3u);
            const double speeds[] = {3, 2, 1}, angles[] = {50, 170, 290};
            for (int k = 0; k < 3; ++k) {
                // New bullets stand at the end of the list, so the triad is its last three
                // entries. In a bullet, index 2 is the speed, 3 the angle, 4 the shape and 7 the
                // key.
                EXPECT_EQ(bullets[(int)n - 3 + k][2].number, speeds[k]);
                EXPECT_EQ(bullets[(int)n - 3 + k][3].number, angles[k]);
            }
        }
        if (line["strength"].number == 21361) {
            ringFrame = i;
            size_t n = bullets.items.size();
            ASSERT_GE(n, 30u);
            for (int k = 0; k < 30; ++k) {
                const Json &b = bullets[(int)n - 30 + k];
                EXPECT_EQ(b[3].number, 12 * k);
                EXPECT_EQ(b[4].Int(), 5);
                EXPECT_EQ(b[7].Int(), 3) << "keyed by second 3";
            }
        }
    }
    ASSERT_GT(ringFrame, 0u);
    // Timer set to 50 in the ring's frame: the darts still fly out at i + 49 and all
    // point at the player from where they stand at i + 50.
    auto darts = [&](size_t i) {
        std::vector<const Json *> out;
        for (const Json &b : (*f[i])["bullets"].items)
            if (b[7].Int() == 3 && b[4].Int() == 5) out.push_back(&b);
        return out;
    };
    auto before = darts(ringFrame + 49), after = darts(ringFrame + 50);
    ASSERT_GE(before.size(), 20u);
    ASSERT_GE(after.size(), 20u);
    for (const Json *b : before) {
        int a = (*b)[3].Int();
        // Still the angles of the firing: multiples of 12 up to 12 * 29 = 348.
        EXPECT_TRUE(a % 12 == 0 && a >= 0 && a <= 348) << a;
    }
    const Json &player = (*f[ringFrame + 50])["player"];
    int turned = 0;
    for (const Json *b : after) {
        float bx = (float)(*b)[0].number, by = (float)(*b)[1].number;
        // An exact comparison, so the traced positions are narrowed to float before the angle is
        // worked out again.
        EXPECT_EQ((*b)[3].number, AimAngle(bx, by, (float)player[0].number, (float)player[1].number));
        // An aimed angle can happen to have a whole part divisible by 12, so more than ten changed
        // ones are asked for and not all of them.
        turned += (*b)[3].Int() % 12 != 0;
    }
    EXPECT_GT(turned, 10);

    // The first hit: HP 300 -> 100, red part 150, score -1000, pool empty, 30 px lower.
    size_t hit = 0;
    for (size_t i = 1; i < f.size(); ++i)
        if ((*f[i])["hp"].Int() < (*f[i - 1])["hp"].Int()) {
            hit = i;
            break;
        }
    ASSERT_GT(hit, 0u);
    const Json &h = *f[hit];
    EXPECT_EQ((*f[hit - 1])["hp"].Int(), 300);
    EXPECT_EQ(h["hp"].Int(), 100);
    EXPECT_EQ(h["recoverableHp"].Int(), 150);
    EXPECT_EQ(h["score"].Int(), -1000);
    EXPECT_EQ(h["bulletLast"].Int(), -1);
    EXPECT_EQ(h["player"][1].number, (*f[hit - 1])["player"][1].number + 30);
    // Hit in frame hit - 1: the refill of its 182nd frame after shows in the next line.
    ASSERT_GT(f.size(), hit + 240);
    EXPECT_EQ((*f[hit + 181])["hp"].Int(), 100);
    // The refill gives 1 HP a frame: 101 at hit + 182, then 49 more frames to 150 at hit + 231,
    // where the recoverable part is used up.
    EXPECT_EQ((*f[hit + 182])["hp"].Int(), 101);
    EXPECT_EQ((*f[hit + 231])["hp"].Int(), 150);

    // HP at zero, no Space: the window, the defeat scene, then attempt 2 from the top.
    const Json *window = run.Find("enter", "RescueWindow");
    const Json *defeat = run.Find("enter", "DefeatScene");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(defeat, nullptr);
    EXPECT_LE((*run.Find("leave", "RescueWindow"))["hp"].Int(), 0);
    const Json *second = nullptr;
    const Json *lastOfFirst = nullptr;
    for (const Json *l : f) {
        if ((*l)["attempt"].Int() == 1) lastOfFirst = l;
        if ((*l)["attempt"].Int() == 2) {
            second = l;
            break;
        }
    }
    ASSERT_NE(second, nullptr);
    EXPECT_GT((*second)["frame"].Int(), (*defeat)["frame"].Int());
    EXPECT_EQ((*second)["strength"].number, 21600);
    EXPECT_EQ((*second)["second"].Int(), 0);
    EXPECT_EQ((*second)["hp"].Int(), 300);
    EXPECT_EQ((*second)["stamina"].Int(), 300);
    EXPECT_EQ((*second)["baseStaminaRegen"].Int(), 3);
    EXPECT_LE((*lastOfFirst)["hp"].Int(), 0);
    EXPECT_EQ((*second)["score"].Int(), (*lastOfFirst)["score"].Int()) << "the score is kept";
    EXPECT_EQ((*second)["damageMultiplier"].number, 1);
}

// Needs two runs. The first finds the frame in which the window opens, and the second presses
// Space from that frame on. This works because the same seed and answers lead both runs to the
// same hit.
TEST(Operation2Sim, SpaceInTheWindowRescues) {
    SimRun first = Simulate("norescue", "--max-frames 700");
    const Json *window = first.Find("enter", "RescueWindow");
    ASSERT_NE(window, nullptr);
    int at = (*window)["frame"].Int();
    std::string script =
        "f" + std::to_string(at) + " down Space\nf" + std::to_string(at + 30) + " up Space\n";
    SimRun run = Simulate("rescue", "--max-frames " + std::to_string(at + 120), script);
    const Json *leave = run.Find("leave", "RescueWindow");
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ((*leave)["hp"].Int(), 150);
    EXPECT_EQ(run.Find("enter", "DefeatScene"), nullptr);
    const Json *after = nullptr;
    for (const Json *l : run.frames)
        if ((*l)["frame"].Int() > (*leave)["frame"].Int()) {
            after = l;
            break;
        }
    ASSERT_NE(after, nullptr);
    EXPECT_EQ((*after)["attempt"].Int(), 1);
    // One less than the 3 a new attempt starts with. The base value falls as well, so the loss is
    // not just a passing one.
    EXPECT_EQ((*after)["staminaRegen"].Int(), 2);
    EXPECT_EQ((*after)["baseStaminaRegen"].Int(), 2);
    EXPECT_GE((*after)["hp"].Int(), 150);
}

TEST(Operation2Sim, WonWithoutDamageAndReturns) {
    SimRun run = Simulate("won", "--damage-base 0");
    const Json *leave = run.Find("leave", "RunOperation2");
    ASSERT_NE(leave, nullptr) << "the operation returned";
    ASSERT_FALSE(run.frames.empty());
    EXPECT_EQ(run.Count("enter", "DefeatScene"), 0);
    // Every second runs once; the boss is gone from the victory on.
    const Json &last = *run.frames.back();
    EXPECT_EQ(last["boss"].kind, Json::Null);
    EXPECT_EQ(last["bulletLast"].Int(), -1);
    size_t victory = 0;
    // Keeps the last frame with strength 0. That is 21600 frames in, which is second 360.
    for (size_t i = 0; i < run.frames.size(); ++i)
        if ((*run.frames[i])["strength"].number == 0) victory = i;
    ASSERT_GT(victory, 0u);
    EXPECT_EQ((*run.frames[victory])["second"].Int(), 360);
    EXPECT_EQ((*run.frames[victory])["boss"].kind, Json::Array);
    // The frame tail accounts for 1 of the 61; the other 60 come off at the victory, a whole
    // second of the clock.
    EXPECT_EQ((*run.frames[victory + 1])["strength"].number, -61);
    // The bonus lands once, at the very end: HP plus (360 - seconds) x 1000.
    for (size_t i = victory + 1; i < run.frames.size(); ++i)
        EXPECT_EQ((*run.frames[i])["score"].Int(), last["score"].Int());
    // The last frame line does not have the bonus yet, so the difference to the leave line is the
    // bonus alone.
    int bonus = (*leave)["score"].Int() - last["score"].Int();
    EXPECT_EQ((bonus - 300) % 1000, 0) << bonus;
    // Solves the bonus for the seconds. With 361 seconds the bonus is 300 - 1000 = -700, and 360 -
    // (-1000 / 1000) gives 361 again, so a negative bonus is handled too.
    int seconds = 360 - (bonus - 300) / 1000;
    EXPECT_GT(seconds, 300);
    EXPECT_LE(seconds, 362);
    EXPECT_EQ((*leave)["hp"].Int(), 300);
}

TEST(Operation2Sim, PauseOpensOnEscAndResumesUnchanged) {
    // Esc held over frames 100-102; the click on the button comes once the panel is shown.
    std::string script = "f100 down Esc\nf101 up Esc\n6000ms press 400 860\n6010ms release 400 860\n";
    SimRun run = Simulate("pause", "--max-frames 200 --max-ms 60000", script);
    EXPECT_EQ(run.Count("enter", "PauseScreen"), 1);
    const Json *enter = run.Find("enter", "PauseScreen");
    const Json *leave = run.Find("leave", "PauseScreen");
    ASSERT_NE(enter, nullptr);
    ASSERT_NE(leave, nullptr);
    const Json *before = nullptr;
    const Json *after = nullptr;
    for (const Json *l : run.frames) {
        if ((*l)["frame"].Int() == (*enter)["frame"].Int()) before = l;
        // The very next frame number: the pause must not use up a frame, so strength may fall by
        // only 1 across it.
        if ((*l)["frame"].Int() == (*enter)["frame"].Int() + 1) after = l;
    }
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ((*leave)["hp"].Int(), (*before)["hp"].Int());
    EXPECT_EQ((*leave)["score"].Int(), (*before)["score"].Int());
    EXPECT_EQ((*after)["strength"].number, (*before)["strength"].number - 1);
    EXPECT_EQ((*after)["hp"].Int(), (*before)["hp"].Int());
    EXPECT_EQ((*after)["player"][1].number, (*before)["player"][1].number);
}

} // namespace
