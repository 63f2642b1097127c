// The operation picture: one busy frame against its golden picture, and exact
// pixels where a fault would hide in the anti-aliasing tolerance.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "classic_look.h"
#include "headless_game.h"
#include "kit/host.h"
#include "look/fight_answers.h"
#include "play/operation.h"

namespace {

void Fill(IMAGE *img, int w, int h, uint32_t xrgb) {
    img->width = w;
    img->height = h;
    img->pixels.assign((size_t)w * h, xrgb);
}

// A sheet of `frames` squares: each a disc in its own shade on black, mask to match.
void MakeSheet(MaskedSprite *s, int frames, int side, uint32_t xrgb) {
    Fill(&s->picture, frames * side, side, 0x000000);
    Fill(&s->mask, frames * side, side, 0xFFFFFF);
    int r = side / 2 - 2;
    for (int f = 0; f < frames; ++f)
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                int dx = x - side / 2, dy = y - side / 2;
                if (dx * dx + dy * dy > r * r) continue;
                size_t i = (size_t)y * s->picture.width + f * side + x;
                s->picture.pixels[i] = xrgb + (uint32_t)(f * 0x10);
                s->mask.pixels[i] = 0x000000;
            }
}

// A background with stripes and a grid, so the scroll and the columns show.
void MakeBackground(int w, int h) {
    IMAGE &bg = FightPictures.background;
    Fill(&bg, w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t band = (uint32_t)((y / 30) % 2 ? 0x202838 : 0x182030);
            if (x % 100 == 0 || y % 100 == 0) band = 0x404860;
            bg.pixels[(size_t)y * w + x] = band;
        }
}

void SetSprite(Sprite *s, const MaskedSprite &m, int frames, int ticks) {
    s->image = &m.picture;
    s->mask = &m.mask;
    s->frameCount = frames;
    s->frameTicks = ticks;
    s->tickCountdown = 1;
    s->currentFrame = 1;
}

int AddBullet(float x, float y, double angle, double speed, int shape, int size, int colour, int layer) {
    int i = ++Game.BulletLast;
    Bullet &b = Game.Bullets[i];
    b = Bullet{};
    b.index = i;
    b.alive = 1;
    b.x = x;
    b.y = y;
    b.angle = angle;
    b.speed = speed;
    b.shape = shape;
    b.size = size;
    b.colour = colour;
    b.layer = layer;
    return i;
}

// Player and boss on the field, nothing held, every gauge full.
void QuietField() {
    ResetGameState();
    FightPictures.background = IMAGE{};
    MakeSheet(&FightPictures.player, 3, 40, 0x3060C0);
    MakeSheet(&FightPictures.boss, 8, 80, 0xC03030);
    MakeSheet(&FightPictures.focusMarker, 8, 60, 0x30A060);
    Actor &p = Game.Actors[0];
    p.index = 0;
    p.alive = 1;
    p.x = 400;
    p.y = 650;
    p.hitRadius = 5;
    p.layer = 3;
    SetSprite(&p.sprite, FightPictures.player, 3, 2);
    Actor &boss = Game.Actors[1];
    boss.index = 1;
    boss.alive = 1;
    boss.x = 400;
    boss.y = 250;
    boss.hitRadius = 60;
    boss.layer = 3;
    SetSprite(&boss.sprite, FightPictures.boss, 8, 1);
    Game.ActorLast = 1;
    SetSprite(&Game.FocusMarker, FightPictures.focusMarker, 8, 2);
    Game.Hp = Game.MaxHp = Game.RecoverableHp = 300;
    Game.Stamina = Game.MaxStamina = 300;
    Game.Strength = 21600;
    Game.ScriptSecond = 10;
    Game.SkillLevels[RegenDelay] = -1;
}

// Everything the HUD can show at once.
void BusyField() {
    QuietField();
    MakeBackground(800, 900);
    Game.BackgroundScroll = 40;
    Game.Held.look = 1;
    Game.Held.focus = 1;
    Game.IaiCharge = 10; // charge circle of radius 90, just outside the HP ring
    Game.Hp = 100;
    Game.RecoverableHp = 150; // dark red ring, white refill bar
    Game.Stamina = 60;
    Game.Strength = 14400;  // dial two thirds red
    Game.ScriptSecond = 27; // OPERATION BREAK, caption shown
    Game.ChanceCountdown = 200;
    Game.SkillLevels[HealWindowStart] = 100;  // green stretch whole
    Game.SkillLevels[BoostWindowStart] = 180; // yellow stretch partly eaten
    // player shots under the ships
    AddBullet(300, 560, 270, 20, -1, 20, 0x00FF00, 2);
    AddBullet(500, 560, 270, 20, -1, 10, 0x00FF00, 2);
    // every enemy shape on top
    AddBullet(120, 420, 30, 2, 0, 8, 0x5555FF, 5);
    AddBullet(200, 420, 0, 2, 1, 8, 0x55FF55, 5);
    AddBullet(280, 420, 45, 3, 2, 6, 0xFF5555, 5);
    AddBullet(520, 420, 60, 2, 3, 10, 0x55FFFF, 5);
    AddBullet(640, 430, 90, 2, 4, 9, 0xFF55FF, 5);
    AddBullet(720, 420, 135, 2, 5, 6, 0xFFFFFF, 5);
    // a dead record still drawn, and a shape the game has no drawing for
    int dead = AddBullet(160, 520, 200, 2, 3, 12, 0x00AAAA, 5);
    Game.Bullets[dead].alive = 0;
    AddBullet(680, 540, 0, 2, 7, 30, 0xFFFFFF, 5);
}

COLORREF At(int x, int y) { return getpixel(x, y); }

// The drawing leaves its own background colour set; clear to black.
void Clear() {
    setbkcolor(0x000000);
    cleardevice();
}

std::string SourcePath(const char *rel) {
    const char *src = YISHEN_TEST_SOURCE;
    return std::string(src ? src : "..") + "/" + rel;
}

class Drawing : public HeadlessGame {
  protected:
    void SetUp() override {
        setbkcolor(0x000000);
        cleardevice();
    }
};

TEST_F(Drawing, BusyFrameMatchesGolden) {
    BusyField();
    DrawOperationFrame();
    const uint32_t *now = KitBackBuffer();
    std::string golden = SourcePath("tests/golden/busy_frame.png");
    const char *update = std::getenv("YISHEN_UPDATE_GOLDEN");
    if (update && *update == '1') {
        ASSERT_TRUE(KitWritePng(golden.c_str(), now, 800, 900));
        GTEST_SKIP() << "golden written to " << golden;
    }
    IMAGE want;
    ASSERT_TRUE(KitReadPng(golden.c_str(), &want)) << golden;
    ASSERT_EQ(want.width, 800);
    ASSERT_EQ(want.height, 900);
    // Glyph edges may shift by a shade between font builds; shapes may not.
    std::vector<uint32_t> diff(now, now + 800 * 900);
    int off = 0;
    for (int i = 0; i < 800 * 900; ++i) {
        uint32_t a = now[i], b = want.pixels[i];
        diff[i] = (a >> 2) & 0x3F3F3F;
        for (int sh = 0; sh <= 16; sh += 8) {
            int d = (int)((a >> sh) & 0xFF) - (int)((b >> sh) & 0xFF);
            if (d > 64 || d < -64) {
                ++off;
                diff[i] = 0xFF00FF;
                break;
            }
        }
    }
    if (off > 150) {
        KitWritePng("busy_frame.actual.png", now, 800, 900);
        KitWritePng("busy_frame.diff.png", diff.data(), 800, 900);
    }
    EXPECT_LE(off, 150) << "pixels off; see busy_frame.actual.png and busy_frame.diff.png (magenta)";
}

// The red sector starts at 12 o'clock and runs counter-clockwise over Strength / 21600.
TEST_F(Drawing, BossDialShowsRemainingStrength) {
    struct Case {
        float strength;
        bool upperLeft, lowerLeft, lowerRight, upperRight;
    } cases[] = {
        {21600, true, true, true, true},   {16200, true, true, true, false},
        {10800, true, true, false, false}, {5400, true, false, false, false},
        {0, false, false, false, false},   // beaten: the dial is empty, not a whole turn
        {-60, false, false, false, false}, // and stays so through the results
    };
    for (const Case &c : cases) {
        QuietField();
        Game.Strength = c.strength;
        Clear();
        DrawOperationFrame();
        SCOPED_TRACE(c.strength);
        // radius 20 from (30, 30), in the middle of each quadrant
        EXPECT_EQ(At(16, 16) == 0x0000AA, c.upperLeft);
        EXPECT_EQ(At(16, 44) == 0x0000AA, c.lowerLeft);
        EXPECT_EQ(At(44, 44) == 0x0000AA, c.lowerRight);
        EXPECT_EQ(At(44, 16) == 0x0000AA, c.upperRight);
        EXPECT_EQ(At(30, 30), 0x000000u); // the hub stays black
        EXPECT_EQ(At(30, 2), 0x000000u);  // and so does the rim
    }
}

TEST_F(Drawing, RingsShowOnlyWhenHeldOrLow) {
    struct Case {
        int hp, recoverable, stamina;
        short keyX;
        COLORREF staminaRing, hpRing; // 0: not drawn
    } cases[] = {
        {300, 300, 300, 0, 0, 0},        {300, 300, 300, 1, 0xFFFFFF, 0x55FF55},
        {300, 300, 90, 0, 0, 0},         // stamina at 30 % is not low
        {300, 300, 89, 0, 0xFFFFFF, 0},  // below it is
        {180, 180, 300, 0, 0, 0},        // HP at 60 % is not low
        {179, 179, 300, 0, 0, 0x55FF55}, // below it is
        {250, 260, 300, 0, 0, 0x0000AA}, // a red part to refill
        {300, 300, 0, 0, 0xAA0000, 0},   // empty: the whole ring, dark blue
        {300, 300, -20, 0, 0xAA0000, 0},
    };
    for (const Case &c : cases) {
        QuietField();
        Game.Hp = c.hp;
        Game.RecoverableHp = c.recoverable;
        Game.Stamina = c.stamina;
        Game.Held.look = c.keyX;
        Game.IaiCharge = -1;
        Clear();
        DrawOperationFrame();
        SCOPED_TRACE(::testing::Message()
                     << c.hp << " " << c.recoverable << " " << c.stamina << " " << c.keyX);
        // the rings start at 12 o'clock: radius 75 and 85 straight up
        EXPECT_EQ(At(400, 650 - 75), c.staminaRing);
        EXPECT_EQ(At(400, 650 - 85), c.hpRing);
    }
    // Stamina exactly 0: start and end meet and the circle is whole.
    QuietField();
    Game.Stamina = 0;
    Clear();
    DrawOperationFrame();
    EXPECT_EQ(At(400 + 75, 650), 0xAA0000u);
    EXPECT_EQ(At(400, 650 + 75), 0xAA0000u);
    EXPECT_EQ(At(400 - 75, 650), 0xAA0000u);
}

// A shorter background after a taller one must still cover the top of the field.
TEST_F(Drawing, ScrollWrapsToTheCurrentBackground) {
    QuietField();
    Fill(&FightPictures.background, 800, 1200, 0x102030);
    Game.BackgroundScroll = 1100;
    Fill(&FightPictures.background, 800, 400, 0x336699);
    DrawOperationFrame();
    for (int y : {0, 120, 300, 899})
        EXPECT_EQ(At(700, y), KitToColorref(0x336699)) << y;
    EXPECT_EQ(Game.BackgroundScroll, 1100 % 400 + 1);

    // Within the height it creeps one pixel a frame and wraps at the height.
    Game.BackgroundScroll = 398;
    DrawOperationFrame();
    EXPECT_EQ(Game.BackgroundScroll, 399);
    DrawOperationFrame();
    EXPECT_EQ(Game.BackgroundScroll, 0);
}

TEST_F(Drawing, BulletShapesAndUnknownShapes) {
    QuietField();
    Game.Actors[0].y = 850;
    // square of shape 1 at (200, 400), radius 8
    AddBullet(200, 400, 0, 2, 1, 8, 0x55FF55, 5);
    // a shape with no drawing leaves its colours set and the field empty
    AddBullet(600, 400, 0, 2, 9, 30, 0x123456, 5);
    DrawOperationFrame();
    EXPECT_EQ(At(200, 400), 0x55FF55u);
    EXPECT_EQ(At(207, 407), 0x55FF55u);
    EXPECT_EQ(At(210, 400), 0x000000u);
    EXPECT_EQ(At(600, 400), 0x000000u);

    // The fan of shape 4 opens forwards: heading 0 (right) fills the right of the hub.
    QuietField();
    Game.Actors[0].y = 850;
    AddBullet(400, 400, 0, 2, 4, 10, 0xFF55FF, 5);
    DrawOperationFrame();
    EXPECT_EQ(At(417, 400), 0xFF55FFu);
    EXPECT_EQ(At(383, 400), 0x000000u);
    // heading 90 (down on screen) fills below the hub
    QuietField();
    Game.Actors[0].y = 850;
    AddBullet(400, 400, 90, 2, 4, 10, 0xFF55FF, 5);
    DrawOperationFrame();
    EXPECT_EQ(At(400, 417), 0xFF55FFu);
    EXPECT_EQ(At(400, 383), 0x000000u);
}

// Once the boss is gone nothing reads its vacated slot.
TEST_F(Drawing, NoBossNoEnemyLabelNoRing) {
    QuietField();
    Game.Actors[1].x = 100; // a stale slot, left over
    Game.Actors[1].y = 300;
    Game.ActorLast = 0;
    Game.ChanceCountdown = 360;
    Game.Strength = 10; // keep the results away
    DrawOperationFrame();
    for (int x = 50; x < 170; ++x)
        EXPECT_NE(At(x, 880), 0x0000AAu) << x;
    EXPECT_NE(At(100 + 155, 300), 0x0000AAu);
    EXPECT_NE(At(100 - 155, 300), 0x0000AAu);
}

TEST_F(Drawing, OperationBreakSeconds) {
    struct Case {
        int second;
        bool shown;
    } cases[] = {{25, false},  {26, true},   {29, true},  {30, false},  {65, false}, {66, true},
                 {104, true},  {105, false}, {156, true}, {230, false}, {231, true}, {244, true},
                 {245, false}, {271, true},  {279, true}, {280, false}};
    for (const Case &c : cases) {
        QuietField();
        Game.ScriptSecond = c.second;
        Clear();
        DrawOperationFrame();
        // green glyphs on a black box at (0, 60), height 20
        int green = 0;
        for (int y = 60; y < 80; ++y)
            for (int x = 0; x < 200; ++x)
                green += At(x, y) == 0x00AA00;
        EXPECT_EQ(green > 20, c.shown) << c.second;
    }
}

} // namespace
