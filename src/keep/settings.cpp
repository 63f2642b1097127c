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

// One known key: its section, name and comment; read and written through the game's own state.
struct Key {
    const char* section;
    const char* name;
    const char* comment;
    // "" when applied, otherwise what is wrong with the value.
    std::string (*read)(const toml::node& value);
    std::string (*write)();
};

std::string Bool(bool b) { return b ? "true" : "false"; }

// A whole number in low .. high, or the fault.
bool WholeNumber(const toml::node& value, long long low, long long high, long long* out) {
    std::optional<int64_t> n = value.value_exact<int64_t>();
    if (!n || *n < low || *n > high) return false;
    *out = *n;
    return true;
}

std::string ReadPercent(const toml::node& value, void (*set)(int)) {
    long long n;
    if (!WholeNumber(value, 0, 100, &n)) return "takes a whole number from 0 to 100";
    set((int)n);
    return "";
}

std::string ReadFlag(const toml::node& value, bool* out) {
    std::optional<bool> b = value.value_exact<bool>();
    if (!b) return "takes true or false";
    *out = *b;
    return "";
}

// The window keys keep their values here between reading and initgraph.
KitPlacement Placement() { return KitCurrentPlacement(); }

// One side of the window's kept size; the window fits it to the display as it opens.
std::string ReadSize(const toml::node& value, int KitPlacement::*side) {
    KitPlacement p = Placement();
    long long n;
    if (!WholeNumber(value, 0, 16384, &n)) return "takes a whole number from 0 to 16384";
    p.*side = (int)n;
    KitSetPlacement(p);
    return "";
}

const Key Keys[] = {
    {"game", "language", "the language of the words: \"zh_CN\" (the original) or another of po/; the system's "
                         "when the file has none",
     [](const toml::node& v) -> std::string {
         std::optional<std::string> code = v.value_exact<std::string>();
         if (code && KitSetLanguage(*code)) return "";
         std::string codes;
         for (const std::string& c : KitLanguages())
             codes += (codes.empty() ? "\"" : ", \"") + c + "\"";
         return "takes one of " + codes;
     },
     [] { return "\"" + KitLanguage() + "\""; }},
    {"look", "look", "classic: the original pictures; clear: easier to read",
     [](const toml::node& v) -> std::string {
         Look look;
         std::optional<std::string> name = v.value_exact<std::string>();
         if (!name || !ParseLook(name->c_str(), &look)) return "takes \"classic\" or \"clear\"";
         SetLook(look);
         return "";
     },
     [] { return "\"" + std::string(LookName(CurrentLook())) + "\""; }},
    {"sound", "volume", "master volume in percent, 0 .. 100",
     [](const toml::node& v) { return ReadPercent(v, AudioSetMasterVolume); },
     [] { return std::to_string(AudioMasterVolume()); }},
    {"sound", "music", "music in percent of the master volume",
     [](const toml::node& v) { return ReadPercent(v, AudioSetMusicVolume); },
     [] { return std::to_string(AudioMusicVolume()); }},
    {"sound", "effects", "sound effects in percent of the master volume",
     [](const toml::node& v) { return ReadPercent(v, AudioSetEffectsVolume); },
     [] { return std::to_string(AudioEffectsVolume()); }},
    {"sound", "mute", "true: no sound at all (the levels are kept)",
     [](const toml::node& v) {
         bool muted = false;
         std::string fault = ReadFlag(v, &muted);
         if (fault.empty()) AudioSetMuted(muted);
         return fault;
     },
     [] { return Bool(AudioMuted()); }},
    {"assist", "speed", "the game's speed in percent, 50 .. 100 in steps of 10: slower frames, the same play",
     [](const toml::node& v) -> std::string {
         long long n;
         if (!WholeNumber(v, 50, 100, &n) || n % 10 != 0) return "takes 50, 60, 70, 80, 90 or 100";
         KitSetGameSpeed((int)n);
         return "";
     },
     [] { return std::to_string(KitGameSpeed()); }},
    {"assist", "focus", "\"hold\": focus while its key is held; \"toggle\": each press turns it on or off",
     [](const toml::node& v) -> std::string {
         std::optional<std::string> how = v.value_exact<std::string>();
         if (!how || (*how != "hold" && *how != "toggle")) return "takes \"hold\" or \"toggle\"";
         KitSetFocusToggles(*how == "toggle");
         return "";
     },
     [] { return std::string(KitFocusToggles() ? "\"toggle\"" : "\"hold\""); }},
    {"assist", "flashes", "\"full\": every flash of the fights; \"reduced\": no flashes over the field, a hit outlined",
     [](const toml::node& v) -> std::string {
         std::optional<std::string> how = v.value_exact<std::string>();
         if (!how || (*how != "full" && *how != "reduced")) return "takes \"full\" or \"reduced\"";
         SetReducedFlashes(*how == "reduced");
         return "";
     },
     [] { return std::string(ReducedFlashes() ? "\"reduced\"" : "\"full\""); }},
    {"assist", "text", "the clear look's dialogue and panels written at 100, 125 or 150 percent, fitted to their boxes",
     [](const toml::node& v) -> std::string {
         long long n;
         if (!WholeNumber(v, 100, 150, &n) || (n != 100 && n != 125 && n != 150)) return "takes 100, 125 or 150";
         SetTextScale((int)n);
         return "";
     },
     [] { return std::to_string(TextScale()); }},
    {"assist", "invulnerable", "true: in practice, hits cost no HP (each still counted; its records kept apart)",
     [](const toml::node& v) {
         bool on = false;
         std::string fault = ReadFlag(v, &on);
         if (fault.empty()) Game.Invulnerable = on;
         return fault;
     },
     [] { return Bool(Game.Invulnerable); }},
    {"window", "fullscreen", "true: borderless fullscreen (Alt+Enter or F11 switches)",
     [](const toml::node& v) {
         KitPlacement p = Placement();
         std::string fault = ReadFlag(v, &p.fullscreen);
         if (fault.empty()) KitSetPlacement(p);
         return fault;
     },
     [] { return Bool(Placement().fullscreen); }},
    {"window", "present",
     "how the picture reaches the screen: \"gl\", \"framebuffer\" (no GPU work), or \"auto\": the framebuffer "
     "where GL is drawn on the CPU",
     [](const toml::node& v) -> std::string {
         KitPresent how;
         std::optional<std::string> name = v.value_exact<std::string>();
         if (!name || !KitParsePresent(name->c_str(), &how)) return "takes \"auto\", \"gl\" or \"framebuffer\"";
         KitSetPresent(how);
         return "";
     },
     [] { return "\"" + std::string(KitPresentName(KitCurrentPresent())) + "\""; }},
    {"window", "width", "the window's size in points; 0: the size chosen at start-up",
     [](const toml::node& v) { return ReadSize(v, &KitPlacement::w); },
     [] { return std::to_string(Placement().w); }},
    {"window", "height", "", [](const toml::node& v) { return ReadSize(v, &KitPlacement::h); },
     [] { return std::to_string(Placement().h); }},
    {"window", "position", "where the window stands on the desktop, [x, y]; [] lets the system choose",
     [](const toml::node& v) -> std::string {
         KitPlacement p = Placement();
         const toml::array* xy = v.as_array();
         if (!xy || (xy->size() != 0 && xy->size() != 2)) return "takes [x, y] or []";
         long long x = 0, y = 0;
         if (xy->size() == 2 && (!WholeNumber((*xy)[0], -65536, 65536, &x) ||
                                 !WholeNumber((*xy)[1], -65536, 65536, &y)))
             return "takes two whole numbers";
         p.placed = xy->size() == 2;
         p.x = (int)x;
         p.y = (int)y;
         KitSetPlacement(p);
         return "";
     },
     [] {
         KitPlacement p = Placement();
         return p.placed ? "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + "]" : std::string("[]");
     }},
};

const char* const Sections[] = {"game", "look", "sound", "assist", "window", "keys", "pad"};

std::string Line(std::string_view name, const toml::node& value) { return TomlKeyText(name) + " = " + TomlValueText(value); }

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

std::string BindingText(const KitAction& action) {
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
    for (const Key& k : Keys)
        entries.push_back({k.section, k.name, *k.comment ? std::string("# ") + k.comment + "\n" : "", k.write()});
    for (int a = 0; a < KitActionCount; ++a)
        entries.push_back({"keys", KitActions[a].name,
                           a ? "" : "# one or two keys for each of the game's keys: fire (Z), look (X, the gauges and "
                                    "the slash's\n# charge), focus (Shift, precise movement), answer (Space), pause "
                                    "(Esc)\n",
                           BindingText(KitActions[a])});
    for (int b = 0; b < KIT_PAD_BUTTONS; ++b)
        entries.push_back({"pad", KitPadButtonName(b),
                           b ? "" : "# what each button of a pad does: one of the game's keys above, \"mute\" (sound "
                                    "off and on)\n# or \"none\"; the d-pad and the left stick are the arrows, the "
                                    "right stick the pointer\n",
                           "\"" + PadJobName(KitPadButtonDoes(b)) + "\""});
    return entries;
}

// ---- reading ----

std::string ReadKeys(const toml::node& value, int keys[KIT_KEYS_PER_ACTION]) {
    const toml::array* names = value.as_array();
    if (!names || names->empty() || names->size() > KIT_KEYS_PER_ACTION)
        return "takes one or two key names, such as [\"Z\", \"J\"]";
    for (size_t k = 0; k < names->size(); ++k) {
        std::optional<std::string> name = (*names)[k].value_exact<std::string>();
        keys[k] = name ? KitKeyNamed(name->c_str()) : 0;
        if (!keys[k]) return "names a key that cannot be bound (letters but M, digits, arrows, Space, Enter, Esc, "
                             "Shift, Ctrl, Tab, Backspace)";
    }
    if (keys[0] == keys[1]) return "names the same key twice";
    return "";
}

std::string ReadPadButton(int button, const toml::node& value) {
    std::optional<std::string> name = value.value_exact<std::string>();
    for (int a = -2; name && a < KitActionCount; ++a) {
        int does = a == -2 ? 0 : a == -1 ? KIT_PAD_MUTE : KitActions[a].vk;
        if (*name != PadJobName(does)) continue;
        KitBindPadButton(button, does);
        return "";
    }
    return "takes one of the game's keys (such as \"fire\"), \"mute\" or \"none\"";
}

int FindAction(const std::string& name) {
    for (int a = 0; a < KitActionCount; ++a)
        if (name == KitActions[a].name) return a;
    return -1;
}

const Key* FindKey(const std::string& section, const std::string& name) {
    for (const Key& k : Keys)
        if (section == k.section && name == k.name) return &k;
    return nullptr;
}

bool KnownSection(const std::string& name) {
    for (const char* s : Sections)
        if (name == s) return true;
    return false;
}

bool KnownEntry(const std::string& section, const std::string& name) {
    return FindKey(section, name) || (section == "keys" && FindAction(name) >= 0) ||
           (section == "pad" && KitPadButtonNamed(name.c_str()) >= 0);
}

// A file's contents sorted out: its known entries by "section.name", the rest as
// they were (plain values at the top, whole tables of unknown sections, and the
// unknown keys inside each of ours).
struct Sorted {
    std::map<std::string, const toml::node*> known;
    toml::table unknown;
};

Sorted Sort(const toml::table& file) {
    Sorted out;
    for (auto&& [sectionKey, sectionNode] : file) {
        std::string section(sectionKey.str());
        if (section == "version") continue;
        const toml::table* table = sectionNode.as_table();
        if (!KnownSection(section) || !table) {
            // A known section that is not one keeps its defaults; it is said when read.
            if (!KnownSection(section)) out.unknown.insert_or_assign(sectionKey, sectionNode);
            continue;
        }
        for (auto&& [nameKey, value] : *table) {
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

std::string Name(const std::string& section, const std::string& name) { return TomlKeyText(section) + "." + TomlKeyText(name); }

// The keys the file gives: a key bound twice is held to the settings screen's
// rule, one job a key. The file cannot swap as the screen does, so of two
// entries that share a key the later (or the only one the file names) is
// refused, that game key keeps what it had, and one line names the clash.
void BindFromFile(const std::vector<std::pair<int, std::array<int, KIT_KEYS_PER_ACTION>>>& given) {
    std::vector<std::array<int, KIT_KEYS_PER_ACTION>> bound(KitActionCount), before(KitActionCount);
    for (int a = 0; a < KitActionCount; ++a)
        KitBoundKeys(KitActions[a].vk, before[a].data());
    bound = before;
    for (const auto& [a, keys] : given)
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
void Apply(const toml::table& file) {
    std::vector<std::pair<int, std::array<int, KIT_KEYS_PER_ACTION>>> keys;
    std::string strangers;
    int strangerCount = 0;
    for (auto&& [sectionKey, sectionNode] : file) {
        std::string section(sectionKey.str());
        if (!KnownSection(section)) continue;
        const toml::table* table = sectionNode.as_table();
        if (!table) {
            KeepSay(Path + ": " + section + " is not a section; its defaults are used");
            continue;
        }
        for (auto&& [nameKey, value] : *table) {
            std::string name(nameKey.str()), fault;
            if (const Key* key = FindKey(section, name)) {
                fault = key->read(value);
            } else if (int a = section == "keys" ? FindAction(name) : -1; a >= 0) {
                std::array<int, KIT_KEYS_PER_ACTION> given = {};
                fault = ReadKeys(value, given.data());
                if (fault.empty()) keys.push_back({a, given});
            } else if (int b = section == "pad" ? KitPadButtonNamed(name.c_str()) : -1; b >= 0) {
                fault = ReadPadButton(b, value);
            } else {
                strangers += (strangerCount++ ? ", " : "") + Name(section, name);
            }
            if (!fault.empty()) KeepSay(Path + ": " + Name(section, name) + " " + fault + "; the default is used");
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

void Sync(const std::vector<Entry>& entries) {
    Synced.clear();
    for (const Entry& e : entries)
        Synced[e.section + "." + e.name] = e.text;
}

// Whether a node holds what a value's text says (the same value, however written).
bool SameValue(const toml::node& node, const std::string& text) {
    toml::parse_result ours = toml::parse("v = " + text);
    toml::table theirs;
    theirs.insert("v", node);
    return ours && ours.table() == theirs;
}

// The file's text: ours, merged with what another game wrote since (disk, when
// there is a usable file); unknown keys left out when withUnknown is false.
std::string Compose(const std::vector<Entry>& entries, const Sorted* disk, bool withUnknown) {
    const toml::table& unknown = disk ? disk->unknown : Unknown;
    std::string text = "# yishen's settings: kept by the game, and yours to edit while it is closed.\n"
                       "# A value it cannot use is replaced by its default.\n";
    text += "version = " + std::to_string(kVersion) + "\n";
    // Plain values of no section come before the first section header.
    if (withUnknown)
        for (auto&& [name, value] : unknown)
            if (!KnownSection(std::string(name.str())) && !value.is_table()) text += Line(name.str(), value) + "\n";
    for (const char* section : Sections) {
        text += std::string("\n[") + section + "]\n";
        for (const Entry& e : entries) {
            if (e.section != section) continue;
            const std::string id = e.section + "." + e.name;
            auto there = disk ? disk->known.find(id) : std::map<std::string, const toml::node*>::const_iterator{};
            const bool theirs = disk && there != disk->known.end() && Synced.count(id) && Synced[id] == e.text &&
                                !SameValue(*there->second, e.text);
            text += e.comment + e.name + " = " + (theirs ? TomlValueText(*there->second) : e.text) + "\n";
        }
        if (const toml::table* kept = unknown[section].as_table(); kept && withUnknown)
            for (auto&& [name, value] : *kept)
                text += Line(name.str(), value) + "\n";
    }
    if (withUnknown)
        for (auto&& [name, value] : unknown) {
            const toml::table* table = value.as_table();
            if (!table || KnownSection(std::string(name.str()))) continue;
            text += "\n[" + TomlKeyText(name.str()) + "]\n";
            for (auto&& [key, inner] : *table)
                text += Line(key.str(), inner) + "\n";
        }
    return text;
}

// What our own reader says of a text: "" when it would take it.
std::string Refusal(const std::string& text) {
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

FileNow ReadNow(const std::string& path) {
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

void LoadSettings(const std::string& path, bool saving) {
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
        if (!aside.empty()) KeepSay(Path + " cannot be used (" + why + "); kept as " + aside + ", a new one written");
    }
    const std::vector<Entry> entries = InUse();
    std::string text = Compose(entries, f.Usable() ? &disk : nullptr, true);
    // A save our own reader would refuse is never written: what it does not know goes.
    if (std::string why = Refusal(text); !why.empty()) {
        static bool said = false;
        if (!said)
            KeepSay(Path + ": the keys this version does not know are left out of the save, since with them " + why);
        said = true;
        text = Compose(entries, f.Usable() ? &disk : nullptr, false);
    }
    if ((f.Usable() && text == f.text) || KeepWrite(Path, text)) Sync(entries);
    KitUnlockFile(lock);
}
