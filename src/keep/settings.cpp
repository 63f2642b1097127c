// The settings file, TOML read and written through toml++ (header-only, so the
// Windows build takes the same headers). The file is written by us with a
// comment on every key; keys and sections this version does not know are kept
// and written back after ours.
#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "settings.h"

#include "../audio/audio.h"
#include "../kit/kit.h"
#include "../kit/kit_files.h"
#include "../look/look.h"
#include "keep.h"

#include <cstdio>
#include <sstream>

namespace {

constexpr int kVersion = 1;
// A settings file is a few hundred bytes; anything near this is not one.
constexpr size_t kMaxBytes = 64 * 1024;

std::string Path;
bool Saving = false;
// What the file holds now, so a save that changes nothing writes nothing.
std::string OnDisk;
// What the file held that this version does not use, section by section.
toml::table Unknown;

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

const Key Keys[] = {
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
    {"window", "fullscreen", "true: borderless fullscreen (Alt+Enter or F11 switches)",
     [](const toml::node& v) {
         KitPlacement p = Placement();
         std::string fault = ReadFlag(v, &p.fullscreen);
         if (fault.empty()) KitSetPlacement(p);
         return fault;
     },
     [] { return Bool(Placement().fullscreen); }},
    {"window", "width", "the window's size in points; 0: the size chosen at start-up",
     [](const toml::node& v) -> std::string {
         KitPlacement p = Placement();
         long long n;
         if (!WholeNumber(v, 0, 16384, &n)) return "takes a whole number from 0 to 16384";
         p.w = (int)n;
         KitSetPlacement(p);
         return "";
     },
     [] { return std::to_string(Placement().w); }},
    {"window", "height", "",
     [](const toml::node& v) -> std::string {
         KitPlacement p = Placement();
         long long n;
         if (!WholeNumber(v, 0, 16384, &n)) return "takes a whole number from 0 to 16384";
         p.h = (int)n;
         KitSetPlacement(p);
         return "";
     },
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

const char* const Sections[] = {"look", "sound", "window", "keys", "pad"};

// keys.ACTION = ["KEY", "KEY"]: one or two keys for each of the game's keys.
std::string ReadBinding(const KitAction& action, const toml::node& value) {
    const toml::array* names = value.as_array();
    int keys[KIT_KEYS_PER_ACTION] = {};
    if (!names || names->empty() || names->size() > KIT_KEYS_PER_ACTION)
        return "takes one or two key names, such as [\"Z\", \"J\"]";
    for (size_t k = 0; k < names->size(); ++k) {
        std::optional<std::string> name = (*names)[k].value_exact<std::string>();
        keys[k] = name ? KitKeyNamed(name->c_str()) : 0;
        if (!keys[k]) return "names a key that cannot be bound (letters but M, digits, arrows, Space, Enter, Esc, "
                             "Shift, Ctrl, Tab, Backspace)";
    }
    KitBindKeys(action.vk, keys);
    return "";
}

std::string BindingText(const KitAction& action) {
    int keys[KIT_KEYS_PER_ACTION];
    KitBoundKeys(action.vk, keys);
    std::string text = "[";
    for (int key : keys)
        if (key) text += std::string(text.size() > 1 ? ", " : "") + "\"" + KitKeyName(key) + "\"";
    return text + "]";
}

// pad.BUTTON = "ACTION": what a pad button does, by the action's name, "mute" or "none".
std::string PadJobName(int does) {
    if (does == KIT_PAD_MUTE) return "mute";
    for (int a = 0; a < KitActionCount; ++a)
        if (KitActions[a].vk == does) return KitActions[a].name;
    return "none";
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

const KitAction* FindAction(const std::string& name) {
    for (int a = 0; a < KitActionCount; ++a)
        if (name == KitActions[a].name) return &KitActions[a];
    return nullptr;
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

// One value as TOML text; a table inline, so it stays inside its section.
std::string ValueText(const toml::node& node) {
    std::ostringstream out;
    if (const toml::table* t = node.as_table()) {
        toml::table inlined = *t;
        inlined.is_inline(true);
        out << toml::toml_formatter{inlined};
    } else {
        node.visit([&](const auto& n) { out << toml::toml_formatter{n}; });
    }
    return out.str();
}

// The whole file read: every known key applied, the rest kept in Unknown.
void Apply(toml::table& file) {
    for (auto&& [sectionKey, sectionNode] : file) {
        std::string section(sectionKey.str());
        if (section == "version") continue;
        toml::table* table = sectionNode.as_table();
        if (table && !KnownSection(section)) {
            Unknown.insert_or_assign(sectionKey, sectionNode);
            continue;
        }
        if (!table) {
            if (KnownSection(section)) {
                KeepSay(Path + ": " + section + " is not a section; its defaults are used");
                continue;
            }
            Unknown.insert_or_assign(sectionKey, sectionNode);
            continue;
        }
        for (auto&& [nameKey, value] : *table) {
            std::string name(nameKey.str());
            const Key* key = FindKey(section, name);
            const KitAction* action = section == "keys" ? FindAction(name) : nullptr;
            if (action) {
                std::string fault = ReadBinding(*action, value);
                if (!fault.empty())
                    KeepSay(Path + ": keys." + name + " " + fault + "; the default is used");
                continue;
            }
            const int button = section == "pad" ? KitPadButtonNamed(name.c_str()) : -1;
            if (button >= 0) {
                std::string fault = ReadPadButton(button, value);
                if (!fault.empty()) KeepSay(Path + ": pad." + name + " " + fault + "; the default is used");
                continue;
            }
            if (!key) {
                if (!Unknown[section].is_table()) Unknown.insert_or_assign(section, toml::table{});
                Unknown[section].as_table()->insert_or_assign(nameKey, value);
                continue;
            }
            std::string fault = key->read(value);
            if (!fault.empty())
                KeepSay(Path + ": " + section + "." + name + " " + fault + "; the default is used");
        }
    }
}

} // namespace

std::string DefaultSettingsPath() { return KitSettingsFolder() + "/settings.toml"; }

void LoadSettings(const std::string& path, bool saving) {
    Path = path;
    Saving = saving;
    // A file only read (the simulator's) never has its folder touched.
    if (saving) KeepClearStaleBeside(path);
    Unknown = toml::table{};
    OnDisk.clear();
    std::string text;
    KitRead read = KitReadWholeFile(path, kMaxBytes, &text);
    if (read == KitRead::Missing) return;
    std::string fault;
    toml::parse_result parsed;
    if (read == KitRead::Ok) {
        parsed = toml::parse(text, path);
        if (!parsed) {
            std::ostringstream why;
            why << "line " << parsed.error().source().begin.line << ": " << parsed.error().description();
            fault = why.str();
        } else if (parsed.table()["version"].value_or<int64_t>(kVersion) > kVersion) {
            fault = "written by a newer version of the game";
        }
    }
    if (read != KitRead::Ok || !fault.empty()) {
        KeepFileUnreadable(path, read, fault, saving);
        return;
    }
    OnDisk = text;
    Apply(parsed.table());
}

std::string SettingsText() {
    std::string text = "# yishen's settings: kept by the game, and yours to edit while it is closed.\n"
                       "# A value it cannot use is replaced by its default.\n";
    text += "version = " + std::to_string(kVersion) + "\n";
    // Plain values of no section come before the first section header.
    for (auto&& [name, value] : Unknown)
        if (!value.is_table()) text += std::string(name.str()) + " = " + ValueText(value) + "\n";
    for (const char* section : Sections) {
        text += std::string("\n[") + section + "]\n";
        for (const Key& k : Keys) {
            if (section != std::string(k.section)) continue;
            if (*k.comment) text += std::string("# ") + k.comment + "\n";
            text += std::string(k.name) + " = " + k.write() + "\n";
        }
        if (section == std::string("keys")) {
            text += "# one or two keys for each of the game's keys: fire (Z), look (X, the gauges and the slash's\n"
                    "# charge), focus (Shift, precise movement), answer (Space), pause (Esc)\n";
            for (int a = 0; a < KitActionCount; ++a)
                text += std::string(KitActions[a].name) + " = " + BindingText(KitActions[a]) + "\n";
        }
        if (section == std::string("pad")) {
            text += "# what each button of a pad does: one of the game's keys above, \"mute\" (sound off and on)\n"
                    "# or \"none\"; the d-pad and the left stick are the arrows, the right stick the pointer\n";
            for (int b = 0; b < KIT_PAD_BUTTONS; ++b)
                text += std::string(KitPadButtonName(b)) + " = \"" + PadJobName(KitPadButtonDoes(b)) + "\"\n";
        }
        if (const toml::table* kept = Unknown[section].as_table())
            for (auto&& [name, value] : *kept)
                text += std::string(name.str()) + " = " + ValueText(value) + "\n";
    }
    toml::table rest;
    for (auto&& [name, value] : Unknown)
        if (value.is_table() && !KnownSection(std::string(name.str()))) rest.insert_or_assign(name, value);
    if (!rest.empty()) {
        std::ostringstream out;
        out << toml::toml_formatter{rest};
        text += "\n" + out.str() + "\n";
    }
    return text;
}

void SaveSettings() {
    if (!Saving) return;
    std::string text = SettingsText();
    if (text == OnDisk) return;
    if (KeepWrite(Path, text)) OnDisk = text;
}
