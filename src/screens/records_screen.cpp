// The records in the window: what yishen --records prints, over the start screen.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../keep/records.h"
#include "../kit/kit_blend.h"
#include "../kit/kit_lang.h"
#include "../look/look.h"
#include "../look/panels.h"
#include "../play/flow.h"
#include "../play/game_state.h"
#include "../story/story.h"
#include "menu.h"

namespace {

constexpr int Top = 60, Bottom = 840, Left = 40, Right = 760;
// The first row's top is at 170, and no row starts below 730, which leaves room for the hint.
constexpr int RowStep = 34, FirstRowY = Top + 110, LastRowY = Bottom - 110;
// Right edges: figures are written flush right against them, so a column's room runs from the edge
// before it.
const int ColumnRight[5] = {150, 250, 420, 560, 720};

// One line of the table: a heading, the columns' names, or a row of figures.
struct Line {
    // Heading and Note use the first cell alone, written from the left and free to run across the
    // columns; Names and Figures fill cells by column.
    enum { Heading, Names, Figures, Note } kind;
    std::u16string cells[5];
};

std::u16string Number(int n, const char *unit = "") {
    char text[32];
    std::snprintf(text, sizeof text, "%d%s", n, unit);
    return KitUtf8ToUtf16(text);
}

// Builds the whole table once, before the first drawing; scrolling just picks the line to start
// from.
std::vector<Line> TableLines() {
    std::vector<Line> lines;
    const std::vector<RecordsRow> rows = RecordsRows();
    // Each kind under its own heading, in the order the rows come: a slowed game's
    // wins are marked, as invulnerable practice's are.
    auto heading = [](const RecordsRow &r) -> const char16_t * {
        // Tested first, so an invulnerable win goes under this heading even if the game was slowed
        // as well.
        if (r.invulnerable) return u"练习（无敌）";
        if (r.practice) return r.assisted ? u"练习（慢速）" : u"练习";
        return r.assisted ? u"剧情（慢速）" : u"剧情";
    };
    // The inner loop does the advancing. Its first test compares a row with its own heading and so
    // holds, which means each round takes at least one row and the loop ends.
    for (size_t i = 0; i < rows.size();) {
        const std::u16string kind = heading(rows[i]);
        bool any = false;
        // Groups neighbours only: rows of one kind that did not come together would get a second
        // heading.
        for (; i < rows.size() && heading(rows[i]) == kind; ++i) {
            const RecordsRow &r = rows[i];
            if (!any) {
                lines.push_back({Line::Heading, {kind}});
                lines.push_back({Line::Names, {u"手术", u"难度", u"最高分", u"最少受击", u"最快通关"}});
                any = true;
            }
            lines.push_back({Line::Figures,
                             {Number(r.operation), Number(r.difficulty), Number(r.score), Number(r.hits),
                              KitUtf8ToUtf16((std::to_string(r.seconds) + KitWords(" 秒")).c_str())}});
        }
    }
    const std::vector<PassRow> passes = PassRows();
    if (!passes.empty()) {
        lines.push_back({Line::Heading, {u"整轮"}});
        // Three of the five cells are used; the others stay empty and draw as nothing.
        lines.push_back({Line::Names, {u"", u"难度", u"最高总分"}});
        for (const PassRow &p : passes)
            lines.push_back({Line::Figures, {u"", Number(p.difficulty), Number(p.total)}});
    }
    // Keeps the list from being empty, so the window has a line to show.
    if (lines.empty()) lines.push_back({Line::Note, {u"还没有纪录：先赢下一场手术吧。"}});
    return lines;
}

// The table's rows at the text size in force: larger text takes more of a row and
// shows fewer rows at once, and is written smaller where a cell would run into the
// column before it.
int TableRowStep() { return ScaledText(RowStep); }
// Must agree with the loop in Draw, which steps by the same amount up to LastRowY. At a step of 34
// it is 560 / 34 + 1 = 17 rows.
int RowsShown() { return (LastRowY - FirstRowY) / TableRowStep() + 1; }
// Shrinks by 2 until all the cells fit. Measuring changes the text style in force, and at 26 or
// below nothing is measured, so the caller has to set the style itself.
int TableTextHeight(const std::vector<Line> &lines) {
    int height = ScaledText(26);
    // A cell's room is its column's width less a gap of 12: 150 - 40 - 12 = 98 for the first, 250
    // - 150 - 12 = 88 for the second.
    auto tooWide = [&] {
        settextstyle(height, 0, HandFace);
        for (const Line &l : lines)
            for (int c = 0; c < 5 && l.kind != Line::Heading && l.kind != Line::Note; ++c)
                if (textwidth(l.cells[c].c_str()) > ColumnRight[c] - (c ? ColumnRight[c - 1] : Left) - 12)
                    return true;
        return false;
    };
    while (height > 26 && tooWide())
        height -= 2;
    return height;
}

void Draw(const IMAGE &under, const std::vector<Line> &lines, int first) {
    const bool clear = ClearLook();
    // The saved picture goes down first in each frame; without it the half-transparent fills below
    // would pile up and darken from frame to frame.
    putimage(0, 0, &under, SRCCOPY);
    if (clear) {
        KitBlendRoundRect(0, 0, KIT_LOGICAL_W - 1, KIT_LOGICAL_H - 1, 0, BLACK, 150);
        DrawPanel(Left, Top, Right, Bottom, PanelFill, 235, Gold);
    } else {
        setfillcolor(BLACK);
        solidrectangle(Left, Top, Right, Bottom);
    }
    setbkmode(TRANSPARENT);
    settextcolor(clear ? Gold : WHITE);
    settextstyle(56, 0, HandFace);
    outtextxy(400 - textwidth(u"纪 录") / 2, Top + 20, u"纪 录");
    const int step = TableRowStep();
    // Set again after measuring, which may have left another height in force.
    settextstyle(TableTextHeight(lines), 0, HandFace);
    int y = FirstRowY;
    for (size_t i = (size_t)first; i < lines.size() && y <= LastRowY; ++i, y += step) {
        const Line &l = lines[i];
        if (l.kind == Line::Heading || l.kind == Line::Note) {
            settextcolor(clear ? Gold : WHITE);
            outtextxy(Left + 30, y, l.cells[0].c_str());
            continue;
        }
        settextcolor(l.kind == Line::Names ? 0xA0A0A0 : WHITE);
        // Empty cells have no width and leave no mark.
        for (int c = 0; c < 5; ++c)
            outtextxy(ColumnRight[c] - textwidth(l.cells[c].c_str()), y, l.cells[c].c_str());
    }
    settextcolor(clear ? QuietText : WHITE);
    const char16_t *hint =
        lines.size() > (size_t)RowsShown() ? u"↑ ↓ 翻看　　回车 / Esc 返回" : u"回车 / Esc 返回";
    if (clear)
        SetTextStyleToFit(ScaledText(24), HandFace, hint, Right - Left - 40);
    else
        settextstyle(24, 0, HandFace);
    outtextxy(400 - textwidth(hint) / 2, Bottom - 26 - textheight(hint), hint);
}

} // namespace

void RecordsScreen() {
    IMAGE under;
    // Taken before anything is drawn, both as the backdrop of each frame and to put the caller's
    // picture back at the end.
    KitCopyBackBuffer(&under);
    const std::vector<Line> lines = TableLines();
    const int shown = RowsShown();
    // The furthest first line that still fills the window: 20 lines with 17 shown give 3, and a
    // table that fits gives 0, so it does not scroll.
    const int last = std::max(0, (int)lines.size() - shown);
    int first = 0;
    MenuKeys keys = OpenMenuKeys();
    FlushMouseMsgBuffer();
    for (bool done = false; !done;) {
        // A left press anywhere closes the screen; the rest of the queue is still emptied.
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
        // The request is used up here: it closes the records and does not open the settings from
        // this screen.
        if (KitTakeSettingsRequest()) done = true;
        Draw(under, lines, first);
        FlushBatchDraw();
        WaitFrame();
    }
    // The caller's picture is restored, and mouse messages still waiting are dropped so that they
    // do not act on the next screen.
    putimage(0, 0, &under, SRCCOPY);
    FlushMouseMsgBuffer();
}
