// The pause and status screen: HP, stamina and owned skills over the stopped frame.
#include <cstdio>

#include <algorithm>

#include "../audio/sound.h"
#include "../keep/settings.h"
#include "../kit/kit_blend.h"
#include "../kit/kit_lang.h"
#include "../look/look.h"
#include "../look/panels.h"
#include "../play/game_state.h"
#include "../play/operation.h"
#include "../skills/skills.h"
#include "menu.h"
#include "screens.h"

static IMAGE PauseUnder; // the stopped frame under the pause screen

static void WriteNumber(int x, int y, int value) {
    char narrow[16];
    std::snprintf(narrow, sizeof narrow, "%d", value);
    char16_t text[16];
    int i = 0;
    for (; narrow[i]; ++i)
        text[i] = (char16_t)narrow[i];
    text[i] = 0;
    outtextxy(x, y, text);
}

static const int RowY[6] = {700, 720, 740, 760, 780, 800};

// ---- the clear look: the stopped frame dimmed, a panel sized to what it lists -----

static std::u16string Digits(int value) {
    char narrow[16];
    std::snprintf(narrow, sizeof narrow, "%d", value);
    return KitUtf8ToUtf16(narrow);
}

PausePanel LayOutPausePanel() {
    PausePanel p;
    for (int v = 0; v < 9 && p.rows < 6; ++v)
        if (Game.SkillLevels[v] != 0) p.skills[p.rows++] = v;
    // Larger text, made smaller again where the longest name would take the panel off the picture.
    for (p.textHeight = ScaledText(PauseTextHeight);; p.textHeight -= 2) {
        p.rowStep = p.textHeight * PauseRowStep / PauseTextHeight;
        settextstyle(p.textHeight, 0, HandFace);
        int label = std::max(textwidth(u" 体力值："), textwidth(u" 耐力值；"));
        int value = std::max({textwidth(Digits(Game.Hp).c_str()), textwidth(Digits(Game.Stamina).c_str()),
                              textwidth(u"00000")});
        int names = 0, levels = 0;
        for (int i = 0; i < p.rows; ++i) {
            const SkillInfo &s = Skills[p.skills[i]];
            names = std::max(names, textwidth(s.pauseName));
            if (s.stackable)
                levels = std::max(levels, textwidth(Digits(Game.SkillLevels[p.skills[i]]).c_str()));
        }
        const int margin = 20, gap = 16;
        p.left = 16;
        p.valueX = p.left + margin + label + 8;
        p.levelRight = p.left + margin + 12 + names + gap + std::max(levels, textwidth(u"00")) + 12;
        p.right = std::max(p.valueX + value, p.levelRight) + margin;
        if (p.right <= KIT_LOGICAL_W - p.left || p.textHeight <= PauseTextHeight) break;
    }
    p.bottom = 806;
    p.top = p.bottom - (14 + 2 * p.rowStep + (p.rows ? 14 + p.rows * p.rowStep : 0) + 12);
    return p;
}

// The screen at a stage: open 0 .. 40 slides the panel in and dims the frame,
// shown 0 .. rows writes the rows so far; the strip button below.
static void DrawClearPause(int open, int shown, bool lit, bool button) {
    putimage(0, 0, &PauseUnder);
    KitBlendRoundRect(0, 0, KIT_LOGICAL_W - 1, KIT_LOGICAL_H - 1, 0, BLACK, 140 * open / 40);
    const PausePanel p = LayOutPausePanel();
    const int slide = (p.right + 20) * (40 - open) / 40;
    DrawPanel(p.left - slide, p.top, p.right - slide, p.bottom, PanelFill, 230, Gold);
    if (button) DrawStripButton(820, KIT_LOGICAL_H - 1, u"——————[继 续]——————", lit);
    if (open < 40) return;
    settextstyle(p.textHeight, 0, HandFace);
    setbkmode(TRANSPARENT);
    settextcolor(WHITE);
    int y = p.top + 14;
    outtextxy(p.left + 20, y, u" 体力值：");
    outtextxy(p.valueX, y, Digits(Game.Hp).c_str());
    outtextxy(p.left + 20, y + p.rowStep, u" 耐力值；");
    outtextxy(p.valueX, y + p.rowStep, Digits(Game.Stamina).c_str());
    y += 2 * p.rowStep + 14;
    if (p.rows) {
        setlinecolor(Gold);
        line(p.left + 20, y - 8, p.right - 20, y - 8);
    }
    for (int i = 0; i < std::min(shown, p.rows); ++i) {
        const SkillInfo &s = Skills[p.skills[i]];
        setfillcolor(s.pauseBackground);
        solidroundrect(p.left + 14, y + 2, p.right - 14, y + p.rowStep - 4, 10, 10);
        settextcolor(s.pauseText);
        outtextxy(p.left + 26, y + 2, s.pauseName);
        if (s.stackable) {
            std::u16string level = Digits(Game.SkillLevels[p.skills[i]]);
            outtextxy(p.levelRight - textwidth(level.c_str()), y + 2, level.c_str());
        }
        y += p.rowStep;
    }
}

// One reveal step: the whole panel, then white over everything right of w.
static void DrawStatusPanel(int w) {
    if (ClearLook()) {
        DrawClearPause(40, (LayOutPausePanel().rows * w + 199) / 200, false, true);
        FlushBatchDraw();
        Sleep(10);
        return;
    }
    settextcolor(WHITE);
    setbkmode(TRANSPARENT);
    setfillcolor(BLACK);
    solidrectangle(0, 620, 200, 820);
    // A translation's word is written smaller where it would reach the next column.
    const bool translated = KitTranslated();
    auto write = [&](int x, int y, const char16_t *text, int width) {
        if (translated) SetTextStyleToFit(20, HandFace, text, width);
        outtextxy(x, y, text);
        if (translated) settextstyle(20, 0, HandFace);
    };
    write(0, 625, u" 体力值：", 96);
    WriteNumber(100, 625, Game.Hp);
    write(0, 665, u" 耐力值；", 96);
    WriteNumber(100, 665, Game.Stamina);
    setbkmode(OPAQUE);
    int next = 0; // next skill index not yet listed
    for (int row = 0; row < 6; ++row) {
        while (next < 9 && Game.SkillLevels[next] == 0)
            ++next;
        if (next < 9) {
            const SkillInfo &s = Skills[next];
            setbkcolor(s.pauseBackground);
            settextcolor(s.pauseText);
            write(0, RowY[row], s.pauseName, s.stackable ? 136 : 200);
            if (s.stackable) WriteNumber(140, RowY[row], Game.SkillLevels[next]);
            ++next;
        }
        setfillcolor(WHITE);
        solidrectangle(w, 620, 200, 820);
    }
    FlushBatchDraw();
    Sleep(10);
}

namespace {

// The menu above the strip, from the strip up; the strip itself is 继续.
enum PauseChoice { PauseContinue, PauseSettings, PauseRetry, PauseLeave };
// Until a menu key, or the pointer over the rows' place, the classic screen alone.
ButtonMenu LayOutPauseMenu() {
    ButtonMenu m;
    m.column = MenuColumn{560, 780, 800, 44, 0};
    AddMenuRow(&m, PauseSettings, u"设 置");
    if (Game.Practice) AddMenuRow(&m, PauseRetry, u"重 试");
    AddMenuRow(&m, PauseLeave, Game.Practice ? u"返回练习" : u"返回标题");
    return m;
}

void DrawPauseMenu(const ButtonMenu &m) {
    const MenuColumn &c = m.column;
    const int top = MenuRowTop(c, c.rows - 1) - 10;
    if (ClearLook()) {
        putimage(c.left - 10, top, c.right - c.left + 21, c.bottom - top + 11, &PauseUnder, c.left - 10, top);
        KitBlendRoundRect(c.left - 10, top, c.right + 10, c.bottom + 10, 0, BLACK, 140);
        if (!m.shown) {
            settextstyle(ScaledText(22), 0, HandFace);
            setbkmode(TRANSPARENT);
            settextcolor(0xC8C8C8);
            const char16_t *hint = u"↑ ↓ 更多";
            outtextxy(c.right - textwidth(hint), c.bottom - 2 - textheight(hint), hint);
        }
    }
    if (m.shown) DrawMenuColumn(c, m.labels, 0, m.lit - 1);
}

// Polls without pacing; only a press made on this screen, over the strip or a row, counts.
// The strip and the menu are drawn again only when they look different: drawn
// every millisecond (the clear look blends them over the fight's picture), the
// waiting screen cost twice the fight it paused.
// keys: as they were when the screen began to open, so a press while it opened counts.
PauseChoice WaitForChoice(MenuKeys keys) {
    ButtonMenu menu = LayOutPauseMenu();
    bool pointerHere = false; // a message taken on this screen: the pointer's place is known
    int drawn = -1;           // how the strip and the menu were last drawn (-1: not yet)
    for (;;) {
        KitPointerMenu();
        if (KitTakeSettingsRequest()) {
            SettingsScreen();
            keys = OpenMenuKeys(keys.space); // what closed it is not this screen's
            drawn = -1;                      // it drew over this screen
        }
        Game.LastMouseMsg.uMsg = WM_LBUTTONUP;
        setbkcolor(BLACK);
        settextcolor(WHITE);
        TakeMouseMessages();
        pointerHere = pointerHere || Game.LastMouseMsg.uMsg != WM_LBUTTONUP;
        const bool onStrip = Game.LastMouseMsg.y > 0.9 * Game.WindowHeight;
        if (onStrip && Game.LastMouseMsg.uMsg == WM_LBUTTONDOWN) return PauseContinue;
        // The pointer over the rows' place shows them; elsewhere it changes nothing.
        const int row = pointerHere && !onStrip ? MenuRowAt(menu.column, LogicalX(Game.LastMouseMsg.x),
                                                            LogicalY(Game.LastMouseMsg.y))
                                                : -1;
        if (row >= 0) {
            menu.shown = true;
            menu.lit = row + 1;
            if (Game.LastMouseMsg.uMsg == WM_LBUTTONDOWN) return (PauseChoice)menu.choices[row];
        }
        switch (TakeMenuKey(&keys)) {
        case MenuKey::Up:
            menu.lit = StepButtonMenu(&menu, 1);
            break;
        case MenuKey::Down:
            menu.lit = StepButtonMenu(&menu, -1);
            break;
        case MenuKey::Choose:
            if (menu.lit > 0) return (PauseChoice)menu.choices[menu.lit - 1];
            return PauseContinue;
        case MenuKey::Back:
            return PauseContinue;
        default:
            break;
        }
        const bool stripLit = onStrip || menu.lit == 0;
        if (stripLit) {
            setbkcolor(WHITE);
            settextcolor(BLACK);
        }
        const int looks = (menu.lit * 2 + menu.shown) * 4 + stripLit * 2 + ClearLook();
        if (looks != drawn) {
            drawn = looks;
            if (ClearLook()) {
                putimage(0, 810, KIT_LOGICAL_W, KIT_LOGICAL_H - 810, &PauseUnder, 0, 810);
                KitBlendRoundRect(0, 810, KIT_LOGICAL_W - 1, KIT_LOGICAL_H - 1, 0, BLACK, 140);
                DrawStripButton(820, KIT_LOGICAL_H - 1, u"——————[继 续]——————", stripLit);
            } else {
                setbkmode(OPAQUE);
                DrawClassicStripButton(u"——————[继 续]——————");
            }
            DrawPauseMenu(menu);
        }
        FlushBatchDraw();
        KitIdle();
    }
}

} // namespace

void PauseScreen() {
    PlaySfx(Sfx::PauseOpen);
    SoundSetHushed(true);
    FlushMouseMsgBuffer();
    // F1 pressed during the fight asked for nothing: only one pressed here opens the settings.
    KitTakeSettingsRequest();
    const MenuKeys keys = OpenMenuKeys(false);
    const bool clear = ClearLook();
    if (clear) KitCopyBackBuffer(&PauseUnder);
    setfillcolor(BLACK);
    for (int s = 0; s <= 40; ++s) {
        if (clear) {
            DrawClearPause(s, 0, false, false);
            setfillcolor(StripFill);
            solidrectangle(0, 826, 20 * s, 893);
        } else {
            solidrectangle(0, 820, 20 * s, KIT_LOGICAL_H);
            solidrectangle(0, 620, 5 * s, 820);
        }
        FlushBatchDraw();
        Sleep(10);
    }

    settextstyle(20, 0, HandFace);
    for (int w = 0; w <= 200; w += 5)
        DrawStatusPanel(w);

    setfillcolor(BLACK);
    setbkmode(OPAQUE);
    const PauseChoice choice = WaitForChoice(keys);
    PlaySfx(Sfx::PauseClose);
    SoundSetHushed(false);
    // Tried again or left: the fight does not come back, so neither does its frame.
    if (choice == PauseRetry || choice == PauseLeave) {
        Game.Leaving = choice == PauseRetry ? LeaveRetry : LeaveOperation;
        return;
    }

    for (int s = 0; s <= 39; ++s) {
        if (clear) {
            // Out the way it came, the frame brightening under it.
            DrawClearPause(39 - s, LayOutPausePanel().rows, false, false);
        } else {
            setfillcolor(BLACK);
            solidrectangle(0, 820, 20 * s, KIT_LOGICAL_H);
            setfillcolor(WHITE);
            solidrectangle(0, 620, 5 * s, 820);
        }
        FlushBatchDraw();
        Sleep(10);
    }
}
