// Input scripts: one event a line, "#" starts a comment.
//   f120 down Z        when FrameCount reaches 120
//   3500ms press 400 450   when the clock reaches 3.5 s
//   f300 pad-press 400 870   the gamepad pointer's click (the left button not held)
//   f400 blur          the window loses focus (focus: gains it)
#include "sim.h"

#include "gfx/host.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace {

struct KeyName {
    const char *name;
    int vk;
};
// The keys a script can name. ParseLine looks up a name to get its code, ScriptLine looks up a
// code to get its name, and ScriptNamesKey asks whether a code has a row, so a new row serves all
// three. The list inside ParseLine's unknown-key message is written by hand and has to be kept in
// step.
const KeyName KeyNames[] = {
    {"Z", 'Z'},        {"X", 'X'},        {"Shift", VK_SHIFT}, {"Space", VK_SPACE}, {"Up", VK_UP},
    {"Down", VK_DOWN}, {"Left", VK_LEFT}, {"Right", VK_RIGHT}, {"Esc", VK_ESCAPE},
    {"F2", VK_F2},
};

// The number must fill the string: from_chars skips no spaces and takes no plus sign, and the end
// test refuses leftovers, so "12x" fails although 12 was read. A value too large for long long
// fails through ec.
bool WholeNumber(const std::string &s, long long *out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    return ec == std::errc() && end == s.data() + s.size();
}

// "f120" gives byFrame true and when 120; "3500ms" gives byFrame false and when 3500. The size
// tests ask for something beside the mark, so a bare "f" or "ms" is no time. A negative time is
// refused, though by then *e has been written to.
bool ParseWhen(const std::string &w, ScriptEvent *e) {
    if (w.size() > 1 && w[0] == 'f') {
        e->byFrame = true;
        return WholeNumber(w.substr(1), &e->when) && e->when >= 0;
    }
    if (w.size() > 2 && w.compare(w.size() - 2, 2, "ms") == 0) {
        e->byFrame = false;
        return WholeNumber(w.substr(0, w.size() - 2), &e->when) && e->when >= 0;
    }
    return false;
}

// Holds coordinates to the signed 16-bit range, so 32767 passes and 32768 does not, and the cast
// to int loses nothing. *out is left alone on failure.
bool ParseCoordinate(const std::string &s, int *out) {
    long long v;
    if (!WholeNumber(s, &v) || v < -32768 || v > 32767) return false;
    *out = (int)v;
    return true;
}

// Empty string when the line is sound, else what is wrong with it.
std::string ParseLine(const std::vector<std::string> &words, ScriptEvent *e) {
    // Reads words[0] without a test, so the caller must pass at least one word; LoadScript skips
    // blank lines before calling.
    if (!ParseWhen(words[0], e)) return "'" + words[0] + "' is not a time (fN or Nms)";
    if (words.size() < 2) return "an action is missing after '" + words[0] + "'";
    const std::string &action = words[1];
    if (action == "down" || action == "up") {
        e->action = action == "down" ? ScriptAction::Down : ScriptAction::Up;
        if (words.size() != 3) return action + " takes one key";
        // Key names match whatever their case, so "z" and "SHIFT" are both found.
        for (const KeyName &k : KeyNames)
            if (strcasecmp(k.name, words[2].c_str()) == 0) {
                e->key = k.vk;
                return "";
            }
        return "unknown key '" + words[2] + "' (Z X Shift Space Up Down Left Right Esc F2)";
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
               "' (down up move press release pad-press pad-release blur focus)";
    // The five pointer actions meet here for their shared X and Y; the key and focus actions have
    // returned above.
    if (words.size() != 4) return action + " takes two numbers, X and Y";
    if (!ParseCoordinate(words[2], &e->x) || !ParseCoordinate(words[3], &e->y))
        return action + " takes two whole numbers, X and Y";
    return "";
}

} // namespace

// Stops at the first faulty line and names it on stderr. Events from the lines before it have
// already been appended, so a false result can leave *events partly filled.
bool LoadScript(const std::string &path, std::vector<ScriptEvent> *events) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "yishen-sim: cannot read the script %s\n", path.c_str());
        return false;
    }
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        // The comment is cut off before the split, so it may follow an event on the same line, and
        // a line that is all comment leaves no words.
        size_t hash = text.find('#');
        if (hash != std::string::npos) text.resize(hash);
        std::istringstream split(text);
        std::vector<std::string> words;
        for (std::string w; split >> w;)
            words.push_back(w);
        if (words.empty()) continue;
        ScriptEvent e;
        std::string fault = ParseLine(words, &e);
        if (!fault.empty()) {
            std::fprintf(stderr, "yishen-sim: %s:%d: %s\n", path.c_str(), number, fault.c_str());
            return false;
        }
        events->push_back(e);
    }
    return true;
}

// Passes one event to the host's input injection at once. The event's time is not looked at here:
// the caller decides when it is due.
void ApplyScriptEvent(const ScriptEvent &e) {
    switch (e.action) {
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
    }
}

bool ScriptNamesKey(int vk) {
    for (const KeyName &k : KeyNames)
        if (k.vk == vk) return true;
    return false;
}

// Writes an event back in the form ParseLine reads: byFrame with when 120, Down and 'Z' gives
// "f120 down Z".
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
        // A code with no row in KeyNames ends as "?", which ParseLine does not take as a key;
        // ScriptNamesKey can tell this beforehand.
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
    }
    return line;
}
