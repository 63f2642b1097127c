// The settings screen, opened with F1 on the start and pause screens: the sound
// levels, the look and the keys, changed with the mouse and saved at once.
#include "settings.h"

#include "../audio/audio.h"
#include "../gfx/kit.h"
#include "../gfx/kit_blend.h"
#include "../gfx/look.h"
#include "../gfx/panels.h"
#include "../operation/game_state.h"

#include <string>

namespace {

constexpr int Left = 110, Right = 690, Top = 110, RowTop = 180, Pitch = 34;
// Drawing and clicking both derive from these values. With 14 rows of 34 from 180, the back button
// covers 676 up to but not including 726.
constexpr int Rows = 5 + 9; // three levels, mute, look, then the keys
constexpr int BackTop = RowTop + Rows * Pitch + 20, BackBottom = BackTop + 50;

// In the order of KitActions, since the row number less 5 indexes both. A new action needs a label
// here and a larger Rows.
const char16_t* const ActionLabels[] = {u"上", u"下", u"左", u"右", u"开火", u"查看", u"精确移动", u"回应", u"暂停"};
const char16_t* const LevelLabels[] = {u"音量", u"音乐", u"音效"};
// The labels, getters and setters share one index, so the three arrays must keep the same order.
int (*const LevelOf[])() = {AudioMasterVolume, AudioMusicVolume, AudioEffectsVolume};
void (*const SetLevel[])(int) = {AudioSetMasterVolume, AudioSetMusicVolume, AudioSetEffectsVolume};

std::u16string Text(const std::string& s) { return KitUtf8ToUtf16(s.c_str()); }

std::u16string KeysText(int action) {
    int keys[KIT_KEYS_PER_ACTION];
    KitBoundKeys(KitActions[action].vk, keys);
    std::string text;
    // A zero marks an unused slot and is skipped.
    for (int key : keys)
        if (key) text += (text.empty() ? "" : "  ") + std::string(KitKeyName(key));
    return Text(text);
}

void Draw(int capturing) {
    DrawPanel(Left, Top, Right, BackBottom + 16, 0x2A1A10, 235, 0x5AC8E8);
    setbkmode(TRANSPARENT);
    settextcolor(0xFFFFFF);
    settextstyle(34, 0, u"问藏书房");
    outtextxy(Left + 30, Top + 18, u"设置");
    settextstyle(20, 0, u"问藏书房");
    settextcolor(0xC0C0C0);
    outtextxy(Left + 120, Top + 30, u"点击左半减、右半加；点按键一行后按下新键；F1 返回");
    settextstyle(26, 0, u"问藏书房");
    for (int row = 0; row < Rows; ++row) {
        int y = RowTop + row * Pitch;
        std::u16string label, value;
        bool waiting = false;
        if (row < 3) {
            label = LevelLabels[row];
            value = Text(std::to_string(LevelOf[row]()) + "%   －  ＋");
        } else if (row == 3) {
            label = u"静音";
            value = AudioMuted() ? u"开" : u"关";
        } else if (row == 4) {
            label = u"画面";
            value = ClearLook() ? u"清晰" : u"经典";
        } else {
            label = ActionLabels[row - 5];
            value = capturing == row - 5 ? u"请按一个键……" : KeysText(row - 5);
            waiting = capturing == row - 5;
        }
        settextcolor(0xFFFFFF);
        outtextxy(Left + 40, y, label.c_str());
        settextcolor(waiting ? 0x33DDFF : 0xE8C85A);
        outtextxy(400, y, value.c_str());
    }
    settextcolor(0xFFFFFF);
    settextstyle(30, 0, u"问藏书房");
    // 400 is the middle of the panel, (110 + 690) / 2, and also the line between lowering and
    // raising a level in Click.
    outtextxy(400 - textwidth(u"返 回") / 2, BackTop + 10, u"返 回");
}

// A click in logical pixels: true when it closes the screen.
bool Click(int x, int y, int* capturing) {
    if (y >= BackTop && y < BackBottom && x >= Left && x < Right) return true;
    // y = 300 gives (300 - 180) / 34 = 3, the mute row. The check for points above the rows is
    // needed because division rounds toward zero: y = 179 would otherwise land in row 0.
    int row = y >= RowTop ? (y - RowTop) / Pitch : -1;
    if (row < 0 || row >= Rows || x < Left || x >= Right) return false;
    if (row < 3) {
        int step = x < 400 ? -10 : 10;
        SetLevel[row](LevelOf[row]() + step);
    } else if (row == 3) {
        AudioSetMuted(!AudioMuted());
    } else if (row == 4) {
        SetLook(ClearLook() ? Look::Classic : Look::Clear);
    } else {
        *capturing = row - 5;
        // Drops a key pressed before the click, so that it is not taken as the new binding.
        // Nothing has changed yet, so this branch returns without saving.
        KitTakeKeyboardKey();
        return false;
    }
    SaveSettings();
    return false;
}

} // namespace

void SettingsScreen() {
    IMAGE under;
    // The screen beneath is copied once and put back on every pass. Text is drawn without a
    // background, so old values would otherwise show through new ones.
    KitCopyBackBuffer(&under);
    // Clicks and keys from before the screen opened must not act on it.
    FlushMouseMsgBuffer();
    KitTakeKeyboardKey();
    int capturing = -1;
    bool done = false;
    while (!done) {
        while (MouseHit() && !done) {
            MOUSEMSG m = GetMouseMsg();
            if (m.uMsg != WM_LBUTTONDOWN) continue;
            // Mouse positions come in window pixels while the layout is in logical ones: in a
            // window twice the logical width, x = 800 becomes 400. A width of zero skips the
            // division.
            int x = Game.WindowWidth > 0 ? m.x * KIT_LOGICAL_W / Game.WindowWidth : m.x;
            int y = Game.WindowHeight > 0 ? m.y * KIT_LOGICAL_H / Game.WindowHeight : m.y;
            done = Click(x, y, &capturing);
        }
        if (KitTakeSettingsRequest()) done = true;
        if (capturing >= 0) {
            int key = KitTakeKeyboardKey();
            // A key without a name is ignored and the row goes on waiting.
            if (key && KitKeyName(key)) {
                // The new key first; the old first key stays as the second.
                int keys[KIT_KEYS_PER_ACTION];
                KitBoundKeys(KitActions[capturing].vk, keys);
                // With A and B bound, pressing C gives C and A, and B is dropped. Pressing B swaps
                // the two, and pressing A leaves them as they were.
                int bound[KIT_KEYS_PER_ACTION] = {key, keys[0] == key ? keys[1] : keys[0]};
                KitBindKeys(KitActions[capturing].vk, bound);
                SaveSettings();
                capturing = -1;
            }
        }
        putimage(0, 0, &under, SRCCOPY);
        // On the closing pass only the copied screen is shown, so the panel is gone before control
        // returns.
        if (!done) Draw(capturing);
        FlushBatchDraw();
        // Paces this loop without WaitFrame, so the game's frame count stands still while the
        // screen is open.
        Sleep(15);
    }
    // Leftover clicks are thrown away so that they do not reach the screen underneath.
    FlushMouseMsgBuffer();
}
