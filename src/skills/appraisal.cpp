// The orb appraisal between operations: three orbs, an appraise button, one pick.
#include "../audio/sound.h"
#include "skills.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../dialogue/dialogue.h"
#include "../kit/kit_lang.h"
#include "../look/look.h"
#include "../look/panels.h"
#include "../play/flow.h"
#include "../play/game_state.h"
#include "../screens/menu.h"

// Offers three different skills as orbs and grants the one clicked. OrbAppraisal blocks through
// the whole sequence: it draws the orbs, reveals only their kinds, waits for the appraise button,
// then shows the full labels until one is picked. The phases share Game.LastMouseMsg, which keeps
// the last pointer position and button state between polls. Text size and fill colour also carry
// over from one phase to the next, so each must be set before the step that relies on it.
static const int RowY[3] = {350, 450, 550};

// ---- the clear look: orbs on framed plates over a night-blue backdrop ----------

static const COLORREF BackdropTop = 0x3A2012, BackdropBottom = 0x080404;
// Sheet frame of each skill's kind before appraisal: broken, glowing, engraved, sealed.
static const int KindFrame[9] = {0, 1, 2, 2, 1, 1, 3, 3, 2};
static const int OrbFrame = 100;
const int DetailsTextWidth = 740 - 60 - 64;

static void DrawOrb(int frame, int y) {
    if (ScenePictures.orbSheet.picture.width == 0)
        LoadMaskedSprite(&ScenePictures.orbSheet, u"image\\orb\\orbs.png", u"image\\orb\\orbs_mask.png");
    DrawMaskedWindow(ScenePictures.orbSheet, 130 - OrbFrame / 2, y + 20 - OrbFrame / 2, OrbFrame, OrbFrame,
                     frame * OrbFrame, 0);
}

// One row: its plate (lit while hovered), the orb set on it and the label on its colour.
// Larger text keeps its label centred on the row the pointer lights, fitted to the plate.
static void DrawClearRow(int y, int orbFrame, const char16_t *label, COLORREF labelBackground,
                         COLORREF labelText, bool lit) {
    SetTextStyleToFit(ScaledText(40), HandFace, label, 730 - 206 - 12);
    const int grow = (textheight(label) - 40) / 2;
    DrawPanel(70, y - 4 - grow, 730, y + 43 + grow, lit ? 0x705030 : 0x301C10, lit ? 230 : 200,
              lit ? WHITE : Gold);
    DrawOrb(orbFrame, y);
    setbkmode(TRANSPARENT);
    int w = textwidth(label);
    setfillcolor(labelBackground);
    solidroundrect(194, y + 1 - grow, 206 + w, y + 39 + grow, 10, 10);
    settextcolor(labelText);
    outtextxy(200, y - grow, label);
}

AppraisalDetails LayOutAppraisalDetails(int v) {
    AppraisalDetails d;
    const int level = Game.SkillLevels[v];
    d.statusRows = level != 0 && Skills[v].stackable ? 2 : 1;
    d.textHeight = ScaledText(DetailsTextHeight);
    if (d.textHeight == DetailsTextHeight) {
        settextstyle(d.textHeight, 0, HandFace);
        d.rows = WrapText(Skills[v].description, DetailsTextWidth);
    } else {
        // Larger text: a wider panel, the level beside its status where it fits, the
        // panel's top kept under the orbs and the text made smaller until the rows fit.
        d.left = 20, d.right = KIT_LOGICAL_W - 20, d.top = 612;
        const int width = d.right - d.left - 64;
        for (;; d.textHeight -= 2) {
            d.rowStep = d.textHeight * 40 / DetailsTextHeight;
            settextstyle(d.textHeight, 0, HandFace);
            d.rows = WrapText(Skills[v].description, width);
            const std::u16string levelText = std::u16string(KitWords(u"当前等级：")) + u"99";
            d.statusRows =
                level != 0 && Skills[v].stackable &&
                        textwidth(u"[已获得，可叠加]") + d.textHeight / 2 + textwidth(levelText.c_str()) >
                            width
                    ? 2
                    : 1;
            if (d.top + 20 + d.rowStep * ((int)d.rows.size() + d.statusRows) + 32 <= KIT_LOGICAL_H - 12 ||
                d.textHeight <= DetailsTextHeight)
                break;
        }
    }
    d.bottom = d.top + 20 + d.rowStep * (int)d.rows.size() + 20 + d.rowStep * d.statusRows + 12;
    return d;
}

// The hovered orb's description and status, in a panel with margins.
static void DrawClearDetails(int v) {
    const AppraisalDetails d = LayOutAppraisalDetails(v);
    const int level = Game.SkillLevels[v];
    DrawPanel(d.left, d.top, d.right, d.bottom, 0x1A0E08, 225, Gold);
    settextstyle(d.textHeight, 0, HandFace);
    setbkmode(TRANSPARENT);
    settextcolor(PanelText);
    const int x = d.left + 32;
    int y = d.top + 20;
    for (const std::u16string &row : d.rows) {
        outtextxy(x, y, row.c_str());
        y += d.rowStep;
    }
    setlinecolor(Gold);
    line(x, y + 8, d.right - 32, y + 8);
    y += 20;
    settextcolor(level == 0 ? 0xC0C8D0 : 0x80E8FF);
    if (level == 0) {
        outtextxy(x, y, u"[未获得]");
    } else if (Skills[v].stackable) {
        outtextxy(x, y, u"[已获得，可叠加]");
        settextcolor(PanelText);
        // The level's row, or beside the status when the text is larger.
        const int lx = d.statusRows == 2 ? x : x + textwidth(u"[已获得，可叠加]") + d.textHeight / 2;
        const int ly = d.statusRows == 2 ? y + d.rowStep : y;
        outtextxy(lx, ly, u"当前等级：");
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", level);
        outtextxy(lx + textwidth(u"当前等级："), ly, KitUtf8ToUtf16(digits).c_str());
    } else {
        outtextxy(x, y, u"[已获得，不可叠加]");
    }
}

// ---- the screen ------------------------------------------------------------------------

static void WipeRow(int top, int bottom) {
    for (int x = 0; x <= 780; x += 20) {
        solidrectangle(0, top, x, bottom);
        FlushBatchDraw();
        Sleep(10);
    }
}

// Yields three distinct indices from 0 .. 8, which keeps the timer entries 9 .. 11 of SkillLevels
// out. If the first two draws are both 8, the second is redrawn until it differs.
static void DrawOrbs(int orbs[3]) {
    orbs[0] = crt::rand() % 9;
    orbs[1] = crt::rand() % 9;
    orbs[2] = crt::rand() % 9;
    // A colliding draw is taken again from 0..7 only.
    while (orbs[1] == orbs[0])
        orbs[1] = crt::rand() % 8;
    // The second orb must be settled before this loop, since the third is compared with both.
    while (orbs[2] == orbs[0] || orbs[2] == orbs[1])
        orbs[2] = crt::rand() % 8;
}

static void ShowKinds(const int orbs[3]) {
    settextcolor(WHITE);
    settextstyle(40, 0, HandFace);
    if (ClearLook()) DrawGradient(BackdropTop, BackdropBottom);
    for (int row = 0; row < 3; ++row) {
        setbkcolor(LIGHTGRAY);
        setbkcolor(Skills[orbs[row]].kindBackground);
        const SkillInfo &s = Skills[orbs[row]];
        if (ClearLook())
            DrawClearRow(RowY[row], KindFrame[orbs[row]], s.kindLabel, s.kindBackground, WHITE, false);
        else
            outtextxy(200, RowY[row], s.kindLabel);
        PlaySfx(Sfx::OrbShown, (row - 1) * 0.5f);
        FlushBatchDraw();
        Sleep(500);
    }
    FlushBatchDraw();
    Sleep(500);
}

// Waits, without pacing, for a press in the bottom tenth of the window.
// Enter, Z or Space (the pad's A) press it too.
// The clear look's strip is drawn again only when it lights or goes dark: its
// backdrop and panel drawn every millisecond, the wait cost half as much again
// as a fight. (The classic text is drawn over itself every pass, as it always was.)
static void WaitForAppraiseButton() {
    MenuKeys keys = OpenMenuKeys();
    int drawn = -1; // whether the clear strip was last drawn lit (-1: not drawn in this look)
    for (;;) {
        if (TakeMenuKey(&keys) == MenuKey::Choose) {
            PlaySfx(Sfx::Appraise);
            return;
        }
        Game.LastMouseMsg.uMsg = WM_LBUTTONUP;
        setbkcolor(BLACK);
        settextcolor(WHITE);
        TakeMouseMessages();
        if (Game.LastMouseMsg.y > 0.9 * Game.WindowHeight) {
            setbkcolor(WHITE);
            settextcolor(BLACK);
            if (Game.LastMouseMsg.uMsg == WM_LBUTTONDOWN) {
                PlaySfx(Sfx::Appraise);
                return;
            }
        }
        const bool lit = Game.LastMouseMsg.y > 0.9 * Game.WindowHeight;
        if (!ClearLook()) {
            DrawClassicStripButton(u"——————[鉴 定]——————");
            drawn = -1;
        } else if (drawn != lit) {
            drawn = lit;
            DrawGradient(BackdropTop, BackdropBottom, 810, KIT_LOGICAL_H - 1);
            DrawStripButton(820, KIT_LOGICAL_H - 1, u"——————[鉴 定]——————", lit);
        }
        FlushBatchDraw();
        KitIdle();
    }
}

static void DrawHoverDetails(int v) {
    settextcolor(WHITE);
    setbkmode(TRANSPARENT);
    if (KitTranslated()) {
        // A translation wraps by words above the status, written smaller where two rows are not enough.
        int height = 40;
        std::vector<std::u16string> rows = WrapText(Skills[v].description, KIT_LOGICAL_W - 10);
        while (rows.size() > 2 && height > 24) {
            height -= 4;
            settextstyle(height, 0, HandFace);
            rows = WrapText(Skills[v].description, KIT_LOGICAL_W - 10);
        }
        for (size_t i = 0; i < rows.size(); ++i)
            outtextxy(0, 650 + (height + 4) * (int)i, rows[i].c_str());
        settextstyle(40, 0, HandFace);
    } else {
        outtextxy(0, 650, Skills[v].description);
    }
    int level = Game.SkillLevels[v];
    if (level == 0) {
        outtextxy(0, 750, u"[未获得]");
    } else if (Skills[v].stackable) {
        outtextxy(0, 750, u"[已获得，可叠加]");
        outtextxy(0, 800, u"当前等级：");
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", level);
        // A translation's label may be longer than the Chinese: the level goes after it.
        const int x = KitTranslated() ? std::max(120, textwidth(u"当前等级：") + 12) : 120;
        outtextxy(x, 800, KitUtf8ToUtf16(digits).c_str());
    } else {
        outtextxy(0, 750, u"[已获得，不可叠加]");
    }
}

// The rows by the pointer, or by Up and Down and then Enter (the pad's d-pad and A):
// the keys light a row until the pointer moves again.
static void ChoiceLoop(const int orbs[3]) {
    const double h = Game.WindowHeight;
    MenuKeys keys = OpenMenuKeys();
    int keyRow = -1;
    for (;;) {
        bool chosen = false;
        setbkcolor(BLACK);
        cleardevice();
        if (ClearLook()) DrawGradient(BackdropTop, BackdropBottom);
        const MOUSEMSG before = Game.LastMouseMsg;
        TakeMouseMessages();
        const MOUSEMSG &m = Game.LastMouseMsg;
        if (m.uMsg != before.uMsg || m.x != before.x || m.y != before.y) keyRow = -1;
        bool keyChose = false;
        switch (TakeMenuKey(&keys)) {
        case MenuKey::Up:
            keyRow = keyRow < 0 ? 0 : (keyRow + 2) % 3;
            break;
        case MenuKey::Down:
            keyRow = keyRow < 0 ? 0 : (keyRow + 1) % 3;
            break;
        case MenuKey::Choose:
            keyChose = keyRow >= 0;
            break;
        default:
            break;
        }
        for (int row = 0; row < 3; ++row) {
            int y = RowY[row];
            int v = orbs[row];
            double my = Game.LastMouseMsg.y;
            const bool keyed = keyRow >= 0;
            bool hovered =
                keyed ? row == keyRow : y * h / KIT_LOGICAL_H < my && my < (y + 40) * h / KIT_LOGICAL_H;
            const bool picked = hovered && (keyed ? keyChose : Game.LastMouseMsg.uMsg == WM_LBUTTONDOWN);
            if (ClearLook()) {
                const SkillInfo &s = Skills[v];
                if (hovered) DrawClearDetails(v);
                if (picked) {
                    PlaySfx(Sfx::OrbPick);
                    AcquireSkill(v);
                    setfillcolor(BackdropTop);
                    WipeRow(y - 34, y + 73);
                    chosen = true;
                }
                DrawClearRow(y, 4 + v, s.orbLabel, s.labelBackground, s.labelText, hovered);
                continue;
            }
            if (hovered) {
                setfillcolor(WHITE);
                solidrectangle(0, y, KIT_LOGICAL_W, y + 39);
                DrawHoverDetails(v);
                if (picked) {
                    PlaySfx(Sfx::OrbPick);
                    AcquireSkill(v);
                    setfillcolor(BLACK);
                    WipeRow(y, y + 39);
                    chosen = true;
                }
            }
            setbkmode(OPAQUE);
            setbkcolor(Skills[v].labelBackground);
            settextcolor(Skills[v].labelText);
            outtextxy(200, y, Skills[v].orbLabel);
        }
        setlinecolor(ClearLook() ? Gold : WHITE);
        circle(KIT_LOGICAL_W, KIT_LOGICAL_H, 60 * Game.AppraisalCircleFrames);
        Game.AppraisalCircleFrames += 1;
        FlushBatchDraw();
        FlushMouseMsgBuffer();
        if (chosen) return;
        WaitFrame();
    }
}

void OrbAppraisal() {
    PlayMusic(Music::Story, 1);
    FlushMouseMsgBuffer();
    Game.Fps = 60;
    setbkcolor(BLACK);
    cleardevice();
    FlushBatchDraw();

    int orbs[3];
    DrawOrbs(orbs);
    ShowKinds(orbs);
    WaitForAppraiseButton();

    setfillcolor(ClearLook() ? BackdropBottom : BLACK);
    WipeRow(820, KIT_LOGICAL_H);

    settextstyle(40, 0, HandFace);
    setbkcolor(BLACK);
    cleardevice();
    FlushBatchDraw();

    ChoiceLoop(orbs);

    Game.AppraisalCircleFrames = 0;
    setbkcolor(BLACK);
    cleardevice();
    FlushBatchDraw();
    Sleep(1000);
}
