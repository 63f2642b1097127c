// The tutorial's words for the keys follow the player's bindings: with the
// default keys a line is shown exactly as written; a key moved elsewhere is
// named by the first key now bound to its action. Only what is drawn changes:
// a line's reading time and its trace count the line as written.
#include "key_words.h"

#include "../kit/kit.h"

namespace {

struct KeyWord {
    const char16_t *word;   // as the texts write it
    const char16_t *before; // what stays of the word around the keys' names
    const char16_t *after;
    int actions[4]; // the game keys it names, 0 past the last
};
// At each place the first that matches: a longer word before one it contains.
const KeyWord Words[] = {
    {u"向外的方向键", u"向外的", u"键", {VK_LEFT, VK_RIGHT}},
    {u"方向键", u"", u"键", {VK_UP, VK_LEFT, VK_DOWN, VK_RIGHT}},
    {u"Shift", u"", u"", {VK_SHIFT}},
    {u"空格", u"", u"", {VK_SPACE}},
    // The same words in the English catalogue.
    {u"outward arrow key", u"outward ", u" key", {VK_LEFT, VK_RIGHT}},
    {u"arrow keys", u"", u"", {VK_UP, VK_LEFT, VK_DOWN, VK_RIGHT}},
    {u"Space", u"", u"", {VK_SPACE}},
    {u"X", u"", u"", {'X'}},
    {u"Z", u"", u"", {'Z'}},
};

bool Latin(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

int FirstBound(int action) {
    int keys[KIT_KEYS_PER_ACTION];
    KitBoundKeys(action, keys);
    for (int key : keys)
        if (key) return key;
    return action;
}

// The word as it stands with the keys bound now.
std::u16string Named(const KeyWord &w) {
    bool moved = false;
    std::u16string names;
    for (int action : w.actions) {
        if (!action) break;
        int key = FirstBound(action);
        moved = moved || key != action;
        names += (names.empty() ? u"" : u"/") + KitKeyShownName(key);
    }
    return moved ? w.before + names + w.after : std::u16string(w.word);
}

} // namespace

std::u16string WithBoundKeys(const char16_t *text) {
    std::u16string in = text, out;
    for (size_t i = 0; i < in.size();) {
        const KeyWord *found = nullptr;
        for (const KeyWord &w : Words) {
            std::u16string_view word = w.word;
            if (in.compare(i, word.size(), word) != 0) continue;
            // A Latin key's name is a word of its own, never a letter of another ("Intensify").
            size_t end = i + word.size();
            if (Latin(word[0]) && ((i > 0 && Latin(in[i - 1])) || (end < in.size() && Latin(in[end]))))
                continue;
            found = &w;
            break;
        }
        if (!found) {
            out += in[i++];
            continue;
        }
        out += Named(*found);
        i += std::char_traits<char16_t>::length(found->word);
    }
    return out;
}
