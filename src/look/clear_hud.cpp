// The clear look's gauges and captions in a fight: a band across the top with
// the plague's name and strength, the operation's clock, the score and the best
// score, the player's 体力 and 耐力 as labelled bars; the break banner in the
// operation's own quiet seconds; the Intensify Chance's banner and meter.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "../dialogue/key_words.h"
#include "../keep/records.h"
#include "../kit/kit_blend.h"
#include "../kit/kit_lang.h"
#include "../play/geometry.h"
#include "../play/operation.h"
#include "clear_fight.h"
#include "colours.h"

namespace {

const double RingTop = 1.570795; // 12 o'clock in the kit's angles
const char16_t *const Face = HeiFace;
const COLORREF Ink = RGB(236, 232, 244), Dim = RGB(150, 146, 170), Track = RGB(28, 24, 38);
const COLORREF HpGreen = RGB(88, 232, 120), HpRed = RGB(220, 40, 60), StaminaGold = RGB(255, 210, 70);
const COLORREF Jade = RGB(110, 235, 190);
constexpr int BandBottom = 64;

const PlagueLook Plagues[] = {
    {u"疫病", RGB(220, 60, 90)},    {u"黑斑疫", RGB(178, 104, 255)}, {u"蚀心疫", RGB(255, 64, 96)},
    {u"赤瘴疫", RGB(255, 150, 48)}, {u"寒霜疫", RGB(110, 214, 255)},
};

std::u16string Text(const char *s) { return KitUtf8ToUtf16(s); }

void Write(int x, int y, int height, COLORREF ink, const std::u16string &s) {
    setbkmode(TRANSPARENT);
    settextstyle(height, 0, Face);
    settextcolor(ink);
    outtextxy(x, y, s.c_str());
}

int Width(int height, const std::u16string &s) {
    settextstyle(height, 0, Face);
    return textwidth(s.c_str());
}

// From left up to right, not including it: an empty part draws nothing.
// From left up to right, right left out: an empty part draws nothing.
void Bar(int left, int top, int right, int bottom, COLORREF ink) {
    if (right <= left) return;
    setfillcolor(ink);
    solidrectangle(left, top, right - 1, bottom);
}

// A bar of width w from left: the track, then value / max of it in ink.
int Part(int w, double value, double max) {
    return max > 0 ? (int)std::lround(w * std::clamp(value / max, 0.0, 1.0)) : 0;
}

int InitialStrength() { return Game.Script ? Game.Script->initialStrength : 21600; }

// The dial at the top left, as the tutorial describes it: the red part is the
// strength left, from 12 o'clock.
void Dial(int cx, int cy, double fraction) {
    setfillcolor(Track);
    solidcircle(cx, cy, 27);
    if (fraction > 0) {
        setlinecolor(HpRed);
        KitThickArc(cx - 24, cy - 24, cx + 24, cy + 24, 7, RingTop,
                    RingTop + 2 * Pi * std::min(1.0, fraction));
    }
    setfillcolor(RGB(12, 10, 18));
    solidcircle(cx, cy, 15);
}

// Where a bar begins after its label: the Chinese one's place, or further on,
// shorter, after a translated label that would reach it.
int BarAfter(int labelX, int height, const char16_t *label, int place) {
    if (!KitTranslated()) return place;
    return std::max(place, labelX + Width(height, label) + 6);
}

void Gauges() {
    const int hpLeft = BarAfter(70, 17, u"体力", 108), hpW = 278 - hpLeft;
    const int stLeft = BarAfter(300, 17, u"耐力", 338), stW = 488 - stLeft, top = 43, bottom = 53;
    Write(70, 38, 17, Dim, u"体力");
    Bar(hpLeft, top, hpLeft + hpW, bottom, Track);
    Bar(hpLeft, top, hpLeft + Part(hpW, Game.RecoverableHp, Game.MaxHp), bottom, HpRed);
    // The refillable part shows light while 体力 climbs back into it, as in the classic bar.
    if (Game.Hp < Game.RecoverableHp && Game.SkillLevels[RegenDelay] < 0)
        Bar(hpLeft, top, hpLeft + Part(hpW, Game.RecoverableHp, Game.MaxHp), bottom, RGB(250, 230, 235));
    Bar(hpLeft, top, hpLeft + Part(hpW, Game.Hp, Game.MaxHp), bottom, HpGreen);
    Write(300, 38, 17, Dim, u"耐力");
    Bar(stLeft, top, stLeft + stW, bottom, Track);
    Bar(stLeft, top, stLeft + Part(stW, Game.Stamina, Game.MaxStamina), bottom,
        Game.Stamina <= 0 ? RGB(90, 80, 60) : StaminaGold);
}

} // namespace

int ClearKeyCapWidth(int height, const std::u16string &key) {
    return std::max(height, Width(height * 5 / 8, key) + height * 3 / 4);
}

int DrawClearKeyCap(int x, int y, int height, const std::u16string &key) {
    const int w = ClearKeyCapWidth(height, key), side = std::max(3, height / 10), r = height / 6;
    // The key's side, then its face a little above it, lit from the top.
    setfillcolor(RGB(128, 86, 18));
    solidroundrect(x, y + side, x + w, y + height, r, r);
    setfillcolor(RGB(236, 186, 64));
    solidroundrect(x, y, x + w, y + height - side, r, r);
    setfillcolor(RGB(255, 230, 140));
    solidroundrect(x + 2, y + 2, x + w - 2, y + (height - side) / 2, r, r);
    const int th = height * 5 / 8;
    Write(x + (w - Width(th, key)) / 2, y + (height - side - th) / 2 - 1, th, RGB(48, 28, 0), key);
    return w;
}

const PlagueLook &ClearPlague(int operation) {
    return Plagues[operation >= 1 && operation <= 4 ? operation : 0];
}

bool ClearBreakSecond(int second) {
    if (!Game.Script) return false;
    for (const SecondSpan &b : Game.Script->breaks)
        if (second >= b.first && second <= b.last) return true;
    return false;
}

int ClearFightPhase() {
    if (!Game.Script) return 0;
    int phase = 0;
    for (const SecondSpan &b : Game.Script->breaks)
        phase += b.last >= b.first && Game.ScriptSecond >= b.first;
    return phase;
}

void DrawClearHud() {
    const PlagueLook &plague = ClearPlague(Game.OperationNumber);
    KitShadeRect(0, 0, KIT_LOGICAL_W - 1, BandBottom, RGB(6, 4, 14), 176);
    KitShadeRect(0, BandBottom + 1, KIT_LOGICAL_W - 1, BandBottom + 1, plague.ink, 120);
    const bool bossThere = Game.ActorLast >= 1 && Game.Strength > 0;
    const double fraction = bossThere ? Game.Strength / InitialStrength() : 0;
    Dial(36, 33, fraction);

    // The plague's name and its strength across the band.
    Write(70, 6, 22, Ink, plague.name);
    const int barLeft = BarAfter(70, 22, plague.name, 160), barRight = 560;
    Bar(barLeft, 13, barRight, 25, Track);
    const int filled = Part(barRight - barLeft, fraction, 1);
    Bar(barLeft, 13, barLeft + filled, 25, plague.ink);
    Bar(barLeft, 13, barLeft + filled, 15, WHITE); // the bar's lit edge
    char figure[32];
    std::snprintf(figure, sizeof figure, "%d%%", (int)std::ceil(fraction * 100));
    Write(570, 8, 18, Ink, Text(figure));

    // The operation's clock, from its script's seconds.
    const int second = std::max(0, Game.ScriptSecond);
    std::snprintf(figure, sizeof figure, "%d:%02d", second / 60, second % 60);
    Write(650, 8, 18, Dim, u"时间");
    Write(792 - Width(18, Text(figure)), 8, 18, Ink, Text(figure));

    Gauges();
    std::snprintf(figure, sizeof figure, "%d", std::max(0, Game.Score - Game.AttemptStartScore));
    Write(508, 38, 17, Dim, u"得分");
    // A translated label longer than the Chinese pushes the score along.
    const int label = Width(17, u"得分");
    Write(label <= 36 ? 546 : 508 + label + 6, 38, 17, Ink, Text(figure));
    const int best = BestScore(Game.OperationNumber, Game.Difficulty);
    std::snprintf(figure, sizeof figure, best > 0 ? "%d" : "—", best);
    Write(650, 38, 17, Dim, u"最高");
    Write(792 - Width(17, Text(figure)), 38, 17, BrightGold, Text(figure));
}

void DrawClearBreakBanner() {
    if (!ClearBreakSecond(Game.ScriptSecond) || Game.Strength <= 0) return;
    const std::u16string words = u"手术间歇 · 调整呼吸";
    const int w = Width(22, words), x = 400 - w / 2;
    // A translation too wide to clear an open chance's corner goes under it.
    const int y = BandBottom + (x < 252 && Game.ChanceCountdown > 0 && KitTranslated() ? 94 : 16);
    KitShadeRect(x - 24, y - 6, x + w + 24, y + 30, RGB(4, 20, 16), 170);
    KitShadeRect(x - 24, y - 6, x + w + 24, y - 5, Jade, 160);
    KitShadeRect(x - 24, y + 29, x + w + 24, y + 30, Jade, 160);
    Write(x, y, 22, Jade, words);
}

namespace {

// The heal stretch is a darker, bluer jade than the HP bars' green: that green and
// gold are one colour to a red-green blind eye.
const COLORREF ChanceInks[ChanceMeanings] = {RGB(170, 30, 50), RGB(40, 30, 50), RGB(20, 190, 150),
                                             RGB(255, 210, 70), WHITE};
const COLORREF PatternInk = RGB(16, 20, 34);
const char16_t *const HealLabel = u"体力", *const BoostLabel = u"耐力";

// A stretch of the meter: the heal stretch with a row of crosses, the boost
// stretch hatched across, drawn over [left, right) of the bar.
void MeterStretch(int meaning, int left, int right, int top, int bottom) {
    if (right <= left) return;
    Bar(left, top, right, bottom, ChanceInks[meaning]);
    setfillcolor(PatternInk);
    const int mid = (top + bottom) / 2;
    if (meaning == ChanceHeal) {
        for (int x = left + 4; x + 2 < right; x += 8) {
            solidrectangle(x - 2, mid, x + 2, mid);
            solidrectangle(x, mid - 2, x, mid + 2);
        }
    } else if (meaning == ChanceBoost) {
        // Stripes two pixels wide rising to the right, every five.
        for (int x = left - (bottom - top); x < right; x += 5)
            for (int y = top; y <= bottom; ++y) {
                const int at = x + (bottom - y), from = std::max(at, left), to = std::min(at + 1, right - 1);
                if (from <= to) solidrectangle(from, y, to, y);
            }
    }
}

// Where countdown k lies on the ring: from 6 o'clock, clockwise, as the classic ring.
double RingAngle(double k) { return (270 - k) * Pi / 180; }

// One stretch on the ring from countdown `from` down to `to` (to < from), wide,
// with its pattern; its label outside its middle once it shows whole enough to read.
void RingStretch(int meaning, int bx, int by, double from, double to, bool whole) {
    if (from <= to) return;
    const int r = 146, width = 13;
    setlinecolor(ChanceInks[meaning]);
    KitThickArc(bx - r, by - r, bx + r, by + r, width, RingAngle(from), RingAngle(to));
    setfillcolor(PatternInk);
    setlinecolor(PatternInk);
    const double mid = r + width / 2.0;
    if (meaning == ChanceHeal) {
        // Crosses along the band, every 5 of the countdown.
        for (int k = (int)std::ceil(to) + 2; k <= from - 2; k += 5) {
            const double a = RingAngle(k);
            const int x = bx + (int)std::lround(mid * std::cos(a)),
                      y = by - (int)std::lround(mid * std::sin(a));
            solidrectangle(x - 3, y - 1, x + 3, y);
            solidrectangle(x - 1, y - 3, x, y + 3);
        }
    } else {
        // Hatched across, every 2 of the countdown.
        for (int k = (int)std::ceil(to) + 1; k <= from - 1; k += 2) {
            const double a = RingAngle(k), c = std::cos(a), s = std::sin(a);
            line(bx + (int)std::lround((r + 1) * c), by - (int)std::lround((r + 1) * s),
                 bx + (int)std::lround((r + width - 2) * c), by - (int)std::lround((r + width - 2) * s));
        }
    }
    if (!whole) return;
    const char16_t *label = meaning == ChanceHeal ? HealLabel : BoostLabel;
    const double a = RingAngle((from + to) / 2);
    const int lx = bx + (int)std::lround((r + width + 16) * std::cos(a)),
              ly = by - (int)std::lround((r + width + 16) * std::sin(a));
    const int w = Width(16, label);
    KitShadeRect(lx - w / 2 - 3, ly - 10, lx + w / 2 + 3, ly + 9, RGB(8, 6, 16), 170);
    Write(lx - w / 2, ly - 9, 16, ChanceInks[meaning], label);
}

} // namespace

COLORREF ClearChanceInk(int meaning) { return ChanceInks[std::clamp(meaning, 0, ChanceMeanings - 1)]; }

void DrawClearChanceRing() {
    if (Game.ActorLast < 1) return; // no boss to put the ring around
    const int bx = (int)Game.Actors[1].x, by = (int)Game.Actors[1].y;
    const int c = Game.ChanceCountdown, r = 148;
    // The rest: thin, from the sweep to 6 o'clock.
    setlinecolor(ChanceInks[ChanceRest]);
    KitThickArc(bx - r, by - r, bx + r, by + r, 6, RingAngle(c), 1.5 * Pi);
    for (int meaning : {ChanceHeal, ChanceBoost}) {
        const int s = Game.SkillLevels[meaning == ChanceHeal ? HealWindowStart : BoostWindowStart];
        RingStretch(meaning, bx, by, std::min(c, s + 45), s, c > s + 30);
    }
}

void DrawClearChanceBanner() {
    const int c = Game.ChanceCountdown;
    if (c <= 0) return;
    // In the corner under the band, where it always is and never over the ship.
    const int w = 236, h = 70, x = 8, y = BandBottom + 8;
    KitShadeRect(x, y, x + w, y + h, RGB(24, 4, 30), 190);
    KitShadeRect(x, y, x + w, y + 1, RGB(255, 110, 230), 200);
    const std::u16string key = WithBoundKeys(u"空格");
    const int cap = x + w - 12 - ClearKeyCapWidth(24, key);
    // A translated title longer than the Chinese is written smaller, clear of the key.
    int title = 22;
    while (title > 12 && Width(title, u"强化机会") > cap - 8 - (x + 12))
        title -= 2;
    Write(x + 12, y + 5 + (22 - title) / 2, title, BrightGold, u"强化机会");
    DrawClearKeyCap(cap, y + 5, 24, key);
    // The meter: the sweep runs left to right over its stretches, each named under it.
    const int left = x + 12, right = x + w - 12, top = y + 36, bottom = y + 49, span = right - left;
    auto at = [&](int countdown) { return left + span * (360 - countdown) / 360; };
    Bar(left, top, right, bottom, ChanceInks[ChanceRest]);
    int labelX[2], labelW[2];
    for (int meaning : {ChanceHeal, ChanceBoost}) {
        const int s = Game.SkillLevels[meaning == ChanceHeal ? HealWindowStart : BoostWindowStart];
        const int from = at(s + 45), to = at(s);
        MeterStretch(meaning, from, to, top, bottom);
        const int i = meaning == ChanceHeal ? 0 : 1;
        labelW[i] = Width(12, meaning == ChanceHeal ? HealLabel : BoostLabel);
        labelX[i] = (from + to) / 2 - labelW[i] / 2;
    }
    // Translated names, longer, that would run into each other are moved apart.
    if (KitTranslated()) {
        const int first = labelX[0] <= labelX[1] ? 0 : 1, second = 1 - first;
        const int over = labelX[first] + labelW[first] + 4 - labelX[second];
        if (over > 0) {
            labelX[first] -= over / 2;
            labelX[second] += over - over / 2;
        }
    }
    for (int i = 0; i < 2; ++i)
        Write(labelX[i], bottom + 3, 12, ChanceInks[i == 0 ? ChanceHeal : ChanceBoost],
              i == 0 ? HealLabel : BoostLabel);
    const int now = at(c);
    Bar(left, top, now, bottom, ChanceInks[ChancePassed]); // what the sweep has passed
    Bar(now - 1, top - 4, now + 1, bottom + 4, ChanceInks[ChanceSweep]);
}
