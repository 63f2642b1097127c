// Operation 1: the tutorial's triggers, prompts and lesson, the four patterns and
// their turns in process, and whole attempts through the simulator's trace.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dialogue/story_text.h"
#include "headless_game.h"
#include "kit/host.h"
#include "kit/kit_blend.h"
#include "look/look.h"
#include "operation_look.h"
#include "operations/boss.h"
#include "play/operation.h"
#include "trace_fields.h"

extern const OperationScript Operation1Script;

namespace {

using namespace looked;

// ---- in process: operation 1's own step, looked at right before and after it runs ---

void RunLooked() { looked::RunLooked(Operation1Script); }

std::function<void()> OnFlush, OnPoll;
void FlushHook() {
    if (OnFlush) OnFlush();
}
void PollHook() {
    if (OnPoll) OnPoll();
}

// A frame of second 50: the chance opening sets the spin back to 0.
constexpr int ChanceFrame = 4190;

class Operation1 : public HeadlessGame {
  protected:
    void SetUp() override { Fresh(); }
    void TearDown() override { Stop(); }
    void Fresh() {
        Restart();
        Game.WindowWidth = 800;
        Game.WindowHeight = 900;
        Game.SkillLevels[Evasion] = 20; // radius -15: no bullet can touch the player
        Before = nullptr;
        looked::Look = nullptr;
        OnFlush = OnPoll = nullptr;
        Frame = 0;
        KitSetHooks(KitHooks{FlushHook, PollHook});
        tap.Open();
    }
    void Stop() {
        KitSetHooks(KitHooks{});
        Before = nullptr;
        looked::Look = nullptr;
        OnFlush = OnPoll = nullptr;
        headless::ReleaseKeys();
        tap.Close();
    }
    trace::Tap tap;
};

const char *Who(Speaker s) { return s == Speaker::Kami ? "kami" : s == Speaker::Doctor ? "doctor" : "?"; }

// "who:units" of each presenter line, as the trace gives them and as a block has them.
std::vector<std::string> Presented(const std::vector<std::string> &lines) {
    std::vector<std::string> out;
    for (const std::string &l : lines)
        if (trace::Has(l, "present"))
            out.push_back(trace::Text(l, "who") + ":" + std::to_string(trace::Int(l, "units")));
    return out;
}
std::vector<std::string> Spoken(const StoryLine *lines, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(std::string(Who(lines[i].speaker)) + ":" +
                      std::to_string(KitUtf16Length(lines[i].text)));
    return out;
}

struct Block {
    const StoryLine *lines;
    int count;
};
const std::map<int, Block> BlocksByStrength = {
    {7000, {TutorialBlockA, TutorialBlockACount}},
    {6800, {TutorialBlockB, TutorialBlockBCount}},
    {6500, {TutorialBlockC, TutorialBlockCCount}},
    {5900, {TutorialBlockD, TutorialBlockDCount}},
    {4140, {TutorialBlockEFullHp, TutorialBlockEFullHpCount}},
    {3600, {TutorialBlockF, TutorialBlockFCount}},
    {2400, {TutorialBlockG, TutorialBlockGCount}},
};

// Which pattern a bullet belongs to, by its look.
int PatternOf(const Bullet &b) {
    if (b.shape == 5 && b.size == 10 && b.colour == 0x000000) return 1;
    if (b.shape == 0 && b.size == 10 && b.colour == 0xFFFFFF) return 2;
    if (b.shape == 1 && b.size == 15 && b.colour == 0x55FFFF) return 3;
    if (b.shape == 5 && b.size == 5 && b.colour == 0x5555FF) return 4;
    return 0;
}

// The firing windows: pattern, seconds, cadence, bullets per firing.
struct Window {
    int pattern, first, last, modulus;
    std::set<int> remainders;
    int bullets;
};
const Window Windows[] = {
    {1, 14, 19, 20, {1}, 2},   {2, 26, 39, 20, {0}, 9},
    {3, 61, 74, 10, {0}, 1},   {4, 91, 119, 40, {0, 10, 20, 30}, 2},
    {2, 106, 119, 20, {0}, 9},
};

std::vector<int> ExpectedSpawns(float strength, int second) {
    std::vector<int> count(5, 0);
    for (const Window &w : Windows)
        if (second >= w.first && second <= w.last && w.remainders.count((int)strength % w.modulus))
            count[w.pattern] += w.bullets;
    return count;
}

std::vector<int> FreshSpawns() {
    std::vector<int> count(5, 0);
    for (int k = FirstSpawned; k <= Game.BulletLast; ++k)
        count[PatternOf(Game.Bullets[k])] += 1;
    return count;
}

// One whole attempt, never hit: Z held from the first frame, an arrow at the prompt.
TEST_F(Operation1, OneAttemptFromTheTop) {
    const std::vector<int> exact = {7000, 6900, 6800, 6500, 5900, 4140, 3600, 2400, 2300};
    std::map<int, int> passes;
    std::map<int, std::vector<std::string>> presented; // by strength
    std::vector<std::string> wrongSpawns, wrongBoss;
    std::set<int> chanceSeconds;
    bool chanceEveryFrame = true, shotBefore2300 = false, shotAfter = false, strideOfOne = true;
    float last = 7201;
    int lastFrameCount = 0, blockFrames7000 = 0;
    std::map<int, double> firstFanAngle; // by strength
    int firstFanAfter85 = -1;

    KitInjectKey('Z', true);
    Before = [&] {
        if (Game.Strength == 6900) KitInjectKey(VK_LEFT, true);
        if (Game.Strength == 6899) KitInjectKey(VK_LEFT, false);
    };
    looked::Look = [&](int) {
        const float s = Game.Strength;
        const int second = Game.ScriptSecond;
        const Actor &boss = Game.Actors[1], &player = Game.Actors[0];
        passes[(int)s] += 1;
        if (s >= 2300 && last <= 7200 && s != last - 1) strideOfOne = false;
        if (s == 7000) blockFrames7000 = Pacing.frameCount - lastFrameCount;
        last = s;
        lastFrameCount = Pacing.frameCount;
        std::vector<std::string> p = Presented(tap.Lines());
        if (!p.empty()) presented[(int)s] = p;

        if (FreshSpawns() != ExpectedSpawns(s, second) && wrongSpawns.size() < 5)
            wrongSpawns.push_back("strength " + std::to_string((int)s));
        for (int k = FirstSpawned; k <= Game.BulletLast; ++k)
            if (PatternOf(Game.Bullets[k]) == 2 && !firstFanAngle.count((int)s))
                firstFanAngle[(int)s] = Game.Bullets[k].angle;
        if (second >= 106 && firstFanAfter85 < 0 && firstFanAngle.count((int)s))
            firstFanAfter85 = (int)firstFanAngle[(int)s];

        float wantY = second < 7 ? -100 : second > 12 ? 260 : -100 + (6781 - s);
        // Over the player from second 61 (who stands still by then) until 2400.
        float wantX = second >= 61 && s > 2400 ? player.x : 400;
        if ((boss.y != wantY || boss.x != wantX) && wrongBoss.size() < 5)
            wrongBoss.push_back("strength " + std::to_string((int)s) + ": " + std::to_string(boss.x) + ", " +
                                std::to_string(boss.y));

        if (Game.ChanceCountdown == 360) chanceSeconds.insert(second);
        if ((second == 50 || second == 85) && Game.ChanceCountdown != 360) chanceEveryFrame = false;
        for (int k = 0; k <= Game.BulletLast; ++k)
            if (Game.Bullets[k].shape == -1) (s > 2300 ? shotBefore2300 : shotAfter) = true;
        if (s <= 60) Game.OperationDone = 1;
    };
    RunLooked();

    for (int v : exact)
        EXPECT_EQ(passes[v], 1) << "strength " << v;
    EXPECT_TRUE(strideOfOne) << "before 2300 every frame is one strength point";
    EXPECT_GT(blockFrames7000, 6 * 29) << "block A runs its own frames while strength stands";
    EXPECT_EQ(passes[6999], 1);

    // One presenter line per spoken line, only at the blocks' strengths.
    std::set<int> blockStrengths;
    for (const auto &[strength, block] : BlocksByStrength) {
        blockStrengths.insert(strength);
        EXPECT_EQ(presented[strength], Spoken(block.lines, block.count)) << "block at " << strength;
    }
    for (const auto &[strength, lines] : presented)
        EXPECT_TRUE(blockStrengths.count(strength)) << "lines at " << strength;

    EXPECT_EQ(wrongSpawns, std::vector<std::string>{});
    EXPECT_EQ(wrongBoss, std::vector<std::string>{});
    EXPECT_EQ(chanceSeconds, (std::set<int>{50, 85}));
    EXPECT_TRUE(chanceEveryFrame);
    EXPECT_FALSE(shotBefore2300);
    EXPECT_TRUE(shotAfter);
    EXPECT_LT(passes.size(), 7200u) << "hits speed the clock up after the shooting prompt";
    // Fans turn 51 degrees a firing; the chance of 85 starts them again from 0.
    EXPECT_EQ(firstFanAngle[5640], 17);
    EXPECT_EQ(firstFanAngle[5620], 68);
    EXPECT_EQ(firstFanAfter85, 17);
}

// Block E advises by the HP at the moment it starts.
TEST_F(Operation1, BlockEBranchesOnFullHp) {
    ASSERT_NE(Spoken(TutorialBlockEFullHp, TutorialBlockEFullHpCount),
              Spoken(TutorialBlockEHurt, TutorialBlockEHurtCount));
    struct Case {
        int maxHp, hp;
        const StoryLine *lines;
        int count;
    };
    const Case cases[] = {
        {300, 300, TutorialBlockEFullHp, TutorialBlockEFullHpCount},
        {375, 375, TutorialBlockEFullHp, TutorialBlockEFullHpCount},
        {300, 299, TutorialBlockEHurt, TutorialBlockEHurtCount},
        {375, 300, TutorialBlockEHurt, TutorialBlockEHurtCount},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.hp) + " of " + std::to_string(c.maxHp));
        Fresh();
        Game.MaxHp = c.maxHp;
        std::vector<std::string> seen;
        int64_t lastFlush = 0, pause = 0;
        OnFlush = [&] { lastFlush = KitVirtualMicros(); };
        looked::Look = [&](int frame) {
            if (frame == 0) {
                JumpTo(4140);
                Game.Hp = Game.RecoverableHp = c.hp;
                tap.Lines();
            }
            if (Game.Strength == 4140) {
                pause = KitVirtualMicros() - lastFlush;
                seen = Presented(tap.Lines());
                Game.OperationDone = 1;
            }
        };
        RunLooked();
        EXPECT_EQ(seen, Spoken(c.lines, c.count));
        EXPECT_GE(pause, 200000) << "the 200 ms pause after the block";
        EXPECT_LT(pause, 210000);
        Stop();
    }
}

constexpr COLORREF W = 0xFFFFFF, K = 0x000000, LR = 0x5555FF, Y = 0x55FFFF;

std::vector<Spawn> Pair(double speed, int a, int b, int size, int colour) {
    return {{400, 260, speed, (double)a, 5, size, (int)colour, -1, 50},
            {400, 260, speed, (double)b, 5, size, (int)colour, -1, 50}};
}

// Three waves of three from spin c; the speed is a float that gains 0.2 in double.
std::vector<Spawn> Fan(int c) {
    std::vector<Spawn> out;
    float speed = 0.5f;
    for (int k = 1; k <= 3; ++k) {
        for (int turn : {0, 60, 120})
            out.push_back({400, 260, speed, (double)(c + 17 * k + turn), 0, 10, (int)W, 0, -1});
        speed = (float)(speed + 0.2);
    }
    return out;
}

struct PatternCase {
    const char *name;
    int strength;
    bool freshSpin; // a chance frame comes first
    std::vector<Spawn> bullets;
};

// Each case fires with the boss at (400.5, 260.7) and the player at (300.6, 700): spawns
// are truncated, and the falling block takes the player's column.
TEST_F(Operation1, PatternTable) {
    const std::vector<PatternCase> cases = {
        {"1 first of second 14", 6341, true, Pair(5, 30, 150, 10, K)},
        {"1 last of second 19", 6001, true, Pair(5, 30, 150, 10, K)},
        {"1 not in second 13", 6381, true, {}},
        {"1 not in second 20", 5981, true, {}},
        {"1 off its cadence", 6342, true, {}},
        {"2 first of second 26", 5640, true, Fan(0)},
        {"2 again: 51 degrees on", 5620, false, Fan(51)},
        {"2 last of second 39", 4820, true, Fan(0)},
        {"2 not in second 40", 4780, true, {}},
        {"3 first of second 61", 3540, true, {{300, 260, 6, 90, 1, 15, (int)Y, 0, -1}}},
        {"3 off its cadence", 3535, true, {}},
        {"3 last of second 74", 2710, true, {{300, 260, 6, 90, 1, 15, (int)Y, 0, -1}}},
        {"4 remainder 20", 1740, true, Pair(3, 15, 165, 5, LR)},
        {"4 remainder 10", 1730, true, Pair(3, 45, 135, 5, LR)},
        {"4 remainder 0", 1720, true, Pair(3, 30, 150, 5, LR)},
        {"4 remainder 30", 1710, true, Pair(3, 0, 180, 5, LR)},
        {"4 off its cadence", 1735, true, {}},
        {"4 not in second 90", 1760, true, {}},
        {"4 alone in second 105", 900, true, Pair(3, 15, 165, 5, LR)},
        {"4 then 2 in second 106", 840, true, Pair(3, 30, 150, 5, LR) + Fan(0)},
        {"4 alone at remainder 30", 830, true, Pair(3, 0, 180, 5, LR)},
        {"4 then 2 in second 119", 60, true, Pair(3, 15, 165, 5, LR) + Fan(0)},
    };
    size_t next = 0, checked = 0;
    bool inCase = false;
    looked::Look = [&](int) {
        if (inCase) {
            const PatternCase &c = cases[next];
            SCOPED_TRACE(c.name);
            EXPECT_EQ(Game.Strength, (float)c.strength);
            ExpectSpawned(c.bullets);
            if (c.strength == 3540) {
                EXPECT_EQ(Game.Actors[1].x, 300.6f) << "the boss stands over the player";
            }
            ++checked;
            ++next;
            inCase = false;
        }
        if (next == cases.size()) {
            Game.OperationDone = 1;
            return;
        }
        ClearBullets();
        const PatternCase &c = cases[next];
        if (c.freshSpin && Game.ScriptSecond != 50) {
            JumpTo(ChanceFrame);
            return;
        }
        JumpTo(c.strength);
        Game.Actors[1].x = 400.5f;
        Game.Actors[1].y = 260.7f;
        Game.Actors[0].x = 300.6f;
        Game.Actors[0].y = 700;
        inCase = true;
    };
    RunLooked();
    EXPECT_EQ(checked, cases.size());
}

// Every firing in a second re-times all bullets of that second: the pairs turn toward
// the player together, 50 frames after the last firing of their second.
TEST_F(Operation1, PairsOfASecondTurnTogether) {
    struct Case {
        const char *name;
        int first, last, step, key;
        std::set<double> angles; // as fired
    };
    const Case cases[] = {
        {"aimed pairs of second 14", 6341, 6301, 20, 14, {30, 150}},
        {"crossing pairs of second 91", 1740, 1690, 10, 91, {15, 165, 45, 135, 30, 150, 0, 180}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        int firings = (c.first - c.last) / c.step + 1;
        bool untouched = true;
        int turned = -1, count = -1;
        looked::Look = [&](int frame) {
            if (frame == 0) {
                JumpTo(c.first);
                Game.Actors[1].y = 260;
                return;
            }
            const Actor &p = Game.Actors[0];
            int n = 0, aimed = 0;
            for (int k = 0; k <= Game.BulletLast; ++k) {
                const Bullet &b = Game.Bullets[k];
                if (b.key != c.key) continue;
                ++n;
                if (Game.Strength > c.last - 50 && !c.angles.count(b.angle)) untouched = false;
                if (b.angle == AimAngle(b.x, b.y, p.x, p.y)) ++aimed;
            }
            if (Game.Strength == c.last - 50) {
                turned = aimed;
                count = n;
                Game.OperationDone = 1;
            }
        };
        RunLooked();
        EXPECT_TRUE(untouched) << "no pair turns before the last firing's 50 frames";
        EXPECT_EQ(count, 2 * firings);
        EXPECT_EQ(turned, 2 * firings) << "all turn on the same frame";
        Stop();
    }
}

// The prompts: drawn over the last frame, then waiting (idling, not spinning) for one
// of their keys, with every other key held.
TEST_F(Operation1, PromptsWaitForTheirKeysOnly) {
    const std::vector<int> movementWrong = {'Z', 'X', VK_SPACE, VK_SHIFT, VK_ESCAPE};
    const std::vector<int> shootingWrong = {VK_UP, VK_DOWN,  VK_LEFT,  VK_RIGHT,
                                            'X',   VK_SPACE, VK_SHIFT, VK_ESCAPE};
    struct Case {
        const char *name;
        int strength, x;
        const char16_t *text;
        const std::vector<int> &wrong;
        int key;
    };
    const char16_t *move = u"按下方向键以调整投影位置", *shoot = u"按下【Z】键以发射子弹";
    const Case cases[] = {
        {"movement, Up", 6900, 90, move, movementWrong, VK_UP},
        {"movement, Down", 6900, 90, move, movementWrong, VK_DOWN},
        {"movement, Left", 6900, 90, move, movementWrong, VK_LEFT},
        {"movement, Right", 6900, 90, move, movementWrong, VK_RIGHT},
        {"shooting, Z", 2300, 110, shoot, shootingWrong, 'Z'},
    };
    constexpr int64_t WaitMicros = 300000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        bool inPrompt = false, pressed = false;
        int64_t shownAt = -1, pressedAt = -1, leftAt = -1;
        int polls = 0, framesBefore = -1, framesAfter = -1;
        std::vector<uint32_t> lastFrame, shown;
        looked::Look = [&](int frame) {
            if (frame == 0) JumpTo(c.strength);
            if (Game.Strength != c.strength) return;
            leftAt = KitVirtualMicros();
            framesAfter = Pacing.frameCount;
            inPrompt = false;
            headless::ReleaseKeys();
            Game.OperationDone = 1;
        };
        Before = [&] {
            if (Game.Strength != c.strength) return;
            lastFrame.assign(KitBackBuffer(), KitBackBuffer() + 800 * 900);
            framesBefore = Pacing.frameCount;
            inPrompt = true;
        };
        OnFlush = [&] {
            if (!inPrompt || shownAt >= 0) return;
            shown.assign(KitBackBuffer(), KitBackBuffer() + 800 * 900);
            shownAt = KitVirtualMicros();
            for (int vk : c.wrong)
                KitInjectKey(vk, true);
        };
        OnPoll = [&] {
            if (!inPrompt || shownAt < 0) return;
            if (!pressed) ++polls;
            if (!pressed && KitVirtualMicros() - shownAt >= WaitMicros) {
                KitInjectKey(c.key, true);
                pressed = true;
                pressedAt = KitVirtualMicros();
            }
        };
        RunLooked();
        ASSERT_GE(shownAt, 0);
        EXPECT_TRUE(pressed) << "released before its key";
        EXPECT_LT(leftAt - pressedAt, 2000) << "its key releases it at once";
        EXPECT_EQ(framesAfter, framesBefore) << "no frame runs while it waits";
        // A spinning wait would poll every 10 virtual microseconds.
        EXPECT_LT(polls, 3000);
        EXPECT_GT(polls, 100);

        // The caption in black over the last frame, nothing else; in the clear look
        // light on a dark band with gold edges.
        IMAGE last;
        last.width = 800;
        last.height = 900;
        last.pixels = lastFrame;
        putimage(0, 0, &last, SRCCOPY);
        if (ClearLook()) {
            KitShadeRect(0, 432, 799, 528, RGB(6, 4, 16), 190);
            KitShadeRect(0, 432, 799, 433, RGB(255, 221, 102), 200);
            KitShadeRect(0, 527, 799, 528, RGB(255, 221, 102), 200);
        }
        settextcolor(ClearLook() ? RGB(255, 240, 190) : 0x000000);
        settextstyle(60, 50, HandFace);
        setbkmode(TRANSPARENT);
        outtextxy(c.x, 450, c.text);
        std::vector<uint32_t> reference(KitBackBuffer(), KitBackBuffer() + 800 * 900);
        int differ = 0;
        for (size_t i = 0; i < reference.size(); ++i)
            differ += reference[i] != shown[i];
        EXPECT_EQ(differ, 0);
        EXPECT_NE(reference, lastFrame) << "the caption shows";
        Stop();
    }
}

// The lesson comes before the first window of an attempt only; a defeat gives it again,
// and the new attempt's fans start from spin 0.
TEST_F(Operation1, RescueLessonOncePerAttempt) {
    const std::vector<std::string> lesson = Spoken(TutorialBlockR, TutorialBlockRCount);
    struct After {
        std::vector<std::string> presentedFirst; // presenter lines before the window or the defeat
        bool window = false, defeat = false;
        int windowFrames = -1, hpAfter = 0;
    };
    std::vector<After> after;
    std::vector<double> fanStart; // first fan angle of each attempt
    int stage = 0;
    int lessonBottomWhite = -1;
    bool captureNext = false;
    OnFlush = [&] {
        if (!captureNext) return;
        captureNext = false;
        const uint32_t *bottom = KitBackBuffer() + 899 * 800;
        lessonBottomWhite = 0;
        for (int x = 0; x < 800; ++x)
            lessonBottomWhite += bottom[x] == 0xFFFFFF;
    };
    // What followed the last zero: presenter lines first, then the window or the defeat.
    auto read = [&] {
        After a;
        int enteredAt = -1;
        bool first = true;
        for (const std::string &l : tap.Lines()) {
            if (trace::Text(l, "enter") == "RescueWindow") {
                a.window = true;
                enteredAt = trace::Int(l, "frame");
                first = false;
            }
            if (trace::Text(l, "leave") == "RescueWindow") {
                a.windowFrames = trace::Int(l, "frame") - enteredAt;
                a.hpAfter = trace::Int(l, "hp");
            }
            if (trace::Text(l, "enter") == "DefeatScene") {
                a.defeat = true;
                first = false;
            }
            if (first && trace::Has(l, "present"))
                a.presentedFirst.push_back(trace::Text(l, "who") + ":" +
                                           std::to_string(trace::Int(l, "units")));
        }
        after.push_back(a);
    };
    auto zero = [&] {
        tap.Lines();
        Game.Hp = 0;
        ++stage;
    };
    looked::Look = [&](int) {
        const float s = Game.Strength;
        switch (stage) {
        case 0: // attempt 1: two fans, then the first zero with Space held
            if (s == 7200) JumpTo(5640);
            if (s == 5640) fanStart.push_back(Game.Bullets[FirstSpawned].angle);
            if (s == 5620) {
                KitInjectKey(VK_SPACE, true);
                captureNext = true;
                zero();
            }
            break;
        case 1: // rescued: zero again in the same attempt
            read();
            KitInjectKey(VK_SPACE, false);
            zero();
            break;
        case 2: // attempt 2
            EXPECT_EQ(Game.AttemptNumber, 2);
            EXPECT_EQ(s, 7200);
            read();
            JumpTo(5640);
            ++stage;
            break;
        case 3:
            fanStart.push_back(Game.Bullets[FirstSpawned].angle);
            zero();
            break;
        case 4: // attempt 3
            EXPECT_EQ(Game.AttemptNumber, 3);
            read();
            Game.OperationDone = 1;
            break;
        }
    };
    RunLooked();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].presentedFirst, lesson);
    EXPECT_TRUE(after[0].window);
    EXPECT_FALSE(after[0].defeat);
    EXPECT_EQ(after[0].hpAfter, 150);

    EXPECT_EQ(after[1].presentedFirst, std::vector<std::string>{}) << "no lesson the second time";
    EXPECT_FALSE(after[1].window);
    EXPECT_TRUE(after[1].defeat);

    EXPECT_EQ(after[2].presentedFirst, lesson) << "the lesson again in the next attempt";
    EXPECT_TRUE(after[2].window);
    EXPECT_EQ(after[2].windowFrames, 40);
    EXPECT_TRUE(after[2].defeat);

    EXPECT_EQ(fanStart, (std::vector<double>{17, 17}));
    // In the classic look on white as every other block, whatever background the last
    // frame's HUD set (only the six glitch lines may cross the row); in the clear look
    // over the fight, dimmed, with no white of a page.
    if (ClearLook()) {
        EXPECT_EQ(lessonBottomWhite, 0);
    } else {
        EXPECT_GE(lessonBottomWhite, 800 - 6);
    }
}

// ---- through the simulator -------------------------------------------------------------

// Presenter lines between the previous frame line and the frame line at index i.
std::vector<std::string> PresentedBefore(const trace::Run &f, size_t i) {
    std::vector<std::string> out;
    for (size_t k = i; k-- > 0 && !trace::Has(f.lines[k], "op");)
        if (trace::Has(f.lines[k], "present"))
            out.insert(out.begin(), trace::Text(f.lines[k], "who") + ":" +
                                        std::to_string(trace::Int(f.lines[k], "units")));
    return out;
}

// No hit costs HP: an arrow during the movement prompt, Z during the shooting prompt
// and held, nothing dodged. The prompts begin well before 40 s and 400 s of the clock.
TEST(Operation1Sim, TheWholeTutorialInOneAttempt) {
    const std::string script = "40000ms down Left\n"
                               "40100ms up Left\n"
                               "400000ms down Z\n";
    ASSERT_TRUE(trace::Simulate("operation1_whole", "--seed 1 --damage-base 0 --bullets --from RunOperation1",
                                script));
    trace::Run f = trace::Load("operation1_whole");
    ASSERT_GT(f.ops.size(), 4000u);

    std::map<int, int> passes;
    std::map<int, std::set<int>> fired; // pattern -> seconds
    std::set<int> chances;
    std::vector<std::string> wrongSpawns;
    int shotsBefore2300 = 0, shotsAfter = 0;
    for (size_t i : f.ops) {
        const std::string &l = f.lines[i];
        float s = (float)trace::Number(l, "strength");
        int second = trace::Int(l, "second");
        passes[(int)s] += trace::Int(l, "attempt") == 1;
        if (trace::Int(l, "chance") == 360) chances.insert(second);
        std::vector<double> boss = trace::Numbers(l, "boss");
        std::vector<int> spawned(5, 0);
        for (const trace::Shot &b : trace::Bullets(l)) {
            if (b.shape == -1) ++(s > 2300 ? shotsBefore2300 : shotsAfter);
            // Spawned this frame: still where the boss stands (the block: under the player).
            if (boss.size() == 2 && b.x == (int)boss[0] && b.y == (int)boss[1]) {
                Bullet look;
                look.shape = b.shape;
                look.size = b.size;
                look.colour = b.colour;
                spawned[PatternOf(look)] += 1;
            }
        }
        for (int p = 1; p <= 4; ++p)
            if (spawned[p]) fired[p].insert(second);
        if (spawned != ExpectedSpawns(s, second) && wrongSpawns.size() < 5)
            wrongSpawns.push_back("strength " + std::to_string((int)s));
        auto it = BlocksByStrength.find((int)s);
        if (it != BlocksByStrength.end() && trace::Int(l, "attempt") == 1) {
            SCOPED_TRACE("block at " + std::to_string((int)s));
            EXPECT_EQ(PresentedBefore(f, i), Spoken(it->second.lines, it->second.count));
        }
    }
    for (int v : {7000, 6900, 6800, 6500, 5900, 4140, 3600, 2400, 2300})
        EXPECT_EQ(passes[v], 1) << v;
    auto seconds = [](std::vector<std::pair<int, int>> ranges) {
        std::set<int> out;
        for (auto [first, last] : ranges)
            for (int s = first; s <= last; ++s)
                out.insert(s);
        return out;
    };
    EXPECT_EQ(fired[1], seconds({{14, 19}}));
    EXPECT_EQ(fired[2], seconds({{26, 39}, {106, 119}}));
    EXPECT_EQ(fired[3], seconds({{61, 74}}));
    EXPECT_EQ(fired[4], seconds({{91, 119}}));
    EXPECT_EQ(wrongSpawns, std::vector<std::string>{});
    EXPECT_EQ(chances, (std::set<int>{50, 85}));
    EXPECT_EQ(shotsBefore2300, 0);
    EXPECT_GT(shotsAfter, 0);
    // Won: the results are left after their five seconds.
    EXPECT_EQ(f.Count("leave", "RunOperation1"), 1);
}

// Standing still with hits that hurt: the pairs of second 14 bring HP to zero, the
// lesson plays before the window, the defeat starts attempt 2, and it plays again.
TEST(Operation1Sim, ADefeatGivesTheLessonAgain) {
    // Left from 40 s on, held: it passes the movement prompt of every attempt.
    ASSERT_TRUE(trace::Simulate("operation1_defeat", "--seed 1 --from RunOperation1 --max-frames 12000",
                                "40000ms down Left\n"));
    trace::Run f = trace::Load("operation1_defeat");
    const std::vector<std::string> lesson = Spoken(TutorialBlockR, TutorialBlockRCount);
    std::vector<int> windowsByAttempt, lessonsOk;
    int attempt = 0;
    for (size_t i = 0; i < f.lines.size(); ++i) {
        const std::string &l = f.lines[i];
        if (trace::Has(l, "op")) attempt = trace::Int(l, "attempt");
        if (trace::Text(l, "enter") != "RescueWindow") continue;
        windowsByAttempt.push_back(attempt);
        // The seven lines of the lesson come right before the window.
        std::vector<std::string> before;
        for (size_t k = i; k-- > 0 && trace::Has(f.lines[k], "present");)
            before.insert(before.begin(), trace::Text(f.lines[k], "who") + ":" +
                                              std::to_string(trace::Int(f.lines[k], "units")));
        lessonsOk.push_back(before == lesson);
    }
    ASSERT_GE(windowsByAttempt.size(), 2u);
    EXPECT_EQ(windowsByAttempt[0], 1);
    EXPECT_EQ(windowsByAttempt[1], 2);
    EXPECT_EQ(lessonsOk[0], 1);
    EXPECT_EQ(lessonsOk[1], 1);
}

} // namespace
