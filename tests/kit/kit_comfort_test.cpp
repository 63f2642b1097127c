// Player comforts of the kit: the picture's place in a window of any size and
// the way back for mouse positions, the gamepad's keys and pointer (the
// mapping, and a virtual pad through the window backend on SDL's dummy
// display), the focus pause and the recording tap.
#include "audio/audio.h"
#include "kit/host.h"
#include "kit/kit_fit.h"
#include "kit/kit_pad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// ---- the picture's place --------------------------------------------------------------

TEST(Fit, ShapeKeptCentredWithBars) {
    struct Case {
        int outW, outH;
        double picW, picH;
        KitFit fit;
    } cases[] = {
        {800, 900, 800, 900, {0, 0, 800, 900}},         // unresized: filled
        {640, 720, 640.0000095, 720, {0, 0, 640, 720}}, // a float aspect a hair off still fills
        {1000, 900, 1000, 900, {0, 0, 1000, 900}},      // a custom stretch the player chose
        {1200, 700, 800, 900, {289, 0, 622, 700}},      // wide: bars left and right
        {600, 1100, 800, 900, {0, 212, 600, 675}},      // tall: bars above and below
        {1600, 1200, 800, 900, {266, 0, 1067, 1200}},   // fullscreen
        {1600, 1800, 800, 900, {0, 0, 1600, 1800}},     // a high-density window of 800 x 900 points
        {900, 900, 1000, 900, {0, 45, 900, 810}},       // the custom stretch keeps its own shape
        {1, 1, 800, 900, {0, 0, 1, 1}},                 // never empty
    };
    for (const Case &c : cases) {
        KitFit f = KitFitPicture(c.outW, c.outH, c.picW, c.picH);
        SCOPED_TRACE(testing::Message() << c.outW << "x" << c.outH);
        EXPECT_EQ(f.x, c.fit.x);
        EXPECT_EQ(f.y, c.fit.y);
        EXPECT_EQ(f.w, c.fit.w);
        EXPECT_EQ(f.h, c.fit.h);
    }
}

// A window kept where and as large as the player left it opens so, unless
// today's displays would leave it out of sight or it would not fit them.
TEST(Fit, AKeptWindowIsBroughtBackIntoSight) {
    // Two displays side by side, the left one's usable area under a 30-pixel panel.
    const KitFit two[] = {{0, 30, 1920, 1050}, {1920, 0, 1280, 1024}};
    struct Case {
        const char *what;
        KitFit wanted;
        int count;
        KitFit at;
    } cases[] = {
        {"wholly on the left display: as left", {100, 100, 800, 900}, 2, {100, 100, 800, 900}},
        {"mostly on the right display: inside it", {2800, 100, 800, 900}, 2, {2400, 100, 800, 900}},
        {"under the panel: just below it", {50, 0, 800, 900}, 2, {50, 30, 800, 900}},
        {"on a display unplugged since: on the nearest", {-5000, 9000, 800, 900}, 2, {0, 180, 800, 900}},
        {"larger than its display: fitted into it", {1900, -50, 1500, 1200}, 2, {1920, 0, 1280, 1024}},
        {"16384 x 16384: fitted into the display it mostly lies on",
         {0, 0, 16384, 16384},
         2,
         {0, 30, 1920, 1050}},
        {"1 x 1: the smallest window the game asks for", {500, 500, 1, 1}, 2, {500, 500, 160, 180}},
        {"no displays known: as left, but never smaller", {-5000, 9000, 800, 1}, 0, {-5000, 9000, 800, 180}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KitFit at = KitKeepOnScreen(c.wanted, two, c.count);
        EXPECT_EQ(at.x, c.at.x);
        EXPECT_EQ(at.y, c.at.y);
        EXPECT_EQ(at.w, c.at.w);
        EXPECT_EQ(at.h, c.at.h);
    }
}

// The game's hit tests scale by WindowWidth / 800 and WindowHeight / 900: a
// click must reach them where the picture shows the spot, whatever the window.
TEST(Fit, MousePositionsComeBackToTheGamesPixels) {
    struct Case {
        int outW, outH, gameW, gameH;
    } cases[] = {{800, 900, 800, 900},   {1200, 700, 800, 900},  {600, 1100, 720, 810},
                 {1600, 1200, 560, 630}, {1600, 1800, 800, 900}, {900, 900, 1000, 900}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.outW << "x" << c.outH << " game " << c.gameW << "x" << c.gameH);
        KitFit f = KitFitPicture(c.outW, c.outH, c.gameW, c.gameH);
        for (int gy = 0; gy < c.gameH; gy += 37)
            for (int gx = 0; gx < c.gameW; gx += 41) {
                int px, py, bx, by;
                KitFromGamePixels(f, c.gameW, c.gameH, gx, gy, &px, &py);
                KitToGamePixels(f, c.gameW, c.gameH, px + 0.5, py + 0.5, &bx, &by);
                // Shrunk, a window pixel spans more than one of the game's: its neighbour at most.
                ASSERT_LE(std::abs(bx - gx), f.w < c.gameW ? 1 : 0) << gy;
                ASSERT_LE(std::abs(by - gy), f.h < c.gameH ? 1 : 0) << gx;
            }
        // A bar reads as the picture's nearest edge, as the unresized window's border would.
        int gx, gy;
        KitToGamePixels(f, c.gameW, c.gameH, -5, -5, &gx, &gy);
        EXPECT_EQ(gx, 0);
        EXPECT_EQ(gy, 0);
        KitToGamePixels(f, c.gameW, c.gameH, c.outW + 5.0, c.outH + 5.0, &gx, &gy);
        EXPECT_EQ(gx, c.gameW - 1);
        EXPECT_EQ(gy, c.gameH - 1);
    }
    // Unresized, every pixel is itself.
    KitFit same = KitFitPicture(720, 810, 720, 810);
    int gx, gy;
    KitToGamePixels(same, 720, 810, 719.5, 0.5, &gx, &gy);
    EXPECT_EQ(gx, 719);
    EXPECT_EQ(gy, 0);
}

// ---- the gamepad's mapping ----------------------------------------------------------------

TEST(Pad, ControlsHoldTheirKeys) {
    auto with = [](auto set) {
        KitPadControls c;
        set(c);
        return c;
    };
    struct Case {
        const char *what;
        KitPadControls controls;
        std::vector<int> held;
    } cases[] = {
        {"nothing", KitPadControls{}, {}},
        {"d-pad", with([](KitPadControls &c) { c.dpadUp = c.dpadRight = true; }), {VK_UP, VK_RIGHT}},
        {"stick at rest, a little worn",
         with([](KitPadControls &c) { c.leftX = 9000, c.leftY = -12999; }),
         {}},
        {"stick left", with([](KitPadControls &c) { c.leftX = -20000; }), {VK_LEFT}},
        {"stick down-right diagonal",
         with([](KitPadControls &c) { c.leftX = c.leftY = 23170; }),
         {VK_DOWN, VK_RIGHT}},
        {"right stick holds no arrow", with([](KitPadControls &c) { c.rightX = 32767; }), {}},
        {"A B Y Start",
         with([](KitPadControls &c) { c.a = c.b = c.y = c.start = true; }),
         {'Z', 'X', VK_SPACE, VK_ESCAPE}},
        {"either shoulder", with([](KitPadControls &c) { c.rightShoulder = true; }), {VK_SHIFT}},
        {"left shoulder", with([](KitPadControls &c) { c.leftShoulder = true; }), {VK_SHIFT}},
        {"Back holds no key (it mutes)", with([](KitPadControls &c) { c.back = true; }), {}},
    };
    for (const Case &c : cases) {
        bool held[256] = {};
        KitPadKeys(c.controls, held);
        std::vector<int> got;
        for (int vk = 0; vk < 256; ++vk)
            if (held[vk]) got.push_back(vk);
        std::vector<int> want = c.held;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << c.what;
    }
    // Two pads add up; neither releases what the other holds.
    bool held[256] = {};
    KitPadKeys(with([](KitPadControls &c) { c.a = true; }), held);
    KitPadKeys(KitPadControls{}, held);
    EXPECT_TRUE(held['Z']);
}

TEST(Pad, RightStickMovesThePointer) {
    double vx, vy;
    KitPadControls c;
    c.rightX = KitStickPointerZone; // at the dead zone's edge: still
    KitPadPointerVelocity(c, 800, &vx, &vy);
    EXPECT_EQ(vx, 0);
    EXPECT_EQ(vy, 0);
    c.rightX = 32767;
    KitPadPointerVelocity(c, 800, &vx, &vy);
    EXPECT_NEAR(vx, 800 / KitPointerCrossSeconds, 1e-6);
    EXPECT_EQ(vy, 0);
    // Slower near the centre than in proportion, for fine aim.
    c.rightX = -(KitStickPointerZone + (32767 - KitStickPointerZone) / 2);
    KitPadPointerVelocity(c, 800, &vx, &vy);
    EXPECT_LT(vx, 0);
    EXPECT_GT(vx, -0.3 * 800 / KitPointerCrossSeconds);
    // The window's width sets the pace, so the pointer crosses any window in the same time.
    c.rightX = 0;
    c.rightY = 32767;
    KitPadPointerVelocity(c, 560, &vx, &vy);
    EXPECT_NEAR(vy, 560 / KitPointerCrossSeconds, 1e-6);
}

// ---- the focus pause -------------------------------------------------------------------------

bool EscHeld() { return GetAsyncKeyState(VK_ESCAPE) < 0; }

// The bracket the operation frame puts around its Esc poll.
bool BracketedEsc() {
    KitSetFocusPauseActive(true);
    bool held = EscHeld();
    KitSetFocusPauseActive(false);
    return held;
}

TEST(FocusPause, ALossReadsAsEscOnceInsideTheBracketOnly) {
    KitSelectBackend(KitBackend::Headless);
    initgraph(800, 900);
    KitInjectKey(VK_ESCAPE, false);
    KitInjectFocus(false);
    EXPECT_FALSE(EscHeld()) << "no other poll sees it";
    EXPECT_TRUE(BracketedEsc());
    EXPECT_FALSE(EscHeld()) << "released after the bracket";
    EXPECT_FALSE(BracketedEsc()) << "one pause per loss";

    KitInjectFocus(false);
    KitInjectFocus(true);
    EXPECT_FALSE(BracketedEsc()) << "back before the poll: forgotten";

    // A real Esc held through the bracket stays held after it.
    KitInjectKey(VK_ESCAPE, true);
    KitInjectFocus(false);
    EXPECT_TRUE(BracketedEsc());
    EXPECT_TRUE(EscHeld());
    KitInjectKey(VK_ESCAPE, false);
    EXPECT_FALSE(BracketedEsc());
}

TEST(PadClick, QueuedWithoutHoldingTheButtonAndAheadOfStaleMoves) {
    KitSelectBackend(KitBackend::Headless);
    initgraph(800, 900);
    FlushMouseMsgBuffer();
    KitInjectMouse(WM_MOUSEMOVE, 10, 10);
    KitInjectMouse(WM_MOUSEMOVE, 20, 20);
    KitInjectPadClick(WM_LBUTTONDOWN, 400, 870);
    EXPECT_FALSE(GetAsyncKeyState(VK_LBUTTON) < 0);
    // A screen that reads one message a frame gets the press first.
    ASSERT_TRUE(MouseHit());
    MOUSEMSG m = GetMouseMsg();
    EXPECT_EQ(m.uMsg, WM_LBUTTONDOWN);
    EXPECT_EQ(m.x, 400);
    EXPECT_EQ(m.y, 870);
    EXPECT_FALSE(MouseHit());
    KitInjectPadClick(WM_LBUTTONUP, 400, 870);
    EXPECT_EQ(GetMouseMsg().uMsg, WM_LBUTTONUP);
}

// ---- a virtual pad through the window backend ------------------------------------------------

std::vector<KitInputEvent> Tapped;
void Collect(const KitInputEvent &e) { Tapped.push_back(e); }

// Polls for a while of real time, so the pad's events and the pointer's motion come in.
void Settle(int polls = 30) {
    for (int i = 0; i < polls; ++i) {
        GetAsyncKeyState(VK_SPACE);
        Sleep(2);
    }
}

bool Held(int vk) { return GetAsyncKeyState(vk) < 0; }

class WindowPad : public testing::Test {
  protected:
    void SetUp() override {
        // SDL's dummy display: a window backend with no screen; pads heard without focus.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        KitSelectBackend(KitBackend::Window);
        initgraph(800, 900);
        FlushBatchDraw();
        pad = KitPlugTestPad();
        if (pad < 0) GTEST_SKIP() << "no virtual joystick here";
        Settle();
        FlushMouseMsgBuffer();
    }
    void TearDown() override {
        KitSetInputTap(nullptr);
        if (pad >= 0) KitUnplugTestPad(pad);
        Settle(5);
        closegraph();
        KitSelectBackend(KitBackend::Headless);
    }
    void Set(void (*set)(KitPadControls &)) {
        KitPadControls c;
        set(c);
        KitSetTestPad(pad, c);
        Settle();
    }
    int pad = -1;
};

TEST_F(WindowPad, ButtonsHoldKeysAndAClicksOnlyOnceThePointerIsOut) {
    Set([](KitPadControls &c) { c.a = true; });
    EXPECT_TRUE(Held('Z'));
    EXPECT_FALSE(Held(VK_LBUTTON)) << "A must not open the pause screen mid-fight";
    EXPECT_FALSE(MouseHit()) << "with the pointer hidden A is the menus' choose, not also a click mid-screen";
    Set([](KitPadControls &c) { c.leftX = -30000, c.b = true; });
    EXPECT_FALSE(Held('Z'));
    EXPECT_TRUE(Held(VK_LEFT));
    EXPECT_TRUE(Held('X'));
    EXPECT_FALSE(MouseHit()) << "nor is its release";
    // Brought out by the right stick, the pointer takes A's presses and releases.
    Set([](KitPadControls &c) { c.rightY = 32767; });
    Settle(10);
    Set([](KitPadControls &) {});
    while (MouseHit())
        GetMouseMsg();
    Set([](KitPadControls &c) { c.a = true; });
    ASSERT_TRUE(MouseHit());
    EXPECT_EQ(GetMouseMsg().uMsg, WM_LBUTTONDOWN);
    Set([](KitPadControls &) {});
    bool sawUp = false;
    while (MouseHit())
        sawUp = sawUp || GetMouseMsg().uMsg == WM_LBUTTONUP;
    EXPECT_TRUE(sawUp);
}

TEST_F(WindowPad, RightStickMovesThePointerAndItsClickGoesThere) {
    Set([](KitPadControls &c) { c.rightX = 32767; });
    Settle(60);
    Set([](KitPadControls &) {});
    int lastX = -1;
    while (MouseHit()) {
        MOUSEMSG m = GetMouseMsg();
        EXPECT_EQ(m.uMsg, WM_MOUSEMOVE);
        EXPECT_GE(m.x, lastX);
        EXPECT_EQ(m.y, 450);
        lastX = m.x;
    }
    EXPECT_GT(lastX, 450);
    Set([](KitPadControls &c) { c.a = true; });
    MOUSEMSG m = GetMouseMsg();
    EXPECT_EQ(m.uMsg, WM_LBUTTONDOWN);
    EXPECT_EQ(m.x, lastX);
}

TEST_F(WindowPad, AnUnpluggedPadReleasesItsKeys) {
    Set([](KitPadControls &c) { c.b = true, c.dpadDown = true, c.leftShoulder = true; });
    EXPECT_TRUE(Held('X'));
    EXPECT_TRUE(Held(VK_DOWN));
    EXPECT_TRUE(Held(VK_SHIFT));
    KitUnplugTestPad(pad);
    pad = -1;
    Settle();
    EXPECT_FALSE(Held('X'));
    EXPECT_FALSE(Held(VK_DOWN));
    EXPECT_FALSE(Held(VK_SHIFT));
    // Plugged in again, it plays again.
    pad = KitPlugTestPad();
    ASSERT_GE(pad, 0);
    Settle();
    Set([](KitPadControls &c) { c.y = true; });
    EXPECT_TRUE(Held(VK_SPACE));
}

// A pad plugged in with a button held holds its key from the first poll, as on Windows.
TEST_F(WindowPad, HeldWhilePluggedIn) {
    KitUnplugTestPad(pad);
    Settle(5);
    pad = KitPlugTestPad();
    ASSERT_GE(pad, 0);
    KitPadControls c;
    c.b = true;
    c.leftX = -30000;
    KitSetTestPad(pad, c);
    Settle();
    EXPECT_TRUE(Held('X'));
    EXPECT_TRUE(Held(VK_LEFT));
}

// Back mutes as M does, once a press; a recording never hears it, as it never hears M.
TEST_F(WindowPad, BackMutesOncePerPress) {
    AudioSetMuted(false);
    Tapped.clear();
    KitSetInputTap(Collect);
    Set([](KitPadControls &c) { c.back = true; });
    EXPECT_TRUE(AudioMuted());
    Set([](KitPadControls &c) { c.back = true, c.b = true; });
    EXPECT_TRUE(AudioMuted()) << "held: still the one press";
    Set([](KitPadControls &) {});
    EXPECT_TRUE(AudioMuted()) << "the release changes nothing";
    // Held through a reopened window, it is not pressed again.
    Set([](KitPadControls &c) { c.back = true; });
    EXPECT_FALSE(AudioMuted());
    closegraph();
    initgraph(800, 900);
    Settle(5);
    EXPECT_FALSE(AudioMuted());
    for (const KitInputEvent &e : Tapped)
        EXPECT_FALSE(e.kind == KitInputEvent::Key && e.vk != 'X')
            << "key " << e.vk << " reached the recorder";
}

// The main sequence closes and reopens the window: a button held through it is still held.
TEST_F(WindowPad, HeldThroughAReopenedWindowWithoutAClick) {
    Set([](KitPadControls &c) { c.a = true, c.b = true; });
    FlushMouseMsgBuffer(); // the press's own click
    closegraph();
    initgraph(800, 900);
    Settle(5);
    EXPECT_TRUE(Held('X'));
    EXPECT_TRUE(Held('Z'));
    EXPECT_FALSE(MouseHit()) << "no click for a button pressed before";
}

TEST_F(WindowPad, WithATapTheInputGoesToTheRecorderNotTheGame) {
    KitSetInputTap(Collect);
    // The pointer out, so that A clicks as well.
    Set([](KitPadControls &c) { c.rightY = 32767; });
    Settle(10);
    Set([](KitPadControls &) {});
    Tapped.clear();
    Set([](KitPadControls &c) { c.a = true, c.start = true; });
    EXPECT_FALSE(Held('Z'));
    EXPECT_FALSE(Held(VK_ESCAPE));
    EXPECT_FALSE(MouseHit());
    bool z = false, esc = false, click = false;
    for (const KitInputEvent &e : Tapped) {
        z = z || (e.kind == KitInputEvent::Key && e.vk == 'Z' && e.down);
        esc = esc || (e.kind == KitInputEvent::Key && e.vk == VK_ESCAPE && e.down);
        click = click || (e.kind == KitInputEvent::PadClick && e.msg == WM_LBUTTONDOWN);
    }
    EXPECT_TRUE(z);
    EXPECT_TRUE(esc);
    EXPECT_TRUE(click);
}

} // namespace

// Focus as a switch: a press turns it on, the next off, letting go does nothing;
// the recorder hears the switched state, so a replay holds focus as the game did.
TEST_F(WindowPad, FocusToggledByEachPressAndRecordedAsToggled) {
    KitSetFocusToggles(true);
    Tapped.clear();
    KitSetInputTap(Collect);
    std::vector<bool> told;
    auto shoulder = [&](bool down) {
        if (down)
            Set([](KitPadControls &c) { c.leftShoulder = true; });
        else
            Set([](KitPadControls &) {});
    };
    for (bool down : {true, false, true, false, true, false})
        shoulder(down);
    for (const KitInputEvent &e : Tapped)
        if (e.kind == KitInputEvent::Key && e.vk == VK_SHIFT) told.push_back(e.down);
    EXPECT_EQ(told, (std::vector<bool>{true, false, true}))
        << "three presses: on, off, on; the releases unheard";
    // Back to holding: the switched-on focus lets go at once.
    KitSetFocusToggles(false);
    EXPECT_FALSE(Tapped.back().down);
    KitSetInputTap(nullptr);
}
