// Input scripts: one event a line, "#" starts a comment.
//   f120 down Z        when FrameCount reaches 120
//   3500ms press 400 450   when the clock reaches 3.5 s
//   f300 pad-press 400 870   the gamepad pointer's click (the left button not held)
//   f400 blur          the window loses focus (focus: gains it)
//   2100ms settings    F1: the settings screen asked for
//   2300ms settings-key J    a key pressed while it is open (settings-pad A: a pad's button)
// A test pad's script (--test-pad) drives a virtual pad the window hears as a real one:
//   f60 test-pad right a rx=32767   it holds these from now on, and nothing else
//   f90 test-pad-out                pulled out
#include "replay.h"

#include "kit/host.h"
#include "kit/kit.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <strings.h>

namespace {

// Pairs the word a script uses with its virtual key. ParseLine looks a word up without regard to
// case, and ScriptLine writes it back as spelled here, so "shift" in a script comes back as
// "Shift".
struct KeyName {
    const char *name;
    int vk;
};
// The order matters: ScriptNamesKey searches only the first 12 entries, "Z" to "R". A new game key
// must go in before "Home", with GameKeyNames raised by one, or ScriptNamesKey will not find it.
const KeyName KeyNames[] = {
    {"Z", 'Z'},
    {"X", 'X'},
    {"Shift", VK_SHIFT},
    {"Space", VK_SPACE},
    {"Up", VK_UP},
    {"Down", VK_DOWN},
    {"Left", VK_LEFT},
    {"Right", VK_RIGHT},
    {"Esc", VK_ESCAPE},
    {"F2", VK_F2},
    {"Enter", VK_RETURN},
    {"R", 'R'},
    // The theatre's own keys, after the game's (GameKeyNames of them).
    {"Home", VK_HOME},
    {"End", VK_END},
    {"Period", VK_OEM_PERIOD},
    {"1", '1'},
    {"2", '2'},
    {"3", '3'},
    {"4", '4'},
};

// A test pad's buttons, and its sticks' axes as NAME=VALUE.
struct PadButtonName {
    const char *name;
    // A pointer to member, so that ParsePadControl can set and ScriptLine can test any button with
    // one loop over the table.
    bool KitPadControls::*control;
};
const PadButtonName PadButtons[] = {
    {"up", &KitPadControls::dpadUp},
    {"down", &KitPadControls::dpadDown},
    {"left", &KitPadControls::dpadLeft},
    {"right", &KitPadControls::dpadRight},
    {"a", &KitPadControls::a},
    {"b", &KitPadControls::b},
    {"x", &KitPadControls::x},
    {"y", &KitPadControls::y},
    {"start", &KitPadControls::start},
    {"back", &KitPadControls::back},
    {"lb", &KitPadControls::leftShoulder},
    {"rb", &KitPadControls::rightShoulder},
};
struct PadAxisName {
    const char *name;
    int KitPadControls::*axis;
};
// Kept apart from the buttons because an axis carries a number: "rx=32767" is matched on the part
// before "=".
const PadAxisName PadAxes[] = {
    {"lx", &KitPadControls::leftX},
    {"ly", &KitPadControls::leftY},
    {"rx", &KitPadControls::rightX},
    {"ry", &KitPadControls::rightY},
};

// The whole of s must be a decimal number: "12x" stops short of the end and a number too large for
// long long sets ec, so both fail. std::from_chars takes no leading blank or plus sign, but does
// take a minus, so callers check the range. *out may already be written when this returns false,
// as 12 is for "12x".
bool WholeNumber(const std::string &s, long long *out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    return ec == std::errc() && end == s.data() + s.size();
}

// "" when w is a time in range, else what is wrong with it.
std::string ParseWhen(const std::string &w, ScriptEvent *e) {
    bool number = false;
    // The size tests leave a bare "f" or "ms" without a number to read. A word starting with f is
    // tried only as a frame, so "f5ms" fails on "5ms" instead of being read as milliseconds.
    if (w.size() > 1 && w[0] == 'f') {
        e->byFrame = true;
        number = WholeNumber(w.substr(1), &e->when) && e->when >= 0;
    } else if (w.size() > 2 && w.compare(w.size() - 2, 2, "ms") == 0) {
        e->byFrame = false;
        number = WholeNumber(w.substr(0, w.size() - 2), &e->when) && e->when >= 0;
    }
    // Also reached when the word has neither form, since number then stays false.
    if (!number) return "'" + w + "' is not a time (fN or Nms)";
    // The reach of --max-frames and --max-ms: later would never come, or overflow the clock.
    long long last = e->byFrame ? kLastScriptFrame : kLastScriptMs;
    // The limit itself is allowed: f1073741824 passes and f1073741825 is refused.
    if (e->when > last)
        return "'" + w + "' is out of range (up to " + (e->byFrame ? "f" : "") + std::to_string(last) +
               (e->byFrame ? "" : "ms") + ")";
    return "";
}

// Serves window pixels and stick axes alike, both held to the signed 16-bit range. *out is left
// alone on failure.
bool ParseCoordinate(const std::string &s, int *out) {
    long long v;
    if (!WholeNumber(s, &v) || v < -32768 || v > 32767) return false;
    *out = (int)v;
    return true;
}

// One control of a test-pad line: a button held, or an axis at a value.
std::string ParsePadControl(const std::string &word, KitPadControls *c) {
    // Buttons are matched on the whole word first. Each match only adds to *c, so the words of one
    // line build up a single state.
    for (const PadButtonName &b : PadButtons)
        if (strcasecmp(b.name, word.c_str()) == 0) {
            c->*b.control = true;
            return "";
        }
    size_t eq = word.find('=');
    for (const PadAxisName &a : PadAxes)
        if (eq != std::string::npos && strcasecmp(a.name, word.substr(0, eq).c_str()) == 0) {
            // "rx=" leaves an empty number, which WholeNumber refuses, so it gets this message and
            // not the one for an unknown control.
            return ParseCoordinate(word.substr(eq + 1), &(c->*a.axis))
                       ? ""
                       : std::string(a.name) + " takes a whole number from -32768 to 32767";
        }
    return "unknown pad control '" + word +
           "' (up down left right a b x y start back lb rb, lx= ly= rx= ry=)";
}

// Lets ParseScript keep the two kinds of script apart by comparing the result with its testPad
// flag.
bool TestPadAction(ScriptAction a) { return a == ScriptAction::TestPad || a == ScriptAction::TestPadOut; }

// Empty string when the line is sound, else what is wrong with it.
std::string ParseLine(const std::vector<std::string> &words, ScriptEvent *e) {
    // words[0] needs at least one word; ParseScript skips blank lines before calling. On a fault
    // *e may be half filled, and the caller must drop it.
    if (std::string fault = ParseWhen(words[0], e); !fault.empty()) return fault;
    if (words.size() < 2) return "an action is missing after '" + words[0] + "'";
    const std::string &action = words[1];
    if (action == "down" || action == "up") {
        e->action = action == "down" ? ScriptAction::Down : ScriptAction::Up;
        if (words.size() != 3) return action + " takes one key";
        for (const KeyName &k : KeyNames)
            if (strcasecmp(k.name, words[2].c_str()) == 0) {
                e->key = k.vk;
                return "";
            }
        return "unknown key '" + words[2] + "' (Z X Shift Space Up Down Left Right Esc F2)";
    }
    if (action == "test-pad-out") {
        e->action = ScriptAction::TestPadOut;
        return words.size() == 2 ? "" : action + " takes nothing after it";
    }
    if (action == "test-pad") {
        e->action = ScriptAction::TestPad;
        // Any number of controls may follow, even none: a bare "test-pad" is sound and leaves
        // e->pad as it was constructed. An axis named twice keeps its last value.
        for (size_t i = 2; i < words.size(); ++i)
            if (std::string fault = ParsePadControl(words[i], &e->pad); !fault.empty()) return fault;
        return "";
    }
    if (action == "settings") {
        e->action = ScriptAction::Settings;
        return words.size() == 2 ? "" : action + " takes nothing after it";
    }
    if (action == "settings-key" || action == "settings-pad") {
        const bool pad = action == "settings-pad";
        e->action = pad ? ScriptAction::SettingsPad : ScriptAction::SettingsKey;
        // A wrong count of words becomes -1, so that it falls into the same fault message as a
        // name that is not accepted.
        e->key = words.size() != 3 ? -1
                 : pad             ? KitPadButtonNamed(words[2].c_str())
                                   : KitKeyNamed(words[2].c_str());
        // Zero is a valid button number but not a valid key, so it passes only for settings-pad.
        if (e->key > 0 || (pad && e->key == 0)) return "";
        return pad ? action + " takes one of the pad's buttons (A B X Y LB RB Start Back)"
                   : action + " takes one key the settings can name (Z, Esc, Enter, Backspace, ...)";
    }
    if (action == "blur" || action == "focus") {
        e->action = action == "blur" ? ScriptAction::Blur : ScriptAction::Focus;
        return words.size() == 2 ? "" : action + " takes nothing after it";
    }
    if (action == "move")
        e->action = ScriptAction::Move;
    else if (action == "press")
        e->action = ScriptAction::Press;
    else if (action == "release")
        e->action = ScriptAction::Release;
    else if (action == "pad-press")
        e->action = ScriptAction::PadPress;
    else if (action == "pad-release")
        e->action = ScriptAction::PadRelease;
    else
        return "unknown action '" + action +
               "' (down up move press release pad-press pad-release blur focus settings settings-key "
               "settings-pad "
               "test-pad test-pad-out)";
    // Only the five pointer actions get this far; every other action has returned above.
    if (words.size() != 4) return action + " takes two numbers, X and Y";
    if (!ParseCoordinate(words[2], &e->x) || !ParseCoordinate(words[3], &e->y))
        return action + " takes two whole numbers, X and Y";
    return "";
}

} // namespace

std::string ReadTextFile(const std::string &path, std::string *text) {
    text->clear();
    FILE *in = std::fopen(path.c_str(), "rb");
    if (!in) return std::strerror(errno);
    char buffer[65536];
    size_t n;
    // The size is tested as the file is read, so an endless input stops soon after the limit, with
    // text at most one buffer past it. A file of exactly kMaxInputBytes is still accepted.
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0 && text->size() <= kMaxInputBytes)
        text->append(buffer, n);
    if (text->size() > kMaxInputBytes) {
        std::fclose(in);
        // The caller gets no part of a refused file.
        text->clear();
        return "larger than " + std::to_string(kMaxInputBytes >> 20) + " MB, not a script or replay";
    }
    // A folder opens, and only its reading fails.
    int error = std::ferror(in) ? (errno ? errno : EIO) : 0;
    // The error was saved above because fclose may change errno.
    std::fclose(in);
    if (error) return std::strerror(error);
    // Saved by a Windows editor: the byte-order mark is no part of the first line.
    if (text->compare(0, 3, "\xEF\xBB\xBF") == 0) text->erase(0, 3);
    return "";
}

// Appends to *events without clearing it. Parsing stops at the first fault, and the events of the
// lines before it stay in the vector, so a caller must not use them after false.
bool ParseScript(const std::string &name, const std::string &text, std::vector<ScriptEvent> *events,
                 bool testPad) {
    std::istringstream in(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in a message is the one an editor
    // shows.
    for (int number = 1; std::getline(in, line); ++number) {
        size_t hash = line.find('#');
        // Cutting at "#" also drops a replay's "#! NAME VALUE" lines, which is why a replay can be
        // read as a script.
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream split(line);
        std::vector<std::string> words;
        // Splitting on white space also drops the carriage return of a Windows line end.
        for (std::string w; split >> w;)
            words.push_back(w);
        if (words.empty()) continue;
        ScriptEvent e;
        std::string fault = ParseLine(words, &e);
        // Checked only once the line itself is sound, so a misspelled line is reported for its
        // spelling first.
        if (fault.empty() && TestPadAction(e.action) != testPad)
            fault = testPad ? "a --test-pad script holds only test-pad and test-pad-out lines"
                            : "test-pad lines go in a --test-pad script";
        if (!fault.empty()) {
            std::fprintf(stderr, "yishen-sim: %s\n",
                         Printable(name + ":" + std::to_string(number) + ": " + fault).c_str());
            return false;
        }
        events->push_back(e);
    }
    return true;
}

// Leaves testPad at its default of false, so a test-pad line in a script loaded this way is a
// fault.
bool LoadScript(const std::string &path, std::vector<ScriptEvent> *events) {
    std::string text, fault = ReadTextFile(path, &text);
    if (!fault.empty()) {
        std::fprintf(stderr, "yishen-sim: %s\n",
                     Printable("cannot read the script " + path + ": " + fault).c_str());
        return false;
    }
    return ParseScript(path, text, events);
}

// Null by default, which sends events to the game.
void (*ScriptEventsTaken)(const ScriptEvent &e) = nullptr;

void ApplyScriptEvent(const ScriptEvent &e) {
    if (ScriptEventsTaken)
        ScriptEventsTaken(e);
    else
        ApplyScriptEventToGame(e);
}

void ApplyScriptEventToGame(const ScriptEvent &e) {
    // The plugged pad's number, kept between calls; negative while none is plugged. The first
    // test-pad event plugs one in, later ones reuse it, and after test-pad-out the next plugs in
    // anew.
    static int testPad = -1;
    switch (e.action) {
    case ScriptAction::TestPad:
        if (testPad < 0) testPad = KitPlugTestPad();
        if (testPad < 0) {
            static bool told = false;
            // Plugging is tried again at each later test-pad event, but the message is printed
            // once.
            if (!told) std::fprintf(stderr, "yishen-sim: no virtual pad can be plugged in here\n");
            told = true;
        }
        // e.pad is the full state and not a change to the last one: after "test-pad a", a line
        // "test-pad right" no longer names a as held.
        KitSetTestPad(testPad, e.pad);
        break;
    case ScriptAction::TestPadOut:
        KitUnplugTestPad(testPad);
        testPad = -1;
        break;
    case ScriptAction::Down:
        KitInjectKey(e.key, true);
        break;
    case ScriptAction::Up:
        KitInjectKey(e.key, false);
        break;
    case ScriptAction::Move:
        KitInjectMouse(WM_MOUSEMOVE, e.x, e.y);
        break;
    case ScriptAction::Press:
        KitInjectMouse(WM_LBUTTONDOWN, e.x, e.y);
        break;
    case ScriptAction::Release:
        KitInjectMouse(WM_LBUTTONUP, e.x, e.y);
        break;
    case ScriptAction::PadPress:
        KitInjectPadClick(WM_LBUTTONDOWN, e.x, e.y);
        break;
    case ScriptAction::PadRelease:
        KitInjectPadClick(WM_LBUTTONUP, e.x, e.y);
        break;
    case ScriptAction::Blur:
        KitInjectFocus(false);
        break;
    case ScriptAction::Focus:
        KitInjectFocus(true);
        break;
    case ScriptAction::Settings:
        KitInjectSettingsRequest();
        break;
    case ScriptAction::SettingsKey:
        // One event stands for the whole press; unlike down, it has no matching release line.
        KitInjectKeyboardKey(e.key);
        break;
    case ScriptAction::SettingsPad:
        KitInjectPadButton(e.key);
        break;
    }
}

// Covers the first 12 entries of KeyNames only. '1' therefore gives false, although "down 1" is a
// line ParseLine accepts.
bool ScriptNamesKey(int vk) {
    constexpr int GameKeyNames = 12;
    for (int k = 0; k < GameKeyNames; ++k)
        if (KeyNames[k].vk == vk) return true;
    return false;
}

// The reverse of ParseWhen and ParseLine: frame 120 with Z down gives "f120 down Z", and 3500
// virtual milliseconds gives "3500ms". A new action needs a case here as well as in ParseLine.
std::string ScriptLine(const ScriptEvent &e) {
    std::string line = e.byFrame ? "f" + std::to_string(e.when) : std::to_string(e.when) + "ms";
    auto at = [&](const char *action) {
        line += std::string(" ") + action + " " + std::to_string(e.x) + " " + std::to_string(e.y);
    };
    switch (e.action) {
    case ScriptAction::Down:
    case ScriptAction::Up:
        line += e.action == ScriptAction::Down ? " down " : " up ";
        for (const KeyName &k : KeyNames)
            if (k.vk == e.key) return line + k.name;
        // No entry in KeyNames is called "?", so ParseLine refuses such a line as an unknown key.
        return line + "?";
    case ScriptAction::Move:
        at("move");
        break;
    case ScriptAction::Press:
        at("press");
        break;
    case ScriptAction::Release:
        at("release");
        break;
    case ScriptAction::PadPress:
        at("pad-press");
        break;
    case ScriptAction::PadRelease:
        at("pad-release");
        break;
    case ScriptAction::Blur:
        line += " blur";
        break;
    case ScriptAction::Focus:
        line += " focus";
        break;
    case ScriptAction::TestPad:
        line += " test-pad";
        // Controls come out in table order, whatever order the script had: "test-pad rx=5 a" is
        // written as "test-pad a rx=5".
        for (const PadButtonName &b : PadButtons)
            if (e.pad.*b.control) line += std::string(" ") + b.name;
        // An axis at 0 is left out, so reading the line back relies on a new ScriptEvent's pad
        // having that axis at 0.
        for (const PadAxisName &a : PadAxes)
            if (e.pad.*a.axis) line += std::string(" ") + a.name + "=" + std::to_string(e.pad.*a.axis);
        break;
    case ScriptAction::TestPadOut:
        line += " test-pad-out";
        break;
    case ScriptAction::Settings:
        line += " settings";
        break;
    case ScriptAction::SettingsKey:
        // Uses the kit's names and not KeyNames, because ParseLine reads this word through
        // KitKeyNamed.
        line += std::string(" settings-key ") + KitKeyName(e.key);
        break;
    case ScriptAction::SettingsPad:
        line += std::string(" settings-pad ") + KitPadButtonName(e.key);
        break;
    }
    return line;
}
