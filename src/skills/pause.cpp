// The pause and status screen: HP, stamina and owned skills over the stopped frame.
#include <cstdio>

#include "../operation/game_state.h"
#include "skills.h"

// The digits and minus sign are plain ASCII, so widening each char by a cast is exact; 16 slots
// hold even -2147483648 with its terminator.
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

// One reveal step: the whole panel, then white over everything right of w.
static void DrawPanel(int w) {
    settextcolor(0xFFFFFF);
    setbkmode(TRANSPARENT);
    setfillcolor(0x000000);
    solidrectangle(0, 620, 200, 820);
    outtextxy(0, 625, u" 体力值：");
    WriteNumber(100, 625, Game.Hp);
    outtextxy(0, 665, u" 耐力值；");
    WriteNumber(100, 665, Game.Stamina);
    // Opaque again, so each skill name below is written on its own pauseBackground.
    setbkmode(OPAQUE);
    int next = 0; // next skill index not yet listed
    for (int row = 0; row < 6; ++row) {
        // next carries over between rows, so owned skills close up without gaps: with only 2 and 5
        // owned, row 0 shows 2, row 1 shows 5 and the rest stay black.
        while (next < 9 && Game.SkillLevels[next] == 0)
            ++next;
        if (next < 9) {
            const SkillInfo &s = Skills[next];
            setbkcolor(s.pauseBackground);
            settextcolor(s.pauseText);
            outtextxy(0, RowY[row], s.pauseName);
            if (s.stackable) WriteNumber(140, RowY[row], Game.SkillLevels[next]);
            ++next;
        }
        setfillcolor(0xFFFFFF);
        solidrectangle(w, 620, 200, 820);
    }
    FlushBatchDraw();
    Sleep(10);
}

// Polls without pacing; only a press made on this screen, over the button, counts.
static void WaitForContinueButton() {
    for (;;) {
        // Clears a press kept from an earlier pass while leaving the pointer's position, so a
        // pointer resting on the button keeps it lit.
        Game.LastMouseMsg.uMsg = WM_LBUTTONUP;
        setbkcolor(0x000000);
        settextcolor(0xFFFFFF);
        TakeMouseMessages();
        if (Game.LastMouseMsg.y > 0.9 * Game.WindowHeight) {
            setbkcolor(0xFFFFFF);
            settextcolor(0x000000);
            if (Game.LastMouseMsg.uMsg == WM_LBUTTONDOWN) return;
        }
        settextstyle(80, 0, u"问藏书房");
        outtextxy(0, 820, u"——————[继 续]——————");
        FlushBatchDraw();
        KitIdle();
    }
}

void PauseScreen() {
    FlushMouseMsgBuffer();
    setfillcolor(0x000000);
    // Both wipes end together: at s = 40 the strip reaches 800 and the panel 200.
    for (int s = 0; s <= 40; ++s) {
        solidrectangle(0, 820, 20 * s, 900);
        solidrectangle(0, 620, 5 * s, 820);
        FlushBatchDraw();
        Sleep(10);
    }

    // Set once here because DrawPanel relies on it: its skill rows stand 20 apart.
    settextstyle(20, 0, u"问藏书房");
    for (int w = 0; w <= 200; w += 5)
        DrawPanel(w);

    setfillcolor(0x000000);
    setbkmode(OPAQUE);
    WaitForContinueButton();

    for (int s = 0; s <= 39; ++s) {
        // The colour changes twice a step, as the strip goes black while the panel turns white.
        setfillcolor(0x000000);
        solidrectangle(0, 820, 20 * s, 900);
        setfillcolor(0xFFFFFF);
        solidrectangle(0, 620, 5 * s, 820);
        FlushBatchDraw();
        Sleep(10);
    }
}
