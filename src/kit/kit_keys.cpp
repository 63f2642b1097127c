// The player's keys: each game key answers to the keyboard keys bound to it,
// mapped before the game or a recording hears them.
#include "kit_internal.h"
#include "kit_lang.h"
#include "kit_tap.h"

#include <cstring>
#include <deque>

namespace {

struct Name {
    const char *name;
    int vk;
};
// Keys a player may bind. M, -, =, F1, F2 and F11 belong to the window (sound, look, fullscreen).
const Name Names[] = {
    {"Up", VK_UP},
    {"Down", VK_DOWN},
    {"Left", VK_LEFT},
    {"Right", VK_RIGHT},
    {"Space", VK_SPACE},
    {"Enter", VK_RETURN},
    {"Esc", VK_ESCAPE},
    {"Shift", VK_SHIFT},
    {"Ctrl", KIT_VK_CONTROL},
    {"Tab", KIT_VK_TAB},
    {"Backspace", KIT_VK_BACK},
    {"A", 'A'},
    {"B", 'B'},
    {"C", 'C'},
    {"D", 'D'},
    {"E", 'E'},
    {"F", 'F'},
    {"G", 'G'},
    {"H", 'H'},
    {"I", 'I'},
    {"J", 'J'},
    {"K", 'K'},
    {"L", 'L'},
    {"N", 'N'},
    {"O", 'O'},
    {"P", 'P'},
    {"Q", 'Q'},
    {"R", 'R'},
    {"S", 'S'},
    {"T", 'T'},
    {"U", 'U'},
    {"V", 'V'},
    {"W", 'W'},
    {"X", 'X'},
    {"Y", 'Y'},
    {"Z", 'Z'},
    {"0", '0'},
    {"1", '1'},
    {"2", '2'},
    {"3", '3'},
    {"4", '4'},
    {"5", '5'},
    {"6", '6'},
    {"7", '7'},
    {"8", '8'},
    {"9", '9'},
};

// How the keys whose file names are not what a player reads are shown on the screen.
const struct {
    int vk;
    const char16_t *shown;
} ShownNames[] = {
    {VK_UP, u"↑"},       {VK_DOWN, u"↓"},      {VK_LEFT, u"←"},        {VK_RIGHT, u"→"},
    {VK_SPACE, u"空格"}, {VK_RETURN, u"回车"}, {KIT_VK_BACK, u"退格"},
};

int Bound[256][KIT_KEYS_PER_ACTION];
bool SettingsAsked = false;
bool SettingsOpen = false;
// Presses the settings screen has not taken yet; a few are plenty between its looks.
std::deque<int> KeysDown;
bool BoundReady = false;
bool KeyboardHeld[256] = {};
// What each game key was last told (held or not), and by whom: a rebinding tells the changes.
bool GameHeld[256] = {};
void (*LastSet)(int gameVk, bool held) = nullptr;

void Ready() {
    if (BoundReady) return;
    BoundReady = true;
    for (int a = 0; a < KitActionCount; ++a)
        Bound[KitActions[a].vk][0] = KitActions[a].vk;
}

bool IsAction(int vk) {
    for (int a = 0; a < KitActionCount; ++a)
        if (KitActions[a].vk == vk) return true;
    return false;
}

// Each game key held while a key bound to it is, told where that changed.
// After a rebinding this lets go of a game key whose keys moved away while
// held (the key that asked for the change among them), so none stays held.
void TellHeld(void (*set)(int gameVk, bool held), int onlyFor) {
    for (int a = 0; a < KitActionCount; ++a) {
        const int game = KitActions[a].vk;
        bool mine = onlyFor < 0, held = false;
        for (int key : Bound[game]) {
            mine = mine || (key && key == onlyFor);
            held = held || (key && KeyboardHeld[key]);
        }
        if (!mine || (onlyFor < 0 && held == GameHeld[game])) continue;
        GameHeld[game] = held;
        set(game, held);
    }
}

} // namespace

const KitAction KitActions[] = {
    {"up", VK_UP}, {"down", VK_DOWN},   {"left", VK_LEFT},    {"right", VK_RIGHT},  {"fire", 'Z'},
    {"look", 'X'}, {"focus", VK_SHIFT}, {"answer", VK_SPACE}, {"pause", VK_ESCAPE},
};
const int KitActionCount = sizeof KitActions / sizeof KitActions[0];

void KitBindKeys(int gameVk, const int keys[KIT_KEYS_PER_ACTION]) {
    Ready();
    if (!IsAction(gameVk)) return;
    for (int k = 0; k < KIT_KEYS_PER_ACTION; ++k)
        Bound[gameVk][k] = KitKeyName(keys[k]) ? keys[k] : 0;
    if (LastSet) TellHeld(LastSet, -1);
}

void KitBoundKeys(int gameVk, int keys[KIT_KEYS_PER_ACTION]) {
    Ready();
    for (int k = 0; k < KIT_KEYS_PER_ACTION; ++k)
        keys[k] = gameVk >= 0 && gameVk < 256 ? Bound[gameVk][k] : 0;
}

const char *KitKeyName(int vk) {
    for (const Name &n : Names)
        if (n.vk == vk) return n.name;
    return nullptr;
}

bool KitTakeSettingsRequest() {
    bool asked = SettingsAsked;
    SettingsAsked = false;
    return asked;
}

void KitDropPendingKeys() {
    SettingsAsked = false;
    KeysDown.clear();
}

void KitSettingsInput(bool open) {
    SettingsOpen = open;
    KeysDown.clear();
}

void KitInjectSettingsRequest() { SettingsAsked = true; }

void KitInjectKeyboardKey(int vk) {
    if (KeysDown.size() >= 16) KeysDown.pop_front();
    KeysDown.push_back(vk);
}

int KitTakeKeyboardKey() {
    if (KeysDown.empty()) return 0;
    int key = KeysDown.front();
    KeysDown.pop_front();
    return key;
}

std::u16string KitKeyShownName(int vk) {
    for (const auto &n : ShownNames)
        if (n.vk == vk) return KitWords(n.shown);
    const char *name = KitKeyName(vk);
    // The rest are ASCII: letters, digits, Esc, Shift, Ctrl, Tab.
    return name ? std::u16string(name, name + std::strlen(name)) : std::u16string();
}

int KitKeyNamed(const char *name) {
    for (const Name &n : Names)
        if (std::strcmp(n.name, name) == 0) return n.vk;
    return 0;
}

namespace kit_internal {

void KeyFromKeyboard(int vk, bool down, void (*set)(int gameVk, bool held)) {
    if (vk < 0 || vk >= 256) return;
    Ready();
    LastSet = set;
    // Only the keys the settings screen can name reach it (and its recording).
    if (down && !KeyboardHeld[vk] && SettingsOpen && KitKeyName(vk)) DeliverKeyboardKey(vk);
    KeyboardHeld[vk] = down;
    bool bound = false;
    for (int a = 0; a < KitActionCount && !bound; ++a)
        for (int key : Bound[KitActions[a].vk])
            bound = bound || (key && key == vk);
    TellHeld(set, vk);
    // A game key bound elsewhere now does nothing of its own; any other key is itself.
    if (!bound && !IsAction(vk)) set(vk, down);
}

bool SettingsInputOpen() { return SettingsOpen; }

void ForgetKeyboard() {
    for (bool &k : KeyboardHeld)
        k = false;
    for (bool &k : GameHeld)
        k = false;
}

short BoundKeyState(int vk, short (*state)(int vk)) {
    Ready();
    if (!IsAction(vk)) {
        for (int a = 0; a < KitActionCount; ++a)
            for (int key : Bound[KitActions[a].vk])
                if (key == vk) return 0; // bound to an action: heard only as that action
        return state(vk);
    }
    short held = 0;
    for (int key : Bound[vk])
        if (key) held |= state(key);
    return held < 0 ? (short)0x8000 : 0;
}

} // namespace kit_internal
