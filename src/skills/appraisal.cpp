// The orb appraisal between operations: three orbs, an appraise button, one pick.
#include "../audio/sound.h"
#include "skills.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../kit/kit_lang.h"
#include "../play/flow.h"
#include "../look/look.h"
#include "../look/panels.h"
#include "../play/game_state.h"
#include "../screens/menu.h"

static const int RowY[3] = {350, 450, 550};

// ---- the clear look: orbs on framed plates over a night-blue backdrop ----------

static const COLORREF BackdropTop = 0x3A2012, BackdropBottom = 0x080404;
// Sheet frame of each skill's kind before appraisal: broken, glowing, engraved, sealed.
static const int KindFrame[9] = {0, 1, 2, 2, 1, 1, 3, 3, 2};
static const int OrbFrame = 100;
const int DetailsTextWidth = 740 - 60 - 64;

static void DrawOrb(int frame, int y) {
    if (Game.OrbSheet.picture.width == 0)
        LoadMaskedSprite(&Game.OrbSheet, u"image\\orb\\orbs.png", u"image\\orb\\orbs_mask.png");
    DrawMaskedWindow(Game.OrbSheet, 130 - OrbFrame / 2, y + 20 - OrbFrame / 2, OrbFrame, OrbFrame,
                     frame * OrbFrame, 0);
}

// One row: its plate (lit while hovered), the orb set on it and the label on its colour.
static void DrawClearRow(int y, int orbFrame, const char16_t *label, COLORREF labelBackground, COLORREF labelText,
                         bool lit) {
    DrawPanel(70, y - 4, 730, y + 43, lit ? 0x705030 : 0x301C10, lit ? 230 : 200, lit ? WHITE : GOLD);
    DrawOrb(orbFrame, y);
    settextstyle(40, 0, HandFace);
    setbkmode(TRANSPARENT);
    int w = textwidth(label);
    setfillcolor(labelBackground);
    solidroundrect(194, y + 1, 206 + w, y + 39, 10, 10);
    settextcolor(labelText);
    outtextxy(200, y, label);
}

// The hovered orb's description and status, in a panel with margins.
static void DrawClearDetails(int v) {
    settextstyle(36, 0, HandFace);
    const std::vector<std::u16string> rows = WrapText(Skills[v].description, DetailsTextWidth);
    int level = Game.SkillLevels[v];
    int statusRows = level != 0 && Skills[v].stackable ? 2 : 1;
    DrawPanel(60, 630, 740, 630 + 20 + 40 * (int)rows.size() + 20 + 40 * statusRows + 12, 0x1A0E08, 225, GOLD);
    setbkmode(TRANSPARENT);
    settextcolor(0xF0F4F8);
    int y = 650;
    for (const std::u16string &row : rows) {
        outtextxy(92, y, row.c_str());
        y += 40;
    }
    setlinecolor(GOLD);
    line(92, y + 8, 708, y + 8);
    y += 20;
    settextcolor(level == 0 ? 0xC0C8D0 : 0x80E8FF);
    if (level == 0) {
        outtextxy(92, y, u"[未获得]");
    } else if (Skills[v].stackable) {
        outtextxy(92, y, u"[已获得，可叠加]");
        settextcolor(0xF0F4F8);
        outtextxy(92, y + 40, u"当前等级：");
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", level);
        outtextxy(92 + textwidth(u"当前等级："), y + 40, KitUtf8ToUtf16(digits).c_str());
    } else {
        outtextxy(92, y, u"[已获得，不可叠加]");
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

static void DrawOrbs(int orbs[3]) {
    orbs[0] = crt::rand() % 9;
    orbs[1] = crt::rand() % 9;
    orbs[2] = crt::rand() % 9;
    // A colliding draw is taken again from 0..7 only.
    while (orbs[1] == orbs[0])
        orbs[1] = crt::rand() % 8;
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
static void WaitForAppraiseButton() {
    MenuKeys keys = OpenMenuKeys();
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
        if (ClearLook()) {
            DrawGradient(BackdropTop, BackdropBottom, 810, KIT_LOGICAL_H - 1);
            DrawStripButton(820, KIT_LOGICAL_H - 1, u"——————[鉴 定]——————", Game.LastMouseMsg.y > 0.9 * Game.WindowHeight);
        } else {
            DrawClassicStripButton(u"——————[鉴 定]——————");
        }
        FlushBatchDraw();
        KitIdle();
    }
}

static void DrawHoverDetails(int v) {
    settextcolor(WHITE);
    setbkmode(TRANSPARENT);
    if (KitLanguage() == "zh_CN") {
        outtextxy(0, 650, Skills[v].description);
    } else {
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
        const int x = KitLanguage() == "zh_CN" ? 120 : std::max(120, textwidth(u"当前等级：") + 12);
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
            bool hovered = keyed ? row == keyRow : y * h / KIT_LOGICAL_H < my && my < (y + 40) * h / KIT_LOGICAL_H;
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
        setlinecolor(ClearLook() ? GOLD : WHITE);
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
