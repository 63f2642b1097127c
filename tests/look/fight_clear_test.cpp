// The clear look of the fights, on the real image set: every bullet's ink stands
// out from its field, the effects of a hit last their frames from the drawing's
// own record, and the victory burst is as long as the classic disc.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "headless_game.h"
#include "kit/host.h"
#include "look/clear_fight.h"
#include "look/fight_answers.h"
#include "look/look.h"
#include "play/operation.h"
#include "story/story.h"

extern const OperationScript Operation2Script;

namespace {

int Flushes = 0;
std::vector<uint32_t> Halfway;
void CountFlush() {
    if (++Flushes == 450) Halfway.assign(KitBackBuffer(), KitBackBuffer() + 800 * 900);
}

int Keep = -1;
std::vector<uint32_t> Kept;
void KeepFlush() {
    if (++Flushes == Keep) Kept.assign(KitBackBuffer(), KitBackBuffer() + 800 * 900);
}

COLORREF At(int x, int y) { return KitToColorref(KitBackBuffer()[y * 800 + x] & 0xFFFFFF); }

// The best contrast any pixel within reach of (x, y) has against colour.
double BestContrast(int x, int y, int reach, COLORREF field) {
    double best = 1;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (dx * dx + dy * dy <= reach * reach)
                best = std::max(best, ContrastRatio(At(x + dx, y + dy), field));
    return best;
}

COLORREF Mean(const IMAGE &img) {
    double s[3] = {0, 0, 0};
    for (uint32_t p : img.pixels)
        for (int c = 0; c < 3; ++c)
            s[c] += (p >> (8 * c)) & 0xFF;
    double n = (double)img.pixels.size();
    return KitToColorref((uint32_t)(s[2] / n) << 16 | (uint32_t)(s[1] / n) << 8 | (uint32_t)(s[0] / n));
}

class ClearFight : public HeadlessGame {
  protected:
    void SetUp() override {
        SetLook(Look::Clear);
        LoadOperation();
        Game.ActorLast = 1;
        Game.Actors[1].y = 200;
        Game.Hp = Game.RecoverableHp = Game.MaxHp;
        Game.Stamina = Game.MaxStamina;
        Game.Strength = 20000;
        Game.SkillLevels[RegenDelay] = -1;
    }
    void Field(int operation) {
        char16_t path[] = u"image\\background\\0.png";
        path[17] = (char16_t)(u'0' + operation);
        FightPictures.background = IMAGE{};
        loadimage(&FightPictures.background, path, 0, 0, false);
        Game.OperationNumber = operation;
    }
    // A flat field, so any change on it is the drawing's.
    void FlatField() {
        FightPictures.background.width = 800;
        FightPictures.background.height = 900;
        FightPictures.background.pixels.assign(800 * 900, 0x14283C);
        Game.OperationNumber = 9;
    }
    void Spawn(float x, float y, int shape, int size, int colour) {
        SpawnBullet(x, y, 0, 90, BulletKind{shape, size, (COLORREF)colour, 0});
    }
};

// Each operation's darkest-looking colours and shapes, in both looks.
struct InkCase {
    int operation;
    int shape, size, colour;
    bool classicBelowThree; // the fault the clear look mends
};

TEST_F(ClearFight, EveryBulletsInkStandsOutThreeTimesOverItsField) {
    const InkCase cases[] = {
        {1, Dart, 5, 0x5555FF, true},    {1, Dart, 10, 0x000000, false}, {1, Ball, 10, 0xFFFFFF, false},
        {2, Dart, 10, 0x0000AA, true},   {2, Ball, 8, 0x000000, true},   {2, Ball, 12, 0x55FFFF, false},
        {3, Dart, 20, 0xFF6A6D, false},  {3, Comet, 6, 0x55FF55, false}, {4, Triangle, 5, 0xFF5555, false},
        {4, Square, 8, 0xFFFA57, false}, {4, Fan, 6, 0x000000, true},
    };
    for (const InkCase &c : cases) {
        for (Look look : {Look::Classic, Look::Clear}) {
            SetLook(look);
            Field(c.operation);
            ClearBullets();
            Spawn(400, 480, c.shape, c.size, c.colour);
            DrawOperationFrame();
            COLORREF field = Mean(look == Look::Clear ? ClearFieldBackground() : FightPictures.background);
            double best = BestContrast(400, 480, c.size + 3, field);
            if (look == Look::Clear)
                EXPECT_GE(best, 3.0) << "operation " << c.operation << " colour " << std::hex << c.colour;
            else
                EXPECT_EQ(best < 3.0, c.classicBelowThree) << "operation " << c.operation << " colour "
                                                           << std::hex << c.colour << " classic " << best;
        }
    }
}

TEST_F(ClearFight, AHitGlowsRedForTenFramesWhileTheShipBlinks) {
    FlatField();
    Game.Actors[0].x = 400;
    Game.Actors[0].y = 600;
    FightFxHit();
    std::vector<bool> glow, shown;
    for (int f = 0; f < 14; ++f) {
        DrawOperationFrame();
        COLORREF edge = At(2, 450);
        glow.push_back(edge != KitToColorref(0x14283C) && (edge & 0xFF) > 0x14);
        // The ship's magenta, anywhere round the hit point's own ring.
        bool magenta = false;
        for (int y = 570; y < 630 && !magenta; ++y)
            for (int x = 370; x < 430 && !magenta; ++x) {
                if ((x - 400) * (x - 400) + (y - 600) * (y - 600) < 15 * 15) continue;
                COLORREF p = At(x, y);
                magenta = (p & 0xFF) > 200 && ((p >> 8) & 0xFF) < 80 && ((p >> 16) & 0xFF) > 150;
            }
        shown.push_back(magenta);
    }
    // The record counts from the hit's own frame, the next frame drawn is its first.
    std::vector<bool> wantGlow(14, false), wantShown(14, true);
    for (int f = 0; f < 9; ++f)
        wantGlow[f] = true;
    for (int f = 0; f < 9; ++f)
        wantShown[f] = ((f + 1) / 2) % 2 == 0;
    EXPECT_EQ(glow, wantGlow);
    EXPECT_EQ(shown, wantShown);
    // The hit's own picture glows under the band of gauges, which it leaves as it was.
    DrawOperationFrame();
    const std::vector<uint32_t> before(KitBackBuffer(), KitBackBuffer() + 800 * 66);
    DrawClearHitFlash();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), KitBackBuffer()));
    EXPECT_NE(At(2, 450), KitToColorref(0x14283C));
}

TEST_F(ClearFight, AParryFlashesARingThatWidensAndFades) {
    FlatField();
    Game.Actors[0].x = 400;
    Game.Actors[0].y = 600;
    FightFxParry();
    const COLORREF field = KitToColorref(0x14283C);
    std::vector<int> green;
    for (int f = 0; f < 16; ++f) {
        DrawOperationFrame();
        int age = f + 1, radius = 26 + 8 * age;
        green.push_back(age < 14 ? (int)((At(400 + radius - 2, 600) >> 8) & 0xFF) : -1);
        if (const char *shot = std::getenv("YISHEN_PARRY_SHOT"); shot && f == 2)
            KitWritePng(shot, KitBackBuffer(), 800, 900);
        if (age >= 14) {
            EXPECT_EQ(At(400 + radius - 2, 600), field) << "frame " << f;
        }
    }
    for (int f = 3; f < 13; ++f)
        EXPECT_LT(green[f], green[f - 1]) << "frame " << f; // fading as it widens
    EXPECT_GT(green[3], 140);
}

TEST_F(ClearFight, TheClearedPoolFadesFromACopyWhileThePoolStaysEmpty) {
    Field(3);
    Spawn(200, 400, Ball, 10, 0x55FFFF);
    Spawn(600, 400, Ball, 10, 0x55FFFF);
    FightFxPoolCleared();
    ClearBullets();
    std::vector<int> yellow;
    for (int f = 0; f < 8; ++f) {
        DrawOperationFrame();
        EXPECT_EQ(Game.BulletLast, -1);
        COLORREF p = At(200, 400);
        yellow.push_back(std::min(p & 0xFF, (p >> 8) & 0xFF));
    }
    for (int f = 1; f < 5; ++f)
        EXPECT_LT(yellow[f], yellow[f - 1]) << "frame " << f;
    EXPECT_GT(yellow[0], 120);
    EXPECT_LT(yellow[5], 60); // gone: the field's own dark purple
    EXPECT_LT(yellow[7], 60);
}

double Light(uint32_t p) { return ContrastRatio(KitToColorref(p & 0xFFFFFF), 0); }

// Bullets are laid from kept stamps by shape, size, family and heading: each
// colour in its family's rim with a light core, whatever was drawn before it.
TEST_F(ClearFight, EveryBulletHasALightCoreInItsFamilysRim) {
    FlatField();
    auto picture = [&](int shape, double angle, int colour, int size = 7) {
        putimage(0, 0, &ClearFieldBackground());
        Bullet b;
        b.x = 300;
        b.y = 400;
        b.shape = shape;
        b.size = size;
        b.angle = angle;
        b.colour = colour;
        DrawClearBullet(b);
        return std::vector<uint32_t>(KitBackBuffer(), KitBackBuffer() + 800 * 900);
    };
    std::vector<uint32_t> east = picture(Fan, 0, 0xFFFFFF), south = picture(Fan, 90, 0xFFFFFF);
    EXPECT_FALSE(east == south);
    EXPECT_TRUE(picture(Fan, 0, 0xFFFFFF) == east);
    // The fan opens towards its heading: east of the centre, not west.
    const uint32_t field = east[100 * 800 + 100];
    EXPECT_NE(east[400 * 800 + 300 + 12], field);
    EXPECT_EQ(east[400 * 800 + 300 - 12], field);
    // The colours the scripts fire, and the family each is drawn in.
    const struct {
        int colour;
        const char *family;
    } colours[] = {{0x000000, "violet"}, {0xFFFFFF, "white"}, {0x0000AA, "red"},    {0x5555FF, "red"},
                   {0xAA0000, "blue"},   {0xFF5555, "blue"},  {0x55FF55, "green"},  {0x55FFFF, "yellow"},
                   {0xFFFA57, "cyan"},   {0xFF6A6D, "blue"},  {0x0055AA, "orange"}, {0xAAAAAA, "silver"},
                   {0xAA00AA, "violet"}};
    for (const auto &c : colours) {
        int family = ClearBulletFamily((COLORREF)c.colour);
        EXPECT_STREQ(ClearFamilyName(family), c.family) << std::hex << c.colour;
        for (int shape : {Ball, Comet, Square, Triangle, Fan, Dart}) {
            for (int size : {5, 10}) {
                // The heading of a dart lies along x; the rim is measured across it.
                std::vector<uint32_t> p = picture(shape, 0, c.colour, size);
                uint32_t centre = p[400 * 800 + 300],
                         rim = p[(400 + (shape == Triangle ? size * 3 / 5 : size)) * 800 + 300];
                EXPECT_GT(Light(centre), 12.0)
                    << std::hex << c.colour << " shape " << shape << " size " << size;
                EXPECT_GT(Light(centre), Light(rim) * 1.3) << std::hex << c.colour << " shape " << shape;
                // The rim in its family's hue: its strongest channel is the family colour's.
                COLORREF want = ClearFamilyRim(family), got = KitToColorref(rim & 0xFFFFFF);
                auto strongest = [](COLORREF k) {
                    int r = k & 0xFF, g = (k >> 8) & 0xFF, b = (k >> 16) & 0xFF;
                    return r >= g && r >= b ? 0 : (g >= b ? 1 : 2);
                };
                if (std::string(c.family) != "white" && std::string(c.family) != "silver") {
                    EXPECT_EQ(strongest(got), strongest(want)) << std::hex << c.colour << " shape " << shape;
                }
            }
        }
    }
}

// What lies over what: the enemy bullets over the boss and the player's shots,
// the shots letting the field show through, the hit point over everything.
TEST_F(ClearFight, EnemyBulletsLieOverTheBossAndShotsAndTheHitPointOverAll) {
    FlatField();
    Game.Actors[0].x = 400;
    Game.Actors[0].y = 600;
    Game.Actors[1].x = 400;
    Game.Actors[1].y = 200;
    auto frame = [&](std::initializer_list<Bullet> bullets) {
        ClearBullets();
        for (const Bullet &b : bullets) {
            int slot = AppendBullet();
            Game.Bullets[slot] = b;
            Game.Bullets[slot].index = slot;
        }
        DrawOperationFrame();
        return std::vector<uint32_t>(KitBackBuffer(), KitBackBuffer() + 800 * 900);
    };
    auto bullet = [](float x, float y, int shape, int size, int colour) {
        Bullet b;
        b.alive = 1, b.x = x, b.y = y, b.shape = shape, b.size = size, b.colour = colour, b.angle = 90;
        return b;
    };
    const Bullet ball = bullet(250, 450, Ball, 10, 0x5555FF),
                 shot = bullet(250, 450, PlayerShot, 10, 0xFFFFFF);
    const std::vector<uint32_t> alone = frame({ball}), empty = frame({});
    // Over a shot, and over the boss, the bullet's pixels are its own.
    Bullet onBoss = ball;
    onBoss.x = 400, onBoss.y = 200;
    const std::vector<uint32_t> both = frame({shot, ball}), overBoss = frame({onBoss});
    for (int dy = -10; dy <= 10; ++dy)
        for (int dx = -10; dx <= 10; ++dx) {
            if (dx * dx + dy * dy > 100) continue;
            EXPECT_EQ(both[(450 + dy) * 800 + 250 + dx], alone[(450 + dy) * 800 + 250 + dx])
                << dx << "," << dy;
            EXPECT_EQ(overBoss[(200 + dy) * 800 + 400 + dx], alone[(450 + dy) * 800 + 250 + dx])
                << dx << "," << dy;
        }
    // A shot is light added to the field: lighter than the field, and not opaque.
    const std::vector<uint32_t> shotAlone = frame({shot});
    int lighter = 0;
    for (int y = 440; y < 460; ++y)
        lighter += Light(shotAlone[y * 800 + 250]) > Light(empty[y * 800 + 250]);
    EXPECT_GT(lighter, 15);
    FightPictures.background.pixels.assign(800 * 900, 0x302010);
    Game.OperationNumber = 8; // a field of its own
    const std::vector<uint32_t> otherField = frame({shot});
    EXPECT_NE(otherField[450 * 800 + 250], shotAlone[450 * 800 + 250]);
    // A bullet lying on the ship: the hit point's white dot and magenta ring stay on top.
    FlatField();
    const std::vector<uint32_t> hit = frame({bullet(400, 600, Ball, 12, 0x55FF55)});
    EXPECT_EQ(hit[600 * 800 + 400] & 0xFFFFFF, 0xFFFFFFu);
    int magenta = 0;
    for (int y = 585; y <= 615; ++y)
        for (int x = 385; x <= 415; ++x) {
            COLORREF p = KitToColorref(hit[y * 800 + x] & 0xFFFFFF);
            magenta += (p & 0xFF) > 200 && ((p >> 8) & 0xFF) < 100 && ((p >> 16) & 0xFF) > 180;
        }
    EXPECT_GT(magenta, 20);
}

// The band across the top: the plague's strength as a share of its operation's,
// the player's 体力 and 耐力 as shares of their maxima; the break banner only in
// the script's own quiet seconds.
TEST_F(ClearFight, TheHudShowsTheShareOfEachGaugeAndTheBreakOnlyInItsSeconds) {
    FlatField();
    Game.Script = &Operation2Script;
    Game.OperationNumber = 2;
    const COLORREF ink = ClearPlague(2).ink;
    auto run = [](int y, int x0, int x1, auto match) {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            n += match(At(x, y));
        return n;
    };
    auto is = [](COLORREF want) { return [want](COLORREF p) { return p == want; }; };
    for (double share : {1.0, 0.5, 0.0}) {
        Game.Strength = (float)(21600 * share);
        Game.Hp = (int)(Game.MaxHp * share);
        Game.RecoverableHp = Game.Hp;
        Game.Stamina = (int)(Game.MaxStamina * share);
        Game.ScriptSecond = 10;
        DrawOperationFrame();
        EXPECT_NEAR(run(20, 150, 580, is(ink)), 400 * share, 2) << share;
        EXPECT_NEAR(run(48, 100, 300, is(RGB(88, 232, 120))), 170 * share, 2) << share;
        EXPECT_NEAR(run(48, 330, 500, is(RGB(255, 210, 70))), 150 * share, 2) << share;
    }
    auto banner = [&](int second) {
        Game.ScriptSecond = second;
        Game.Strength = 15000;
        DrawOperationFrame();
        int jade = 0;
        for (int y = 70; y < 120; ++y)
            jade += run(y, 200, 600, is(RGB(110, 235, 190)));
        return jade;
    };
    for (int second : {26, 30, 156, 165, 231, 245})
        EXPECT_GT(banner(second), 100) << "second " << second;
    for (int second : {25, 31, 65, 155, 166, 250})
        EXPECT_EQ(banner(second), 0) << "second " << second;
}

// The 耐力 and 体力 rings round the ship show when the classic look's do: X held,
// or the value low (体力 also below its red part).
TEST_F(ClearFight, TheShipsRingsShowWhenHeldOrLow) {
    FlatField();
    Game.Actors[0].x = 400;
    Game.Actors[0].y = 600;
    struct Case {
        int keyX, hp, recoverable, stamina;
        bool staminaRing, hpRing;
    } cases[] = {
        {1, 300, 300, 300, true, true},  {0, 300, 300, 300, false, false}, {0, 300, 300, 60, true, false},
        {0, 150, 150, 300, false, true}, {0, 250, 280, 300, false, true},  {0, 200, 200, 100, false, false},
    };
    for (const Case &c : cases) {
        Game.Held.look = (int16_t)c.keyX;
        Game.Hp = c.hp, Game.RecoverableHp = c.recoverable, Game.Stamina = c.stamina;
        DrawOperationFrame();
        // Just past 12 o'clock on each ring, where it starts counter-clockwise.
        auto lit = [&](int r) { return Light(KitBackBuffer()[(600 - r - 2) * 800 + 398]) > 3; };
        EXPECT_EQ(lit(72), c.staminaRing) << c.keyX << " " << c.hp << " " << c.stamina;
        EXPECT_EQ(lit(82), c.hpRing) << c.keyX << " " << c.hp << " " << c.stamina;
    }
    Game.Held.look = 0;
}

// The field takes a new grade at each of the boss's phases (each break begun),
// still dim enough for every bullet; the near layer's motes drift over it.
TEST_F(ClearFight, TheFieldChangesAtEachPhaseAndMotesDriftOverIt) {
    Field(2);
    Game.Script = &Operation2Script;
    std::vector<COLORREF> means;
    for (int second : {10, 26, 66, 101, 156, 231}) {
        Game.ScriptSecond = second;
        means.push_back(Mean(ClearFieldBackground()));
        EXPECT_LE(ContrastRatio(means.back(), 0), 2.05) << "second " << second; // luminance 0.05 or less
    }
    for (size_t k = 1; k < means.size(); ++k)
        EXPECT_NE(means[k], means[k - 1]) << "phase " << k;
    // Over the field as the background draws it, the motes add light, and move.
    Game.ScriptSecond = 10;
    auto motes = [&] {
        DrawOperationFrame();
        std::vector<uint32_t> out(KitBackBuffer() + 100 * 800, KitBackBuffer() + 800 * 800);
        return out;
    };
    std::vector<uint32_t> a = motes(), b = motes();
    EXPECT_FALSE(a == b);
}

// Each plague has its own sprite; it flashes the frame a shot lands (its strength
// falls by more than the clock's one) and breaks once its strength runs low.
TEST_F(ClearFight, EachPlagueIsItsOwnAndFlashesWhenHitAndBreaksWhenLow) {
    FlatField();
    Game.Actors[1].x = 400;
    Game.Actors[1].y = 200;
    auto boss = [&](int operation, float strength) {
        Game.OperationNumber = operation;
        Game.Strength = strength;
        DrawOperationFrame();
        std::vector<uint32_t> out;
        for (int y = 110; y < 290; ++y)
            for (int x = 310; x < 490; ++x)
                out.push_back(KitBackBuffer()[y * 800 + x] & 0xFFFFFF);
        return out;
    };
    auto light = [](const std::vector<uint32_t> &p) {
        double sum = 0;
        for (uint32_t v : p)
            sum += ((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF);
        return sum;
    };
    std::vector<std::vector<uint32_t>> plagues;
    for (int op = 1; op <= 4; ++op)
        plagues.push_back(boss(op, 20000));
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_FALSE(plagues[a] == plagues[b]) << "operations " << a + 1 << " and " << b + 1;
    Game.Script = nullptr; // strength as a share of the six minutes' 21600
    boss(2, 20000);
    const double calm = light(boss(2, 19999)), hit = light(boss(2, 19996));
    EXPECT_GT(hit, calm * 1.3);
    // Four frames later the flash is over.
    for (int f = 0; f < 3; ++f)
        boss(2, 19995 - f);
    EXPECT_LT(light(boss(2, 19992)), calm * 1.1);
    // At two fifths of its strength and below, the broken row. Its turning comes
    // round every 40 frames: the same moment of it, whole and broken.
    std::vector<std::vector<uint32_t>> whole, broken;
    for (int f = 0; f < 40; ++f)
        whole.push_back(boss(2, 8700));
    for (int f = 0; f < 40; ++f)
        broken.push_back(boss(2, 8600));
    EXPECT_FALSE(whole[10] == broken[10]);
    EXPECT_FALSE(whole[30] == broken[30]);
}

// The defeat's disc is as long as the classic one and leaves nothing of the fight,
// wherever the ship went down; the card then shows the plague that won.
TEST_F(ClearFight, TheDefeatCoversEveryCornerThenShowsItsCard) {
    Field(3);
    Game.OperationNumber = 3;
    KitSetHooks(KitHooks{CountFlush, nullptr});
    for (float x : {10.0f, 790.0f, 400.0f}) {
        Game.Actors[0].x = x;
        Game.Actors[0].y = x == 400 ? 450.0f : 890.0f;
        FightFxHit(); // the red edge the old disc left a wedge of
        DrawOperationFrame();
        Flushes = 0;
        ClearDefeatIris(Game.Actors[0].x, Game.Actors[0].y);
        EXPECT_EQ(Flushes, 900);
        const uint32_t *end = KitBackBuffer();
        EXPECT_TRUE(std::all_of(end, end + 800 * 900, [](uint32_t p) { return (p & 0xFFFFFF) == 0; }))
            << "ship at " << x;
    }
    IMAGE card;
    DrawClearDefeatCard(3, &card);
    ASSERT_EQ(card.pixels.size(), 800u * 900u);
    // The plague's amber round its centre, the title's red below it.
    long amber = 0, red = 0;
    for (int y = 150; y < 350; ++y)
        for (int x = 300; x < 500; ++x) {
            uint32_t p = card.pixels[y * 800 + x];
            amber += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 100 && (p & 0xFF) < 90;
        }
    for (int y = 440; y < 510; ++y)
        for (int x = 250; x < 550; ++x) {
            uint32_t p = card.pixels[y * 800 + x];
            red += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 100;
        }
    EXPECT_GT(amber, 300);
    EXPECT_GT(red, 300);
}

// The tutorial's lines stand over the fight, frozen and dimmed, in a panel framed
// in the speaker's colour, the portrait sliding in from the left.
TEST_F(ClearFight, TheTutorialSpeaksOverTheDimmedFrozenFight) {
    FlatField();
    LoadMaskedSprite(&ScenePictures.kami, u"image\\crarcter\\kami.png", u"image\\crarcter\\kami_mask.png");
    Spawn(640, 300, Ball, 12, 0x55FFFF);
    // Past any hit glow an earlier test left in the drawing's own record.
    for (int f = 0; f < 12; ++f)
        DrawOperationFrame();
    const std::vector<uint32_t> fight(KitBackBuffer(), KitBackBuffer() + 800 * 900);
    const StoryLine line[] = {{Speaker::Kami, u"青囊：好。疫病散去之处，会凝出灵珠。"}};
    auto frame = [&](int flush) {
        Flushes = 0;
        Keep = flush;
        KitSetHooks(KitHooks{KeepFlush, nullptr});
        std::copy(fight.begin(), fight.end(), const_cast<uint32_t *>(KitBackBuffer()));
        PresentLinesOverFight(line, 1);
        KitSetHooks(KitHooks{});
        return Kept;
    };
    // The text phase's first frames follow the 29 of the glitch.
    const std::vector<uint32_t> early = frame(31), later = frame(50);
    ASSERT_EQ(later.size(), 800u * 900u);
    for (int y = 280; y <= 320; y += 10) {
        const uint32_t was = fight[y * 800 + 640], now = later[y * 800 + 640];
        EXPECT_NE(now & 0xFFFFFF, 0xFFFFFFu); // not the white page
        EXPECT_LT(Light(now), Light(was));    // the fight, dimmed
        EXPECT_GT(Light(now), 1.0);
    }
    // The frame round the panel, in the speaker's jade.
    const COLORREF frameInk = KitToColorref(later[700 * 800 + 24 - 5] & 0xFFFFFF);
    EXPECT_EQ(frameInk, (COLORREF)0x6A9A2A);
    // Sliding in: more of the portrait on the screen's left edge later than early on.
    auto figure = [&](const std::vector<uint32_t> &p) {
        long n = 0;
        for (int y = 220; y < 640; ++y)
            for (int x = 0; x < 120; ++x)
                n += p[y * 800 + x] != later[100 * 800 + 400];
        return n;
    };
    EXPECT_LT(figure(early) + 2000, figure(later));
}

TEST_F(ClearFight, TheVictoryBurstIsAsLongAsTheDiscAndEndsWhite) {
    Field(4);
    DrawOperationFrame();
    std::vector<uint32_t> before(KitBackBuffer(), KitBackBuffer() + 800 * 900);
    KitSetHooks(KitHooks{CountFlush, nullptr});
    Flushes = 0;
    SwellingDisc(400, 200, 0xFFFFFF);
    int disc = Flushes;
    Flushes = 0;
    std::copy(before.begin(), before.end(), const_cast<uint32_t *>(KitBackBuffer()));
    ClearVictoryBurst(400, 200);
    EXPECT_EQ(Flushes, disc);
    EXPECT_EQ(disc, 900);
    const uint32_t *end = KitBackBuffer();
    EXPECT_TRUE(std::all_of(end, end + 800 * 900, [](uint32_t p) { return (p & 0xFFFFFF) == 0xFFFFFF; }));
    // Halfway the corners still show the fight and the burst is in between.
    EXPECT_EQ(Halfway[899 * 800 + 799], before[899 * 800 + 799]);
    long changed = 0, white = 0;
    for (size_t i = 0; i < Halfway.size(); ++i) {
        changed += Halfway[i] != before[i];
        white += (Halfway[i] & 0xFFFFFF) == 0xFFFFFF;
    }
    EXPECT_GT(changed, 100000);
    EXPECT_LT(white, (long)Halfway.size() / 2);
}

// The rescue's key as a key-cap, named as the player bound it, clear of the ship.
TEST_F(ClearFight, TheRescuePromptIsTheBoundKeyOnAKeyCapClearOfTheShip) {
    Field(2);
    for (float shipY : {600.0f, 200.0f}) {
        Game.Actors[0].x = 400;
        Game.Actors[0].y = shipY;
        auto prompt = [&] {
            DrawOperationFrame();
            std::vector<uint32_t> before(KitBackBuffer(), KitBackBuffer() + 800 * 900);
            DrawClearRescueFrame(300);
            long face = 0, nearShip = 0;
            for (int y = 0; y < 900; ++y)
                for (int x = 0; x < 800; ++x) {
                    COLORREF p = At(x, y);
                    face += p == RGB(236, 186, 64);
                    int dx = x - 400, dy = y - (int)shipY;
                    if (dx * dx + dy * dy < 60 * 60)
                        nearShip += KitBackBuffer()[y * 800 + x] != before[y * 800 + x];
                }
            EXPECT_EQ(nearShip, 0) << "ship at " << shipY;
            return face;
        };
        const long space = prompt();
        EXPECT_GT(space, 3000) << "ship at " << shipY;
        // The rescue bound to C: a cap for one letter, narrower than 空格's.
        const int c[KIT_KEYS_PER_ACTION] = {'C'}, keys[KIT_KEYS_PER_ACTION] = {VK_SPACE};
        KitBindKeys(VK_SPACE, c);
        const long bound = prompt();
        KitBindKeys(VK_SPACE, keys);
        EXPECT_GT(bound, 1500);
        EXPECT_LT(bound * 4, space * 3);
    }
    // The closing edge: red just inside the black.
    Game.Actors[0].y = 600;
    DrawOperationFrame();
    DrawClearRescueFrame(300);
    COLORREF edge = At(400 + 300 - 2, 600);
    EXPECT_GT(edge & 0xFF, 200);
    EXPECT_LT((edge >> 8) & 0xFF, 100);
}

// ---- fewer flashes -------------------------------------------------------------------

// The picture's mean relative luminance at every presented frame.
std::vector<double> Lights;
double LinearLight(uint32_t v) {
    double c = (v & 0xFF) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
void KeepLight() {
    static const std::vector<double> table = [] {
        std::vector<double> t(256);
        for (uint32_t i = 0; i < 256; ++i)
            t[i] = LinearLight(i);
        return t;
    }();
    const uint32_t *p = KitBackBuffer();
    double sum = 0;
    for (int i = 0; i < 800 * 900; ++i)
        sum += 0.2126 * table[(p[i] >> 16) & 0xFF] + 0.7152 * table[(p[i] >> 8) & 0xFF] +
               0.0722 * table[p[i] & 0xFF];
    Lights.push_back(sum / (800 * 900));
}

// The frames at which the mean luminance turns: a rise or a fall of a tenth of the
// lighter picture or more from the last turn (and of a thousandth of white at
// least, so the last shades of a black picture count for nothing). Two opposing
// turns are one flash.
std::vector<int> Turns(const std::vector<double> &light) {
    std::vector<int> turns;
    if (light.empty()) return turns;
    int direction = 0;
    double low = light[0], high = light[0];
    for (int i = 1; i < (int)light.size(); ++i) {
        const double l = light[i];
        if (direction >= 0 && high - l >= std::max(0.1 * high, 0.001)) {
            turns.push_back(i);
            direction = -1;
            low = high = l;
        } else if (direction <= 0 && l - low >= std::max(0.1 * l, 0.001)) {
            turns.push_back(i);
            direction = 1;
            low = high = l;
        }
        low = std::min(low, l);
        high = std::max(high, l);
    }
    return turns;
}

// The most flashes in any second (60 presented frames).
int MostFlashesInASecond(const std::vector<double> &light) {
    const std::vector<int> turns = Turns(light);
    int most = 0;
    for (size_t a = 0, b = 0; b < turns.size(); ++b) {
        while (turns[b] - turns[a] >= 60)
            ++a;
        most = std::max(most, (int)(b - a + 1) / 2);
    }
    return most;
}

TEST(FlashCount, TurnsAreCountedInPairsWithinASecond) {
    struct Case {
        std::vector<double> light;
        int most;
    } cases[] = {
        {std::vector<double>(120, 0.05), 0},
        // A black picture's last shades are no flashes.
        {[] {
             std::vector<double> l;
             for (int i = 0; i < 120; ++i)
                 l.push_back(i % 2 ? 0.0001 : 0.0005);
             return l;
         }(),
         0},
        // Up and back every 10 frames: six flashes a second.
        {[] {
             std::vector<double> l;
             for (int i = 0; i < 120; ++i)
                 l.push_back((i / 5) % 2 ? 0.06 : 0.05);
             return l;
         }(),
         6},
        // A slow rise over a second and a cut back: one flash.
        {[] {
             std::vector<double> l;
             for (int i = 0; i < 60; ++i)
                 l.push_back(0.05 + 0.5 * i / 60);
             l.push_back(0.05);
             return l;
         }(),
         1},
        // Wobbles of 5 % never count.
        {[] {
             std::vector<double> l;
             for (int i = 0; i < 120; ++i)
                 l.push_back(i % 2 ? 0.0525 : 0.05);
             return l;
         }(),
         0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MostFlashesInASecond(c.light), c.most);
}

// A fight's busiest moments in the clear look, as the answers to play draw them:
// five hits a second (each its own picture, then the glow), a parry and a slash
// as often as a full charge allows, shots landing on the boss, its last throbs,
// its defeat and the tally, then a lost attempt.
std::vector<double> BusyFightLights() {
    Lights.clear();
    KitSetHooks(KitHooks{KeepLight, nullptr});
    Game.Actors[0].x = 400;
    Game.Actors[0].y = 650;
    Game.Actors[1].x = 400;
    Game.Actors[1].y = 200;
    Game.Script = nullptr;
    Game.Strength = 20000;
    for (int f = 0; f < 240; ++f) {
        if (f % 12 == 0) {
            FightHitPicture();
            FlushBatchDraw();
        }
        if (f % 70 == 6) FightFxParry();
        if (f % 70 == 40) FightFxSlash();
        Game.Strength -= f % 3 == 0 ? 6 : 1;
        if (f == 120) Game.Strength = 3000; // its last stretch: the plague throbs
        DrawOperationFrame();
        FlushBatchDraw();
    }
    FightVictoryPicture(400, 200);
    Game.ActorLast = 0;
    for (int f = 0; f < 60; ++f) {
        DrawOperationFrame();
        FlushBatchDraw();
    }
    Game.ActorLast = 1;
    FightHitPicture();
    FlushBatchDraw();
    FightDefeatPicture(400, 650);
    KitSetHooks(KitHooks{});
    return Lights;
}

TEST_F(ClearFight, WithFewerFlashesNoSecondFlashesMoreThanThreeTimes) {
    Field(2);
    const std::vector<double> full = BusyFightLights();
    SetReducedFlashes(true);
    const std::vector<double> reduced = BusyFightLights();
    SetReducedFlashes(false);
    ASSERT_EQ(full.size(), reduced.size());
    EXPECT_GT(MostFlashesInASecond(full), 3); // the fault the assist mends
    EXPECT_LE(MostFlashesInASecond(reduced), 3);
}

// ---- the chance without colour ----------------------------------------------------------

using Lab = std::array<double, 3>;

// Simulated colour vision, severity 1 (Machado, Oliveira and Fernandes 2009), on linear RGB.
using Matrix = std::array<std::array<double, 3>, 3>;
const struct Vision {
    const char *name;
    Matrix m;
} Visions[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

// CIELAB (D65) of a COLORREF as an eye of this vision sees it.
Lab Seen(COLORREF c, const Matrix &m) {
    const double in[3] = {LinearLight(c & 0xFF), LinearLight((c >> 8) & 0xFF), LinearLight((c >> 16) & 0xFF)};
    double l[3];
    for (int i = 0; i < 3; ++i)
        l[i] = std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0);
    const double x = (0.4124 * l[0] + 0.3576 * l[1] + 0.1805 * l[2]) / 0.95047;
    const double y = 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
    const double z = (0.0193 * l[0] + 0.1192 * l[1] + 0.9505 * l[2]) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Degrees(double r) { return r * 180 / Pi; }
double Radians(double d) { return d * Pi / 180; }

// CIEDE2000 colour difference (Sharma, Wu and Dalal's formulation).
double DeltaE2000(const Lab &p, const Lab &q) {
    const double c1 = std::hypot(p[1], p[2]), c2 = std::hypot(q[1], q[2]), cm = (c1 + c2) / 2;
    const double g = 0.5 * (1 - std::sqrt(std::pow(cm, 7) / (std::pow(cm, 7) + std::pow(25.0, 7))));
    const double a1 = (1 + g) * p[1], a2 = (1 + g) * q[1];
    const double c1p = std::hypot(a1, p[2]), c2p = std::hypot(a2, q[2]);
    auto hue = [](double b, double a) {
        return a == 0 && b == 0 ? 0 : std::fmod(Degrees(std::atan2(b, a)) + 360, 360);
    };
    const double h1 = hue(p[2], a1), h2 = hue(q[2], a2);
    double dh = 0;
    if (c1p * c2p != 0)
        dh = std::abs(h2 - h1) <= 180 ? h2 - h1 : h2 - h1 > 180 ? h2 - h1 - 360 : h2 - h1 + 360;
    const double dL = q[0] - p[0], dC = c2p - c1p, dH = 2 * std::sqrt(c1p * c2p) * std::sin(Radians(dh / 2));
    const double lm = (p[0] + q[0]) / 2, cmp = (c1p + c2p) / 2;
    double hm = h1 + h2;
    if (c1p * c2p != 0)
        hm = std::abs(h1 - h2) <= 180 ? (h1 + h2) / 2
             : h1 + h2 < 360          ? (h1 + h2 + 360) / 2
                                      : (h1 + h2 - 360) / 2;
    const double t = 1 - 0.17 * std::cos(Radians(hm - 30)) + 0.24 * std::cos(Radians(2 * hm)) +
                     0.32 * std::cos(Radians(3 * hm + 6)) - 0.20 * std::cos(Radians(4 * hm - 63));
    const double turn = 30 * std::exp(-std::pow((hm - 275) / 25, 2));
    const double rc = 2 * std::sqrt(std::pow(cmp, 7) / (std::pow(cmp, 7) + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * (lm - 50) * (lm - 50) / std::sqrt(20 + (lm - 50) * (lm - 50));
    const double sc = 1 + 0.045 * cmp, sh = 1 + 0.015 * cmp * t, rt = -std::sin(Radians(2 * turn)) * rc;
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) +
                     rt * (dC / sc) * (dH / sh));
}

TEST(ColourVision, TheDifferenceIsCiede2000) {
    // Pairs from Sharma, Wu and Dalal's test data, with their published differences.
    const struct {
        Lab a, b;
        double e;
    } cases[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(DeltaE2000(c.a, c.b), c.e, 1e-4);
}

// Every two of the chance's meanings (the rest of the ring, what the sweep passed,
// the heal and boost stretches, the sweep itself) differ by 15 or more in CIEDE2000
// for every colour vision: red-green blind eyes see the old green and gold as one.
TEST(ColourVision, TheChancesMeaningsStayApartForEveryEye) {
    const char *names[ChanceMeanings] = {"rest", "passed", "heal", "boost", "sweep"};
    for (const Vision &v : Visions)
        for (int a = 0; a < ChanceMeanings; ++a)
            for (int b = a + 1; b < ChanceMeanings; ++b)
                EXPECT_GE(DeltaE2000(Seen(ClearChanceInk(a), v.m), Seen(ClearChanceInk(b), v.m)), 15)
                    << v.name << ": " << names[a] << " and " << names[b];
    // The fault it mends: the old green and gold under deuteranopia.
    EXPECT_LT(DeltaE2000(Seen(RGB(88, 232, 120), Visions[2].m), Seen(RGB(255, 210, 70), Visions[2].m)), 15);
}

// Without any colour at all the meter still reads: the boost stretch is striped
// across its whole height, the heal stretch carries crosses on its middle rows,
// the rest is plain, and each stretch is named under it in its own ink.
TEST_F(ClearFight, TheChanceMetersStretchesDifferInPatternAndAreNamed) {
    FlatField();
    Game.ChanceCountdown = 350;
    Game.SkillLevels[HealWindowStart] = 60;   // x 159 .. 189 of the meter
    Game.SkillLevels[BoostWindowStart] = 250; // x 27 .. 57
    Game.Actors[1].x = 400;                   // the ring round it far from the meter
    Game.Actors[1].y = 600;
    DrawOperationFrame();
    const int left = 20, span = 212, top = 72 + 36, bottom = 72 + 49;
    auto at = [&](int k) { return left + span * (360 - k) / 360; };
    auto dark = [&](int x, int y) { return Light(KitBackBuffer()[y * 800 + x]) < 2.0; };
    // Dark pixels of one row across a stretch, its ends left out.
    auto darkIn = [&](int from, int to, int y) {
        int n = 0;
        for (int x = from + 2; x < to - 2; ++x)
            n += dark(x, y);
        return n;
    };
    const int heal[2] = {at(105), at(60)}, boost[2] = {at(295), at(250)}, rest[2] = {at(240), at(115)};
    for (int y = top + 1; y < bottom; ++y) {
        EXPECT_EQ(darkIn(rest[0], rest[1], y), 0) << "row " << y;
        EXPECT_GE(darkIn(boost[0], boost[1], y), 6) << "row " << y;
        const bool middle = std::abs(y - (top + bottom) / 2) <= 2;
        if (middle)
            EXPECT_GE(darkIn(heal[0], heal[1], y), 3) << "row " << y;
        else
            EXPECT_EQ(darkIn(heal[0], heal[1], y), 0) << "row " << y;
    }
    // The labels: each stretch's own ink under it.
    for (int meaning : {ChanceHeal, ChanceBoost}) {
        const int *s = meaning == ChanceHeal ? heal : boost;
        int ink = 0;
        for (int y = bottom + 2; y < bottom + 18; ++y)
            for (int x = s[0] - 6; x < s[1] + 6; ++x)
                ink += ContrastRatio(At(x, y), ClearChanceInk(meaning)) < 1.3;
        EXPECT_GT(ink, 20) << "meaning " << meaning;
    }
}

} // namespace
