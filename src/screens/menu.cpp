// The menus' keys and rows.
#include "menu.h"
#include "../kit/kit_lang.h"

#include <algorithm>
#include <string>

#include "../look/look.h"
#include "../look/panels.h"
#include "../play/game_state.h"

namespace {

// Each menu key and the game keys that give it (the pad's buttons arrive as these).
struct KeyGroup {
    MenuKey key;
    int vk[3];
};
const KeyGroup Groups[] = {
    {MenuKey::Up, {VK_UP, 0, 0}},
    {MenuKey::Down, {VK_DOWN, 0, 0}},
    {MenuKey::Left, {VK_LEFT, 0, 0}},
    {MenuKey::Right, {VK_RIGHT, 0, 0}},
    {MenuKey::Choose, {VK_RETURN, 'Z', VK_SPACE}},
    {MenuKey::Back, {VK_ESCAPE, 'X', 0}},
};
constexpr int GroupCount = sizeof Groups / sizeof Groups[0];

// Whether a key of the group went down since the last look; every latch the group reads is taken.
bool GroupPressed(const KeyGroup &g, bool space) {
    bool pressed = false;
    for (int vk : g.vk)
        if (vk && KitTakeKeyPress(vk) && (vk != VK_SPACE || space)) pressed = true;
    return pressed;
}

bool GroupHeld(const KeyGroup &g, bool space) {
    for (int vk : g.vk)
        if (vk && (vk != VK_SPACE || space) && KitKeyHeld(vk)) return true;
    return false;
}

} // namespace

MenuKeys OpenMenuKeys(bool space) {
    MenuKeys k;
    k.space = space;
    for (int g = 0; g < GroupCount; ++g) {
        k.held[g] = GroupHeld(Groups[g], space);
        GroupPressed(Groups[g], space); // pressed before the screen opened: not its
    }
    return k;
}

MenuKey TakeMenuKey(MenuKeys *keys) {
    MenuKey pressed = MenuKey::None;
    // Enter under Alt is the fullscreen switch's, hidden from the game while Alt is
    // down: taken as held then, so Alt let go before Enter is no press.
    const bool alt = KitKeyHeld(VK_MENU);
    for (int g = 0; g < GroupCount; ++g) {
        const bool altEnter = alt && Groups[g].key == MenuKey::Choose;
        bool held = GroupHeld(Groups[g], keys->space) || altEnter;
        // A press let go before this look counts as one still held would.
        const bool wentDown = GroupPressed(Groups[g], keys->space) || (held && !keys->held[g]);
        if (wentDown && pressed == MenuKey::None && !altEnter) pressed = Groups[g].key;
        keys->held[g] = held;
    }
    return pressed;
}

int MenuRowTop(const MenuColumn &c, int row) { return c.bottom - (row + 1) * c.rowHeight; }

int MenuRowAt(const MenuColumn &c, int x, int y) {
    if (x < c.left || x > c.right || y > c.bottom || y <= c.bottom - c.rows * c.rowHeight) return -1;
    return (c.bottom - y) / c.rowHeight;
}

void DrawMenuColumn(const MenuColumn &c, const char16_t *const *labels, int first, int lit) {
    const bool clear = ClearLook();
    const int top = MenuRowTop(c, c.rows - 1);
    if (clear)
        DrawPanel(c.left, top - 8, c.right, c.bottom + 8, PanelFill, 225, Gold);
    else {
        setfillcolor(BLACK);
        solidrectangle(c.left, top, c.right, c.bottom);
    }
    // Larger text as large as the rows hold, and no wider than the column.
    int height = clear ? std::min(ScaledText(c.rowHeight - 12), c.rowHeight - 6) : c.rowHeight - 12;
    auto tooWide = [&] {
        settextstyle(height, 0, HandFace);
        for (int row = first; row < c.rows; ++row)
            if (textwidth(labels[row]) > c.right - c.left - 20) return true;
        return false;
    };
    while (height > c.rowHeight - 12 && tooWide())
        height -= 2;
    settextstyle(height, 0, HandFace);
    setbkmode(TRANSPARENT);
    for (int row = first; row < c.rows; ++row) {
        const int y = MenuRowTop(c, row);
        const bool on = row == lit;
        if (on) {
            setfillcolor(clear ? LitRowFill : WHITE);
            if (clear)
                solidroundrect(c.left + 8, y + 3, c.right - 8, y + c.rowHeight - 3, 12, 12);
            else
                solidrectangle(c.left, y, c.right, y + c.rowHeight - 1);
        }
        settextcolor(on ? (clear ? LitRowText : BLACK) : (clear ? PanelText : WHITE));
        const char16_t *label = labels[row];
        outtextxy((c.left + c.right) / 2 - textwidth(label) / 2, y + (c.rowHeight - textheight(label)) / 2,
                  label);
    }
}

void AddMenuRow(ButtonMenu *m, int choice, const char16_t *label) {
    if (m->count >= 8) return;
    m->choices[m->count] = choice;
    m->labels[m->count++] = label;
    m->column.rows = m->count;
}

int StepButtonMenu(ButtonMenu *m, int step) {
    m->shown = true;
    const int choices = m->count + 1;
    const int from = m->lit < 0 ? (step > 0 ? 0 : 1) : m->lit;
    return (from + step + choices) % choices;
}

int MenuFormRowAt(const MenuForm &f, int x, int y) {
    if (x < f.left || x > f.right || y < f.firstY - 8) return -1;
    const int row = (y - f.firstY + 8) / f.rowStep;
    return row < f.rows ? row : -1;
}

int MenuFormStep(const MenuForm &f, int x) { return x < f.valueX + (f.right - f.valueX) / 2 ? -1 : 1; }

void DrawMenuFormRow(const MenuForm &f, int row, const char16_t *label, const char16_t *value, bool lit,
                     bool dim) {
    const bool clear = ClearLook();
    const int y = f.firstY + row * f.rowStep;
    if (lit) {
        setfillcolor(clear ? LitRowFill : WHITE);
        if (clear)
            solidroundrect(f.left - 10, y - 8, f.right + 10, y - 8 + f.rowHeight, 12, 12);
        else
            solidrectangle(f.left - 10, y - 8, f.right + 10, y - 8 + f.rowHeight);
    }
    setbkmode(TRANSPARENT);
    settextcolor(lit ? (clear ? LitRowText : BLACK) : dim ? DimText : WHITE);
    // In the clear look a label or value wider than its room (larger text, a long
    // translation) is written smaller, the row's own style put back after.
    const int height = textheight(label);
    auto fit = [&](const char16_t *text, int room) {
        if (clear) SetTextStyleToFit(height, HandFace, text, room);
    };
    if (!value) {
        fit(label, f.right - f.left);
        outtextxy((f.left + f.right) / 2 - textwidth(label) / 2, y, label);
        settextstyle(height, 0, HandFace);
        return;
    }
    fit(label, f.valueX - f.left - 20);
    outtextxy(f.left + 10, y, label);
    settextstyle(height, 0, HandFace);
    // The value in the language in force (a word of the catalogue, or a figure already written in it).
    const std::u16string shown = u"‹ " + std::u16string(KitWords(value)) + u" ›";
    fit(shown.c_str(), f.right - f.valueX);
    outtextxy(f.valueX + (f.right - f.valueX) / 2 - textwidth(shown.c_str()) / 2, y, shown.c_str());
    settextstyle(height, 0, HandFace);
}

int LogicalX(int windowX) {
    return Game.WindowWidth > 0 ? windowX * KIT_LOGICAL_W / Game.WindowWidth : windowX;
}
int LogicalY(int windowY) {
    return Game.WindowHeight > 0 ? windowY * KIT_LOGICAL_H / Game.WindowHeight : windowY;
}
