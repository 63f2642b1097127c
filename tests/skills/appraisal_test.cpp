// The orb appraisal: the draws, the appraise button, the hover bands, the status
// lines and the one pick per screen, in process and through the simulator.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "classic_look.h"
#include "headless_game.h"
#include "kit/host.h"
#include "play/flow.h"
#include "play/game_state.h"
#include "skills/skills.h"
#include "trace_fields.h"

namespace {

const int RowY[3] = {350, 450, 550};

// Mouse messages at virtual times from the start of the screen, applied from the kit's
// hooks; a screen that never ends is ended by presses after 30 s and fails the test.
struct Event {
    int ms;
    unsigned kind;
    int x, y;
};
std::vector<Event> Events;
size_t NextEvent = 0;
int64_t Start = 0;
bool Overran = false;
std::function<void()> OnFlush, OnPoll;

int64_t Ms() { return (KitVirtualMicros() - Start) / 1000; }

void Apply() {
    while (NextEvent < Events.size() && Ms() >= Events[NextEvent].ms) {
        const Event &e = Events[NextEvent++];
        KitInjectMouse(e.kind, e.x, e.y);
    }
    if (Ms() > 30000 && Ms() % 50 == 0) {
        Overran = true;
        int y = (Ms() / 50) % 2 ? 30000 : RowY[0] * Game.WindowHeight / 900 + 10;
        KitInjectMouse(WM_LBUTTONDOWN, 10, y);
    }
}
void FlushHook() {
    Apply();
    if (OnFlush) OnFlush();
}
void PollHook() {
    Apply();
    if (OnPoll) OnPoll();
}

// A press in the button (the bottom tenth), then a press on a row's band.
std::vector<Event> PickRow(int row, int height = 900) {
    return {{2100, WM_LBUTTONDOWN, 400, height - 5},
            {3300, WM_LBUTTONDOWN, 400, (RowY[row] + 20) * height / 900}};
}

using Picture = std::vector<uint32_t>;
Picture Shot() { return Picture(KitBackBuffer(), KitBackBuffer() + 800 * 900); }

// Rows top .. bottom - 1 that differ between two pictures.
int Differ(const Picture &a, const Picture &b, int top, int bottom) {
    int n = 0;
    for (int i = top * 800; i < bottom * 800; ++i)
        n += a[(size_t)i] != b[(size_t)i];
    return n;
}

class Appraisal : public HeadlessGame {
  protected:
    void SetUp() override { Fresh(); }
    void Fresh(int width = 800, int height = 900) {
        Restart(width, height);
        QueryPerformanceFrequency(&Pacing.counterFrequency);
        Game.WindowWidth = width;
        Game.WindowHeight = height;
        OnFlush = OnPoll = nullptr;
        Overran = false;
        KitSetHooks(KitHooks{FlushHook, PollHook});
    }
    // One whole screen with the orbs of the seed.
    void Run(unsigned seed, std::vector<Event> events) {
        Events = std::move(events);
        NextEvent = 0;
        Start = KitVirtualMicros();
        crt::srand(seed);
        OrbAppraisal();
        EXPECT_FALSE(Overran) << "the screen did not end on its own";
    }
    // The skill the screen picked, -1 if none or more than one.
    static int Picked(const std::array<int, 9> &before) {
        int picked = -1, changes = 0;
        for (int v = 0; v < 9; ++v)
            if (Game.SkillLevels[v] != before[v]) {
                picked = v;
                changes += Game.SkillLevels[v] - before[v];
            }
        return changes == 1 ? picked : -1;
    }
    static std::array<int, 9> Levels() {
        std::array<int, 9> out{};
        for (int v = 0; v < 9; ++v)
            out[v] = Game.SkillLevels[v];
        return out;
    }
};

// Seeds chosen for what their first draws do; the orbs read back by picking each row.
TEST_F(Appraisal, DrawsArePairwiseDifferentAndRedrawnFromZeroToSeven) {
    struct Case {
        unsigned seed;
        std::array<int, 3> orbs;
        const char *why;
    };
    const Case cases[] = {
        {1, {5, 8, 7}, "Evasion from the second first draw"},
        {26, {6, 5, 8}, "Evasion from the third first draw"},
        {10, {8, 6, 5}, "Evasion first"},
        {57, {8, 6, 0}, "8, 8: the second is drawn again from 0-7"},
        {261, {8, 2, 5}, "8, 8 again"},
        {27, {0, 8, 2}, "third 8 meets the second: drawn again, never 8"},
        {90, {8, 0, 7}, "third 8 meets the first"},
        {42, {4, 0, 3}, "4, 4, 4: both drawn again"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.seed) + ": " + c.why);
        std::array<int, 3> seen{};
        for (int row = 0; row < 3; ++row) {
            Fresh();
            Run(c.seed, PickRow(row));
            seen[row] = Picked({});
        }
        EXPECT_EQ(seen, c.orbs);
        EXPECT_TRUE(seen[0] != seen[1] && seen[0] != seen[2] && seen[1] != seen[2]);
    }
}

// Only a press in the bottom tenth, received on this screen, leaves the button; the
// wipe then takes 400 ms before the choice begins.
TEST_F(Appraisal, AppraiseButtonTakesAFreshPressInTheBottomTenth) {
    struct Case {
        const char *name;
        int width, height;
        bool stalePress;  // LastMouseMsg left as a press low on the window by an earlier screen
        bool queuedPress; // a press in the queue before the screen starts
        std::vector<Event> events;
        int countingPressMs; // the press that ends the button
    };
    const std::vector<Case> cases = {
        {"on the line 0.9 H",
         800,
         900,
         false,
         false,
         {{2100, WM_LBUTTONDOWN, 400, 810}, {2300, WM_LBUTTONDOWN, 400, 811}},
         2300},
        {"an earlier screen's press", 800, 900, true, false, {{2300, WM_LBUTTONDOWN, 400, 850}}, 2300},
        {"a press queued before", 800, 900, false, true, {{2300, WM_LBUTTONDOWN, 400, 850}}, 2300},
        {"hover, a press above, a press below",
         800,
         900,
         false,
         false,
         {{2100, WM_MOUSEMOVE, 400, 850}, {2200, WM_LBUTTONDOWN, 400, 500}, {2300, WM_LBUTTONDOWN, 400, 899}},
         2300},
        {"a release over it",
         800,
         900,
         false,
         false,
         {{2100, WM_LBUTTONUP, 400, 850}, {2300, WM_LBUTTONDOWN, 400, 850}},
         2300},
        {"a press while the kinds show", 800, 900, false, false, {{1000, WM_LBUTTONDOWN, 400, 850}}, 2000},
        {"720 x 810: on the line",
         720,
         810,
         false,
         false,
         {{2100, WM_LBUTTONDOWN, 360, 729}, {2300, WM_LBUTTONDOWN, 360, 730}},
         2300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(c.width, c.height);
        if (c.stalePress) {
            Game.LastMouseMsg.uMsg = WM_LBUTTONDOWN;
            Game.LastMouseMsg.y = (short)(c.height - 10);
        }
        if (c.queuedPress) KitInjectMouse(WM_LBUTTONDOWN, 400, c.height - 10);
        int64_t choiceAt = -1;
        int polls = 0;
        OnPoll = [&] {
            if (Ms() > 2000 && Ms() < 2100) ++polls;
        };
        OnFlush = [&] {
            if (choiceAt < 0 && Game.AppraisalCircleFrames > 0) choiceAt = Ms();
        };
        std::vector<Event> events = c.events;
        events.push_back({4000, WM_LBUTTONDOWN, 10, (RowY[0] + 20) * c.height / 900});
        Run(1, events);
        EXPECT_GE(choiceAt, c.countingPressMs + 400);
        EXPECT_LE(choiceAt, c.countingPressMs + 430);
        // Waiting passes give the core away: a spinning loop would poll every 10 us.
        if (c.countingPressMs > 2100) {
            EXPECT_LT(polls, 500);
        }
    }
}

// The button as drawn: white on black, black on white while the pointer is low enough.
TEST_F(Appraisal, AppraiseButtonLightsUpUnderThePointer) {
    Picture plain, lit;
    OnFlush = [&] {
        if (Ms() >= 2050 && Ms() < 2100 && plain.empty()) plain = Shot();
        if (Ms() >= 2250 && Ms() < 2300 && lit.empty()) lit = Shot();
    };
    Run(1,
        {{2200, WM_MOUSEMOVE, 400, 850}, {2400, WM_LBUTTONDOWN, 400, 850}, {3300, WM_LBUTTONDOWN, 10, 370}});
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(lit.empty());
    for (bool light : {false, true}) {
        setfillcolor(0x000000);
        solidrectangle(0, 820, 799, 899);
        setbkmode(OPAQUE);
        setbkcolor(light ? 0xFFFFFF : 0x000000);
        settextcolor(light ? 0x000000 : 0xFFFFFF);
        settextstyle(80, 0, HandFace);
        outtextxy(0, 820, u"——————[鉴 定]——————");
        EXPECT_EQ(Differ(Shot(), light ? lit : plain, 820, 900), 0) << (light ? "lit" : "plain");
    }
    EXPECT_GT(Differ(plain, lit, 820, 900), 1000);
}

// In the clear look the waiting strip is drawn again only as it lights or goes
// dark: each change shows at once, and the dark strip comes back as it was.
TEST_F(Appraisal, ClearStripLightsAndGoesDarkAsItWaits) {
    SetLook(Look::Clear);
    Picture plain, lit, plainAgain;
    OnFlush = [&] {
        if (Ms() >= 2050 && Ms() < 2100 && plain.empty()) plain = Shot();
        if (Ms() >= 2250 && Ms() < 2300 && lit.empty()) lit = Shot();
        if (Ms() >= 2450 && Ms() < 2500 && plainAgain.empty()) plainAgain = Shot();
    };
    Run(1, {{2200, WM_MOUSEMOVE, 400, 850},
            {2400, WM_MOUSEMOVE, 400, 100},
            {2600, WM_LBUTTONDOWN, 400, 850},
            {3500, WM_LBUTTONDOWN, 10, 370}});
    SetLook(Look::Classic);
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(lit.empty());
    ASSERT_FALSE(plainAgain.empty());
    EXPECT_GT(Differ(plain, lit, 820, 900), 1000) << "lit under the pointer";
    EXPECT_EQ(Differ(plain, plainAgain, 810, 900), 0) << "dark again once it leaves";
}

// At 720 x 810 the bands are the rows scaled by 0.9, open at both ends.
TEST_F(Appraisal, HoverBandsAtAScaledWindow) {
    Fresh(720, 810);
    struct Case {
        int y, row; // -1: no row
    };
    const Case cases[] = {
        {315, -1}, {316, 0},  {350, 0},  {351, -1}, {405, -1}, {406, 1},
        {440, 1},  {441, -1}, {495, -1}, {496, 2},  {530, 2},  {531, -1},
    };
    std::vector<Event> events = {{2100, WM_LBUTTONDOWN, 360, 800}};
    int ms = 3000;
    for (const Case &c : cases) {
        events.push_back({ms, WM_MOUSEMOVE, 360, c.y});
        ms += 100;
    }
    // Presses on the band ends do nothing; the last one picks row 2.
    events.push_back({ms, WM_LBUTTONDOWN, 360, 315});
    events.push_back({ms + 100, WM_LBUTTONDOWN, 360, 351});
    events.push_back({ms + 200, WM_LBUTTONDOWN, 360, 530});
    std::vector<int> lit(std::size(cases), -2);
    std::vector<bool> described(std::size(cases), false);
    OnFlush = [&] {
        int k = (int)(Ms() - 3050) / 100;
        if (Ms() < 3050 || k >= (int)std::size(cases) || (Ms() - 3050) % 100 > 40 || lit[(size_t)k] != -2)
            return;
        const uint32_t *p = KitBackBuffer();
        lit[(size_t)k] = -1;
        for (int row = 0; row < 3; ++row)
            if (p[(RowY[row] + 5) * 800 + 10] == 0xFFFFFF) lit[(size_t)k] = lit[(size_t)k] == -1 ? row : 9;
        for (int x = 0; x < 800; ++x)
            if (p[670 * 800 + x] == 0xFFFFFF) described[(size_t)k] = true;
    };
    Run(1, events);
    for (size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(lit[k], cases[k].row) << "window y " << cases[k].y;
        EXPECT_EQ(described[k], cases[k].row >= 0) << "window y " << cases[k].y;
    }
    EXPECT_EQ(Picked({}), 7) << "seed 1 has Regeneration on the third row";
}

// The description and the status lines under a hovered row, against the same lines
// drawn with outtextxy; the pointer resting there changes nothing.
TEST_F(Appraisal, StatusLinesOnHover) {
    struct Case {
        const char *name;
        int row, skill, level;
        std::vector<std::pair<int, const char16_t *>> lines; // y and text below the description
        const char16_t *level_text;
    };
    // Seed 1: Grudge (not stackable), Evasion (stackable), Regeneration (not stackable).
    const std::vector<Case> cases = {
        {"not owned", 1, 8, 0, {{750, u"[未获得]"}}, nullptr},
        {"stackable, level 1", 1, 8, 1, {{750, u"[已获得，可叠加]"}, {800, u"当前等级："}}, u"1"},
        {"stackable, level 12", 1, 8, 12, {{750, u"[已获得，可叠加]"}, {800, u"当前等级："}}, u"12"},
        {"not stackable", 0, 5, 1, {{750, u"[已获得，不可叠加]"}}, nullptr},
        {"not stackable, twice", 2, 7, 2, {{750, u"[已获得，不可叠加]"}}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Game.SkillLevels[c.skill] = c.level;
        Picture hovered;
        OnFlush = [&] {
            if (Ms() >= 3500 && hovered.empty()) hovered = Shot();
        };
        const int y = RowY[c.row] + 20;
        Run(1,
            {{2100, WM_LBUTTONDOWN, 400, 880}, {3300, WM_MOUSEMOVE, 400, y}, {3600, WM_LBUTTONDOWN, 400, y}});
        ASSERT_FALSE(hovered.empty());
        setbkcolor(0x000000);
        cleardevice();
        settextcolor(0xFFFFFF);
        setbkmode(TRANSPARENT);
        settextstyle(40, 0, HandFace);
        outtextxy(0, 650, Skills[c.skill].description);
        for (const auto &[ly, text] : c.lines)
            outtextxy(0, ly, text);
        if (c.level_text) outtextxy(120, 800, c.level_text);
        EXPECT_EQ(Differ(Shot(), hovered, 600, 900), 0);
        // The band behind the hovered row, and its label on top.
        EXPECT_EQ(hovered[(size_t)(RowY[c.row] + 5) * 800 + 10], 0xFFFFFFu);
        EXPECT_EQ(hovered[(size_t)(RowY[c.row] + 5) * 800 + 199], 0xFFFFFFu);
        EXPECT_EQ(Game.SkillLevels[c.skill], c.level + 1) << "the press after the rest picks it";
    }
}

// A click made while the pointer moves: a sweep of moves, the press and more moves all
// queued within one pass (more than the kit's queue holds). The press counts, at its
// own position: on the button, then on each row in turn.
std::vector<Event> ClickWhileMoving(int ms, int x, int y) {
    std::vector<Event> e;
    for (int k = 0; k < 300; ++k)
        e.push_back({ms, WM_MOUSEMOVE, 2 * k, k});
    e.push_back({ms, WM_LBUTTONDOWN, x, y});
    for (int k = 0; k < 300; ++k)
        e.push_back({ms, WM_MOUSEMOVE, x, 899 - k});
    return e;
}

TEST_F(Appraisal, AClickWhileMovingIsTaken) {
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        Fresh();
        Run(1, PickRow(row));
        int still = Picked({});
        ASSERT_GE(still, 0);
        Fresh();
        std::vector<Event> events = ClickWhileMoving(2100, 400, 895);
        for (const Event &e : ClickWhileMoving(3300, 400, RowY[row] + 20))
            events.push_back(e);
        Run(1, events);
        EXPECT_EQ(Picked({}), still);
    }
}

// Each pick raises one level by one and applies its immediate effect, once per screen.
TEST_F(Appraisal, OnePickAndItsEffect) {
    struct Case {
        unsigned seed;
        int row, skill;
        int maxHp, maxStamina;
        float fraction, multiplier;
    };
    const float Fraction = 0.25f + 0.125f;
    const float Multiplier = (float)(1.0f - 0.05);
    const Case cases[] = {
        {2, 0, 0, 300, 300, 0.25f, Multiplier},                                   // seed 2: 0, 2, 6
        {8, 0, 1, 300, 300, Fraction, 1.0f},                                      // seed 8: 1, 0, 5
        {2, 1, 2, 300, 375, 0.25f, 1.0f},       {3, 0, 3, 375, 300, 0.25f, 1.0f}, // seed 3: 3, 5, 6
        {11, 2, 4, 300, 300, 0.25f, 1.0f},                                        // seed 11: 2, 0, 4
        {1, 0, 5, 300, 300, 0.25f, 1.0f},                                         // seed 1: 5, 8, 7
        {2, 2, 6, 300, 300, 0.25f, 1.0f},       {1, 2, 7, 300, 300, 0.25f, 1.0f},
        {1, 1, 8, 300, 300, 0.25f, 1.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("skill " + std::to_string(c.skill));
        Fresh();
        Run(c.seed, PickRow(c.row));
        EXPECT_EQ(Picked({}), c.skill);
        EXPECT_EQ(Game.MaxHp, c.maxHp);
        EXPECT_EQ(Game.Hp, 300) << "HP itself is not raised";
        EXPECT_EQ(Game.MaxStamina, c.maxStamina);
        EXPECT_EQ(Game.RecoverableFraction, c.fraction);
        EXPECT_EQ(Game.DamageMultiplier, c.multiplier);
        EXPECT_EQ(Game.AppraisalCircleFrames, 0);
        EXPECT_EQ(Game.Fps, 60);
    }

    // Two presses on two rows at once: the first is taken, the other dropped with the frame.
    Fresh();
    Run(1, {{2100, WM_LBUTTONDOWN, 400, 880},
            {3300, WM_LBUTTONDOWN, 400, 370},
            {3300, WM_LBUTTONDOWN, 400, 470}});
    EXPECT_EQ(Picked({}), 5);

    // A move and a press in the same frame: the press counts, on its own row.
    Fresh();
    Run(1, {{2100, WM_LBUTTONDOWN, 400, 880},
            {3300, WM_MOUSEMOVE, 400, 370},
            {3300, WM_LBUTTONDOWN, 400, 470},
            {3500, WM_LBUTTONDOWN, 400, 570}});
    EXPECT_EQ(Picked({}), 8);

    // A press between the bands, then one on a band: still one pick.
    Fresh();
    std::array<int, 9> before = Levels();
    Run(1, {{2100, WM_LBUTTONDOWN, 400, 880},
            {3300, WM_LBUTTONDOWN, 400, 420},
            {3400, WM_LBUTTONDOWN, 400, 620},
            {3500, WM_LBUTTONDOWN, 400, 470}});
    EXPECT_EQ(Picked(before), 8);
}

// ---- through the simulator -------------------------------------------------------------

// Seed 3 shows VitalityUp on the first row. A first appraisal picks it; a second one,
// with the level already 1, shows it stackable at level 1 on hover.
TEST(AppraisalSim, VitalityUpTwice) {
    const std::string pick = "2100ms press 400 880\n"
                             "3300ms move 400 370\n"
                             "3600ms press 400 370\n";
    ASSERT_TRUE(trace::Simulate("appraisal_first", "--seed 3 --from OrbAppraisal", pick));
    std::string left;
    for (const std::string &l : trace::ReadLines("appraisal_first.jsonl"))
        if (trace::Text(l, "leave") == "OrbAppraisal") left = l;
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(trace::Int(left, "maxHp"), 375);
    EXPECT_EQ(trace::Numbers(left, "skills"), (std::vector<double>{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));

    // The choice begins near frame 0; by frame 60 (3.5 s) the pointer rests on the row.
    ASSERT_TRUE(trace::Simulate(
        "appraisal_second",
        "--look classic --seed 3 --skills 0,0,0,1 --from OrbAppraisal --shot 60:appraisal_second.png", pick));
    for (const std::string &l : trace::ReadLines("appraisal_second.jsonl"))
        if (trace::Text(l, "leave") == "OrbAppraisal") left = l;
    EXPECT_EQ(trace::Int(left, "maxHp"), 450);
    EXPECT_EQ(trace::Numbers(left, "skills")[3], 2);

    IMAGE shot;
    ASSERT_TRUE(KitReadPng("appraisal_second.png", &shot));
    KitSelectBackend(KitBackend::Headless);
    initgraph(800, 900);
    setbkcolor(0x000000);
    cleardevice();
    settextcolor(0xFFFFFF);
    setbkmode(TRANSPARENT);
    settextstyle(40, 0, HandFace);
    outtextxy(0, 650, Skills[VitalityUp].description);
    outtextxy(0, 750, u"[已获得，可叠加]");
    outtextxy(0, 800, u"当前等级：");
    outtextxy(120, 800, u"1");
    EXPECT_EQ(Differ(Shot(), shot.pixels, 600, 900), 0);
    closegraph();
}

} // namespace
