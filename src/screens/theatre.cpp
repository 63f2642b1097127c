// The replay theatre. A kept replay is its operation's input from the start,
// so watching one is playing that operation again with the replay's input, in
// this very process, with the player's own keys taken by the theatre instead
// of the game. Play is one plain record: every two seconds of the watched play
// its state is kept, and a seek puts back the nearest one at or before the new
// point and plays on from there, unseen and unpaced, to the point itself.
#include "theatre.h"

#include "../audio/sound.h"
#include "../keep/replays.h"
#include "../kit/host.h"
#include "../kit/kit_blend.h"
#include "../kit/kit_lang.h"
#include "../look/look.h"
#include "../look/panels.h"
#include "../operations/boss.h"
#include "../operations/script.h"
#include "../play/fight_events.h"
#include "../play/flow.h"
#include "../play/play_state.h"
#include "../play/trace.h"
#include "../replay/replay.h"
#include "../skills/skills.h"
#include "../story/story.h"
#include "menu.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace {

// Set by SetReplaysShown. While it is empty, ReadList gives an empty list and opens no file.
std::string Folder;
// Replays found this session to play otherwise than they were kept: the first frame that differs.
std::map<std::string, long long> Drifted;

// A seek plays at most 119 frames unseen after the nearest snapshot. A larger step would keep
// fewer snapshots but make seeks longer.
constexpr int kSnapFrames = 120; // a snapshot every two seconds of play
constexpr int kJumpFrames = 600; // ← and →: ten seconds
constexpr int kFps = 60;

// ---- a replay as the theatre plays it -------------------------------------------

struct Plan {
    // The key into Drifted: the bare file name when played from the list, the whole path when
    // played through WatchReplayFile.
    std::string name;
    // Split by which clock an event waits for, a frame number or milliseconds. Each list is sorted
    // by ReadPlan and then left alone, so an index into it stays good for the whole watch.
    std::vector<ScriptEvent> frameEvents, timeEvents;
    const OperationScript *script = nullptr;
    ReplayStart start;
    // Below zero stands for "not given" in the four after seed. A replay without maxFrames is
    // refused, since the watch would have no end.
    long long seed = 1, clockMicros = -1, maxFrames = -1, maxMs = -1, endScore = -1;
    bool won = false, outcomeGiven = false;
    ReplayAssists assists; // what it was made with
    // Stays 5 when the replay has no usable answers line. An answer below 1 becomes 4 instead.
    int difficulty = 5;
    std::map<long long, uint64_t> digests;
};

// The whole text must be one decimal number within low .. high; otherwise *out is left as it was.
// strtoll stops at its own limits on overflow, and those lie outside every range used here, so an
// overlong number is refused too.
bool Whole(const std::string &text, long long low, long long high, long long *out) {
    char *end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end || v < low || v > high) return false;
    *out = v;
    return true;
}

// "" when it plays here, or why not, in the words the list shows.
std::string ReadPlan(const std::string &path, const std::string &name, Plan *p) {
    p->name = name;
    std::string text;
    if (!ReadTextFile(path, &text).empty()) return "无法读取";
    std::vector<ReplayDirective> directives;
    if (!ReadReplayDirectives(path, text, &directives).empty()) return "已损坏";
    // In the order of the digit that ends the from value, which picks the entry.
    static const OperationScript *const scripts[] = {&Operation1Script, &Operation2Script, &Operation3Script,
                                                     &Operation4Script};
    for (const ReplayDirective &d : directives) {
        long long v = 0;
        bool ok = true;
        if (d.name == "from") {
            // For "RunOperation3" the length is 13, the digit is at index 12, and '3' - '1' gives
            // entry 2.
            ok = d.value.size() == 13 && d.value.rfind("RunOperation", 0) == 0 && d.value[12] >= '1' &&
                 d.value[12] <= '4';
            if (ok) p->script = scripts[d.value[12] - '1'];
        } else if (d.name == "answers") {
            // The size is read only to get past it: the theatre keeps the window it is already in.
            std::istringstream words(d.value);
            std::string size, difficulty;
            words >> size >> difficulty;
            // A missing or unreadable difficulty is no fault here; the default stays. The cap
            // keeps difficulty * 50 in SetUpStart within an int.
            if (Whole(difficulty, -2147483648LL, 2147483647LL, &v))
                p->difficulty = v < 1 ? 4 : (int)std::min(v, 1000000LL);
        } else if (d.name == "skills") {
            std::istringstream split(d.value);
            std::string item;
            // "3,0,1" sets skills 0, 1 and 2 and leaves the rest alone. The test k < 9 comes
            // before the write, so a tenth item fails the line instead of running past the array;
            // an empty item fails in Whole.
            for (int k = 0; std::getline(split, item, ',') && ok; ++k)
                ok = k < 9 && Whole(item, 0, 99, &v) && ((p->start.skills[k] = (int)v), true);
            p->start.skillsGiven = true;
        } else if (d.name == "digest") {
            std::istringstream split(d.value);
            std::string frame, hex;
            split >> frame >> hex;
            // Exactly 16 hex digits are wanted, the full width of a 64-bit digest. A later line
            // for the same frame replaces the earlier one.
            ok = Whole(frame, 0, 2147483647LL, &v) && hex.size() == 16;
            if (ok) p->digests[v] = std::strtoull(hex.c_str(), nullptr, 16);
        } else if (d.name == "assist") {
            ok = ReadAssistDirective(d.value, &p->assists);
        } else if (d.name == "outcome") {
            std::istringstream split(d.value);
            std::string how, score;
            split >> how >> score;
            ok = (how == "won" || how == "lost") && Whole(score, -2147483648LL, 2147483647LL, &p->endScore);
            p->won = how == "won";
            // Lets ReadTheatreEntry tell a recorded loss from a replay with no outcome line, as
            // won is false for both.
            p->outcomeGiven = ok;
        } else {
            // The directives that are a single number share one loop: the name, where the value
            // goes, and the range it must keep. Most ranges fit the narrower types the values are
            // later cast to.
            struct Number {
                const char *name;
                long long *to;
                long long low, high;
            };
            const Number numbers[] = {{"seed", &p->seed, 0, 4294967295LL},
                                      {"damage-base", &p->start.damageBase, 0, 1000000},
                                      {"rand-state", &p->start.randState, 0, 4294967295LL},
                                      {"score", &p->start.score, -2147483648LL, 2147483647LL},
                                      {"frame-count", &p->start.frameCount, 0, 2147483647LL},
                                      {"clock-us", &p->clockMicros, 0, 1LL << 50},
                                      {"max-frames", &p->maxFrames, 0, kLastScriptFrame},
                                      {"max-ms", &p->maxMs, 0, kLastScriptMs},
                                      {"practice", &p->start.practice, 0, 359}};
            // The version is let through without a look at its value here. A name found neither
            // above nor in the table makes the whole replay unplayable.
            bool known = d.name == "version";
            for (const Number &n : numbers)
                if (d.name == n.name) {
                    known = true;
                    ok = Whole(d.value, n.low, n.high, n.to);
                    // A score may be negative, so no number is free to mean "not given" and a flag
                    // has to say it.
                    if (n.to == &p->start.score) p->start.scoreGiven = ok;
                }
            ok = ok && known;
        }
        // The first bad directive ends the reading and leaves *p half filled, so a caller must not
        // play a plan that came with a fault.
        if (!ok) return "已损坏";
    }
    if (directives.empty()) return "已损坏";
    if (!p->script || p->maxFrames < 0) return "不是一场手术的录像";
    std::vector<ScriptEvent> events;
    if (!ParseScript(path, text, &events)) return "已损坏";
    for (const ScriptEvent &e : events)
        (e.byFrame ? p->frameEvents : p->timeEvents).push_back(e);
    auto earlier = [](const ScriptEvent &a, const ScriptEvent &b) { return a.when < b.when; };
    // Stable, because events due at the same moment must keep the file's order: a key's down and
    // up on one frame would otherwise be able to change places.
    std::stable_sort(p->frameEvents.begin(), p->frameEvents.end(), earlier);
    std::stable_sort(p->timeEvents.begin(), p->timeEvents.end(), earlier);
    return "";
}

// ---- the watched play ------------------------------------------------------------

struct Snap {
    long long frame = 0;
    PlaySnapshot play;
    ScriptCounters counters;
    int64_t micros = 0;
    // Positions in the plan's two event lists. They are kept with the state so that input already
    // applied is not applied again after a restore.
    size_t nextFrame = 0, nextTime = 0;
    bool held[256] = {};
    // What the frame's beginning was told, handed back to ResumeOperation when the play is entered
    // here.
    bool rescue = true;
};

// The state of one watch. It lives on the stack of WatchPlan, and the hooks, being plain function
// pointers without an argument for it, reach it through W.
struct Watch {
    Plan plan;
    // Kept sorted and without duplicates by FrameBegins. It lives across seeks, so a part once
    // played can be entered again from nearby.
    std::vector<Snap> snaps; // by frame
    // A set, so frames played again after a seek back do not mark the same hit twice.
    std::set<long long> hits;
    // Frame numbers of the game's own count, not counted from zero: a replay may start at a later
    // frame. The value in seen is the furthest frame shown and does not go back on a seek.
    long long start = 0, end = 0, seen = 0;
    size_t nextFrame = 0, nextTime = 0;
    bool held[256] = {};
    int speed = 2; // keys 1 .. 4: ½×, 1×, 2×, 4×
    // While inside is set, Hold is running its own loop and Step does nothing. Seeking clears
    // ended; leave is final.
    bool paused = false, stepOne = false, ended = false, leave = false, inside = false;
    long long seek = -1;     // asked for, not yet begun
    long long catching = -1; // played unseen up to this frame
    long long drift = -1;    // the first frame whose digest differs
    // Frames whose digest has been looked at. Playing them again after a seek does not repeat the
    // check.
    std::set<long long> checked;
    // The game's trace file, parked here while the trace is muted; null at other times.
    FILE *trace = nullptr;
    bool barHeld = false;
    int64_t heldClock = 0;
    // Points into snaps, where an insertion can move the elements. It is therefore read on
    // entering the play, before new snapshots are taken, and chosen afresh before the next entry.
    const Snap *from = nullptr; // where the play is entered next (none: from the start)
    KitHooks outer;
    void (*outerFrameEnd)() = nullptr;
    void (*outerHit)() = nullptr;
};
// Set before the hooks go in and cleared after they come out, because most of them use it without
// a test.
Watch *W = nullptr;

// Leaves the watched play, from wherever inside it, for a seek or for good. The
// page's build has no exceptions: a long jump there, which its runtime unwinds.
#ifdef __EMSCRIPTEN__
std::jmp_buf *JumpTo = nullptr;
[[noreturn]] void Leave() { std::longjmp(*JumpTo, 1); }
// Takes a plain function pointer, so what is run cannot capture and goes through W. JumpTo points
// at a local, so Leave may be called only while run is under way.
void Guarded(void (*run)()) {
    std::jmp_buf here;
    JumpTo = &here;
    if (setjmp(here) == 0) run();
}
#else
struct Jump {};
[[noreturn]] void Leave() { throw Jump{}; }
// A normal return and a jump look the same to WatchPlan, which goes by leave and seek to decide
// what comes next.
void Guarded(void (*run)()) {
    try {
        run();
    } catch (const Jump &) {
    }
}
#endif

void ApplyDue() {
    Plan &p = W->plan;
    // With <= rather than ==, an event whose frame has passed between two steps is still applied.
    // At frame 100, events for 98 and 100 go in and one for 101 waits.
    while (W->nextFrame < p.frameEvents.size() && p.frameEvents[W->nextFrame].when <= Pacing.frameCount) {
        const ScriptEvent &e = p.frameEvents[W->nextFrame++];
        // A copy of the replay's keys, for the overlay to draw and for a snapshot to keep. The
        // mask keeps any key code inside the 256 entries.
        if (e.action == ScriptAction::Down || e.action == ScriptAction::Up)
            W->held[e.key & 255] = e.action == ScriptAction::Down;
        ApplyScriptEventToGame(e);
    }
    const int64_t micros = KitVirtualMicros();
    // Events are in milliseconds and the clock in microseconds: one at 250 is due once the clock
    // reads 250000.
    while (W->nextTime < p.timeEvents.size() && p.timeEvents[W->nextTime].when * 1000 <= micros) {
        const ScriptEvent &e = p.timeEvents[W->nextTime++];
        if (e.action == ScriptAction::Down || e.action == ScriptAction::Up)
            W->held[e.key & 255] = e.action == ScriptAction::Down;
        ApplyScriptEventToGame(e);
    }
}

// Sends all 256 keys, the released ones too, so a key held before a seek does not stay down after
// it.
void SetKeys(const bool held[256]) {
    for (int vk = 0; vk < 256; ++vk)
        KitInjectKey(vk, held[vk]);
}

void MuteTrace(bool mute) {
    // A second mute finds the file already parked and does nothing; without this test it would
    // overwrite the parked pointer with null.
    if (mute && !W->trace) {
        W->trace = TraceFile;
        TraceFile = nullptr;
    } else if (!mute && W->trace) {
        TraceFile = W->trace;
        W->trace = nullptr;
    }
}

void CatchUp(long long to) {
    // Whatever is switched here must be switched back in CaughtUp. Frames played only to reach a
    // point would otherwise be written to the trace again, and be seen and heard.
    W->catching = to;
    MuteTrace(true);
    KitRunAhead(true);
    KitHoldPresents(true);
    SoundDropEffects(true);
}

void CaughtUp() {
    // Without a catch-up under way this does nothing, so WatchPlan can call it after each leave
    // without knowing how the play ended.
    if (W->catching < 0) return;
    W->catching = -1;
    MuteTrace(false);
    KitRunAhead(false);
    KitHoldPresents(false);
    SoundDropEffects(false);
}

long long Clamp(long long frame) { return std::clamp(frame, W->start, W->end); }
long long Shown() { return std::clamp((long long)Pacing.frameCount, W->start, W->end); }

void SeekTo(long long frame) {
    // Only notes the wish. The jump is made later by Step or Hold, from inside the play, since a
    // control can arrive in the middle of the kit's input handling.
    W->seek = Clamp(frame);
    W->ended = false;
}

// The seek bar: where it lies, and the frame at an x on it.
constexpr int BarLeft = 60, BarRight = 740, BarY = 872;
long long FrameAtX(int x) {
    const long long span = std::max(1LL, W->end - W->start);
    // The inverse of BarX. With a span of 6800 frames, x = 400 gives 340 * 6800 / 680 = 3400
    // frames after the start. Multiplying first keeps the division from losing the fraction.
    return W->start + (long long)(std::clamp(x, BarLeft, BarRight) - BarLeft) * span / (BarRight - BarLeft);
}

// A key or a click of the player (or of a script driving the theatre).
void Control(const ScriptEvent &e) {
    if (e.action == ScriptAction::Press || e.action == ScriptAction::PadPress) {
        const int x = LogicalX(e.x), y = LogicalY(e.y);
        // The bar is thin, so a press counts anywhere from 18 above to 18 below its middle.
        if (y >= BarY - 18 && y <= BarY + 18) {
            W->barHeld = true;
            SeekTo(FrameAtX(x));
        }
        return;
    }
    // The height is not tested here: once the bar is held, a drag goes on wherever the pointer
    // strays, until the release.
    if (e.action == ScriptAction::Move && W->barHeld) {
        SeekTo(FrameAtX(LogicalX(e.x)));
        return;
    }
    if (e.action == ScriptAction::Release || e.action == ScriptAction::PadRelease) {
        W->barHeld = false;
        return;
    }
    if (e.action == ScriptAction::Blur) W->paused = true;
    if (e.action != ScriptAction::Down) return;
    // Where the player is going: a seek asked or under way counts as done.
    const long long now = W->seek >= 0 ? W->seek : W->catching >= 0 ? W->catching : Shown();
    switch (e.key) {
    case VK_SPACE:
        W->paused = !W->paused;
        // At the end, Space replays from the start. The pause just toggled on is cleared again, or
        // the replay would stop at its first frame.
        if (W->ended) SeekTo(W->start), W->paused = false;
        break;
    case VK_OEM_PERIOD:
        W->paused = true;
        // Both flags are needed: stepOne lets Hold return, and paused makes Step hold again at the
        // next frame's end. Pressed during play, it stops after the frame under way.
        W->stepOne = true;
        break;
    case '1':
    case '2':
    case '3':
    case '4':
        W->speed = e.key - '0';
        KitSetPaceRate(W->speed == 1 ? 0.5 : W->speed == 2 ? 1.0 : W->speed == 3 ? 2.0 : 4.0);
        break;
    case VK_LEFT:
        SeekTo(now - kJumpFrames);
        break;
    case VK_RIGHT:
        // SeekTo keeps it within the replay. Two quick presses at frame 1000 ask for 2200, as the
        // second counts from the pending 1600.
        SeekTo(now + kJumpFrames);
        break;
    case VK_HOME:
        SeekTo(W->start);
        break;
    case VK_END:
        SeekTo(W->end);
        break;
    case VK_ESCAPE:
        W->leave = true;
        break;
    default:
        break;
    }
}

// The window's real input while a replay is watched: the theatre's, never the game's.
void Tap(const KitInputEvent &in) {
    // Turned into a script's event so that real input and the events of a driving script share
    // Control.
    ScriptEvent e;
    switch (in.kind) {
    case KitInputEvent::Key:
        e.action = in.down ? ScriptAction::Down : ScriptAction::Up;
        e.key = in.vk;
        break;
    case KitInputEvent::Mouse:
    case KitInputEvent::PadClick:
        // Any mouse message other than a move or a left press counts as a release and so ends a
        // drag on the bar.
        e.action = in.msg == WM_MOUSEMOVE     ? ScriptAction::Move
                   : in.msg == WM_LBUTTONDOWN ? ScriptAction::Press
                                              : ScriptAction::Release;
        e.x = in.x;
        e.y = in.y;
        break;
    case KitInputEvent::Focus:
        if (in.down) return;
        e.action = ScriptAction::Blur;
        break;
    default:
        return;
    }
    Control(e);
}

// Held still (paused, or at the end): the picture stays, the clock with it, the controls answered.
void Hold() {
    // The idling and flushing below can call the theatre's hooks again; without this they would
    // enter Step, and Hold, once more from within.
    W->inside = true;
    // Held, time goes on from where the last hold left it, for a script's clock to
    // reach its next line; the play's own clock is given back as the hold ends.
    const int64_t at = KitVirtualMicros();
    if (W->heldClock > at) KitSetVirtualClock(W->heldClock);
    SoundSetHushed(true);
    int64_t shown = -1;
    while ((W->paused || W->ended) && !W->stepOne && W->seek < 0 && !W->leave) {
        // An idle lets a script's clock go on (the simulator's), and the window's events in.
        KitIdle();
        // Redraws about every 16 ms of the clock so that the overlay follows the controls. The
        // second test covers a clock that has been set back, which would otherwise stop the
        // redrawing until it caught up.
        if (KitVirtualMicros() - shown >= 16000 || KitVirtualMicros() < shown) {
            shown = KitVirtualMicros();
            FlushBatchDraw();
        }
    }
    W->stepOne = false;
    SoundSetHushed(false);
    W->heldClock = KitVirtualMicros();
    // Held from 5 s to 8 s, the play goes on at 5 s, so an event timed for 5.1 s is still 0.1 s
    // away. Without this, the pause would count as play and release timed input too early.
    KitSetVirtualClock(at);
    W->inside = false;
    // Last, because Leave does not return: the clock, the sound and the inside flag must be back
    // in order first.
    if (W->seek >= 0 || W->leave) Leave();
}

// Every step of the watched play: its input as it was, then the theatre's own turn.
void Step(bool frameEnds) {
    if (W->inside) return;
    // Comes before the early return below, since a catch-up needs the replay's input just as much
    // as a watched frame does.
    ApplyDue();
    if (W->catching >= 0) {
        // A catch-up goes on undisturbed to its point; controls used meanwhile are noted and acted
        // on afterwards. FrameBegins normally ends it, but the last frame may be reached here
        // first.
        if (Pacing.frameCount < W->end) return;
        CaughtUp();
    }
    W->seen = std::max(W->seen, (long long)Pacing.frameCount);
    // Whichever limit comes first ends the replay: the frame count, or the milliseconds if the
    // replay gives them.
    if (Pacing.frameCount >= W->end || (W->plan.maxMs >= 0 && KitVirtualMicros() >= W->plan.maxMs * 1000)) {
        W->ended = true;
        W->paused = false;
        Hold();
        return;
    }
    if (W->seek >= 0 || W->leave) Leave();
    // A pause waits for the end of a frame, so a poll or flush halfway through one does not stop
    // there. A seek or a leave, above, does not wait.
    if (frameEnds && (W->paused || W->stepOne)) {
        W->stepOne = false;
        W->paused = true;
        Hold();
    }
}

void OnPoll() {
    // The outer hook goes first, as Step may jump out of the play and not come back. The flush and
    // frame-end hooks keep the same order.
    if (W->outer.onPoll) W->outer.onPoll();
    Step(false);
}
void OnFlush() {
    if (W->outer.onFlush) W->outer.onFlush();
    Step(false);
}
void OnFrameEnd() {
    if (W->outerFrameEnd) W->outerFrameEnd();
    Step(true);
}

void OnHit() {
    W->hits.insert(Pacing.frameCount);
    if (W->outerHit) W->outerHit();
}

void FrameBegins(bool rescue) {
    const long long frame = Pacing.frameCount;
    // Ends the catch-up as the target frame begins, so that this frame is the first one shown.
    if (W->catching >= 0 && frame >= W->catching) CaughtUp();
    // The first frame gets a snapshot whatever its number: a replay from frame 50 has them at 50,
    // 120, 240 and so on, and a seek to 60 needs the one at 50.
    if (frame % kSnapFrames == 0 || W->snaps.empty()) {
        // Gives both the place that keeps the list sorted and the test for a snapshot already
        // there, as happens when a part is played again after a seek back.
        auto at = std::lower_bound(W->snaps.begin(), W->snaps.end(), frame,
                                   [](const Snap &s, long long f) { return s.frame < f; });
        if (at == W->snaps.end() || at->frame != frame) {
            Snap s;
            s.frame = frame;
            CapturePlay(&s.play);
            // Play, counters, clock, input positions and held keys are taken at one moment.
            // Restore must put back the same set, or the play from there would part from the
            // recorded one.
            s.counters = Counters;
            s.micros = KitVirtualMicros();
            s.nextFrame = W->nextFrame;
            s.nextTime = W->nextTime;
            std::copy(W->held, W->held + 256, s.held);
            s.rescue = rescue;
            W->snaps.insert(at, std::move(s));
        }
    }
    // The insertion succeeds once per frame number, so each frame is checked the first time it is
    // played, even when that is during an unseen catch-up.
    if (frame % kDigestFrames == 0 && W->checked.insert(frame).second) {
        auto kept = W->plan.digests.find(frame);
        // The digest is worked out only for frames the replay has one for. Once drift is set it
        // stays, so the banner names the first difference and not a later one.
        if (kept != W->plan.digests.end() && kept->second != PlayDigest() && W->drift < 0) {
            W->drift = frame;
            Drifted[W->plan.name] = frame;
        }
    }
}

// The operation's start as the simulator's start-up and the replay's directives leave it.
void SetUpStart() {
    const Plan &p = W->plan;
    // The window is already open, so its size is carried across the reset.
    const int width = Game.WindowWidth, height = Game.WindowHeight;
    ResetGameState();
    Game.WindowWidth = width;
    Game.WindowHeight = height;
    Game.Difficulty = p.difficulty;
    // The usual base, 250 at difficulty 5. This and the seed must come before ApplyReplayStart,
    // whose damage-base and rand-state replace them when given.
    Game.DamageBase = p.difficulty * 50;
    crt::srand((unsigned)p.seed);
    QueryPerformanceFrequency(&Pacing.counterFrequency);
    ApplyReplayStart(p.start);
    // Invulnerable as it was made: it decides the play. The theatre keeps its own speed.
    Game.Invulnerable = p.assists.invulnerable;
    // A replay without a clock has -1 here and starts at 0.
    KitSetVirtualClock(std::max<long long>(0, p.clockMicros));
    Counters = ScriptCounters{};
    W->nextFrame = W->nextTime = 0;
    std::fill(W->held, W->held + 256, false);
    // Releases whatever the list or an earlier run left down; the flush below drops old clicks, so
    // neither gets into the replay.
    SetKeys(W->held);
    FlushMouseMsgBuffer();
}

// The counterpart of what FrameBegins keeps, except for rescue, which the caller hands to
// ResumeOperation. The hits, the furthest frame seen and the drift belong to the watch and are
// left as they are.
void Restore(const Snap &s) {
    RestorePlay(s.play);
    Counters = s.counters;
    KitSetVirtualClock(s.micros);
    W->nextFrame = s.nextFrame;
    W->nextTime = s.nextTime;
    std::copy(s.held, s.held + 256, W->held);
    SetKeys(W->held);
    FlushMouseMsgBuffer();
}

// ---- the overlay ------------------------------------------------------------------

std::u16string U(const std::string &s) { return KitUtf8ToUtf16(s.c_str()); }

std::string Clock(long long frames) {
    char text[32];
    // 5430 frames are 90 seconds, shown as 1:30. A negative count shows as 0:00.
    const long long s = std::max(0LL, frames) / kFps;
    std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    return text;
}

int BarX(long long frame) {
    // At least 1, so that a replay whose start and end are the same frame does not divide by zero.
    const long long span = std::max(1LL, W->end - W->start);
    return BarLeft + (int)((Clamp(frame) - W->start) * (BarRight - BarLeft) / span);
}

void DrawKey(int x, int y, int w, const char16_t *label, bool held) {
    KitShadeRect(x, y, x + w, y + 30, held ? Gold : RGB(20, 16, 24), held ? 230 : 150);
    settextcolor(held ? RGB(20, 16, 24) : RGB(200, 200, 200));
    // The style has to be set before textwidth measures the label, or the centring below would go
    // by another font size.
    settextstyle(20, 0, HandFace);
    outtextxy(x + (w - textwidth(label)) / 2, y + 5, label);
}

void DrawOverlay() {
    if (!W) return;
    setbkmode(TRANSPARENT);
    // The keys the watched player holds.
    const bool *h = W->held;
    DrawKey(56, 760, 36, u"↑", h[VK_UP]);
    DrawKey(16, 794, 36, u"←", h[VK_LEFT]);
    DrawKey(56, 794, 36, u"↓", h[VK_DOWN]);
    DrawKey(96, 794, 36, u"→", h[VK_RIGHT]);
    DrawKey(146, 794, 36, u"Z", h['Z']);
    DrawKey(186, 794, 36, u"X", h['X']);
    DrawKey(226, 794, 60, u"Shift", h[VK_SHIFT]);
    DrawKey(290, 794, 70, u"空格", h[VK_SPACE]);
    // The band: the bar, what is seen, the hits, where the play is, the speed.
    KitShadeRect(0, 832, KIT_LOGICAL_W - 1, KIT_LOGICAL_H - 1, RGB(10, 8, 16), 200);
    KitShadeRect(BarLeft, BarY - 3, BarRight, BarY + 3, RGB(70, 70, 80), 255);
    // The three bars lie over one another, so their order matters: the whole length, the part
    // seen, then the part up to now on top.
    KitShadeRect(BarLeft, BarY - 3, BarX(W->seen), BarY + 3, RGB(120, 110, 90), 255);
    KitShadeRect(BarLeft, BarY - 3, BarX(Shown()), BarY + 3, Gold, 255);
    for (long long f : W->hits)
        KitShadeRect(BarX(f) - 1, BarY - 12, BarX(f) + 1, BarY - 5, RGB(230, 60, 50), 255);
    const int at = BarX(Shown());
    KitShadeRect(at - 4, BarY - 9, at + 4, BarY + 9, PaleGold, 255);
    settextstyle(20, 0, HandFace);
    settextcolor(RGB(230, 230, 230));
    const std::string time = Clock(Shown() - W->start) + " / " + Clock(W->end - W->start);
    outtextxy(BarLeft, 840, U(time).c_str());
    static const char *const speeds[] = {"½×", "1×", "2×", "4×"};
    // Ended is tested before paused, and a catch-up, below, replaces either text.
    std::string state = W->ended    ? KitWords("放映结束　Space 重播")
                        : W->paused ? KitWords("暂停")
                                    : speeds[W->speed - 1];
    if (W->catching >= 0) state = "……";
    const std::u16string right = U(state + KitWords("　Esc 返回"));
    outtextxy(BarRight - textwidth(right.c_str()), 840, right.c_str());
    const char16_t *keys = KitWords(u"空格 暂停  . 一帧  1-4 速度  ← → 10秒  Home 开头");
    settextcolor(RGB(150, 150, 160));
    settextstyle(16, 0, HandFace);
    outtextxy(400 - textwidth(keys) / 2, 884, keys);
    if (W->drift >= 0) {
        const std::u16string line = U(KitWords("此录像已不能按原样重放：自第 ") + std::to_string(W->drift) +
                                      KitWords(" 帧起与录制时不同"));
        settextstyle(22, 0, HandFace);
        KitShadeRect(0, 6, KIT_LOGICAL_W - 1, 40, RGB(60, 10, 10), 210);
        settextcolor(RGB(255, 210, 200));
        outtextxy(400 - textwidth(line.c_str()) / 2, 12, line.c_str());
    }
}

// ---- watching one ------------------------------------------------------------------

// Everything the watched play borrows, given back as the theatre leaves it.
struct Borrowed {
    // The watched operation plays in the same globals as the game, so the game's own play is set
    // aside whole.
    PlaySnapshot play;
    ScriptCounters counters;
    int64_t micros;
    KitHooks hooks;
    void (*frameEnd)();
    void (*begins)();
    void (*ends)(bool);
    void (*frameBegins)(bool);
    void (*tap)(const KitInputEvent &);
    void (*taken)(const ScriptEvent &);
    FightListener events;
};

// Each turn of the loop enters the operation once, from its start or a snapshot, and comes out
// when a seek or a leave jumps out of it. Then the next point of entry is chosen. What is borrowed
// before the loop is given back after it.
void WatchPlan(Plan plan) {
    Watch watch;
    watch.plan = std::move(plan);
    watch.start = watch.plan.start.frameCount >= 0 ? watch.plan.start.frameCount : 0;
    // Kept from falling before the start, since std::clamp, which Clamp and Shown use, needs its
    // bounds in order.
    watch.end = std::max(watch.start, watch.plan.maxFrames);
    watch.seen = watch.start;
    Borrowed b{};
    CapturePlay(&b.play);
    b.counters = Counters;
    b.micros = KitVirtualMicros();
    b.hooks = KitHooksNow();
    b.frameEnd = AfterWaitFrame;
    b.begins = OperationBegins;
    b.ends = AttemptEnds;
    b.frameBegins = FightFrameBegins;
    b.tap = KitInputTapNow();
    b.taken = ScriptEventsTaken;
    b.events = FightEvents;
    W = &watch;
    watch.outer = b.hooks;
    watch.outerFrameEnd = b.frameEnd;
    watch.outerHit = b.events.hit;
    KitHooks hooks;
    hooks.onPoll = OnPoll;
    hooks.onFlush = OnFlush;
    KitSetHooks(hooks);
    AfterWaitFrame = OnFrameEnd;
    // The outer listeners for an operation's start and an attempt's end are off during the watch,
    // so the watched play is not reported to them as the player's own.
    OperationBegins = nullptr;
    AttemptEnds = nullptr;
    FightFrameBegins = FrameBegins;
    // Just the hit listener is replaced; OnHit passes the call on, and the other listeners stay in
    // place.
    FightEvents.hit = OnHit;
    KitSetInputTap(Tap);
    ScriptEventsTaken = Control;
    KitSetPresentOverlay(DrawOverlay);
    // The replay's own clock, kept in step with the wall clock, as a replay in the window runs.
    const bool paced = KitVirtualClockPaced();
    KitPaceVirtualClock(true);

    while (!watch.leave) {
        Guarded([] {
            if (!W->from) {
                SetUpStart();
                RunOperation(*W->plan.script);
            } else {
                Restore(*W->from);
                ResumeOperation(*W->plan.script, W->from->rescue);
            }
            // The operation ran to its end before the replay's (a replay cut short): held there.
            W->ended = true;
            Hold();
        });
        // Also undoes a catch-up whose point was not reached because the operation ended first.
        CaughtUp();
        if (watch.leave) break;
        const long long to = watch.seek;
        watch.seek = -1;
        watch.ended = false;
        // The nearest snapshot at or before the new point (none: the replay's start).
        watch.from = nullptr;
        // The list is sorted, so the last one that passes is the nearest. A seek to 300 with
        // snapshots at 0, 120, 240 and 360 takes 240 and plays 60 frames unseen.
        for (const Snap &s : watch.snaps)
            if (s.frame <= to) watch.from = &s;
        // When the snapshot is the very frame asked for, there is nothing to catch up and the play
        // is shown at once.
        if (to > (watch.from ? watch.from->frame : watch.start)) CatchUp(to);
    }

    CaughtUp();
    KitSetPresentOverlay(nullptr);
    KitSetPaceRate(1.0);
    KitPaceVirtualClock(paced);
    KitSetHooks(b.hooks);
    AfterWaitFrame = b.frameEnd;
    OperationBegins = b.begins;
    AttemptEnds = b.ends;
    FightFrameBegins = b.frameBegins;
    KitSetInputTap(b.tap);
    ScriptEventsTaken = b.taken;
    FightEvents = b.events;
    RestorePlay(b.play);
    Counters = b.counters;
    KitSetVirtualClock(b.micros);
    // The replay may have been left with keys down; without this they would stay held in the list.
    bool none[256] = {};
    SetKeys(none);
    FlushMouseMsgBuffer();
    // After the hooks are given back, and before watch goes out of scope with the return.
    W = nullptr;
}

// ---- the list -----------------------------------------------------------------------

std::string Row(const TheatreEntry &e) {
    std::string row = e.date + KitWords("　第 ") + std::to_string(e.operation) + KitWords(" 场　难度 ") +
                      std::to_string(e.difficulty) + "　" + KitWords(e.won ? "成功" : "失败");
    // A faulted row ends here with its reason; its score and length were not filled in.
    if (!e.fault.empty())
        return row + KitWords("　（") + KitWords(e.fault.c_str()) + KitWords("，无法播放）");
    row += "　" + (e.scored ? std::to_string(e.score) + KitWords(" 分") : std::string(KitWords("— 分"))) +
           "　" + Clock(e.frames);
    if (e.record) row += KitWords("　纪录");
    auto drift = Drifted.find(e.name);
    if (drift != Drifted.end())
        row += KitWords("　（自第 ") + std::to_string(drift->second) + KitWords(" 帧起不符）");
    return row;
}

constexpr int ListTop = 60, ListBottom = 840, RowStep = 34, FirstY = ListTop + 110;
// (840 - 110 - 170) / 34 is 16, plus the first row: 17 rows fit above the hint.
constexpr int ListRows = (ListBottom - 110 - FirstY) / RowStep + 1;

void DrawList(const std::vector<TheatreEntry> &entries, int first, int lit) {
    const bool clear = ClearLook();
    setfillcolor(clear ? RGB(16, 10, 26) : BLACK);
    solidrectangle(0, 0, KIT_LOGICAL_W - 1, KIT_LOGICAL_H - 1);
    if (clear) DrawPanel(30, ListTop, 770, ListBottom, PanelFill, 235, Gold);
    setbkmode(TRANSPARENT);
    settextcolor(clear ? Gold : WHITE);
    settextstyle(56, 0, HandFace);
    outtextxy(400 - textwidth(u"录 像") / 2, ListTop + 20, u"录 像");
    settextstyle(22, 0, HandFace);
    if (entries.empty()) {
        settextcolor(WHITE);
        outtextxy(60, FirstY, u"还没有录像：每一场打完的手术都会留下录像。");
    }
    for (int i = first, y = FirstY; i < (int)entries.size() && i < first + ListRows; ++i, y += RowStep) {
        if (i == lit) KitShadeRect(40, y - 4, 760, y + RowStep - 8, clear ? Gold : RGB(90, 90, 90), 90);
        settextcolor(!entries[i].fault.empty() ? RGB(230, 110, 100) : i == lit ? PaleGold : WHITE);
        outtextxy(52, y, U(Row(entries[i])).c_str());
    }
    settextcolor(RGB(190, 190, 190));
    settextstyle(22, 0, HandFace);
    const char16_t *hint = u"↑ ↓ 选择　回车 播放　Esc 返回";
    outtextxy(400 - textwidth(hint) / 2, ListBottom - 50, hint);
}

// Each entry is read and parsed in full to find its fault and its length, so List does this on
// opening and after a play, not on every frame.
std::vector<TheatreEntry> ReadList() {
    std::vector<TheatreEntry> entries;
    if (!Folder.empty())
        for (const std::string &name : KeptReplays(Folder))
            entries.push_back(ReadTheatreEntry(Folder, name));
    return entries;
}

void Play(const TheatreEntry &e) {
    if (!e.fault.empty()) return;
    Plan plan;
    // The entry keeps no plan, so the file is read again, and one that has become unreadable since
    // the list was made is passed over.
    if (ReadPlan(Folder + "/" + e.name, e.name, &plan).empty()) WatchPlan(std::move(plan));
}

void List(int lit) {
    std::vector<TheatreEntry> entries = ReadList();
    int first = 0;
    PlayMusic(Music::Title);
    MenuKeys keys = OpenMenuKeys();
    FlushMouseMsgBuffer();
    for (;;) {
        // Brings a row below 0 or past the end, from the caller or the Down key, back into the
        // list; an empty list gives 0.
        lit = std::clamp(lit, 0, std::max(0, (int)entries.size() - 1));
        // Scrolls just enough to keep the lit row in view: with row 20 lit and 17 rows, the first
        // may be 4 to 20.
        first = std::clamp(first, std::max(0, lit - ListRows + 1), lit);
        int chosen = -1;
        while (MouseHit()) {
            MOUSEMSG m = GetMouseMsg();
            const int y = LogicalY(m.y);
            // A row's band begins 4 above its text, as the lit bar does: y 166 to 199 is the first
            // row shown and 200 the next.
            const int row = y >= FirstY - 4 ? (y - FirstY + 4) / RowStep + first : -1;
            if (row >= first && row < (int)entries.size() && row < first + ListRows) {
                lit = row;
                if (m.uMsg == WM_LBUTTONDOWN) chosen = row;
            }
        }
        switch (TakeMenuKey(&keys)) {
        case MenuKey::Up:
            lit = std::max(0, lit - 1);
            break;
        case MenuKey::Down:
            lit = lit + 1;
            break;
        case MenuKey::Choose:
            chosen = lit;
            break;
        case MenuKey::Back:
            return;
        default:
            break;
        }
        // Enter on an empty list chooses row 0, which does not exist; this test drops it.
        if (chosen >= 0 && chosen < (int)entries.size()) {
            Play(entries[chosen]);
            PlayMusic(Music::Title);
            // Rows are rebuilt from the folder as it is now, and the keys and the mouse start
            // afresh, as when the list was opened.
            entries = ReadList();
            keys = OpenMenuKeys();
            FlushMouseMsgBuffer();
        }
        DrawList(entries, first, lit);
        FlushBatchDraw();
        WaitFrame();
    }
}

} // namespace

void SetReplaysShown(const std::string &folder) { Folder = folder; }

void ApplyReplayStart(const ReplayStart &s) {
    // Skills come first, so that the values given outright below have the last word. Each level is
    // acquired singly: a 3 for skill 2 calls AcquireSkill(2) three times.
    if (s.skillsGiven)
        for (int v = 0; v < 9; ++v)
            for (int k = 0; k < s.skills[v]; ++k)
                AcquireSkill(v);
    if (s.damageBase >= 0) Game.DamageBase = (int)s.damageBase;
    // Takes the place of the seed set in SetUpStart, for a replay that begins with the random
    // sequence already under way.
    if (s.randState >= 0) crt::srand((unsigned)s.randState);
    if (s.scoreGiven) Game.Score = (int)s.score;
    if (s.frameCount >= 0) Pacing.frameCount = (int)s.frameCount;
    if (s.practice >= 0) {
        Game.Practice = 1;
        Game.PracticeFrom = (int)s.practice;
    }
}

TheatreEntry ReadTheatreEntry(const std::string &folder, const std::string &name) {
    TheatreEntry e;
    e.name = name;
    // SEQUENCE-YYYYMMDD-HHMMSS-opN-dD-won|lost[-record].txt
    size_t at = name.find('-');
    // The length test makes sure the digits of both parts are there before they are cut out; a
    // name of another shape leaves the date empty.
    if (at != std::string::npos && name.size() > at + 16 && name[at + 9] == '-')
        e.date = name.substr(at + 1, 4) + "-" + name.substr(at + 5, 2) + "-" + name.substr(at + 7, 2) + " " +
                 name.substr(at + 10, 2) + ":" + name.substr(at + 12, 2);
    // atoi stops at the next dash, so "-op3-d5" gives 3 here and 5 below.
    if (size_t o = name.find("-op"); o != std::string::npos) e.operation = std::atoi(name.c_str() + o + 3);
    if (size_t d = name.find("-d", name.find("-op")); d != std::string::npos)
        e.difficulty = std::atoi(name.c_str() + d + 2);
    // The name's word on the outcome, replaced below when the replay itself records one.
    e.won = name.find("-won") != std::string::npos;
    e.record = name.find("-record") != std::string::npos;
    Plan plan;
    e.fault = ReadPlan(folder + "/" + name, name, &plan);
    if (e.fault.empty()) {
        // The length of the play, not its last frame number: a start at 600 and an end at 9600
        // give 9000 frames, shown as 2:30.
        e.frames = plan.maxFrames - std::max(0LL, plan.start.frameCount);
        if (plan.outcomeGiven) {
            e.won = plan.won;
            e.scored = true;
            // The points made in this operation alone: an end score of 5200 after a start with
            // 1200 shows 4000.
            e.score = plan.endScore - (plan.start.scoreGiven ? plan.start.score : 0);
        }
    }
    return e;
}

void ReplayTheatre() { List(0); }

void ReplayTheatreAt(int n) {
    std::vector<TheatreEntry> entries = ReadList();
    // Counts from 1. A number outside the list plays nothing, and List then brings its row into
    // range.
    if (n >= 1 && n <= (int)entries.size()) Play(entries[n - 1]);
    List(n - 1);
}

std::string WatchReplayFile(const std::string &path) {
    Plan plan;
    // The path serves as the name too, so that WatchPlan files a drift under it and the lookup
    // below finds it.
    const std::string fault = ReadPlan(path, path, &plan);
    if (!fault.empty())
        return path + (fault == "无法读取" ? ": cannot be read"
                                           : ": is no replay of one operation the theatre can play");
    WatchPlan(std::move(plan));
    auto drift = Drifted.find(path);
    // Speaks for the frames that were played: a viewer who leaves before the first difference gets
    // "" as well.
    if (drift == Drifted.end()) return "";
    return path + ": the replay no longer plays back as kept: its play differs from frame " +
           std::to_string(drift->second);
}
