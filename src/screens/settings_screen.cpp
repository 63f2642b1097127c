// The settings screen, opened with F1 on the start and pause screens: the sound
// levels, the look, fullscreen, the keys and the pad's buttons, then a page of
// the language and the assists, changed with the mouse or the keyboard and
// saved at once. Its rows of settings are the settings table's.
#include "../keep/settings.h"
#include "../kit/kit_lang.h"

#include "../audio/audio.h"
#include "../kit/kit.h"
#include "../kit/kit_blend.h"
#include "../look/look.h"
#include "../look/panels.h"
#include "../play/game_state.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// Two pages. The first: the table's rows of sound, look and window, then a
// caption line, the game's keys, the pad's mute button, and 返回 last. The
// second: language and the assists, each lit row explained below them, and
// 返回 where the first page has it. Up and Down walk on from one page's last
// row into the other's.
constexpr int Pages = 2;
// The first rows where they always were; the last clear of the pause screen's strip (from 810 down).
constexpr int Left = 80, Right = 720, Top = 100, RowTop = 180, Pitch = 32, Caption = 24;
// Where a row's value starts; the key rows' three columns: first key, second key, the pad's buttons.
constexpr int ValueX = 400, SlotX[3] = {300, 430, 560}, SlotRight = 700;
constexpr int PadSlot = 2;
// The other page's link on the 返回 row: at its right on the first page, at its left on the second.
constexpr int LinkLeft = 470, LinkRight = 330;
constexpr COLORREF ValueColour = 0xF0D890; // a row's value, and the other page's name

const char16_t *const ActionLabels[] = {u"上",   u"下",       u"左",   u"右",  u"开火",
                                        u"查看", u"精确移动", u"回应", u"暂停"};

// The table's settings a page shows, in the table's order.
const std::vector<const Setting *> &PageSettings(int page) {
    static std::vector<const Setting *> rows[Pages];
    if (rows[page].empty())
        for (int i = 0; i < SettingCount; ++i)
            if (SettingTable[i].label && SettingTable[i].page == page) rows[page].push_back(&SettingTable[i]);
    return rows[page];
}

int FirstAction() { return (int)PageSettings(0).size(); }
int MuteButtonRow() { return FirstAction() + KitActionCount; }
int BackRow(int page) { return page == 0 ? MuteButtonRow() + 1 : (int)PageSettings(page).size(); }
int Rows(int page) { return BackRow(page) + 1; }

// The setting on a row, nullptr for a key row or 返回.
const Setting *RowSetting(int page, int row) {
    const std::vector<const Setting *> &rows = PageSettings(page);
    return row >= 0 && row < (int)rows.size() ? rows[row] : nullptr;
}

int RowY(int page, int row) {
    if (row == BackRow(page)) page = 0, row = BackRow(0); // 返回 stands where it does on the first page
    int y = RowTop + row * Pitch + (page == 0 && row >= FirstAction() ? Caption : 0);
    return row == BackRow(page) ? y + 12 : y;
}

// The row under y, -1 for none.
int RowAt(int page, int y) {
    for (int row = 0; row < Rows(page); ++row) {
        int top = RowY(page, row) - 4, bottom = top + (row == BackRow(page) ? 50 : Pitch);
        if (y >= top && y < bottom) return row;
    }
    return -1;
}

bool KeyRow(int page, int row) { return page == 0 && row >= FirstAction() && row < MuteButtonRow(); }
bool SlotRow(int page, int row) { return KeyRow(page, row) || (page == 0 && row == MuteButtonRow()); }
// What the pads' buttons on this row do: the action's game key, or mute.
int PadJob(int row) { return row == MuteButtonRow() ? KIT_PAD_MUTE : KitActions[row - FirstAction()].vk; }
// Whether a click on the 返回 row at x turns to the other page.
bool OnLink(int page, int x) { return page == 0 ? x >= LinkLeft : x < LinkRight; }

std::u16string Text(const std::string &s) { return KitUtf8ToUtf16(s.c_str()); }

std::u16string KeyText(int row, int slot) {
    int keys[KIT_KEYS_PER_ACTION];
    KitBoundKeys(KitActions[row - FirstAction()].vk, keys);
    return keys[slot] ? KitKeyShownName(keys[slot]) : u"—";
}

std::u16string PadText(int row) {
    std::string text;
    for (int b = 0; b < KIT_PAD_BUTTONS; ++b)
        if (KitPadButtonDoes(b) == PadJob(row))
            text += (text.empty() ? "" : " ") + std::string(KitPadButtonName(b));
    return text.empty() ? u"—" : Text(text);
}

// Key into slot of an action. A key another action has is swapped: that action
// takes the key this slot held, so no key drives two actions. A free key in
// the first slot keeps the old first as the second.
void BindKey(int action, int slot, int key) {
    const int vk = KitActions[action].vk;
    int old[KIT_KEYS_PER_ACTION];
    KitBoundKeys(vk, old);
    if (old[slot] == key) return;
    bool taken = false;
    for (int a = 0; a < KitActionCount; ++a) {
        int keys[KIT_KEYS_PER_ACTION];
        KitBoundKeys(KitActions[a].vk, keys);
        if (a == action || (keys[0] != key && keys[1] != key)) continue;
        taken = true;
        for (int &k : keys)
            if (k == key) k = old[slot];
        if (!keys[0]) std::swap(keys[0], keys[1]);
        KitBindKeys(KitActions[a].vk, keys);
    }
    int keys[KIT_KEYS_PER_ACTION] = {old[0], old[1]};
    if (slot == 0 && !taken)
        keys[1] = old[0] == key ? old[1] : old[0];
    else if (keys[1 - slot] == key)
        keys[1 - slot] = old[slot]; // the key moves within the row
    keys[slot] = key;
    if (!keys[0]) std::swap(keys[0], keys[1]);
    KitBindKeys(vk, keys);
}

// A pad button to a row's job. A button that had another job swaps: the row's
// other buttons take that job, so nothing is left without a button; one that
// did nothing is simply added.
void BindPadButton(int row, int button) {
    const int job = PadJob(row), had = KitPadButtonDoes(button);
    if (had == job) return;
    if (had != 0)
        for (int b = 0; b < KIT_PAD_BUTTONS; ++b)
            if (KitPadButtonDoes(b) == job) KitBindPadButton(b, had);
    KitBindPadButton(button, job);
}

struct Screen {
    int page = 0;
    int lit = 0;        // the row the keyboard is on
    int slot = 0;       // on a key row: which column
    int capturing = -1; // the row waiting for a key or a pad button
    int capturingSlot = 0;
};

// A setting's value as its row shows it.
std::u16string ValueText(const Setting &setting) {
    if (setting.kind == SettingKind::Number) return Text(std::to_string(setting.get()) + "%   －  ＋");
    return setting.shown(setting.get());
}

// The other page's name, with the way there, on the 返回 row.
const char16_t *LinkText(int page) { return page == 0 ? u"语言与辅助 ›" : u"‹ 声音与按键"; }

void DrawRows(const Screen &s) {
    settextstyle(26, 0, HandFace);
    for (int row = 0; row < BackRow(s.page); ++row) {
        const int y = RowY(s.page, row);
        const bool lit = row == s.lit;
        const Setting *setting = RowSetting(s.page, row);
        const char16_t *label = setting                  ? setting->label
                                : row == MuteButtonRow() ? u"静音开关"
                                                         : ActionLabels[row - FirstAction()];
        settextcolor(lit ? LitGold : WHITE);
        outtextxy(Left + 40, y, label);
        const COLORREF value = ValueColour, waiting = TallyGold;
        settextcolor(value);
        if (setting) {
            outtextxy(ValueX, y, ValueText(*setting).c_str());
            continue;
        }
        for (int slot = 0; slot < 3; ++slot) {
            const bool asked = s.capturing == row && s.capturingSlot == slot;
            std::u16string text = asked                    ? u"……"
                                  : slot == PadSlot        ? PadText(row)
                                  : row == MuteButtonRow() ? (slot == 0 ? u"M" : u"")
                                                           : KeyText(row, slot);
            // The mute key on the keyboard is the window's own, and the d-pad always moves: shown, not bound
            // here.
            bool fixed = row == MuteButtonRow() && slot < PadSlot;
            if (!asked && slot == PadSlot && row < FirstAction() + 4 && text == u"—") {
                text = u"十字键";
                fixed = true;
            }
            settextcolor(asked ? waiting : fixed ? 0x909090 : value);
            outtextxy(SlotX[slot], y, text.c_str());
        }
    }
}

void Draw(const Screen &s) {
    const int back = BackRow(s.page), backY = RowY(s.page, back);
    DrawPanel(Left, Top, Right, backY + 66, PanelFill, 240, Gold);
    setbkmode(TRANSPARENT);
    settextcolor(WHITE);
    // A translated title or hint wider than its place in the header is written smaller.
    auto header = [](int x, int y, int height, int right, const std::u16string &text) {
        if (KitTranslated())
            SetTextStyleToFit(height, HandFace, text.c_str(), right - x);
        else
            settextstyle(height, 0, HandFace);
        outtextxy(x, y, text.c_str());
    };
    header(Left + 30, Top + 24, 34, Left + 122, u"设置");
    settextcolor(0xD8D8D8);
    header(Left + 130, Top + 16, 20, Right - 16,
           s.page == 0 ? u"↑↓ 选择　←→ 调整　回车 改键　Esc 或 F1 返回"
                       : u"↑↓ 选择　←→ 调整　Esc 或 F1 返回");
    if (s.capturing >= 0) {
        settextcolor(TallyGold);
        std::u16string what =
            KitWords(s.capturing == MuteButtonRow() ? u"静音" : ActionLabels[s.capturing - FirstAction()]);
        std::u16string ask =
            KitWords(s.capturingSlot == PadSlot ? u"请按手柄上的一个键给「" : u"请按一个键给「");
        // Esc is a key to bind like any other: a click (or the pad's pointer) cancels.
        std::u16string cancel =
            KitWords(s.capturingSlot == PadSlot ? u"」（Esc 或点击取消）" : u"」（点击取消）");
        header(Left + 130, Top + 44, 20, Right - 16, ask + what + cancel);
    } else {
        header(Left + 130, Top + 44, 20, Right - 16,
               s.page == 0 ? u"鼠标：点左半减、右半加；点一格后按下新键" : u"鼠标：点值的左半或右半来调整");
    }
    // The lit row: a band behind it, and on a key row a box round its column.
    const int litY = RowY(s.page, s.lit);
    KitBlendRoundRect(Left + 14, litY - 4, Right - 14, litY + (s.lit == back ? 46 : Pitch - 4), 8, Gold, 70);
    if (SlotRow(s.page, s.lit)) {
        int slot = s.capturing >= 0 ? s.capturingSlot : s.lit == MuteButtonRow() ? PadSlot : s.slot;
        const int l = SlotX[slot] - 8, t = litY - 2,
                  r = (slot == PadSlot ? SlotRight : SlotX[slot + 1] - 8) - 2, b = litY + Pitch - 7;
        setlinecolor(LitGold);
        line(l, t, r, t);
        line(r, t, r, b);
        line(r, b, l, b);
        line(l, b, l, t);
    }
    if (s.page == 0) {
        settextstyle(18, 0, HandFace);
        settextcolor(0xB0B0B0);
        const int captionY = RowY(0, FirstAction()) - Caption + 2;
        outtextxy(SlotX[0], captionY, u"键盘");
        outtextxy(SlotX[1], captionY, u"第二个键");
        outtextxy(SlotX[2], captionY, u"手柄");
    }
    DrawRows(s);
    // What the lit setting of the second page does, under its rows.
    if (const Setting *lit = RowSetting(s.page, s.lit); lit && lit->note && s.page > 0) {
        settextstyle(20, 0, HandFace);
        settextcolor(0xD8D8D8);
        int y = RowY(s.page, back - 1) + Pitch + 16;
        for (const std::u16string &line : WrapText(lit->note, Right - Left - 80)) {
            outtextxy(Left + 40, y, line.c_str());
            y += 26;
        }
    }
    settextcolor(s.lit == back ? LitGold : WHITE);
    settextstyle(30, 0, HandFace);
    outtextxy(400 - textwidth(u"返 回") / 2, backY + 8, u"返 回");
    const char16_t *link = LinkText(s.page);
    const int linkWidth = s.page == 0 ? Right - 40 - LinkLeft : LinkRight - (Left + 40);
    SetTextStyleToFit(24, HandFace, link, linkWidth);
    settextcolor(ValueColour);
    outtextxy(s.page == 0 ? Right - 40 - textwidth(link) : Left + 40, backY + 12, link);
}

// clicked: only a press made after the click counts (the keys read after it may be older).
void StartCapture(Screen *s, int row, int slot, bool clicked) {
    s->capturing = row;
    s->capturingSlot = slot;
    while (clicked && KitTakeKeyboardKey()) {
    }
    KitTakePadButton();
    KitPadCapture(slot == PadSlot);
}

void EndCapture(Screen *s) {
    s->capturing = -1;
    KitPadCapture(false);
}

// Changes a row's setting a step down (-1) or up (+1), and saves it.
void Change(const Screen &s, int step) {
    if (const Setting *setting = RowSetting(s.page, s.lit)) StepSetting(*setting, step);
}

// The other page, lit at row.
void TurnPage(Screen *s, int row) {
    s->page = (s->page + 1) % Pages;
    s->lit = row < 0 ? BackRow(s->page) : row;
}

// A click in logical pixels: true when it closes the screen. One made while
// a column waits for its key cancels that; on another column it asks there.
bool Click(Screen *s, int x, int y) {
    const int waiting = s->capturing, waitingSlot = s->capturingSlot;
    if (waiting >= 0) EndCapture(s);
    int row = RowAt(s->page, y);
    if (row < 0 || x < Left || x >= Right) return false;
    s->lit = row;
    if (row == BackRow(s->page)) {
        if (!OnLink(s->page, x)) return true;
        TurnPage(s, -1);
        return false;
    }
    if (!SlotRow(s->page, row)) {
        Change(*s, x < ValueX ? -1 : 1);
        return false;
    }
    int slot = row == MuteButtonRow() ? PadSlot : x >= SlotX[2] ? 2 : x >= SlotX[1] ? 1 : 0;
    if (row != MuteButtonRow()) s->slot = slot;
    if (row != waiting || slot != waitingSlot) StartCapture(s, row, slot, true);
    return false;
}

// A key taken from the keyboard: true when it closes the screen.
bool Key(Screen *s, int key) {
    if (s->capturing >= 0) {
        if (s->capturingSlot == PadSlot) {
            if (key == VK_ESCAPE) EndCapture(s); // the old buttons stay
        } else if (KitKeyName(key)) {
            BindKey(s->capturing - FirstAction(), s->capturingSlot, key);
            SaveSettings();
            EndCapture(s);
        }
        return false;
    }
    const int back = BackRow(s->page);
    switch (key) {
    case VK_ESCAPE:
        return true;
    case VK_UP:
        if (s->lit == 0)
            TurnPage(s, -1);
        else
            --s->lit;
        return false;
    case VK_DOWN:
        if (s->lit == back)
            TurnPage(s, 0);
        else
            ++s->lit;
        return false;
    case VK_LEFT:
    case VK_RIGHT: {
        const int step = key == VK_LEFT ? -1 : 1;
        if (KeyRow(s->page, s->lit)) s->slot = std::min(std::max(s->slot + step, 0), PadSlot);
        // On 返回 the arrow towards the link turns the page.
        else if (s->lit == back && (step > 0) == (s->page == 0))
            TurnPage(s, -1);
        else
            Change(*s, step);
        return false;
    }
    case KIT_VK_TAB:
        TurnPage(s, 0);
        return false;
    case VK_RETURN:
        if (s->lit == back) return true;
        if (SlotRow(s->page, s->lit))
            StartCapture(s, s->lit, s->lit == MuteButtonRow() ? PadSlot : s->slot, false);
        else if (const Setting *setting = RowSetting(s->page, s->lit);
                 setting && setting->kind != SettingKind::Number)
            Change(*s, 1);
        return false;
    default:
        return false;
    }
}

// The pad's presses as the keyboard keys the screen takes, each once.
struct PadKeys {
    bool held[6] = {};
};
const int PadGives[6][2] = {{VK_UP, VK_UP},       {VK_DOWN, VK_DOWN}, {VK_LEFT, VK_LEFT},
                            {VK_RIGHT, VK_RIGHT}, {'Z', VK_RETURN},   {'X', VK_ESCAPE}};

PadKeys OpenPadKeys() {
    PadKeys k;
    for (int i = 0; i < 6; ++i)
        k.held[i] = KitPadHeld(PadGives[i][0]);
    return k;
}

int TakePadKey(PadKeys *k) {
    for (int i = 0; i < 6; ++i) {
        const bool held = KitPadHeld(PadGives[i][0]);
        const bool pressed = held && !k->held[i];
        k->held[i] = held;
        if (pressed) return PadGives[i][1];
    }
    return 0;
}

} // namespace

void SettingsScreen() {
    IMAGE under;
    KitCopyBackBuffer(&under);
    FlushMouseMsgBuffer();
    KitSettingsInput(true);
    Screen s;
    PadKeys pad = OpenPadKeys();
    bool done = false;
    while (!done) {
        KitPointerMenu();
        while (MouseHit() && !done) {
            MOUSEMSG m = GetMouseMsg();
            int x = Game.WindowWidth > 0 ? m.x * KIT_LOGICAL_W / Game.WindowWidth : m.x;
            int y = Game.WindowHeight > 0 ? m.y * KIT_LOGICAL_H / Game.WindowHeight : m.y;
            if (m.uMsg == WM_MOUSEMOVE && s.capturing < 0 && RowAt(s.page, y) >= 0 && x >= Left && x < Right)
                s.lit = RowAt(s.page, y);
            if (m.uMsg == WM_LBUTTONDOWN) done = Click(&s, x, y);
        }
        for (int key; !done && (key = KitTakeKeyboardKey()) != 0;)
            done = Key(&s, key);
        // The pad without its pointer: the d-pad as the arrows, A as Enter, B as Esc.
        // (A pressed to take a pad button's job is that job's, not this.)
        for (int key; !done && (key = TakePadKey(&pad)) != 0;)
            if (s.capturing < 0) done = Key(&s, key);
        if (s.capturing >= 0 && s.capturingSlot == PadSlot) {
            int button = KitTakePadButton();
            if (button >= 0) {
                BindPadButton(s.capturing, button);
                SaveSettings();
                EndCapture(&s);
            }
        }
        if (KitTakeSettingsRequest()) done = true;
        putimage(0, 0, &under, SRCCOPY);
        if (!done) Draw(s);
        FlushBatchDraw();
        Sleep(15);
    }
    EndCapture(&s);
    KitSettingsInput(false);
    FlushMouseMsgBuffer();
}
