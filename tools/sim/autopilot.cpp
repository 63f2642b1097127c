// The simulator's built-in player. It reads the game's state at every key or
// mouse poll and holds the keys, or queues the mouse messages, a player would:
// Space through the title and the story, the start button, the appraise button
// and an orb, and in the operations fire, dodge and the Intensify Chance. Only
// the game's state, the frame count and the polls decide, so a seed gives one run.
#include "sim.h"

#include "kit/host.h"
#include "play/game_state.h"
#include "play/operation.h"
#include "play/trace.h"
#include "skills/skills.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/types.h>
#endif

namespace {

// ---- what the player does ------------------------------------------------------------

struct Keys {
    bool z = false, x = false, shift = false, space = false;
    bool up = false, down = false, left = false, right = false;
};

// Polls without a new frame after which the game is waiting on a prompt or a button.
constexpr int StallPolls = 100;
// A stalled screen gets a press in the bottom tenth this often (in polls).
constexpr int StallPressEvery = 100;
// Frames of the choice loop before the pointer presses its row.
constexpr int HoverFrames = 12;

struct Pilot {
    int frame = -1;          // FrameCount of the last poll
    int polls = 0;           // polls since FrameCount last changed
    float frameStrength = 0; // Strength at the first poll of this frame
    bool live = false;       // an operation frame: Strength moved since the last one
    bool planned = false;    // this frame's move is chosen
    int dx = 0, dy = 0;      // chosen direction, -1 .. 1 per axis
    bool focus = false;      // chosen speed
    int appraisalRow = -1;   // row picked on the choice screen, -1 before it is read
    bool hovered = false;    // the pointer is on that row
    bool pressed = false;    // and has pressed it
};
Pilot P;

int WindowX(double fraction) { return (int)(fraction * Game.WindowWidth); }
int WindowY(double fraction) { return (int)(fraction * Game.WindowHeight); }

void Click(int x, int y) {
    // Down and up together: the screens take the press, and the button is never seen held.
    KitInjectMouse(WM_LBUTTONDOWN, x, y);
    KitInjectMouse(WM_LBUTTONUP, x, y);
}

void Hold(const Keys &k) {
    KitInjectKey('Z', k.z);
    KitInjectKey('X', k.x);
    KitInjectKey(VK_SHIFT, k.shift);
    KitInjectKey(VK_SPACE, k.space);
    KitInjectKey(VK_UP, k.up);
    KitInjectKey(VK_DOWN, k.down);
    KitInjectKey(VK_LEFT, k.left);
    KitInjectKey(VK_RIGHT, k.right);
    KitInjectKey(VK_ESCAPE, false);
}

bool InOperation() { return Game.OperationNumber != 0 && Game.OperationDone == 0; }

// ---- the Intensify Chance ----------------------------------------------------------

bool StrictlyInside(int c, int start) { return start < c && c < start + 45; }

// Space at this poll answers the chance well, or leaves it alone.
bool ChanceSpace() {
    int c = Game.ChanceCountdown;
    if (c < 1 || c > 359) return false;
    // The green stretch refills HP; worth waiting for whenever HP is short.
    if (StrictlyInside(c, Game.SkillLevels[HealWindowStart])) return true;
    if (StrictlyInside(c, Game.SkillLevels[BoostWindowStart])) return Game.Hp >= Game.MaxHp;
    return false;
}

// Space that no running chance would take as a miss.
bool SpaceIsSafe() {
    int c = Game.ChanceCountdown;
    return c < 1 || c > 359 || ChanceSpace();
}

// ---- dodging -------------------------------------------------------------------------

constexpr int Horizon = 14;  // frames looked ahead
constexpr float Margin = 22; // clearance below which a bullet is felt
constexpr int NormalStep = 15;
constexpr int FocusStep = 3;

// Every boss bullet's next positions, as the game will move them (timers included;
// re-aiming is taken toward where the player stands now).
struct Track {
    float x[Horizon + 1], y[Horizon + 1];
    int size;
};
std::vector<Track> Tracks;
// Fast bullets and where they head: a stream of them is a wall that turns, so
// the player keeps clear of its line well before any of them is near.
struct Stream {
    float x, y, cx, cy;
};
std::vector<Stream> Streams;
constexpr double StreamSpeed = 8;
constexpr float StreamClear = 70;
std::vector<int> Near[Horizon + 1]; // tracks close enough to matter at each frame ahead

void TrackBullets(float px, float py) {
    Tracks.clear();
    Streams.clear();
    int maxSize = 0;
    for (int k = 0; k <= Game.BulletLast && k < BULLET_SLOTS; ++k) {
        const Bullet &b = Game.Bullets[k];
        if (b.shape == -1 || !b.alive) continue;
        Track t;
        t.size = b.size;
        maxSize = std::max(maxSize, b.size);
        float x = b.x, y = b.y;
        double speed = b.speed, angle = b.angle, accel = b.accel;
        int timers[10];
        std::memcpy(timers, b.timers, sizeof timers);
        t.x[0] = x;
        t.y[0] = y;
        for (int j = 1; j <= Horizon; ++j) {
            // This frame's timers have ticked already; later frames tick first.
            if (j > 1)
                for (int &v : timers)
                    if (v != -1) --v;
            double a = angle / 180 * 3.14159;
            x = (float)(x + std::cos(a) * speed);
            y = (float)(y + std::sin(a) * speed);
            t.x[j] = x;
            t.y[j] = y;
            if (timers[AimTimer] == 0) angle = AimAngle(x, y, px, py);
            if (timers[TurnTimer] == 0) angle += 90, speed += accel;
            if (timers[CounterTurnTimer] == 0) angle -= 90, speed += accel;
            if (timers[SecondTurnTimer] == 0) angle += 90, speed += accel;
            if (timers[SpeedTimer] == 0) speed += accel;
        }
        Tracks.push_back(t);
        if (b.speed >= StreamSpeed) {
            double a = b.angle / 180 * 3.14159;
            Streams.push_back({b.x, b.y, (float)std::cos(a), (float)std::sin(a)});
        }
    }
    const float reachBase = (float)(maxSize + Game.Actors[0].hitRadius) + Margin;
    for (int j = 1; j <= Horizon; ++j) {
        Near[j].clear();
        float reach = reachBase + (float)(NormalStep * j) * 1.5f;
        for (int i = 0; i < (int)Tracks.size(); ++i)
            if (std::fabs(Tracks[i].x[j] - px) < reach && std::fabs(Tracks[i].y[j] - py) < reach)
                Near[j].push_back(i);
    }
}

struct Plan {
    int dx, dy;
    bool focus;
    int frames; // frames of movement, then standing still
};

float Clamp(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }

// Where the player likes to be: low on the field, under the boss for the straight shots,
// clear of the edges and of the boss, where new bullets appear.
float PlaceCost(float x, float y) {
    const Actor &boss = Game.Actors[1];
    bool bossLow = boss.y > 550;
    float homeX = Clamp(boss.x, 120, 680);
    float homeY = bossLow ? 380 : 760;
    float cost = 0.08f * std::fabs(x - homeX) + 0.12f * std::fabs(y - homeY);
    if (x < 50) cost += (50 - x) * 3;
    if (x > 750) cost += (x - 750) * 3;
    if (y > 860) cost += (y - 860) * 3;
    if (y < 120) cost += (120 - y) * 3;
    float bx = x - boss.x, by = y - boss.y;
    float d = std::sqrt(bx * bx + by * by);
    if (d < 220) cost += (220 - d) * 1.5f;
    return cost;
}

float StreamCost(float x, float y) {
    float cost = 0;
    for (const Stream &s : Streams) {
        float dx = x - s.x, dy = y - s.y;
        float ahead = dx * s.cx + dy * s.cy;
        if (ahead <= 0) continue;
        float across = std::fabs(dx * s.cy - dy * s.cx);
        if (across < StreamClear) cost += StreamClear - across;
    }
    return cost;
}

double PlanCost(const Plan &plan, float px, float py, int radius) {
    int step = plan.focus ? FocusStep : NormalStep;
    float x = px, y = py;
    double cost = 0;
    for (int j = 1; j <= Horizon; ++j) {
        if (j <= plan.frames) {
            x = Clamp(x + (float)(plan.dx * step), 0, FieldW);
            y = Clamp(y + (float)(plan.dy * step), 0, FieldH);
        }
        double weight = 1.0 - 0.04 * (j - 1);
        for (int i : Near[j]) {
            const Track &t = Tracks[i];
            float ddx = x - t.x[j], ddy = y - t.y[j];
            double d = std::sqrt((double)ddx * ddx + (double)ddy * ddy);
            int reach = t.size + radius;
            if (reach > (int)d) return 1e7 * (Horizon + 1 - j) + cost; // the first hit ends the look
            double clear = d - reach;
            if (clear < Margin) cost += (Margin - clear) * (Margin - clear) * weight;
        }
        cost += PlaceCost(x, y) * (j == Horizon ? 4.0 : 0.2);
        if (j == Horizon) cost += StreamCost(x, y) * 0.5;
    }
    return cost;
}

void ChooseMove() {
    const Actor &player = Game.Actors[0];
    float px = player.x, py = player.y;
    TrackBullets(px, py);
    static const int Lengths[] = {1, 2, 3, 4, 6, Horizon};
    Plan best{0, 0, false, 0};
    double bestCost = PlanCost(best, px, py, player.hitRadius);
    // Focus moves only while the stamina lasts for a whole look ahead.
    bool focusAllowed = Game.Stamina > 20 + 3 * Horizon;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            for (int frames : Lengths) {
                Plan p{dx, dy, false, frames};
                double c = PlanCost(p, px, py, player.hitRadius);
                if (c < bestCost) bestCost = c, best = p;
            }
            if (!focusAllowed) continue;
            for (int frames : {4, Horizon}) {
                Plan p{dx, dy, true, frames};
                double c = PlanCost(p, px, py, player.hitRadius);
                if (c < bestCost) bestCost = c, best = p;
            }
        }
    P.dx = best.frames > 0 ? best.dx : 0;
    P.dy = best.frames > 0 ? best.dy : 0;
    P.focus = best.focus;
}

// ---- the screens ---------------------------------------------------------------------

// An operation frame with the boss on the field.
void Fight(Keys &k) {
    if (!P.planned) {
        ChooseMove();
        P.planned = true;
    }
    k.z = true;
    k.shift = P.focus;
    k.up = P.dy < 0;
    k.down = P.dy > 0;
    k.left = P.dx < 0;
    k.right = P.dx > 0;
    k.space = ChanceSpace();
    if (k.space) {
        // Space while pushing past a side edge would cross the field as well.
        const Actor &player = Game.Actors[0];
        int step = P.focus ? FocusStep : NormalStep;
        if (k.left && player.x - step < 0) k.left = false;
        if (k.right && player.x + step > FieldW) k.right = false;
    }
}

// The title and the start screen: Space skips the opening, the pointer goes to the
// start button and presses it once it is lit (继续 instead, when progress is kept).
void TitleAndStart(Keys &k, bool newFrame) {
    k.space = true;
    // Kept progress: Space let go and pressed again takes the lit 继续.
    if (Game.ContinueOffered) {
        k.space = Pacing.frameCount % 20 < 10;
        return;
    }
    if (!newFrame || Pacing.frameCount % 10 != 0) return;
    int x = WindowX(0.5), y = WindowY(0.905);
    if (Game.StartHighlight == 0)
        KitInjectMouse(WM_MOUSEMOVE, x, y);
    else
        Click(x, y);
}

const int RowY[3] = {350, 450, 550};

// The skill an orb row carries, read from its label's colours; -1 when unclear.
int ReadOrbRow(int row) {
    const uint32_t *pixels = KitBackBuffer();
    int counts[9] = {};
    for (int v = 0; v < 9; ++v) {
        uint32_t back = KitToPixel(Skills[v].labelBackground);
        uint32_t text = KitToPixel(Skills[v].labelText);
        int backs = 0, texts = 0;
        for (int y = RowY[row] + 2; y < RowY[row] + 38; y += 2)
            for (int x = 202; x < 330; x += 2) {
                uint32_t p = pixels[y * KIT_LOGICAL_W + x] & 0xFFFFFF;
                if (p == back) ++backs;
                if (p == text) ++texts;
            }
        // The label's box dominates, and its glyphs must be there too.
        counts[v] = texts > 0 ? backs * 1000 + std::min(texts, 999) : 0;
    }
    int best = -1;
    for (int v = 0; v < 9; ++v)
        if (counts[v] > 0 && (best < 0 || counts[v] > counts[best])) best = v;
    return best;
}

// Skills in the order they help to win: steady healing first, score last.
int SkillWorth(int v) {
    static const int Worth[9] = {
        4, // DamageReduction
        6, // RecoveryUp
        2, // StaminaUp
        6, // VitalityUp (shares its colours with RecoveryUp)
        1, // Unscathed
        1, // Grudge (shares its colours with Unscathed)
        9, // SuperRecovery
        8, // Regeneration
        5, // Evasion
    };
    if (v < 0) return 0;
    bool once = v == Grudge || v == SuperRecovery || v == Regeneration;
    if (once && Game.SkillLevels[v] > 0) return 0; // a second copy adds nothing
    return Worth[v];
}

void ChooseOrb() {
    int best = 0, bestWorth = -1;
    for (int row = 0; row < 3; ++row) {
        int worth = SkillWorth(ReadOrbRow(row));
        if (worth > bestWorth) bestWorth = worth, best = row;
    }
    P.appraisalRow = best;
}

// The choice loop: onto the chosen row, a while on it, then the press.
void Choose() {
    if (P.appraisalRow < 0) return;
    int x = WindowX(0.5);
    int y = (int)((RowY[P.appraisalRow] + 20) * (double)Game.WindowHeight / KIT_LOGICAL_H);
    if (!P.hovered) {
        KitInjectMouse(WM_MOUSEMOVE, x, y);
        P.hovered = true;
    } else if (!P.pressed && Game.AppraisalCircleFrames >= HoverFrames) {
        Click(x, y);
        P.pressed = true;
    }
}

// A screen waiting without frames: the tutorial's prompts want an arrow key or Z,
// the appraise and continue buttons a press in the bottom tenth of the window.
void Stalled(Keys &k) {
    k.down = true;
    k.z = true;
    if ((P.polls - StallPolls) % StallPressEvery == 0) Click(WindowX(0.5), WindowY(0.95));
}

// ---- the console -----------------------------------------------------------------

// Console lines once the answers have run out are the Enter key: the closing wait
// is answered. Every line is traced with the window's state, and the first
// flush after it with the window's size and scale.
FILE *Answers = nullptr;
std::string Pending; // what the game has not taken of the last line yet
bool WindowLinePending = false;

// The line as a JSON string.
std::string Quoted(const std::string &s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        char escape[8];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c < 0x20) {
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += (char)c;
        }
    }
    return out + "\"";
}

// Through the trace's own writer, so they keep their place among its lines and are checked with them.
void TraceConsoleLine(const std::string &line) {
    if (!TraceFile) return;
    TraceLine("{\"console\":" + Quoted(line) + ",\"window\":" + (KitWindowOpen() ? "true" : "false") +
              ",\"frame\":" + std::to_string(Pacing.frameCount) + "}");
    WindowLinePending = true;
}

void TraceWindow() {
    WindowLinePending = false;
    if (!TraceFile) return;
    float xs = 0, ys = 0;
    getaspectratio(&xs, &ys);
    TraceLine("{\"window\":[" + std::to_string(Game.WindowWidth) + "," + std::to_string(Game.WindowHeight) +
              "],\"scale\":[" + ShortestFloat(xs) + "," + ShortestFloat(ys) + "],\"open\":" +
              (KitWindowOpen() ? "true" : "false") + ",\"frame\":" + std::to_string(Pacing.frameCount) + "}");
}

#ifndef _WIN32
// One line per read, so each is traced when the game asks for it.
ssize_t ReadConsole(void *, char *buffer, size_t size) {
    if (Pending.empty()) {
        std::string line;
        int c;
        while (Answers && (c = std::fgetc(Answers)) != EOF && c != '\n')
            line.push_back((char)c);
        TraceConsoleLine(line);
        Pending = line + "\n";
    }
    size_t n = std::min(size, Pending.size());
    std::memcpy(buffer, Pending.data(), n);
    Pending.erase(0, n);
    return (ssize_t)n;
}
#endif

} // namespace

FILE *AutopilotConsole(FILE *answers) {
#ifdef _WIN32
    return answers; // no cookie streams: the answers, then end of input
#else
    Answers = answers;
    cookie_io_functions_t io{};
    io.read = ReadConsole;
    FILE *console = fopencookie(nullptr, "r", io);
    return console ? console : answers;
#endif
}

void AutopilotPoll() {
    bool newFrame = Pacing.frameCount != P.frame;
    if (newFrame) {
        float last = P.frameStrength;
        P.frame = Pacing.frameCount;
        P.polls = 0;
        P.frameStrength = Game.Strength;
        P.live = InOperation() && Game.Strength != last;
        P.planned = false;
    }
    P.polls += 1;

    if (Game.AppraisalCircleFrames == 0) {
        P.appraisalRow = -1;
        P.hovered = P.pressed = false;
    }

    Keys k;
    if (Game.AppraisalCircleFrames > 0) {
        Choose();
    } else if (P.polls > StallPolls) {
        Stalled(k);
    } else if (Game.Fps == 30) {
        TitleAndStart(k, newFrame);
    } else if (P.live && Game.ActorLast >= 1 && Game.Hp > 0) {
        Fight(k);
    } else if (InOperation()) {
        // Dialogue, the rescue window, the defeat scene, the results: Space hurries
        // them, as long as no running chance would take it.
        k.z = true;
        k.space = Game.Hp <= 0 || Game.ActorLast < 1 || SpaceIsSafe();
    } else {
        k.space = true; // the story scenes
    }
    Hold(k);
}

void AutopilotFlush() {
    if (WindowLinePending) TraceWindow();
    // The first frame of the choice loop shows the three labels.
    if (Game.AppraisalCircleFrames == 1 && P.appraisalRow < 0) ChooseOrb();
}
