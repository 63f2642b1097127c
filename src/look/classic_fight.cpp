// The picture of one operation frame: background, gauges, playfield, captions.
#include <cmath>

#include "../play/operation.h"
#include "clear_fight.h"
#include "fight_answers.h"
#include "look.h"

static const double RingTop = 1.570795; // 12 o'clock in the kit's angles

static void DrawLayers();
static void DrawIntensifyChance();

// Two columns and three rows of the background, creeping down one pixel a frame.
static void DrawBackground(float px, float py, const IMAGE &bg) {
    int w = bg.getwidth();
    int h = bg.getheight();
    // A shorter background after a taller one would leave the offset past its
    // height and open a gap at the top, so the offset always wraps by modulo.
    int s = h > 0 ? Game.BackgroundScroll % h : 0;
    float left[2] = {px / 3.0f, px / 3.0f - w};
    float top[3] = {py / 3.0f + s, py / 3.0f + s - h, py / 3.0f + s - 2 * h};
    POINT at[6];
    int n = 0;
    for (float t : top)
        for (float l : left)
            at[n++] = POINT{(int)l, (int)t};
    KitPutImageTiles(&bg, at, n);
    Game.BackgroundScroll = h > 0 ? (s + 1) % h : 0;
}

// Ten one-pixel arcs around (cx, cy), radii r .. r + 9: a ring 10 pixels thick.
static void ThickArc(float cx, float cy, int r, double from, double to) {
    int l = (int)(cx - r), t = (int)(cy - r), rr = (int)(cx + r), b = (int)(cy + r);
    // In one pass when each box is the first grown by i, as it is unless the
    // truncation toward zero of a box's edge left of or above the field breaks it.
    bool grown = true;
    for (int i = 1; i < 10; ++i)
        grown = grown && (int)(cx - r - i) == l - i && (int)(cy - r - i) == t - i &&
                (int)(cx + r + i) == rr + i && (int)(cy + r + i) == b + i;
    if (grown) {
        KitThickArc(l, t, rr, b, 10, from, to);
        return;
    }
    for (int i = 0; i < 10; ++i)
        arc((int)(cx - r - i), (int)(cy - r - i), (int)(cx + r + i), (int)(cy + r + i), from, to);
}

// A gauge ring from 12 o'clock, counter-clockwise in proportion to value / max.
static void GaugeRing(float px, float py, int r, int value, int max) {
    float f = Pi * 2 * ((float)value / (float)max);
    ThickArc(px, py, r, RingTop, RingTop + f);
}

static void DrawGaugeRings(float px, float py) {
    if (Game.Held.look || Game.Stamina < 0.3 * Game.MaxStamina) {
        setlinecolor(Game.Stamina <= 0 ? BLUE : WHITE);
        GaugeRing(px, py, 70, Game.Stamina, Game.MaxStamina);
    }
    if (Game.Held.look || Game.Hp < 0.6 * Game.MaxHp || Game.Hp < Game.RecoverableHp) {
        setlinecolor(Game.RecoverableHp > Game.Hp ? RED : LIGHTGREEN);
        GaugeRing(px, py, 80, Game.Hp, Game.MaxHp);
    }
}

// HP and stamina bars in the upper-left corner, one pixel per point.
static void DrawGaugeBars() {
    setfillcolor(BLACK);
    solidroundrect(60, 10, Game.MaxHp + 60, 20, 5, 5);
    solidrectangle(Game.MaxHp + 60, 13, Game.MaxHp + 95, 17);
    solidroundrect(60, 25, Game.MaxStamina + 60, 35, 5, 5);
    solidrectangle(Game.MaxStamina + 60, 28, Game.MaxStamina + 95, 32);
    setfillcolor(RED);
    solidroundrect(60, 12, Game.RecoverableHp + 60, 18, 5, 5);
    // The refillable part shows white while HP climbs back into it.
    if (Game.Hp < Game.RecoverableHp && Game.SkillLevels[RegenDelay] < 0) {
        setfillcolor(WHITE);
        solidroundrect(60, 12, Game.RecoverableHp + 60, 18, 5, 5);
    }
    setfillcolor(LIGHTGREEN);
    solidroundrect(60, 12, Game.Hp + 60, 18, 5, 5);
    setfillcolor(YELLOW);
    solidroundrect(60, 27, Game.Stamina + 60, 33, 5, 5);
}

// The boss's remaining strength: a red sector from 12 o'clock in a black dial.
static void DrawBossDial() {
    setfillcolor(BLACK);
    solidcircle(30, 30, 30);
    // At zero and below the sweep comes round to a whole turn, which the kit
    // draws as a full disc: a beaten boss would show full strength.
    if (Game.Strength > 0) {
        setfillcolor(RED);
        solidpie(5, 5, 55, 55, RingTop, RingTop - (1 - Game.Strength / 21600) * 2 * Pi);
    }
    setfillcolor(BLACK);
    solidcircle(30, 30, 15);
}

static bool IsBreakSecond(int s) {
    static const int Ranges[][2] = {{26, 29}, {66, 69}, {101, 104}, {156, 159}, {231, 244}, {271, 279}};
    for (const auto &r : Ranges)
        if (s >= r[0] && s <= r[1]) return true;
    return false;
}

static void DrawChanceRing();

// The clear look's frame: the player's shots under the ships, the effects over
// them, the enemy bullets over everything of the field but the hit point.
static void DrawClearFrame(float px, float py) {
    const Actor &player = Game.Actors[0];
    DrawBackground(px, py, ClearFieldBackground());
    DrawClearDepth(px, py);
    DrawClearGaugeRings(px, py);
    if (Game.Held.focus) DrawAnimatedSprite(Game.FocusMarker, (float)(int)px, (float)(int)py);
    DrawClearSlashTrail();
    for (int i = 0; i <= Game.BulletLast; ++i)
        if (Game.Bullets[i].shape == PlayerShot) DrawClearShot(Game.Bullets[i]);
    for (int i = Game.ActorLast; i >= 0; --i)
        if (i == 0)
            DrawClearShip(Game.Actors[0]);
        else if (i == 1)
            DrawClearBoss(Game.Actors[1]);
        else
            DrawAnimatedSprite(Game.Actors[i].sprite, Game.Actors[i].x, Game.Actors[i].y);
    DrawClearEffects();
    if (Game.ChanceCountdown > 0) DrawClearChanceRing();
    for (int i = 0; i <= Game.BulletLast; ++i)
        if (Game.Bullets[i].shape != PlayerShot) DrawClearBullet(Game.Bullets[i]);
    DrawClearHitbox(player);
    DrawClearHitGlow();
    DrawClearHud();
    DrawClearBreakBanner();
    DrawClearChanceBanner();
}

void DrawOperationFrame() {
    FightFxFrame();
    const Actor &player = Game.Actors[0];
    float px = player.x, py = player.y;
    if (ClearLook()) {
        DrawClearFrame(px, py);
        return;
    }
    // After the victory the boss's slot is gone; what hangs on it is left out.
    bool bossThere = Game.ActorLast >= 1;

    DrawBackground(px, py, FightPictures.background);
    DrawGaugeRings(px, py);
    if (Game.Held.focus) DrawAnimatedSprite(Game.FocusMarker, (float)(int)px, (float)(int)py);
    if (bossThere) {
        settextstyle(30, 0, HandFace);
        settextcolor(WHITE);
        setbkcolor(RED);
        setbkmode(OPAQUE);
        outtextxy((int)(Game.Actors[1].x - 40), 870, u"ENEMY");
    }
    DrawLayers();
    setlinecolor(BLACK);
    setfillcolor(WHITE);
    if (Game.Held.look) {
        setlinecolor(YELLOW);
        circle((int)px, (int)py, 100 - Game.IaiCharge);
    }
    if (Game.Held.focus) fillcircle((int)px, (int)py, player.hitRadius + 1);
    DrawGaugeBars();
    DrawBossDial();
    if (Game.ChanceCountdown > 0) DrawIntensifyChance();
    if (IsBreakSecond(Game.ScriptSecond)) {
        settextstyle(20, 0, HeiFace);
        settextcolor(GREEN);
        setbkcolor(BLACK);
        setbkmode(OPAQUE);
        outtextxy(0, 60, u"OPERATION BREAK");
    }
}

// Kite pointing along the heading: side, nose, side, long tail.
static void DrawKite(float x, float y, double angle, int s) {
    const HeadingTrig &t = TrigOf(angle, true);
    POINT p[4] = {
        {(int)(x + s * t.cosL), (int)(y + s * t.sinL)},
        {(int)(x + 2 * s * t.cosA), (int)(y + 2 * s * t.sinA)},
        {(int)(x + s * t.cosR), (int)(y + s * t.sinR)},
        {(int)(x - 4 * s * t.cosA), (int)(y - 4 * s * t.sinA)},
    };
    solidpolygon(p, 4);
}

static void DrawBullet(const Bullet &b) {
    setfillcolor(b.colour);
    setlinecolor(b.colour);
    float x = b.x, y = b.y;
    int r = b.size;
    switch (b.shape) {
    case PlayerShot:
        if (r == 20) {
            // the aimed shot
            setfillcolor(LIGHTGRAY);
            setlinecolor(LIGHTGRAY);
            DrawKite(x, y, b.angle, r);
        } else {
            // the straight shot
            setfillcolor(WHITE);
            setlinecolor(RED);
            fillrectangle((int)(x - r / 2), (int)(y - r), (int)(x + r / 2), (int)(y + r));
        }
        break;
    case Ball:
        circle((int)x, (int)y, r + 3);
        solidcircle((int)x, (int)y, r);
        break;
    case Square:
        solidrectangle((int)(x - r), (int)(y - r), (int)(x + r), (int)(y + r));
        break;
    case Comet: {
        const HeadingTrig &t = TrigOf(b.angle, false);
        moveto((int)x, (int)y);
        linerel((int)(-10 * b.speed * t.cosA), (int)(-10 * b.speed * t.sinA));
        solidcircle((int)x, (int)y, r);
        break;
    }
    case Triangle: {
        int s = r + 1;
        const HeadingTrig &t = TrigOf(b.angle, true);
        POINT p[3] = {
            {(int)(x + s * t.cosL), (int)(y + s * t.sinL)},
            {(int)(x + 2 * s * t.cosA), (int)(y + 2 * s * t.sinA)},
            {(int)(x + s * t.cosR), (int)(y + s * t.sinR)},
        };
        solidpolygon(p, 3);
        break;
    }
    case Fan: {
        // The heading turns clockwise on screen, the kit's angles the other way.
        double a = Radians(b.angle);
        solidpie((int)(x - 2 * r), (int)(y - 2 * r), (int)(x + 2 * r), (int)(y + 2 * r), -a - 1.5, 1.5 - a);
        solidcircle((int)x, (int)y, r);
        break;
    }
    case Dart:
        DrawKite(x, y, b.angle, r + 1);
        break;
    default:
        break; // unknown shapes keep their colours and draw nothing
    }
}

// Layer by layer: actors, then bullets in pool order. Every record up to the
// last index is drawn, live or not.
static void DrawLayers() {
    for (int layer = 1; layer <= 5; ++layer) {
        for (int i = 0; i <= Game.ActorLast; ++i) {
            Actor &a = Game.Actors[i];
            if (a.layer == layer) DrawAnimatedSprite(a.sprite, a.x, a.y);
        }
        for (int i = 0; i <= Game.BulletLast; ++i) {
            const Bullet &b = Game.Bullets[i];
            if (b.layer == layer) DrawBullet(b);
        }
    }
}

// One coloured stretch of the chance ring, eaten from its near end by the sweep.
static void DrawChanceStretch(float bx, float by, int c, int s) {
    if (c > s + 45)
        ThickArc(bx, by, 150, (225 - s) * Pi / 180, (270 - s) * Pi / 180);
    else if (c > s)
        ThickArc(bx, by, 150, (270 - c) * Pi / 180, (270 - s) * Pi / 180);
}

// The ring round the boss: red where the sweep has not yet been, its green and
// yellow stretches eaten from their near ends.
static void DrawChanceRing() {
    if (Game.ActorLast < 1) return; // no boss to put the ring around
    float bx = Game.Actors[1].x, by = Game.Actors[1].y;
    int c = Game.ChanceCountdown;
    setlinecolor(RED);
    ThickArc(bx, by, 150, (270 - c) * Pi / 180, 1.5 * Pi);
    setlinecolor(GREEN);
    DrawChanceStretch(bx, by, c, Game.SkillLevels[HealWindowStart]);
    setlinecolor(YELLOW);
    DrawChanceStretch(bx, by, c, Game.SkillLevels[BoostWindowStart]);
}

static void DrawIntensifyChance() {
    const Actor &player = Game.Actors[0];
    settextstyle(15, 0, HeiFace);
    settextcolor(YELLOW);
    setbkcolor(LIGHTMAGENTA);
    setbkmode(OPAQUE);
    if (Game.ScriptSecond % 2 == 1)
        outtextxy((int)(player.x - 65), (int)(player.y + 60), u"Intensify Chance");
    DrawChanceRing();
}

// ---- the looks' answers to what play reports ----

FightPictureSet FightPictures;

void FightLoadField(int operation) {
    char16_t path[] = u"image\\background\\0.png";
    path[17] = (char16_t)(u'0' + operation);
    loadimage(&FightPictures.background, path, 0, 0, false);
}

static void Dress(Sprite *s, const MaskedSprite &pictures) {
    s->image = &pictures.picture;
    s->mask = &pictures.mask;
}

void FightDressActors() {
    LoadMaskedSprite(&FightPictures.player, u"image\\player.png", u"image\\player_mask.png");
    LoadMaskedSprite(&FightPictures.focusMarker, u"image\\circle.png", u"image\\circle_mask.png");
    LoadMaskedSprite(&FightPictures.boss, u"image\\cross.png", u"image\\cross_mask.png");
    Dress(&Game.Actors[0].sprite, FightPictures.player);
    Dress(&Game.FocusMarker, FightPictures.focusMarker);
    Dress(&Game.Actors[1].sprite, FightPictures.boss);
}

void FightHitPicture() {
    setbkcolor(RED);
    FightFxHit();
    if (ClearLook())
        DrawClearHitFlash();
    else
        cleardevice();
}

static void RingAroundPlayer(int radius) {
    if (radius < 0) return; // past the centre: the screen is black already
    circle((int)Game.Actors[0].x, (int)Game.Actors[0].y, radius);
}

// Both looks close the window in black rings over the unchanged picture; the clear one marks its edge and
// key.
void FightRescuePicture(int radius) {
    setlinecolor(BLACK);
    for (int c = 45; c >= 1; --c)
        RingAroundPlayer(radius + c);
    if (ClearLook()) DrawClearRescueFrame(radius);
}

void FightRescuedPicture(int frame) {
    setlinecolor(WHITE);
    for (int c = 0; c < 45; ++c)
        RingAroundPlayer(45 * frame + c);
}

void SwellingDisc(float x, float y, COLORREF colour) {
    setlinecolor(colour);
    // Unpaced: the disc swells as fast as drawing allows.
    for (int r = 0; r < FieldH; ++r) {
        circle((int)x, (int)y, r);
        FlushBatchDraw();
    }
}

void FightVictoryPicture(float x, float y) {
    if (ClearLook())
        ClearVictoryBurst(x, y);
    else
        SwellingDisc(x, y, WHITE);
}

void FightDefeatPicture(float x, float y) {
    setlinecolor(BLACK);
    if (ClearLook())
        ClearDefeatIris(x, y);
    else
        SwellingDisc(x, y, BLACK);
}

void FightPresent() { FlushBatchDraw(); }
