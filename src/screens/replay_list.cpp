// The kept replays listed in the window, newest first: what 录像 opens until the
// theatre that plays them takes this routine's place.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "../keep/replays.h"
#include "../kit/kit_blend.h"
#include "../look/look.h"
#include "../look/panels.h"
#include "../play/flow.h"
#include "../play/game_state.h"
#include "../story/story.h"
#include "menu.h"

namespace {

// Empty until SetReplaysShown is called; the list then shows its note that there are no replays.
std::string Folder;
constexpr int Top = 60, Bottom = 840, Left = 40, Right = 760, RowStep = 34, FirstY = Top + 110;
// Rows that fit: (840 - 110 - 170) / 34 + 1 = 17.
constexpr int Shown = (Bottom - 110 - FirstY) / RowStep + 1;

// "000012-20270104-093012-op3-d4-won.txt" as the list reads it: 2027-01-04 09:30 第 3 场 难度 4 成功.
std::u16string Row(const std::string &name) {
    // Without "-won" in the name the fight is listed as lost.
    std::string date, op, difficulty, outcome = name.find("-won") != std::string::npos ? "成功" : "失败";
    size_t at = name.find('-');
    // In the example the first dash is at 6 and the one between date and time at 15, that is at +
    // 9. The length test covers the pieces cut out below; a name of another shape leaves the date
    // blank. The seconds are dropped.
    if (at != std::string::npos && name.size() > at + 16 && name[at + 9] == '-')
        date = name.substr(at + 1, 4) + "-" + name.substr(at + 5, 2) + "-" + name.substr(at + 7, 2) + " " +
               name.substr(at + 10, 2) + ":" + name.substr(at + 12, 2);
    // Takes a single digit, enough for operations 1 .. 9.
    if (size_t o = name.find("-op"); o != std::string::npos) op = name.substr(o + 3, 1);
    // Searched from "-op" on, so an earlier "-d" does not count; if "-op" is missing the search
    // finds nothing. The number ends at the next dash: "-d4-won" gives 4.
    if (size_t d = name.find("-d", name.find("-op")); d != std::string::npos)
        difficulty = std::to_string(std::atoi(name.c_str() + d + 2));
    std::string row = date + "　第 " + op + " 场手术　难度 " + difficulty + "　" + outcome;
    if (name.find("-record") != std::string::npos) row += "　纪录";
    return KitUtf8ToUtf16(row.c_str());
}

void Draw(const IMAGE &under, const std::vector<std::u16string> &rows, int first) {
    const bool clear = ClearLook();
    // Laid down afresh each frame, or the dimming would add up over the frames.
    putimage(0, 0, &under, SRCCOPY);
    if (clear) {
        KitBlendRoundRect(0, 0, 799, 899, 0, BLACK, 150);
        DrawPanel(Left, Top, Right, Bottom, 0x2A1A10, 235, GOLD);
    } else {
        setfillcolor(BLACK);
        solidrectangle(Left, Top, Right, Bottom);
    }
    setbkmode(TRANSPARENT);
    settextcolor(clear ? GOLD : WHITE);
    settextstyle(56, 0, ScreenFace);
    outtextxy(400 - textwidth(u"录 像") / 2, Top + 20, u"录 像");
    settextstyle(26, 0, ScreenFace);
    settextcolor(WHITE);
    if (rows.empty()) outtextxy(Left + 30, FirstY, u"还没有录像：每一场打完的手术都会留下录像。");
    // Stops at the end of the list or after Shown rows, whichever comes first.
    for (int i = first, y = FirstY; i < (int)rows.size() && i < first + Shown; ++i, y += RowStep)
        outtextxy(Left + 30, y, rows[i].c_str());
    settextcolor(clear ? 0xC0C0C0 : WHITE);
    settextstyle(24, 0, ScreenFace);
    const char16_t *hint = (int)rows.size() > Shown ? u"↑ ↓ 翻看　　回车 / Esc 返回" : u"回车 / Esc 返回";
    outtextxy(400 - textwidth(hint) / 2, Bottom - 50, hint);
}

} // namespace

// Has to be called before ReplayTheatre, which reads the folder once as it opens.
void SetReplaysShown(const std::string &folder) { Folder = folder; }

// Reads the names once, then scrolls over that list until a key, a left press or a settings
// request closes it; replays added meanwhile do not appear.
void ReplayTheatre() {
    IMAGE under;
    KitCopyBackBuffer(&under);
    std::vector<std::u16string> rows;
    if (!Folder.empty())
        for (const std::string &name : KeptReplays(Folder))
            rows.push_back(Row(name));
    // 0 when the rows fit, so Up and Down then leave the list where it is.
    const int last = std::max(0, (int)rows.size() - Shown);
    int first = 0;
    MenuKeys keys = OpenMenuKeys();
    FlushMouseMsgBuffer();
    for (bool done = false; !done;) {
        while (MouseHit())
            if (GetMouseMsg().uMsg == WM_LBUTTONDOWN) done = true;
        switch (TakeMenuKey(&keys)) {
        case MenuKey::Up:
            first = std::max(0, first - 1);
            break;
        case MenuKey::Down:
            first = std::min(last, first + 1);
            break;
        case MenuKey::Choose:
        case MenuKey::Back:
            done = true;
            break;
        default:
            break;
        }
        // Taking the request clears it, so it closes the list without opening the settings here.
        if (KitTakeSettingsRequest()) done = true;
        Draw(under, rows, first);
        FlushBatchDraw();
        WaitFrame();
    }
    // Gives the caller its picture back, then drops leftover mouse messages meant for this list.
    putimage(0, 0, &under, SRCCOPY);
    FlushMouseMsgBuffer();
}
