// Recordings of play in the real window, and the directives of replays.
//
// While recording, the window runs on the virtual clock a headless replay
// keeps (paced to the wall clock), and every real input is held back and
// handed to the game only at a point a script can name exactly: the first
// step of a frame (written fN), or, while no frames run (a prompt, a button,
// a pause), the first step after the virtual clock passed a whole millisecond
// (written Nms). A replay applies each line at that very step, so it meets
// the same polls with the same keys and reaches the same trace.
#include "replay.h"
#include "../kit/kit_lang.h"

#include "kit/host.h"
#include "look/look.h"
#include "play/flow.h"
#include "play/game_state.h"
#include "play/operation.h"
#include "play/play_state.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Input held back longer than this while no frame starts is handed on by the clock.
constexpr auto kFrameGrace = std::chrono::milliseconds(100);

struct Held {
    ScriptEvent event;
    Clock::time_point arrived;
};

FILE *Recording = nullptr;
std::string RecordingPath;
// The real game's kept replays: the lines handed on since the operation began,
// the directives that start a replay there, and the keys then held.
void (*Keep)(const std::string &text, bool won) = nullptr;
std::vector<std::string> Session;
std::string EntryLines;
// The play's digest every kDigestFrames frames of the operation, as directive lines.
std::string DigestLines;
long long LastDigest = -1;
bool KeyHeld[256] = {};
std::deque<Held> Pending;
long long LastFrame = -1;
int64_t LastMicros = -1;
bool Blurred = false;

void Tap(const KitInputEvent &in) {
    ScriptEvent e;
    switch (in.kind) {
    case KitInputEvent::Key:
        // Keys the game never polls are left out of the recording and of the game alike.
        if (!ScriptNamesKey(in.vk)) return;
        e.action = in.down ? ScriptAction::Down : ScriptAction::Up;
        e.key = in.vk;
        break;
    case KitInputEvent::Mouse:
    case KitInputEvent::PadClick: {
        bool pad = in.kind == KitInputEvent::PadClick;
        if (in.msg == WM_MOUSEMOVE)
            e.action = ScriptAction::Move;
        else if (in.msg == WM_LBUTTONDOWN)
            e.action = pad ? ScriptAction::PadPress : ScriptAction::Press;
        else
            e.action = pad ? ScriptAction::PadRelease : ScriptAction::Release;
        e.x = in.x;
        e.y = in.y;
        break;
    }
    case KitInputEvent::Focus:
        // Only a loss and the return after it matter; the first focus of the window does not.
        if (in.down == !Blurred) return;
        Blurred = !in.down;
        e.action = in.down ? ScriptAction::Focus : ScriptAction::Blur;
        break;
    // The settings screen's input: the replay opens it where the game did, and hands it the same.
    case KitInputEvent::SettingsRequest:
        e.action = ScriptAction::Settings;
        break;
    case KitInputEvent::KeyboardKey:
        e.action = ScriptAction::SettingsKey;
        e.key = in.vk;
        break;
    case KitInputEvent::PadButton:
        e.action = ScriptAction::SettingsPad;
        e.key = in.vk;
        break;
    }
    Pending.push_back({e, Clock::now()});
}

// Whole lines, each on the disk before the next input: a recording cut short still replays.
bool Write(const std::string &lines) {
    errno = 0;
    bool ok =
        std::fwrite(lines.data(), 1, lines.size(), Recording) == lines.size() && std::fflush(Recording) == 0;
    if (!ok && errno == 0) errno = EIO;
    return ok;
}

void WriteOrFail(const std::string &lines) {
    if (Write(lines)) return;
    std::string why = std::strerror(errno);
    std::fclose(Recording);
    Recording = nullptr;
    OutputFailed("the recording " + RecordingPath, why);
}

void Hand(ScriptEvent e, bool byFrame, long long when) {
    e.byFrame = byFrame;
    e.when = when;
    ApplyScriptEvent(e);
    if (e.action == ScriptAction::Down || e.action == ScriptAction::Up)
        KeyHeld[e.key] = e.action == ScriptAction::Down;
    if (Keep) Session.push_back(ScriptLine(e));
    if (Recording) WriteOrFail(ScriptLine(e) + "\n");
}

// The console answers that give this game's window size and difficulty.
std::string AnswersNow() {
    static const int sizes[4][2] = {{800, 900}, {720, 810}, {640, 720}, {560, 630}};
    for (int k = 0; k < 4; ++k)
        if (Game.WindowWidth == sizes[k][0] && Game.WindowHeight == sizes[k][1])
            return std::to_string(k + 1) + " " + std::to_string(Game.Difficulty);
    return "5 " + std::to_string(Game.Difficulty) + " " + std::to_string(Game.WindowWidth) + " " +
           std::to_string(Game.WindowHeight);
}

// An operation begins: what a replay from StartUp needs to stand where the game now stands.
void AtOperationBegin() {
    Session.clear();
    DigestLines.clear();
    std::string levels;
    for (int v = 0; v < 9; ++v)
        levels += (v ? "," : "") + std::to_string(Game.SkillLevels[v]);
    const ReplayDirective directives[] = {
        {"seed", "1"},
        {"answers", AnswersNow()},
        {"from", "RunOperation" + std::to_string(Game.OperationNumber)},
        {"skills", levels},
        {"rand-state", std::to_string(KitRandomState())},
        {"score", std::to_string(Game.Score)},
        {"frame-count", std::to_string(Pacing.frameCount)},
        {"clock-us", std::to_string(KitVirtualMicros())},
    };
    EntryLines.clear();
    // A hit's cost set apart from the difficulty's (the simulator's --damage-base) goes with it.
    if (Game.DamageBase != Game.Difficulty * 50)
        EntryLines += "#! damage-base " + std::to_string(Game.DamageBase) + "\n";
    if (Game.Practice) EntryLines += "#! practice " + std::to_string(Game.PracticeFrom) + "\n";
    for (const ReplayDirective &d : directives)
        EntryLines += "#! " + d.name + " " + d.value + "\n";
    for (const ReplayDirective &d : AssistDirectives(AssistsNow()))
        EntryLines += "#! " + d.name + " " + d.value + "\n";
    // Keys held into the operation are held from its first poll.
    for (int vk = 0; vk < 256; ++vk)
        if (KeyHeld[vk]) {
            ScriptEvent e;
            e.when = Pacing.frameCount;
            e.key = vk;
            EntryLines += ScriptLine(e) + "\n";
        }
}

// The attempt's replay: the operation from its start to the frame after this attempt ends.
void AtAttemptEnd(bool won) {
    std::string text = "# yishen replay: operation " + std::to_string(Game.OperationNumber) + ", attempt " +
                       std::to_string(Game.AttemptNumber) + (won ? ", won" : ", lost") + " at frame " +
                       std::to_string(Pacing.frameCount) +
                       "\n# watch it with yishen --watch N, or yishen-sim --replay FILE --window\n";
    text += "#! version " + ReplayVersion() + "\n#! max-frames " + std::to_string(Pacing.frameCount + 1) +
            "\n" + EntryLines + "#! outcome " + (won ? "won " : "lost ") + std::to_string(Game.Score) + "\n" +
            DigestLines;
    for (const std::string &line : Session)
        text += line + "\n";
    Keep(text, won);
}

// At the start of a frame: the digest of the play there, where the frame count is a multiple.
void DigestFrame(bool) {
    if (Pacing.frameCount % kDigestFrames != 0 || Pacing.frameCount == LastDigest) return;
    LastDigest = Pacing.frameCount;
    DigestLines += "#! digest " + std::to_string(Pacing.frameCount) + " " + DigestText(PlayDigest()) + "\n";
}

void Ignore(const KitInputEvent &) {}

} // namespace

std::string ReplayVersion() { return YISHEN_VERSION; }

ReplayAssists AssistsNow() {
    ReplayAssists a;
    a.speed = KitGameSpeed();
    a.focusToggles = KitFocusToggles();
    a.reducedFlashes = ReducedFlashes();
    a.invulnerable = Game.Practice && Game.Invulnerable;
    a.textScale = TextScale();
    return a;
}

std::vector<ReplayDirective> AssistDirectives(const ReplayAssists &a) {
    std::vector<ReplayDirective> out;
    if (a.speed != 100) out.push_back({"assist", "speed " + std::to_string(a.speed)});
    if (a.focusToggles) out.push_back({"assist", "focus toggle"});
    if (a.reducedFlashes) out.push_back({"assist", "flashes reduced"});
    if (a.invulnerable) out.push_back({"assist", "invulnerable"});
    if (a.textScale != 100) out.push_back({"assist", "text " + std::to_string(a.textScale)});
    return out;
}

bool ReadAssistDirective(const std::string &value, ReplayAssists *into) {
    std::istringstream split(value);
    std::string name, what, more;
    split >> name >> what >> more;
    if (!more.empty()) return false;
    if (name == "invulnerable" && what.empty()) return into->invulnerable = true;
    if (name == "focus" && what == "toggle") return into->focusToggles = true;
    if (name == "flashes" && what == "reduced") return into->reducedFlashes = true;
    if (name != "speed" && name != "text") return false;
    char *end = nullptr;
    const long percent = std::strtol(what.c_str(), &end, 10);
    if (what.empty() || *end) return false;
    if (name == "text") {
        if (percent != 100 && percent != 125 && percent != 150) return false;
        into->textScale = (int)percent;
        return true;
    }
    if (percent < 50 || percent > 100 || percent % 10) return false;
    into->speed = (int)percent;
    return true;
}

void ApplyReplayAssists(const ReplayAssists &a) {
    Game.Invulnerable = a.invulnerable;
    KitSetGameSpeed(a.speed);
    if (a.reducedFlashes) SetReducedFlashes(true);
}

std::u16string AssistsText(const ReplayAssists &a) {
    std::u16string text;
    auto add = [&](const std::u16string &s) { text += (text.empty() ? u"" : u" · ") + s; };
    if (a.invulnerable) add(KitWords(u"无敌练习"));
    if (a.speed != 100) add(KitWords(u"速度 ") + KitUtf8ToUtf16(std::to_string(a.speed).c_str()) + u"%");
    if (a.reducedFlashes) add(KitWords(u"闪光减弱"));
    if (a.focusToggles) add(KitWords(u"专注切换"));
    if (a.textScale != 100)
        add(KitWords(u"文字 ") + KitUtf8ToUtf16(std::to_string(a.textScale).c_str()) + u"%");
    return text;
}

std::string DigestText(uint64_t digest) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", (unsigned long long)digest);
    return text;
}

std::string ReadReplayDirectives(const std::string &path, const std::string &replay,
                                 std::vector<ReplayDirective> *out) {
    std::istringstream in(replay);
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        if (text.rfind("#!", 0) != 0) continue;
        std::istringstream split(text.substr(2));
        ReplayDirective d;
        d.line = number;
        split >> d.name;
        std::getline(split >> std::ws, d.value);
        while (!d.value.empty() && (d.value.back() == '\r' || d.value.back() == ' '))
            d.value.pop_back();
        if (d.name.empty()) return path + ":" + std::to_string(number) + ": a directive needs a name";
        out->push_back(d);
    }
    return "";
}

std::string BeginRecording(const std::string &path, const std::vector<ReplayDirective> &directives) {
    Recording = std::fopen(path.c_str(), "wb");
    if (!Recording) return "cannot write the recording " + path + ": " + std::strerror(errno);
    RecordingPath = path;
    std::string top = "# yishen-sim recording; play it back with: yishen-sim --replay FILE\n";
    for (const ReplayDirective &d : directives)
        top += "#! " + d.name + " " + d.value + "\n";
    WriteOrFail(top);
    KitPaceVirtualClock(true);
    KitSetInputTap(Tap);
    return "";
}

std::string EndRecording() {
    if (!Recording) return "";
    // Closed by the player: the replay stops where the session did, before the next frame.
    bool ok =
        !KitWindowOpen() || Write("#! max-frames " + std::to_string((long long)Pacing.frameCount + 1) +
                                  "\n#! max-ms " + std::to_string(KitVirtualMicros() / 1000 + 1) + "\n");
    std::string why = ok ? "" : std::strerror(errno);
    if (std::fclose(Recording) != 0 && ok) why = std::strerror(errno);
    Recording = nullptr;
    return why.empty() ? "" : "cannot write the recording " + RecordingPath + ": " + why;
}

void KeepAttemptRecordings(void (*keep)(const std::string &text, bool won)) {
    Keep = keep;
    OperationBegins = AtOperationBegin;
    AttemptEnds = AtAttemptEnd;
    FightFrameBegins = DigestFrame;
    KitPaceVirtualClock(true);
    KitSetInputTap(Tap);
}

void KeepScriptEvent(const ScriptEvent &e) {
    if (!Keep) return;
    if (e.action == ScriptAction::Down || e.action == ScriptAction::Up)
        KeyHeld[e.key & 255] = e.action == ScriptAction::Down;
    Session.push_back(ScriptLine(e));
}

void RecordStep() {
    if (!Recording && !Keep) return;
    int64_t now = KitVirtualMicros();
    bool frameStarts = Pacing.frameCount != LastFrame;
    // The first step past a whole millisecond: no earlier step of a replay reads that time.
    // (A clock set back, as the theatre leaves a watched replay, starts one too.)
    bool millisecondStarts = now / 1000 != LastMicros / 1000;
    LastFrame = Pacing.frameCount;
    LastMicros = now;
    if (!frameStarts && !millisecondStarts) return;
    // Between frames everything held goes; while none start, what has waited long enough.
    Clock::time_point due = frameStarts ? Clock::time_point::max() : Clock::now() - kFrameGrace;
    bool wentDown[256] = {};
    bool pressed = false;
    while (!Pending.empty() && Pending.front().arrived <= due) {
        const ScriptEvent &e = Pending.front().event;
        // Let go in the very step it went down, a key would never be seen held: the release waits a step.
        if (e.action == ScriptAction::Up && wentDown[e.key]) break;
        if (e.action == ScriptAction::Release && pressed) break;
        if (e.action == ScriptAction::Down) wentDown[e.key] = true;
        if (e.action == ScriptAction::Press) pressed = true;
        if (frameStarts)
            Hand(e, true, Pacing.frameCount);
        else
            Hand(e, false, now / 1000);
        Pending.pop_front();
    }
}

void IgnoreRealInput() {
    KitPaceVirtualClock(true);
    KitSetInputTap(Ignore);
}

void (*OnOutputFailed)(const std::string &what, const std::string &why) = nullptr;

void OutputFailed(const std::string &what, const std::string &why) {
    if (OnOutputFailed) OnOutputFailed(what, why);
    std::exit(1);
}
