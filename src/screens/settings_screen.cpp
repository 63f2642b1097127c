// The settings screen, opened with F1 on the start and pause screens: the sound
// levels, the look, fullscreen, the keys and the pad's buttons, changed with
// the mouse or the keyboard and saved at once.
#include "../kit/kit_lang.h"
#include "../keep/settings.h"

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

// Rows: three levels, mute, the look, fullscreen; then a caption line, the
// game's keys, the pad's mute button, and 返回 last.
constexpr int FirstAction = 6, MuteButtonRow = FirstAction + 9, BackRow = MuteButtonRow + 1, Rows = BackRow + 1;
// The first rows where they always were; the last clear of the pause screen's strip (from 810 down).
constexpr int Left = 80, Right = 720, Top = 100, RowTop = 180, Pitch = 32, Caption = 24;
// Where a row's value starts; the key rows' three columns: first key, second key, the pad's buttons.
constexpr int ValueX = 400, SlotX[3] = {300, 430, 560}, SlotRight = 700;
constexpr int PadSlot = 2;

const char16_t* const ActionLabels[] = {u"上", u"下", u"左", u"右", u"开火", u"查看", u"精确移动", u"回应", u"暂停"};
const char16_t* const LevelLabels[] = {u"音量", u"音乐", u"音效"};
int (*const LevelOf[])() = {AudioMasterVolume, AudioMusicVolume, AudioEffectsVolume};
void (*const SetLevel[])(int) = {AudioSetMasterVolume, AudioSetMusicVolume, AudioSetEffectsVolume};

int RowY(int row) {
    int y = RowTop + row * Pitch + (row >= FirstAction ? Caption : 0);
    return row == BackRow ? y + 12 : y;
}

// The row under y, -1 for none.
int RowAt(int y) {
    for (int row = 0; row < Rows; ++row) {
        int top = RowY(row) - 4, bottom = top + (row == BackRow ? 50 : Pitch);
        if (y >= top && y < bottom) return row;
    }
    return -1;
}

bool KeyRow(int row) { return row >= FirstAction && row < MuteButtonRow; }
bool SlotRow(int row) { return KeyRow(row) || row == MuteButtonRow; }
// What the pads' buttons on this row do: the action's game key, or mute.
int PadJob(int row) { return row == MuteButtonRow ? KIT_PAD_MUTE : KitActions[row - FirstAction].vk; }

std::u16string Text(const std::string& s) { return KitUtf8ToUtf16(s.c_str()); }

std::u16string KeyText(int row, int slot) {
    int keys[KIT_KEYS_PER_ACTION];
    KitBoundKeys(KitActions[row - FirstAction].vk, keys);
    return keys[slot] ? KitKeyShownName(keys[slot]) : u"—";
}

std::u16string PadText(int row) {
    std::string text;
    for (int b = 0; b < KIT_PAD_BUTTONS; ++b)
        if (KitPadButtonDoes(b) == PadJob(row)) text += (text.empty() ? "" : " ") + std::string(KitPadButtonName(b));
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
        for (int& k : keys)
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
    int lit = 0;        // the row the keyboard is on
    int slot = 0;       // on a key row: which column
    int capturing = -1; // the row waiting for a key or a pad button
    int capturingSlot = 0;
};

void Draw(const Screen& s) {
    DrawPanel(Left, Top, Right, RowY(BackRow) + 66, PanelFill, 240, Gold);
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
    header(Left + 130, Top + 16, 20, Right - 16, u"↑↓ 选择　←→ 调整　回车 改键　Esc 或 F1 返回");
    if (s.capturing >= 0) {
        settextcolor(TallyGold);
        std::u16string what = KitWords(s.capturing == MuteButtonRow ? u"静音" : ActionLabels[s.capturing - FirstAction]);
        std::u16string ask = KitWords(s.capturingSlot == PadSlot ? u"请按手柄上的一个键给「" : u"请按一个键给「");
        // Esc is a key to bind like any other: a click (or the pad's pointer) cancels.
        std::u16string cancel = KitWords(s.capturingSlot == PadSlot ? u"」（Esc 或点击取消）" : u"」（点击取消）");
        header(Left + 130, Top + 44, 20, Right - 16, ask + what + cancel);
    } else {
        header(Left + 130, Top + 44, 20, Right - 16, u"鼠标：点左半减、右半加；点一格后按下新键");
    }
    // The lit row: a band behind it, and on a key row a box round its column.
    const int litY = RowY(s.lit);
    KitBlendRoundRect(Left + 14, litY - 4, Right - 14, litY + (s.lit == BackRow ? 46 : Pitch - 4), 8, Gold, 70);
    if (SlotRow(s.lit)) {
        int slot = s.capturing >= 0 ? s.capturingSlot : s.lit == MuteButtonRow ? PadSlot : s.slot;
        const int l = SlotX[slot] - 8, t = litY - 2, r = (slot == PadSlot ? SlotRight : SlotX[slot + 1] - 8) - 2,
                  b = litY + Pitch - 7;
        setlinecolor(LitGold);
        line(l, t, r, t);
        line(r, t, r, b);
        line(r, b, l, b);
        line(l, b, l, t);
    }
    settextstyle(18, 0, HandFace);
    settextcolor(0xB0B0B0);
    const int captionY = RowY(FirstAction) - Caption + 2;
    outtextxy(SlotX[0], captionY, u"键盘");
    outtextxy(SlotX[1], captionY, u"第二个键");
    outtextxy(SlotX[2], captionY, u"手柄");
    settextstyle(26, 0, HandFace);
    for (int row = 0; row < BackRow; ++row) {
        const int y = RowY(row);
        const bool lit = row == s.lit;
        std::u16string label;
        if (row < 3) label = LevelLabels[row];
        else if (row == 3) label = u"静音";
        else if (row == 4) label = u"画面";
        else if (row == 5) label = u"全屏";
        else if (row == MuteButtonRow) label = u"静音开关";
        else label = ActionLabels[row - FirstAction];
        settextcolor(lit ? LitGold : WHITE);
        outtextxy(Left + 40, y, label.c_str());
        const COLORREF value = 0xF0D890, waiting = TallyGold;
        settextcolor(value);
        if (row < 3) {
            outtextxy(ValueX, y, Text(std::to_string(LevelOf[row]()) + "%   －  ＋").c_str());
        } else if (row < FirstAction) {
            bool on = row == 3 ? AudioMuted() : row == 4 ? ClearLook() : KitCurrentPlacement().fullscreen;
            outtextxy(ValueX, y, row == 4 ? (on ? u"清晰" : u"经典") : on ? u"开" : u"关");
        } else {
            for (int slot = 0; slot < 3; ++slot) {
                const bool asked = s.capturing == row && s.capturingSlot == slot;
                std::u16string text = asked                ? u"……"
                                      : slot == PadSlot    ? PadText(row)
                                      : row == MuteButtonRow ? (slot == 0 ? u"M" : u"")
                                                           : KeyText(row, slot);
                // The mute key on the keyboard is the window's own, and the d-pad always moves: shown, not bound here.
                bool fixed = row == MuteButtonRow && slot < PadSlot;
                if (!asked && slot == PadSlot && row < FirstAction + 4 && text == u"—") {
                    text = u"十字键";
                    fixed = true;
                }
                settextcolor(asked ? waiting : fixed ? 0x909090 : value);
                outtextxy(SlotX[slot], y, text.c_str());
            }
        }
    }
    settextcolor(s.lit == BackRow ? LitGold : WHITE);
    settextstyle(30, 0, HandFace);
    outtextxy(400 - textwidth(u"返 回") / 2, RowY(BackRow) + 8, u"返 回");
}

// clicked: only a press made after the click counts (the keys read after it may be older).
void StartCapture(Screen* s, int row, int slot, bool clicked) {
    s->capturing = row;
    s->capturingSlot = slot;
    while (clicked && KitTakeKeyboardKey()) {
    }
    KitTakePadButton();
    KitPadCapture(slot == PadSlot);
}

void EndCapture(Screen* s) {
    s->capturing = -1;
    KitPadCapture(false);
}

// Changes a row's value: step -1 or +1 for a level, anything for a switch.
void Change(int row, int step) {
    if (row < 3) SetLevel[row](LevelOf[row]() + 10 * step);
    else if (row == 3) AudioSetMuted(!AudioMuted());
    else if (row == 4) SetLook(ClearLook() ? Look::Classic : Look::Clear);
    else if (row == 5) KitToggleFullscreen();
    else return;
    SaveSettings();
}

// A click in logical pixels: true when it closes the screen. One made while
// a column waits for its key cancels that; on another column it asks there.
bool Click(Screen* s, int x, int y) {
    const int waiting = s->capturing, waitingSlot = s->capturingSlot;
    if (waiting >= 0) EndCapture(s);
    int row = RowAt(y);
    if (row < 0 || x < Left || x >= Right) return false;
    s->lit = row;
    if (row == BackRow) return true;
    if (!SlotRow(row)) {
        Change(row, x < ValueX ? -1 : 1);
        return false;
    }
    int slot = row == MuteButtonRow ? PadSlot : x >= SlotX[2] ? 2 : x >= SlotX[1] ? 1 : 0;
    if (row != MuteButtonRow) s->slot = slot;
    if (row != waiting || slot != waitingSlot) StartCapture(s, row, slot, true);
    return false;
}

// A key taken from the keyboard: true when it closes the screen.
bool Key(Screen* s, int key) {
    if (s->capturing >= 0) {
        if (s->capturingSlot == PadSlot) {
            if (key == VK_ESCAPE) EndCapture(s); // the old buttons stay
        } else if (KitKeyName(key)) {
            BindKey(s->capturing - FirstAction, s->capturingSlot, key);
            SaveSettings();
            EndCapture(s);
        }
        return false;
    }
    switch (key) {
    case VK_ESCAPE:
        return true;
    case VK_UP:
    case VK_DOWN:
        s->lit = (s->lit + (key == VK_UP ? Rows - 1 : 1)) % Rows;
        return false;
    case VK_LEFT:
    case VK_RIGHT: {
        const int step = key == VK_LEFT ? -1 : 1;
        if (KeyRow(s->lit)) s->slot = std::min(std::max(s->slot + step, 0), PadSlot);
        else Change(s->lit, step);
        return false;
    }
    case VK_RETURN:
        if (s->lit == BackRow) return true;
        if (SlotRow(s->lit)) StartCapture(s, s->lit, s->lit == MuteButtonRow ? PadSlot : s->slot, false);
        else if (s->lit >= 3) Change(s->lit, 1);
        return false;
    default:
        return false;
    }
}

// The pad's presses as the keyboard keys the screen takes, each once.
struct PadKeys {
    bool held[6] = {};
};
const int PadGives[6][2] = {{VK_UP, VK_UP},     {VK_DOWN, VK_DOWN}, {VK_LEFT, VK_LEFT},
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
        while (MouseHit() && !done) {
            MOUSEMSG m = GetMouseMsg();
            int x = Game.WindowWidth > 0 ? m.x * KIT_LOGICAL_W / Game.WindowWidth : m.x;
            int y = Game.WindowHeight > 0 ? m.y * KIT_LOGICAL_H / Game.WindowHeight : m.y;
            if (m.uMsg == WM_MOUSEMOVE && s.capturing < 0 && RowAt(y) >= 0 && x >= Left && x < Right)
                s.lit = RowAt(y);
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
