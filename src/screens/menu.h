// What the menus between the fights share: their keys as presses, whichever of
// the keyboard and the pad gives them, a column of rows and its drawing in
// either look, and the pointer in logical pixels.
#pragma once

#include "../kit/kit.h"

enum class MenuKey { None, Up, Down, Left, Right, Choose, Back };

// The keys as they were at the last look: a key held as a screen opens (Space
// through the title, Z from the fight) counts only once let go and pressed again.
struct MenuKeys {
    bool held[7] = {};
    bool space = true; // Space chooses too (not on the pause screen, where it answers chances)
};
// Up, Down, Left, Right; Enter, Z (the pad's A) or Space choose; Esc or X (the pad's B) go back.
MenuKeys OpenMenuKeys(bool space = true);
// The first key pressed since the last call (let go again or not); None when
// there is none. Polls nothing. One screen asks at a time: a press another
// screen took in between is not this one's.
MenuKey TakeMenuKey(MenuKeys *keys);

// A column of rows stacked upward from its bottom edge: row 0 is the lowest.
struct MenuColumn {
    int left, right, bottom, rowHeight;
    int rows;
};
int MenuRowTop(const MenuColumn &c, int row);
// The row under a point in logical pixels, -1 for none.
int MenuRowAt(const MenuColumn &c, int x, int y);
// The rows' labels from row first up, the lit one marked: the classic look in
// plain fills, the clear look on a panel.
void DrawMenuColumn(const MenuColumn &c, const char16_t *const *labels, int first, int lit);

// A column of rows above a screen's own button (the start button, the pause
// screen's strip), hidden until asked for: lit -1 none, 0 the button, 1 .. count
// the rows from the button up; choices[] says what each row is to its screen.
struct ButtonMenu {
    int choices[8] = {};
    const char16_t *labels[8] = {};
    int count = 0;
    MenuColumn column{};
    bool shown = false;
    int lit = -1;
};
void AddMenuRow(ButtonMenu *m, int choice, const char16_t *label);
// The choice Up (step +1, climbing from the button) or Down (-1, back to it) lights; shows the rows.
int StepButtonMenu(ButtonMenu *m, int step);

// A form: rows down the screen from firstY, each a label with a value that Left
// and Right change (drawn "‹ value ›" in the value's half), or a centred action.
struct MenuForm {
    int left, right, valueX, firstY, rowStep, rowHeight;
    int rows;
};
// The row under a point in logical pixels, -1 for none.
int MenuFormRowAt(const MenuForm &f, int x, int y);
// A click on a value row: -1 on the left half of its value, +1 on the right.
int MenuFormStep(const MenuForm &f, int x);
// value nullptr: an action, its label centred. The text style in force is the rows'.
// A dim row (not in force) is drawn grey unless lit.
void DrawMenuFormRow(const MenuForm &f, int row, const char16_t *label, const char16_t *value, bool lit,
                     bool dim = false);

// A mouse message's window pixels as logical ones.
int LogicalX(int windowX);
int LogicalY(int windowY);
