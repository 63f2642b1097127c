// Touch play's steering: a drag brings the ship by the game's own 15-pixel
// steps to where the finger has taken it and lets go there, turns at once on
// the way back from past an edge, goes on from the far side after a crossing;
// and the drag steers only while a fight reads its keys.
#include "kit/kit.h"
#include "kit/kit_internal.h"
#include "kit/kit_touch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace kit_internal;

namespace {

// The fight's movement as the game does it: 15 pixels an arrow a frame, the
// field clamped; the frames it took until the drag held nothing.
struct Ship {
    double x, y;
};
int RunToRest(TouchSteer *s, double fingerX, double fingerY, Ship *ship, int limit = 200) {
    for (int frame = 0; frame < limit; ++frame) {
        bool held[4];
        TouchSteerKeys(s, fingerX, fingerY, ship->x, ship->y, held);
        if (!held[0] && !held[1] && !held[2] && !held[3]) return frame;
        ship->y += (held[1] ? 15 : 0) - (held[0] ? 15 : 0);
        ship->x += (held[3] ? 15 : 0) - (held[2] ? 15 : 0);
        ship->x = std::fmin(std::fmax(ship->x, 0.0), 800.0);
        ship->y = std::fmin(std::fmax(ship->y, 0.0), 900.0);
    }
    return -1;
}

std::string Held(TouchSteer *s, double fingerX, double fingerY, const Ship &ship) {
    bool held[4];
    TouchSteerKeys(s, fingerX, fingerY, ship.x, ship.y, held);
    std::string out;
    const char *names[4] = {"up ", "down ", "left ", "right "};
    for (int i = 0; i < 4; ++i)
        if (held[i]) out += names[i];
    return out;
}

TEST(TouchSteer, ADragBringsTheShipWhereTheFingerWentAndLetsGo) {
    struct Case {
        const char *what;
        Ship from;
        double dx, dy; // the finger's move from where it came down (at 200, 700)
        Ship to;       // where the ship comes to rest, within a half step
    } cases[] = {
        {"right", {400, 700}, 100, 0, {500, 700}},
        {"up and left", {400, 700}, -62, -200, {338, 500}},
        {"less than a half step: still", {400, 700}, 7, -7, {400, 700}},
        {"far below: held at the field's foot, not for ever", {400, 880}, 0, 300, {400, 900}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TouchSteer s;
        Ship ship = c.from;
        TouchSteerBegin(&s, 200, 700, ship.x, ship.y);
        const int frames = RunToRest(&s, 200 + c.dx, 700 + c.dy, &ship);
        ASSERT_GE(frames, 0) << "the drag never let go";
        EXPECT_LE(std::fabs(ship.x - c.to.x), TouchSteerZone);
        EXPECT_LE(std::fabs(ship.y - c.to.y), TouchSteerZone);
        // At rest it stays at rest: no rocking round the target.
        EXPECT_EQ(Held(&s, 200 + c.dx, 700 + c.dy, ship), "");
    }
}

TEST(TouchSteer, PastASideEdgeItPushesThenTurnsAtOnceOnTheWayBack) {
    TouchSteer s;
    Ship ship{30, 500};
    TouchSteerBegin(&s, 300, 500, ship.x, ship.y);
    // The finger 300 pixels left: the ship pushes at the edge (Space there crosses).
    EXPECT_EQ(RunToRest(&s, 0, 500, &ship, 10), -1);
    EXPECT_EQ(ship.x, 0);
    EXPECT_EQ(Held(&s, 0, 500, ship), "left ");
    // 30 pixels back to the right turns it at once, not after the 280 past the edge.
    EXPECT_EQ(Held(&s, 30, 500, ship), "right ");
}

TEST(TouchSteer, AfterACrossingTheDragGoesOnFromTheFarSide) {
    TouchSteer s;
    Ship ship{0, 500};
    TouchSteerBegin(&s, 300, 500, ship.x, ship.y);
    EXPECT_EQ(Held(&s, 250, 500, ship), "left ");
    ship.x = 800; // Space at the edge: over to the other side
    EXPECT_EQ(Held(&s, 250, 500, ship), "");
    EXPECT_EQ(Held(&s, 220, 500, ship), "left ");
}

TEST(TouchSteer, OnlyWhileAFightReadsItsKeys) {
    double x = 0, y = 0;
    const int64_t t = 5000000, later = t + TouchFightMicros;
    TouchShipAt(123, 456, t);
    EXPECT_TRUE(TouchShip(&x, &y, t));
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 456);
    TouchPicturePresented(); // the frame's own picture, or a prompt's, which then waits
    EXPECT_TRUE(TouchShip(&x, &y, later));
    TouchPicturePresented(); // a frame of two pictures
    EXPECT_TRUE(TouchShip(&x, &y, later - 1));
    // A dialogue, a pause, a result screen: pictures and time with no fight frame.
    EXPECT_FALSE(TouchShip(&x, &y, later));
    TouchShipAt(124, 456, later);
    EXPECT_TRUE(TouchShip(&x, &y, later));
}

// The counters the platforms tick at, read after days of uptime: nanoseconds
// (Linux), 10 MHz (Windows), microseconds (the page).
TEST(Clock, TicksTurnToMicrosecondsAfterDaysOfUptime) {
    const int64_t days = 40LL * 86400;
    for (int64_t f : {1000000000LL, 10000000LL, 1000000LL}) {
        const int64_t ticks = days * f + f / 4;
        EXPECT_EQ(ToMicros(ticks, f), days * 1000000 + 250000) << f;
        EXPECT_EQ(ToTicks(days * 1000000 + 250000, f), ticks) << f;
    }
}

} // namespace
