// The settings file, TOML read and written through toml++ (header-only, so the
// Windows build takes the same headers). The file is written by us with a
// comment on every key; keys and sections this version does not know are kept
// and written back after ours, their names through toml++'s formatter, and a
// text our own reader would refuse is never written.
#include "settings.h"

#include "../audio/audio.h"
#include "../kit/kit.h"
#include "../kit/kit_files.h"
#include "../kit/kit_lang.h"
#include "../look/look.h"
#include "../play/game_state.h"
#include "keep.h"
#include "keep_toml.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

namespace {

constexpr int kVersion = 1;
// A settings file is a few hundred bytes; anything near this is not one.
constexpr size_t kMaxBytes = 64 * 1024;

std::string Path;
bool Saving = false;

std::string Bool(bool b) { return b ? "true" : "false"; }

// A whole number in low .. high, or the fault.
bool WholeNumber(const toml::node &value, long long low, long long high, long long *out) {
    std::optional<int64_t> n = value.value_exact<int64_t>();
    if (!n || *n < low || *n > high) return false;
    *out = *n;
    return true;
}

// The window keys keep their values here between reading and initgraph.
KitPlacement Placement() { return KitCurrentPlacement(); }

// One side of the window's kept size; the window fits it to the display as it opens.
void SetSide(int KitPlacement::*side, int points) {
    KitPlacement p = Placement();
    p.*side = points;
    KitSetPlacement(p);
}

const char16_t *OnOff(int on) { return on ? u"开" : u"关"; }

// The place of name among a setting's choices, -1 for none.
int ChoiceOf(const Setting &s, const std::string &name) {
    const std::vector<std::string> names = s.choices();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return (int)i;
    return -1;
}

} // namespace

// The file's order within a section, and the screen's within a page.
const Setting SettingTable[] = {
    {.section = "sound",
     .name = "volume",
     .comment = "master volume in percent, 0 .. 100",
     .kind = SettingKind::Number,
     .low = 0,
     .high = 100,
     .step = 10,
     .label = u"音量",
     .get = AudioMasterVolume,
     .set = AudioSetMasterVolume},
    {.section = "sound",
     .name = "music",
     .comment = "music in percent of the master volume",
     .kind = SettingKind::Number,
     .low = 0,
     .high = 100,
     .step = 10,
     .label = u"音乐",
     .get = AudioMusicVolume,
     .set = AudioSetMusicVolume},
    {.section = "sound",
     .name = "effects",
     .comment = "sound effects in percent of the master volume",
     .kind = SettingKind::Number,
     .low = 0,
     .high = 100,
     .step = 10,
     .label = u"音效",
     .get = AudioEffectsVolume,
     .set = AudioSetEffectsVolume},
    {.section = "sound",
     .name = "mute",
     .comment = "true: no sound at all (the levels are kept)",
     .kind = SettingKind::Switch,
     .shown = OnOff,
     .label = u"静音",
     .get = [] { return (int)AudioMuted(); },
     .set = [](int on) { AudioSetMuted(on != 0); }},
    {.section = "look",
     .name = "look",
     .comment = "classic: the original pictures; clear: easier to read",
     .kind = SettingKind::Choice,
     .choices =
         [] {
             return std::vector<std::string>{LookName(Look::Classic), LookName(Look::Clear)};
         },
     .shown = [](int clear) { return clear ? u"清晰" : u"经典"; },
     .label = u"画面",
     .get = [] { return (int)ClearLook(); },
     .set = [](int clear) { SetLook(clear ? Look::Clear : Look::Classic); }},
    {.section = "window",
     .name = "fullscreen",
     .comment = "true: borderless fullscreen (Alt+Enter or F11 switches)",
     .kind = SettingKind::Switch,
     .shown = OnOff,
     .label = u"全屏",
     .get = [] { return (int)Placement().fullscreen; },
     // An open window goes over the display and back; before it opens, the kept placement says how it will.
     .set =
         [](int on) {
             if ((on != 0) != Placement().fullscreen) KitToggleFullscreen();
         }},
    {.section = "window",
     .name = "present",
     .comment = "how the picture reaches the screen: \"gl\", \"framebuffer\" (no GPU work), or \"auto\": the "
                "framebuffer where GL is drawn on the CPU",
     .kind = SettingKind::Choice,
     .choices =
         [] {
             return std::vector<std::string>{KitPresentName(KitPresent::Auto), KitPresentName(KitPresent::Gl),
                                             KitPresentName(KitPresent::Framebuffer)};
         },
     .get = [] { return (int)KitCurrentPresent(); },
     .set = [](int how) { KitSetPresent((KitPresent)how); }},
    {.section = "window",
     .name = "width",
     .comment = "the window's size in points; 0: the size chosen at start-up",
     .kind = SettingKind::Number,
     .low = 0,
     .high = 16384,
     .get = [] { return Placement().w; },
     .set = [](int w) { SetSide(&KitPlacement::w, w); }},
    {.section = "window",
     .name = "height",
     .comment = "",
     .kind = SettingKind::Number,
     .low = 0,
     .high = 16384,
     .get = [] { return Placement().h; },
     .set = [](int h) { SetSide(&KitPlacement::h, h); }},
    {.section = "window",
     .name = "position",
     .comment = "where the window stands on the desktop, [x, y]; [] lets the system choose",
     .kind = SettingKind::Place},
    {.section = "game",
     .name = "language",
     .comment =
         "the language of the words: \"zh_CN\" (the original) or another of po/; the system's when the file "
         "has none",
     .kind = SettingKind::Choice,
     .choices = KitLanguages,
     // Each catalogue gives its own language's name as its word for 中文: the one in force is shown.
     .shown = [](int) { return u"中文"; },
     .label = u"语言",
     .page = 1,
     .note = u"游戏中所有文字的语言，立即生效",
     // The pseudo-language is the tests': the file takes it, the screen offers it only while in force.
     .offered = [](int code) { return KitLanguages()[code] != "qps" || KitLanguage() == "qps"; },
     .get = [] { return ChoiceOf(*FindSetting("game", "language"), KitLanguage()); },
     .set = [](int code) { KitSetLanguage(KitLanguages()[code]); }},
    {.section = "assist",
     .name = "speed",
     .comment = "the game's speed in percent, 50 .. 100 in steps of 10: slower frames, the same play",
     .kind = SettingKind::Number,
     .low = 50,
     .high = 100,
     .step = 10,
     .onSteps = true,
     .label = u"游戏速度",
     .page = 1,
     .note = u"放慢整个游戏：每一帧的玩法不变，只是更慢",
     .get = KitGameSpeed,
     .set = KitSetGameSpeed},
    {.section = "assist",
     .name = "focus",
     .comment = "\"hold\": focus while its key is held; \"toggle\": each press turns it on or off",
     .kind = SettingKind::Choice,
     .choices =
         [] {
             return std::vector<std::string>{"hold", "toggle"};
         },
     .shown = [](int toggles) { return toggles ? u"切换" : u"按住"; },
     .label = u"精确移动键",
     .page = 1,
     .note = u"按住：按着键时精确移动；切换：按一下开始，再按一下结束",
     .get = [] { return (int)KitFocusToggles(); },
     .set = [](int toggles) { KitSetFocusToggles(toggles != 0); }},
    {.section = "assist",
     .name = "flashes",
     .comment = "\"full\": every flash of the fights; \"reduced\": no flashes over the field, a hit outlined",
     .kind = SettingKind::Choice,
     .choices =
         [] {
             return std::vector<std::string>{"full", "reduced"};
         },
     .shown = [](int reduced) { return reduced ? u"减弱" : u"完整"; },
     .label = u"闪光",
     .page = 1,
     .note = u"减弱：清晰画面的战斗中不闪烁整个画面，受击时只描边",
     .get = [] { return (int)ReducedFlashes(); },
     .set = [](int reduced) { SetReducedFlashes(reduced != 0); }},
    {.section = "assist",
     .name = "text",
     .comment =
         "the clear look's dialogue and panels written at 100, 125 or 150 percent, fitted to their boxes",
     .kind = SettingKind::Number,
     .low = 100,
     .high = 150,
     .step = 25,
     .onSteps = true,
     .label = u"文字大小",
     .page = 1,
     .note = u"清晰画面中对话与面板的文字大小",
     .get = TextScale,
     .set = SetTextScale},
    // Practice's alone: its menu sets it.
    {.section = "assist",
     .name = "invulnerable",
     .comment = "true: in practice, hits cost no HP (each still counted; its records kept apart)",
     .kind = SettingKind::Switch,
     .shown = OnOff,
     .get = [] { return (int)Game.Invulnerable; },
     .set = [](int on) { Game.Invulnerable = on != 0; }},
};
const int SettingCount = sizeof SettingTable / sizeof SettingTable[0];

const Setting *FindSetting(const std::string &section, const std::string &name) {
    for (const Setting &s : SettingTable)
        if (section == s.section && name == s.name) return &s;
    return nullptr;
}

int SettingStep(const Setting &s, int step) {
    const int now = s.get();
    if (s.kind == SettingKind::Number) return std::min(std::max(now + step * s.step, s.low), s.high);
    if (s.kind == SettingKind::Switch) return !now;
    const int count = (int)s.choices().size();
    for (int v = now + step;; v += step) {
        v = (v % count + count) % count;
        if (v == now || !s.offered || s.offered(v)) return v;
    }
}

void StepSetting(const Setting &s, int step) {
    s.set(SettingStep(s, step));
    SaveSettings();
}

namespace {

// What a setting's value must be, after "takes".
std::string Takes(const Setting &s) {
    switch (s.kind) {
    case SettingKind::Number: {
        if (!s.onSteps)
            return "a whole number from " + std::to_string(s.low) + " to " + std::to_string(s.high);
        std::string each;
        for (int v = s.low; v <= s.high; v += s.step)
            each += (v == s.low ? "" : v + s.step > s.high ? " or " : ", ") + std::to_string(v);
        return each;
    }
    case SettingKind::Switch:
        return "true or false";
    case SettingKind::Choice: {
        const std::vector<std::string> names = s.choices();
        std::string each;
        for (size_t i = 0; i < names.size(); ++i)
            each += std::string(i == 0 ? "" : names.size() == 2 ? " or " : ", ") + "\"" + names[i] + "\"";
        return names.size() == 2 ? each : "one of " + each;
    }
    case SettingKind::Place:
        return "[x, y] or []";
    }
    return "";
}

// "" when the value is applied, otherwise what is wrong with it.
std::string ReadSetting(const Setting &s, const toml::node &value) {
    long long n = 0;
    switch (s.kind) {
    case SettingKind::Number:
        if (!WholeNumber(value, s.low, s.high, &n) || (s.onSteps && (n - s.low) % s.step != 0))
            return "takes " + Takes(s);
        s.set((int)n);
        return "";
    case SettingKind::Switch: {
        std::optional<bool> b = value.value_exact<bool>();
        if (!b) return "takes " + Takes(s);
        s.set(*b);
        return "";
    }
    case SettingKind::Choice: {
        std::optional<std::string> name = value.value_exact<std::string>();
        const int choice = name ? ChoiceOf(s, *name) : -1;
        if (choice < 0) return "takes " + Takes(s);
        s.set(choice);
        return "";
    }
    case SettingKind::Place: {
        KitPlacement p = Placement();
        const toml::array *xy = value.as_array();
        if (!xy || (xy->size() != 0 && xy->size() != 2)) return "takes " + Takes(s);
        long long x = 0, y = 0;
        if (xy->size() == 2 &&
            (!WholeNumber((*xy)[0], -65536, 65536, &x) || !WholeNumber((*xy)[1], -65536, 65536, &y)))
            return "takes two whole numbers";
        p.placed = xy->size() == 2;
        p.x = (int)x;
        p.y = (int)y;
        KitSetPlacement(p);
        return "";
    }
    }
    return "";
}

// The value as TOML text.
std::string WriteSetting(const Setting &s) {
    switch (s.kind) {
    case SettingKind::Number:
        return std::to_string(s.get());
    case SettingKind::Switch:
        return Bool(s.get());
    case SettingKind::Choice:
        return "\"" + s.choices()[s.get()] + "\"";
    case SettingKind::Place: {
        KitPlacement p = Placement();
        return p.placed ? "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + "]" : std::string("[]");
    }
    }
    return "";
}

const char *const Sections[] = {"game", "look", "sound", "assist", "window", "keys", "pad"};

std::string Line(std::string_view name, const toml::node &value) {
    return TomlKeyText(name) + " = " + TomlValueText(value);
}

// ---- the entries the game keeps, as it uses them now ----

struct Entry {
    std::string section, name, comment; // comment: "" or whole lines, each ending in a line break
    std::string text;                   // the value as TOML text
};

// keys.ACTION = ["KEY", "KEY"]: one or two keys for each of the game's keys.
std::string BindingText(const int keys[KIT_KEYS_PER_ACTION]) {
    std::string text = "[";
    for (int k = 0; k < KIT_KEYS_PER_ACTION; ++k)
        if (keys[k]) text += std::string(text.size() > 1 ? ", " : "") + "\"" + KitKeyName(keys[k]) + "\"";
    return text + "]";
}

std::string BindingText(const KitAction &action) {
    int keys[KIT_KEYS_PER_ACTION];
    KitBoundKeys(action.vk, keys);
    return BindingText(keys);
}

// pad.BUTTON = "ACTION": what a pad button does, by the action's name, "mute" or "none".
std::string PadJobName(int does) {
    if (does == KIT_PAD_MUTE) return "mute";
    for (int a = 0; a < KitActionCount; ++a)
        if (KitActions[a].vk == does) return KitActions[a].name;
    return "none";
}

std::vector<Entry> InUse() {
    std::vector<Entry> entries;
    for (const Setting &s : SettingTable)
        entries.push_back(
            {s.section, s.name, *s.comment ? std::string("# ") + s.comment + "\n" : "", WriteSetting(s)});
    for (int a = 0; a < KitActionCount; ++a)
        entries.push_back(
            {"keys", KitActions[a].name,
             a ? ""
               : "# one or two keys for each of the game's keys: fire (Z), look (X, the gauges and "
                 "the slash's\n# charge), focus (Shift, precise movement), answer (Space), pause "
                 "(Esc)\n",
             BindingText(KitActions[a])});
    for (int b = 0; b < KIT_PAD_BUTTONS; ++b)
        entries.push_back(
            {"pad", KitPadButtonName(b),
             b ? ""
               : "# what each button of a pad does: one of the game's keys above, \"mute\" (sound "
                 "off and on)\n# or \"none\"; the d-pad and the left stick are the arrows, the "
                 "right stick the pointer\n",
             "\"" + PadJobName(KitPadButtonDoes(b)) + "\""});
    return entries;
}

// ---- reading ----

std::string ReadKeys(const toml::node &value, int keys[KIT_KEYS_PER_ACTION]) {
    const toml::array *names = value.as_array();
    if (!names || names->empty() || names->size() > KIT_KEYS_PER_ACTION)
        return "takes one or two key names, such as [\"Z\", \"J\"]";
    for (size_t k = 0; k < names->size(); ++k) {
        std::optional<std::string> name = (*names)[k].value_exact<std::string>();
        keys[k] = name ? KitKeyNamed(name->c_str()) : 0;
        if (!keys[k])
            return "names a key that cannot be bound (letters but M, digits, arrows, Space, Enter, Esc, "
                   "Shift, Ctrl, Tab, Backspace)";
    }
    if (keys[0] == keys[1]) return "names the same key twice";
    return "";
}

std::string ReadPadButton(int button, const toml::node &value) {
    std::optional<std::string> name = value.value_exact<std::string>();
    for (int a = -2; name && a < KitActionCount; ++a) {
        int does = a == -2 ? 0 : a == -1 ? KIT_PAD_MUTE : KitActions[a].vk;
        if (*name != PadJobName(does)) continue;
        KitBindPadButton(button, does);
        return "";
    }
    return "takes one of the game's keys (such as \"fire\"), \"mute\" or \"none\"";
}

int FindAction(const std::string &name) {
    for (int a = 0; a < KitActionCount; ++a)
        if (name == KitActions[a].name) return a;
    return -1;
}

bool KnownSection(const std::string &name) {
    for (const char *s : Sections)
        if (name == s) return true;
    return false;
}

bool KnownEntry(const std::string &section, const std::string &name) {
    return FindSetting(section, name) || (section == "keys" && FindAction(name) >= 0) ||
           (section == "pad" && KitPadButtonNamed(name.c_str()) >= 0);
}

// A file's contents sorted out: its known entries by "section.name", the rest as
// they were (plain values at the top, whole tables of unknown sections, and the
// unknown keys inside each of ours).
struct Sorted {
    std::map<std::string, const toml::node *> known;
    toml::table unknown;
};

Sorted Sort(const toml::table &file) {
    Sorted out;
    for (auto &&[sectionKey, sectionNode] : file) {
        std::string section(sectionKey.str());
        if (section == "version") continue;
        const toml::table *table = sectionNode.as_table();
        if (!KnownSection(section) || !table) {
            // A known section that is not one keeps its defaults; it is said when read.
            if (!KnownSection(section)) out.unknown.insert_or_assign(sectionKey, sectionNode);
            continue;
        }
        for (auto &&[nameKey, value] : *table) {
            std::string name(nameKey.str());
            if (KnownEntry(section, name)) {
                out.known[section + "." + name] = &value;
                continue;
            }
            if (!out.unknown[section].is_table()) out.unknown.insert_or_assign(section, toml::table{});
            out.unknown[section].as_table()->insert_or_assign(nameKey, value);
        }
    }
    return out;
}

std::string Name(const std::string &section, const std::string &name) {
    return TomlKeyText(section) + "." + TomlKeyText(name);
}

// The keys the file gives: a key bound twice is held to the settings screen's
// rule, one job a key. The file cannot swap as the screen does, so of two
// entries that share a key the later (or the only one the file names) is
// refused, that game key keeps what it had, and one line names the clash.
void BindFromFile(const std::vector<std::pair<int, std::array<int, KIT_KEYS_PER_ACTION>>> &given) {
    std::vector<std::array<int, KIT_KEYS_PER_ACTION>> bound(KitActionCount), before(KitActionCount);
    for (int a = 0; a < KitActionCount; ++a)
        KitBoundKeys(KitActions[a].vk, before[a].data());
    bound = before;
    for (const auto &[a, keys] : given)
        bound[a] = keys;
    std::vector<bool> refused(given.size(), false);
    auto holder = [&](int key, int except) {
        for (int a = 0; a < KitActionCount; ++a)
            if (a != except && key && (bound[a][0] == key || bound[a][1] == key)) return a;
        return -1;
    };
    // Each refusal puts one entry back for good, so this ends; refusing one may
    // leave another clashing with what it keeps, hence the passes.
    for (bool settled = false; !settled;) {
        settled = true;
        for (size_t g = given.size(); g-- > 0;) {
            const int a = given[g].first;
            for (int key : given[g].second) {
                const int other = refused[g] ? -1 : holder(key, a);
                if (other < 0) continue;
                refused[g] = true;
                settled = false;
                bound[a] = before[a];
                KeepSay(Path + ": keys." + KitActions[a].name + " = " + BindingText(given[g].second.data()) +
                        " names " + KitKeyName(key) + ", which is " + KitActions[other].name + "'s key; " +
                        KitActions[a].name + " keeps " + BindingText(before[a].data()));
            }
        }
    }
    for (size_t g = 0; g < given.size(); ++g)
        if (!refused[g]) KitBindKeys(KitActions[given[g].first].vk, given[g].second.data());
}

// The whole file read: every known entry applied, each value it cannot use and
// each clash of keys named, and the names it does not know in our sections said in one line.
void Apply(const toml::table &file) {
    std::vector<std::pair<int, std::array<int, KIT_KEYS_PER_ACTION>>> keys;
    std::string strangers;
    int strangerCount = 0;
    for (auto &&[sectionKey, sectionNode] : file) {
        std::string section(sectionKey.str());
        if (!KnownSection(section)) continue;
        const toml::table *table = sectionNode.as_table();
        if (!table) {
            KeepSay(Path + ": " + section + " is not a section; its defaults are used");
            continue;
        }
        for (auto &&[nameKey, value] : *table) {
            std::string name(nameKey.str()), fault;
            if (const Setting *setting = FindSetting(section, name)) {
                fault = ReadSetting(*setting, value);
            } else if (int a = section == "keys" ? FindAction(name) : -1; a >= 0) {
                std::array<int, KIT_KEYS_PER_ACTION> given = {};
                fault = ReadKeys(value, given.data());
                if (fault.empty()) keys.push_back({a, given});
            } else if (int b = section == "pad" ? KitPadButtonNamed(name.c_str()) : -1; b >= 0) {
                fault = ReadPadButton(b, value);
            } else {
                strangers += (strangerCount++ ? ", " : "") + Name(section, name);
            }
            if (!fault.empty())
                KeepSay(Path + ": " + Name(section, name) + " " + fault + "; the default is used");
        }
    }
    BindFromFile(keys);
    if (!strangers.empty())
        KeepSay(Path + ": " + strangers + (strangerCount == 1 ? " is" : " are") +
                " not known to this version of the game; kept in the file as written");
}

// ---- writing ----

// Each entry as the game used it when the file was last read or written: an
// entry the game has not changed since is written as the file now holds it, so
// that another game's change to it stays.
std::map<std::string, std::string> Synced;
// The keys of the file as read, for a save that finds no usable file to merge with.
toml::table Unknown;

void Sync(const std::vector<Entry> &entries) {
    Synced.clear();
    for (const Entry &e : entries)
        Synced[e.section + "." + e.name] = e.text;
}

// Whether a node holds what a value's text says (the same value, however written).
bool SameValue(const toml::node &node, const std::string &text) {
    toml::parse_result ours = toml::parse("v = " + text);
    toml::table theirs;
    theirs.insert("v", node);
    return ours && ours.table() == theirs;
}

// The file's text: ours, merged with what another game wrote since (disk, when
// there is a usable file); unknown keys left out when withUnknown is false.
std::string Compose(const std::vector<Entry> &entries, const Sorted *disk, bool withUnknown) {
    const toml::table &unknown = disk ? disk->unknown : Unknown;
    std::string text = "# yishen's settings: kept by the game, and yours to edit while it is closed.\n"
                       "# A value it cannot use is replaced by its default.\n";
    text += "version = " + std::to_string(kVersion) + "\n";
    // Plain values of no section come before the first section header.
    if (withUnknown)
        for (auto &&[name, value] : unknown)
            if (!KnownSection(std::string(name.str())) && !value.is_table())
                text += Line(name.str(), value) + "\n";
    for (const char *section : Sections) {
        text += std::string("\n[") + section + "]\n";
        for (const Entry &e : entries) {
            if (e.section != section) continue;
            const std::string id = e.section + "." + e.name;
            auto there =
                disk ? disk->known.find(id) : std::map<std::string, const toml::node *>::const_iterator{};
            const bool theirs = disk && there != disk->known.end() && Synced.count(id) &&
                                Synced[id] == e.text && !SameValue(*there->second, e.text);
            text += e.comment + e.name + " = " + (theirs ? TomlValueText(*there->second) : e.text) + "\n";
        }
        if (const toml::table *kept = unknown[section].as_table(); kept && withUnknown)
            for (auto &&[name, value] : *kept)
                text += Line(name.str(), value) + "\n";
    }
    if (withUnknown)
        for (auto &&[name, value] : unknown) {
            const toml::table *table = value.as_table();
            if (!table || KnownSection(std::string(name.str()))) continue;
            text += "\n[" + TomlKeyText(name.str()) + "]\n";
            for (auto &&[key, inner] : *table)
                text += Line(key.str(), inner) + "\n";
        }
    return text;
}

// What our own reader says of a text: "" when it would take it.
std::string Refusal(const std::string &text) {
    if (text.size() > kMaxBytes) return "it would be too large";
    toml::parse_result parsed = toml::parse(text);
    if (!parsed) return "it would not read back as TOML";
    return "";
}

// The file as it is now: missing, usable (parsed) or not, and why not.
struct FileNow {
    KitRead read = KitRead::Missing;
    std::string text, fault;
    toml::parse_result parsed;
    bool Usable() const { return read == KitRead::Ok && fault.empty(); }
};

FileNow ReadNow(const std::string &path) {
    FileNow f;
    f.read = KitReadWholeFile(path, kMaxBytes, &f.text);
    if (f.read != KitRead::Ok) return f;
    f.parsed = toml::parse(f.text, path);
    if (!f.parsed) {
        std::ostringstream why;
        why << "line " << f.parsed.error().source().begin.line << ": " << f.parsed.error().description();
        f.fault = why.str();
    } else if (f.parsed.table()["version"].value_or<int64_t>(kVersion) > kVersion) {
        f.fault = "written by a newer version of the game";
    }
    return f;
}

} // namespace

std::string DefaultSettingsPath() { return KitSettingsFolder() + "/settings.toml"; }

void LoadSettings(const std::string &path, bool saving) {
    Path = path;
    Saving = saving;
    Unknown = toml::table{};
    // Only read: a bad file is set aside by the first save, so that a game
    // refused its arguments (or the simulator) leaves every file as it was.
    FileNow f = ReadNow(path);
    if (f.read != KitRead::Missing && !f.Usable()) KeepFileUnreadable(path, f.read, f.fault, false);
    if (f.Usable()) {
        Apply(f.parsed.table());
        Unknown = Sort(f.parsed.table()).unknown;
    }
    Sync(InUse());
}

std::string SettingsText() { return Compose(InUse(), nullptr, true); }

void SaveSettings() {
    if (!Saving) return;
    KeepClearStaleBeside(Path);
    // Read again under the lock and merged: another game's save since ours keeps what it changed.
    const int lock = KitLockFile(Path);
    FileNow f = ReadNow(Path);
    Sorted disk;
    if (f.Usable()) {
        disk = Sort(f.parsed.table());
    } else if (f.read != KitRead::Missing) {
        std::string why = f.fault.empty() ? "not a file the game can read" : f.fault;
        std::string aside = KitSetAside(Path);
        if (!aside.empty())
            KeepSay(Path + " cannot be used (" + why + "); kept as " + aside + ", a new one written");
    }
    const std::vector<Entry> entries = InUse();
    std::string text = Compose(entries, f.Usable() ? &disk : nullptr, true);
    // A save our own reader would refuse is never written: what it does not know goes.
    if (std::string why = Refusal(text); !why.empty()) {
        static bool said = false;
        if (!said)
            KeepSay(Path +
                    ": the keys this version does not know are left out of the save, since with them " + why);
        said = true;
        text = Compose(entries, f.Usable() ? &disk : nullptr, false);
    }
    if ((f.Usable() && text == f.text) || KeepWrite(Path, text)) Sync(entries);
    KitUnlockFile(lock);
}
