// The practice menu: an operation, a difficulty, where in its script to start,
// whether hits cost HP (the invulnerable assist, kept in the settings), and the
// skills: none, or the kept story's with what they raised.
#include <algorithm>
#include <cstdio>
#include <string>

#include "../keep/progress.h"
#include "../keep/settings.h"
#include "../kit/kit_lang.h"
#include "../look/look.h"
#include "../look/panels.h"
#include "../operations/boss.h"
#include "../play/flow.h"
#include "../play/game_state.h"
#include "../story/story.h"
#include "menu.h"

namespace {

// Indexed by operation - 1, so an operation has to stay within 1 .. 4 wherever it is looked up
// here.
const OperationScript *const Scripts[4] = {&Operation1Script, &Operation2Script, &Operation3Script,
                                           &Operation4Script};
constexpr int MaxDifficulty = 20;

// The order carries meaning: rows from GoRow on are actions without a value, the rows before it
// are changed by Left and Right, and Rows, being last, is their number. A new setting belongs
// before GoRow.
enum Row { OperationRow, DifficultyRow, PhaseRow, InvulnerableRow, SkillsRow, GoRow, BackRow, Rows };
constexpr int Left = 120, Right = 680, RowStep = 70, FirstY = 280;
constexpr MenuForm Form{Left, Right, 330, FirstY, RowStep, 58, Rows};

// What the player has set so far. Change keeps each field in its range, and nothing reaches Game
// from here until the practice is started.
struct Choice {
    int operation = 1; // 1 .. 4
    int difficulty = 4;
    int phase = 0;       // 0 its beginning, k the k-th of its phases
    bool skills = false; // the kept story's skills, when there is a story kept
    int lit = GoRow;
};

// How many skills the kept story holds; -1 when none is kept.
int StorySkills() {
    // Both tests must pass: a story has to be on offer, and its progress has to be readable.
    if (!Game.ContinueOffered) return -1;
    StoryProgress p;
    if (!ReadProgress(&p)) return -1;
    // Adds up the nine entries instead of counting those that are not zero, so an entry of 3 adds
    // 3 to the number shown.
    int n = 0;
    for (int v = 0; v < 9; ++v)
        n += p.skills[v];
    return n;
}
// Read afresh each time the menu opens. 0 is a kept story without skills and leaves the row
// usable; -1 greys the row and holds the choice at none.
int KeptSkills = -1;

// Counts up to the zero that ends the script's phase list; a script with no list at all has 0
// phases.
int PhaseCount(int operation) {
    int n = 0;
    for (const int *p = Scripts[operation - 1]->phases; p && *p; ++p)
        ++n;
    return n;
}

// Phase k is entry k - 1 of the list, since phase 0 stands for the beginning, second 0.
int PhaseSecond(const Choice &c) { return c.phase ? Scripts[c.operation - 1]->phases[c.phase - 1] : 0; }

// The format is looked up in the player's language before it is filled in, so a translation must
// keep the one %d. Text beyond the 48 bytes is cut off.
std::u16string Text(const char *format, int n) {
    char text[48];
    std::snprintf(text, sizeof text, KitWords(format), n);
    return KitUtf8ToUtf16(text);
}

// The value as the row shows it; the action rows fall to the empty default, and Draw passes none
// for them.
std::u16string Value(const Choice &c, int row) {
    switch (row) {
    case OperationRow:
        return Text("第 %d 场手术", c.operation);
    case DifficultyRow:
        return Text("%d", c.difficulty);
    case PhaseRow:
        return c.phase ? Text("第 %d 秒", PhaseSecond(c)) : u"开头";
    case InvulnerableRow:
        return Game.Invulnerable ? u"开　不掉血" : u"关";
    case SkillsRow:
        return c.skills && KeptSkills >= 0 ? Text("故事中的 %d 个", KeptSkills) : u"无";
    default:
        return u"";
    }
}

// Left or Right on a row: the next value, wrapping.
void Change(Choice *c, int row, int step) {
    if (row == OperationRow) {
        // Counted from 0 for the wrap, with 4 added so that a step back never goes negative: from
        // 1 back is (0 - 1 + 4) % 4 + 1 = 4, from 4 on is (3 + 1 + 4) % 4 + 1 = 1.
        c->operation = (c->operation - 1 + step + 4) % 4 + 1;
        // The phases belong to one script: a number kept from a longer list could point past the
        // end of the new one.
        c->phase = 0;
    } else if (row == DifficultyRow) {
        // The same wrap over 1 .. 20: from 1 back is (0 - 1 + 20) % 20 + 1 = 20.
        c->difficulty = (c->difficulty - 1 + step + MaxDifficulty) % MaxDifficulty + 1;
    } else if (row == PhaseRow) {
        // One more than the phases, for the beginning. With three phases n is 4, and back from 0
        // gives (0 - 1 + 4) % 4 = 3; with none n is 1 and the value stays 0.
        const int n = PhaseCount(c->operation) + 1;
        c->phase = (c->phase + step + n) % n;
    } else if (row == SkillsRow) {
        // Two states, so the direction does not matter; without a kept story it stays off.
        c->skills = KeptSkills >= 0 && !c->skills;
    } else if (row == InvulnerableRow) {
        // Changed in Game at once, unlike the other rows, so it holds even when the menu is left
        // by Back.
        Game.Invulnerable = !Game.Invulnerable;
        SaveSettings(); // the player's own switch, kept as the settings screen keeps its own
    }
}

void Draw(const Choice &c) {
    const bool clear = ClearLook();
    if (clear) {
        DrawGradient(MenuBackdropTop, MenuBackdropBottom);
        DrawPanel(Left - 30, FirstY - 150, Right + 30, FirstY + Rows * RowStep + 20, PanelFill, 230, Gold);
    } else {
        setfillcolor(BLACK);
        solidrectangle(0, 0, KIT_LOGICAL_W - 1, KIT_LOGICAL_H - 1);
    }
    setbkmode(TRANSPARENT);
    settextcolor(clear ? Gold : WHITE);
    settextstyle(60, 0, HandFace);
    outtextxy(400 - textwidth(u"练 习") / 2, FirstY - 120, u"练 习");
    static const char16_t *const Labels[Rows] = {u"手术", u"难度",     u"开始于", u"无敌",
                                                 u"技能", u"开始练习", u"返 回"};
    // Larger text as large as a row holds.
    settextstyle(std::min(ScaledText(36), Form.rowHeight - 12), 0, HandFace);
    for (int row = 0; row < Rows; ++row) {
        const std::u16string v = Value(c, row);
        // Without a story kept there are no skills to take.
        const bool dim = row == SkillsRow && KeptSkills < 0;
        // A null value makes the row a centred action.
        DrawMenuFormRow(Form, row, Labels[row], row >= GoRow ? nullptr : v.c_str(), row == c.lit, dim);
    }
    const char16_t *hint = u"↑ ↓ 选择　← → 更改　回车 开始　Esc 返回　练习中 R 重来";
    if (clear)
        SetTextStyleToFit(ScaledText(22), HandFace, hint, KIT_LOGICAL_W - 20);
    else
        settextstyle(22, 0, HandFace);
    settextcolor(clear ? QuietText : WHITE);
    outtextxy(400 - textwidth(hint) / 2, FirstY + Rows * RowStep + 40, hint);
}

} // namespace

void PracticeMenu() {
    // Static, so the last choices and the lit row are there again when the menu is next opened.
    static Choice c;
    // A difficulty of 4 is taken as the untouched default and gives way to the game's own when
    // that is within 1 .. 20: with Game.Difficulty at 7 the menu opens on 7.
    if (c.difficulty == 4 && Game.Difficulty > 0 && Game.Difficulty <= MaxDifficulty)
        c.difficulty = Game.Difficulty;
    KeptSkills = StorySkills();
    // The story may be gone since the last visit, while the static choice still asks for its
    // skills.
    if (KeptSkills < 0) c.skills = false;
    MenuKeys keys = OpenMenuKeys();
    FlushMouseMsgBuffer();
    // Stays 0 unless the practice is started, which is how leaving by Back shows afterwards.
    Game.PracticeOperation = 0;
    int chosen = -1;
    while (chosen < 0) {
        KitPointerMenu();
        // Stops at the click that chooses, so later messages are not acted on here.
        while (MouseHit() && chosen < 0) {
            MOUSEMSG m = GetMouseMsg();
            const int x = LogicalX(m.x), row = MenuFormRowAt(Form, x, LogicalY(m.y));
            if (row < 0) continue;
            // Any mouse message over a row lights it, a plain move included; just a left press
            // goes further.
            c.lit = row;
            if (m.uMsg != WM_LBUTTONDOWN) continue;
            if (row >= GoRow)
                chosen = row;
            else
                Change(&c, row, MenuFormStep(Form, x));
        }
        // No key is taken once a click has chosen, or a key pressed in the same frame could
        // replace that choice.
        switch (chosen < 0 ? TakeMenuKey(&keys) : MenuKey::None) {
        case MenuKey::Up:
            // Adding Rows - 1 is one step back without going negative: from row 0 it gives 6, the
            // last.
            c.lit = (c.lit + Rows - 1) % Rows;
            break;
        case MenuKey::Down:
            c.lit = (c.lit + 1) % Rows;
            break;
        case MenuKey::Left:
            // On the action rows Change matches nothing, so Left and Right do nothing there.
            Change(&c, c.lit, -1);
            break;
        case MenuKey::Right:
            Change(&c, c.lit, 1);
            break;
        case MenuKey::Choose:
            // Choose starts the practice from a value row too; BackRow is the one exception.
            chosen = c.lit == BackRow ? BackRow : GoRow;
            break;
        case MenuKey::Back:
            chosen = BackRow;
            break;
        default:
            break;
        }
        Draw(c);
        FlushBatchDraw();
        WaitFrame();
    }
    if (chosen != GoRow) return;
    Game.PracticeOperation = c.operation;
    Game.PracticeFrom = PhaseSecond(c);
    Game.PracticeSkills = c.skills ? 1 : 0;
    Game.Difficulty = c.difficulty;
    // Follows from the difficulty and must be set along with it: difficulty 4 gives 200.
    Game.DamageBase = c.difficulty * 50;
}
