// The orb appraisal between operations: three orbs, an appraise button, one pick.
#include "skills.h"

#include <cstdio>

#include "../flow/flow.h"
#include "../operation/game_state.h"

static const int RowY[3] = {350, 450, 550};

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
    settextcolor(0xFFFFFF);
    settextstyle(40, 0, u"问藏书房");
    for (int row = 0; row < 3; ++row) {
        setbkcolor(0xAAAAAA);
        setbkcolor(Skills[orbs[row]].kindBackground);
        outtextxy(200, RowY[row], Skills[orbs[row]].kindLabel);
        FlushBatchDraw();
        Sleep(500);
    }
    FlushBatchDraw();
    Sleep(500);
}

// Waits, without pacing, for a press in the bottom tenth of the window.
static void WaitForAppraiseButton() {
    for (;;) {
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
        outtextxy(0, 820, u"——————[鉴 定]——————");
        FlushBatchDraw();
        KitIdle();
    }
}

static void DrawHoverDetails(int v) {
    settextcolor(0xFFFFFF);
    setbkmode(TRANSPARENT);
    outtextxy(0, 650, Skills[v].description);
    int level = Game.SkillLevels[v];
    if (level == 0) {
        outtextxy(0, 750, u"[未获得]");
    } else if (Skills[v].stackable) {
        outtextxy(0, 750, u"[已获得，可叠加]");
        outtextxy(0, 800, u"当前等级：");
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", level);
        outtextxy(120, 800, KitUtf8ToUtf16(digits).c_str());
    } else {
        outtextxy(0, 750, u"[已获得，不可叠加]");
    }
}

static void ChoiceLoop(const int orbs[3]) {
    const double h = Game.WindowHeight;
    for (;;) {
        bool chosen = false;
        setbkcolor(0x000000);
        cleardevice();
        TakeMouseMessages();
        for (int row = 0; row < 3; ++row) {
            int y = RowY[row];
            int v = orbs[row];
            double my = Game.LastMouseMsg.y;
            bool hovered = y * h / 900 < my && my < (y + 40) * h / 900;
            if (hovered) {
                setfillcolor(0xFFFFFF);
                solidrectangle(0, y, 800, y + 39);
                DrawHoverDetails(v);
                if (Game.LastMouseMsg.uMsg == WM_LBUTTONDOWN) {
                    AcquireSkill(v);
                    setfillcolor(0x000000);
                    WipeRow(y, y + 39);
                    chosen = true;
                }
            }
            setbkmode(OPAQUE);
            setbkcolor(Skills[v].labelBackground);
            settextcolor(Skills[v].labelText);
            outtextxy(200, y, Skills[v].orbLabel);
        }
        setlinecolor(0xFFFFFF);
        circle(800, 900, 60 * Game.AppraisalCircleFrames);
        Game.AppraisalCircleFrames += 1;
        FlushBatchDraw();
        FlushMouseMsgBuffer();
        if (chosen) return;
        WaitFrame();
    }
}

void OrbAppraisal() {
    FlushMouseMsgBuffer();
    Game.Fps = 60;
    setbkcolor(0x000000);
    cleardevice();
    FlushBatchDraw();

    int orbs[3];
    DrawOrbs(orbs);
    ShowKinds(orbs);
    WaitForAppraiseButton();

    setfillcolor(0x000000);
    WipeRow(820, 900);

    settextstyle(40, 0, u"问藏书房");
    setbkcolor(0x000000);
    cleardevice();
    FlushBatchDraw();

    ChoiceLoop(orbs);

    Game.AppraisalCircleFrames = 0;
    setbkcolor(0x000000);
    cleardevice();
    FlushBatchDraw();
    Sleep(1000);
}
