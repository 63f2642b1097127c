// The console's dialogue as a screen, when there is no console to hold it.
#include "start_questions.h"
#include "../kit/kit_lang.h"

#include <algorithm>
#include <string>
#include <vector>

#include "../keep/progress.h"
#include "../look/look.h"
#include "../look/panels.h"
#include "../play/flow.h"
#include "../play/game_state.h"
#include "menu.h"

namespace {

// Looked up with size - 1, so size must stay within 1 to 5. The first four stand in the same order
// as the widths in Change; the fifth is the custom size.
const char16_t *const SizeNames[5] = {u"800x900（推荐）", u"720x810", u"640x720", u"560x630", u"自定义"};
constexpr int MaxDifficulty = 20;
// Rows is the count, not a row: it sizes the labels and the form, and wraps the lit row, so a new
// row goes before it.
enum Row { SizeRow, CustomRow, DifficultyRow, GoRow, Rows };
constexpr int Left = 80, Right = 720, FirstY = 600, RowStep = 62;
constexpr MenuForm Form{Left, Right, 400, FirstY, RowStep, 54, Rows};
constexpr int StepW = 40, StepH = 45; // the custom size moves along 8 : 9

// The custom size as a count of steps, within the bounds the console takes.
int CustomSteps(const StartAnswers &a) {
    // Whole steps only: a width of 790 counts as 19, which Change would write back as 760.
    const int steps = a.width / StepW;
    return steps < CustomMinWidth / StepW   ? CustomMinWidth / StepW
           : steps > CustomMaxWidth / StepW ? CustomMaxWidth / StepW
                                            : steps;
}

// Moves one answer a step, in place. The size and the difficulty go round at their ends, while the
// custom size stops at its bounds; on the start row nothing changes.
void Change(StartAnswers *a, int row, int step) {
    // Adding 5 keeps the remainder from going negative: from size 1 a step of -1 gives (0 - 1 + 5)
    // % 5 + 1 = 5.
    if (row == SizeRow) a->size = (a->size - 1 + step + 5) % 5 + 1;
    if (row == CustomRow) {
        // Changing it chooses it; the first change from a fixed size starts from that size.
        if (a->size != 5) {
            static const int FixedWidths[4] = {800, 720, 640, 560};
            // Only the width is needed here, as the height is worked out below. From 720x810 a
            // step up goes from 18 to 19 steps, 760x855 if the bounds allow it.
            a->width = FixedWidths[a->size - 1];
            a->size = 5;
        }
        const int lo = CustomMinWidth / StepW, hi = CustomMaxWidth / StepW;
        const int steps = std::clamp(CustomSteps(*a) + step, lo, hi);
        a->width = steps * StepW;
        a->height = steps * StepH;
    }
    // Runs from 1 to 20 and round: 20 and a step up give 40 % 20 + 1 = 1.
    if (row == DifficultyRow) a->difficulty = (a->difficulty - 1 + step + MaxDifficulty) % MaxDifficulty + 1;
}

void Backdrop() {
    if (ClearLook()) {
        DrawGradient(MenuBackdropTop, MenuBackdropBottom);
    } else {
        setfillcolor(BLACK);
        solidrectangle(0, 0, KIT_LOGICAL_W - 1, KIT_LOGICAL_H - 1);
    }
}

void Draw(const std::vector<std::u16string> &lines, const StartAnswers &a, int lit) {
    const bool clear = ClearLook();
    Backdrop();
    if (clear) DrawPanel(Left - 40, 40, Right + 40, FirstY - 40, PanelFill, 230, Gold);
    setbkmode(TRANSPARENT);
    settextcolor(WHITE);
    // The height AskInWindow wrapped these rows at; change both together or the rows no longer fit
    // their width.
    settextstyle(22, 0, HandFace);
    int y = 60;
    for (const std::u16string &line : lines) {
        outtextxy(Left - 16, y, line.c_str());
        y += 27;
    }
    static const char16_t *const Labels[Rows] = {u"窗口大小", u"自定义大小", u"难易度", u"开 始"};
    settextstyle(34, 0, HandFace);
    const std::u16string difficulty = KitUtf8ToUtf16(
        (std::to_string(a.difficulty) + (a.difficulty == 4 ? KitWords("（推荐）") : "")).c_str());
    const std::u16string custom =
        KitUtf8ToUtf16((std::to_string(a.width) + "x" + std::to_string(a.height)).c_str());
    DrawMenuFormRow(Form, SizeRow, Labels[SizeRow], SizeNames[a.size - 1], lit == SizeRow);
    // Greyed while a fixed size is chosen; Left or Right on it chooses it.
    DrawMenuFormRow(Form, CustomRow, Labels[CustomRow], custom.c_str(), lit == CustomRow, a.size != 5);
    DrawMenuFormRow(Form, DifficultyRow, Labels[DifficultyRow], difficulty.c_str(), lit == DifficultyRow);
    DrawMenuFormRow(Form, GoRow, Labels[GoRow], nullptr, lit == GoRow);
    settextstyle(20, 0, HandFace);
    settextcolor(clear ? QuietText : WHITE);
    const char16_t *hint = u"难易度决定所受伤害与得分　↑ ↓ 选择　← → 更改　回车 开始";
    outtextxy(400 - textwidth(hint) / 2, FirstY + Rows * RowStep + 10, hint);
}

// A press of a menu key or the mouse's button, waited for while drawing goes on.
bool AnyPress(MenuKeys *keys) {
    bool pressed = false;
    while (MouseHit())
        pressed = GetMouseMsg().uMsg == WM_LBUTTONDOWN || pressed;
    const MenuKey k = TakeMenuKey(keys);
    return pressed || k == MenuKey::Choose || k == MenuKey::Back;
}

} // namespace

// Writes each change straight into the caller's answers, so they must come in filled with valid
// values. There is no way to cancel: Back does nothing here, and Choose starts from whichever row
// is lit.
void AskInWindow(const char *const *foreword, int paragraphs, StartAnswers *a) {
    // Each part in the language in force before it is cut into paragraphs: the
    // catalogue knows the parts, not their paragraphs.
    std::string all;
    for (int i = 0; i < paragraphs; ++i)
        all += KitWords(foreword[i]);
    settextstyle(22, 0, HandFace);
    std::vector<std::u16string> lines;
    size_t from = 0;
    // The parts are joined with nothing between them, so only their own newlines end a paragraph.
    // Reaching the very end is allowed: it yields one last empty paragraph, then the loop breaks.
    while (from <= all.size() && lines.size() < 20) {
        size_t end = all.find('\n', from);
        const std::string paragraph =
            all.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (paragraph.empty()) {
            // Blank lines at the top are dropped and a run of them becomes one: "A", two blanks,
            // "B" gives three rows.
            if (!lines.empty() && !lines.back().empty()) lines.push_back(u"");
        } else {
            // 672 wide, written from x = 64, so rows end by 736, inside the clear look's panel,
            // which spans 40 to 760.
            for (const std::u16string &row :
                 WrapText(KitUtf8ToUtf16(paragraph.c_str()).c_str(), Right - Left + 32))
                lines.push_back(row);
        }
        if (end == std::string::npos) break;
        from = end + 1;
    }
    MenuKeys keys = OpenMenuKeys();
    FlushMouseMsgBuffer();
    // Starting here lets a single Enter accept the answers as they came.
    int lit = GoRow;
    for (bool done = false; !done;) {
        while (MouseHit() && !done) {
            MOUSEMSG m = GetMouseMsg();
            const int x = LogicalX(m.x), row = MenuFormRowAt(Form, x, LogicalY(m.y));
            if (row < 0) continue;
            // Merely pointing at a row lights it; only a left press goes on to change or start.
            lit = row;
            if (m.uMsg != WM_LBUTTONDOWN) continue;
            if (row == GoRow)
                done = true;
            else
                Change(a, row, MenuFormStep(Form, x));
        }
        // Once a click has ended the dialogue no key is read, so none can alter the answers after
        // it.
        switch (done ? MenuKey::None : TakeMenuKey(&keys)) {
        case MenuKey::Up:
            lit = (lit + Rows - 1) % Rows;
            break;
        case MenuKey::Down:
            lit = (lit + 1) % Rows;
            break;
        case MenuKey::Left:
            Change(a, lit, -1);
            break;
        case MenuKey::Right:
            Change(a, lit, 1);
            break;
        case MenuKey::Choose:
            done = true;
            break;
        default:
            break;
        }
        Draw(lines, *a, lit);
        FlushBatchDraw();
        WaitFrame();
    }
    FlushMouseMsgBuffer();
}

// Shows the line at least once before looking for a press, then stays until Choose, Back or a left
// click.
void ClosingInWindow(const char *line) {
    MenuKeys keys = OpenMenuKeys();
    FlushMouseMsgBuffer();
    const std::u16string text = KitUtf8ToUtf16(line);
    do {
        Backdrop();
        setbkmode(TRANSPARENT);
        settextcolor(WHITE);
        // Set again each frame, before wrapping, because the hint below leaves the smaller style
        // in force.
        settextstyle(30, 0, HandFace);
        int y = 380;
        for (const std::u16string &row : WrapText(text.c_str(), 680)) {
            outtextxy(400 - textwidth(row.c_str()) / 2, y, row.c_str());
            y += 40;
        }
        settextstyle(22, 0, HandFace);
        settextcolor(QuietText);
        outtextxy(400 - textwidth(u"请按回车键继续") / 2, y + 40, u"请按回车键继续");
        FlushBatchDraw();
        WaitFrame();
    } while (!AnyPress(&keys));
    FlushMouseMsgBuffer();
}
