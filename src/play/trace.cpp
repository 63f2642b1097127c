// JSON Lines trace of a run. Each line is formatted into one buffer and
// written with a single fwrite, so tracing every frame with a full pool stays
// cheap next to the frame itself, and a file written unbuffered holds whole
// lines whenever the program is stopped.
#include "trace.h"
#include "../kit/kit.h"
#include "game_state.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

FILE *TraceFile = nullptr;
bool TraceBullets = false;
int TraceFault = 0;
long long TraceEvents = 0;

namespace {

// Large enough for a frame line with a full pool; spills early if ever short.
constexpr size_t LineCapacity = 256 * 1024;
char line[LineCapacity];
size_t used = 0;
// Bytes in the file, and up to the end of its last whole line.
long long written = 0;
long long whole = 0;

void Spill() {
    if (TraceFault == 0 && used > 0) {
        errno = 0;
        size_t n = std::fwrite(line, 1, used, TraceFile);
        written += (long long)n;
        if (n != used) {
            // A full disk took part of a line: the file keeps its whole lines only.
            TraceFault = errno ? errno : EIO;
            KitCutFile(TraceFile, whole);
        } else if (line[used - 1] == '\n') {
            whole = written;
        }
    }
    used = 0;
}

// Every trace call counts, written or not: the simulator's sign that the run goes on.
bool Tracing() {
    ++TraceEvents;
    return TraceFile != nullptr;
}

void Room(size_t n) {
    if (used + n > LineCapacity) Spill();
}

void Raw(const char *s) {
    size_t n = std::strlen(s);
    Room(n);
    std::memcpy(line + used, s, n);
    used += n;
}

void Char(char c) {
    Room(1);
    line[used++] = c;
}

void Int(long long v) {
    Room(24);
    used = std::to_chars(line + used, line + LineCapacity, v).ptr - line;
}

// Emscripten's C++ library has no floating to_chars: there the same text is
// built from printf. The fewest significant digits that read back as the same
// value, then printf's f or e style, whichever is shorter (f on a tie), as
// to_chars writes it.
template <class T> std::string Shortest(T v) {
#ifdef __EMSCRIPTEN__
    char sci[48];
    const int maxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, (double)v);
        if ((sizeof(T) == sizeof(float) ? (T)std::strtof(sci, nullptr) : (T)std::strtod(sci, nullptr)) == v)
            break;
    }
    const char *e = std::strchr(sci, 'e');
    int exponent = std::atoi(e + 1);
    std::string sign = sci[0] == '-' ? "-" : "", figures;
    for (const char *p = sci + sign.size(); p < e; ++p)
        if (*p != '.') figures += *p;
    std::string fixed = sign;
    if (exponent < 0)
        fixed += "0." + std::string(-exponent - 1, '0') + figures;
    else if ((int)figures.size() <= exponent + 1)
        fixed += figures + std::string(exponent + 1 - figures.size(), '0');
    else
        fixed += figures.substr(0, exponent + 1) + "." + figures.substr(exponent + 1);
    return fixed.size() <= std::strlen(sci) ? fixed : std::string(sci);
#else
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
#endif
}

void Float(float v) {
    if (!std::isfinite(v)) return Raw("null");
    Raw(Shortest(v).c_str());
}

void Double(double v) {
    if (!std::isfinite(v)) return Raw("null");
    Raw(Shortest(v).c_str());
}

void String(const char *s) {
    Char('"');
    for (; *s; ++s) {
        unsigned char c = (unsigned char)*s;
        if (c == '"' || c == '\\') {
            Char('\\');
            Char((char)c);
        } else if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            Raw(esc);
        } else {
            Char((char)c);
        }
    }
    Char('"');
}

// ,"name":
void Key(const char *name) {
    Char(',');
    String(name);
    Char(':');
}

void Skills() {
    Raw(",\"skills\":[");
    for (int i = 0; i < 12; ++i) {
        if (i) Char(',');
        Int(Game.SkillLevels[i]);
    }
    Char(']');
}

void EndLine() {
    Char('\n');
    Spill();
}

} // namespace

std::string ShortestFloat(float v) { return Shortest(v); }

void TraceStartup(float xs, float ys) {
    if (!Tracing()) return;
    Raw("{\"startup\":{\"difficulty\":");
    Int(Game.Difficulty);
    Key("damageBase");
    Int(Game.DamageBase);
    Raw(",\"window\":[");
    Int(Game.WindowWidth);
    Char(',');
    Int(Game.WindowHeight);
    Raw("],\"scale\":[");
    Float(xs);
    Char(',');
    Float(ys);
    Raw("]}}");
    EndLine();
}

void TraceEnter(const char *routine) {
    if (!Tracing()) return;
    Raw("{\"enter\":");
    String(routine);
    Key("frame");
    Int(Pacing.frameCount);
    Char('}');
    EndLine();
}

void TraceLeave(const char *routine) {
    if (!Tracing()) return;
    Raw("{\"leave\":");
    String(routine);
    Key("frame");
    Int(Pacing.frameCount);
    Key("score");
    Int(Game.Score);
    Key("hp");
    Int(Game.Hp);
    Key("maxHp");
    Int(Game.MaxHp);
    Key("maxStamina");
    Int(Game.MaxStamina);
    Key("damageMultiplier");
    Float(Game.DamageMultiplier);
    Key("recoverableFraction");
    Float(Game.RecoverableFraction);
    Skills();
    Char('}');
    EndLine();
}

void TraceRun(const char *routine, void (*run)()) {
    TraceEnter(routine);
    // Every screen starts here: a key the one before did not take (F1 during the
    // title) is not this one's.
    KitDropPendingKeys();
    run();
    TraceLeave(routine);
}

void TraceOperationFrame() {
    if (!Tracing()) return;
    Raw("{\"op\":");
    Int(Game.OperationNumber);
    Key("attempt");
    Int(Game.AttemptNumber);
    Key("frame");
    Int(Pacing.frameCount);
    Key("strength");
    Float(Game.Strength);
    Key("second");
    Int(Game.ScriptSecond);
    Key("hp");
    Int(Game.Hp);
    Key("maxHp");
    Int(Game.MaxHp);
    Key("recoverableHp");
    Int(Game.RecoverableHp);
    Key("stamina");
    Int(Game.Stamina);
    Key("maxStamina");
    Int(Game.MaxStamina);
    Key("staminaRegen");
    Int(Game.StaminaRegen);
    Key("baseStaminaRegen");
    Int(Game.BaseStaminaRegen);
    Key("score");
    Int(Game.Score);
    Key("chance");
    Int(Game.ChanceCountdown);
    Key("healWindow");
    Int(Game.SkillLevels[HealWindowStart]);
    Key("boostWindow");
    Int(Game.SkillLevels[BoostWindowStart]);
    Key("bulletLast");
    Int(Game.BulletLast);
    Key("shotCooldown");
    Int(Game.ShotCooldown);
    Key("iaiCharge");
    Int(Game.IaiCharge);
    Key("iaiFrames");
    Int(Game.IaiFrames);
    Key("damageMultiplier");
    Float(Game.DamageMultiplier);
    Raw(",\"player\":[");
    Float(Game.Actors[0].x);
    Char(',');
    Float(Game.Actors[0].y);
    Char(']');
    if (Game.ActorLast < 1) {
        Raw(",\"boss\":null");
    } else {
        Raw(",\"boss\":[");
        Float(Game.Actors[1].x);
        Char(',');
        Float(Game.Actors[1].y);
        Char(']');
    }
    Skills();
    if (TraceBullets) {
        Raw(",\"bullets\":[");
        int last = Game.BulletLast < BULLET_SLOTS ? Game.BulletLast : BULLET_SLOTS - 1;
        for (int i = 0; i <= last; ++i) {
            const Bullet &b = Game.Bullets[i];
            Raw(i ? ",[" : "[");
            Float(b.x);
            Char(',');
            Float(b.y);
            Char(',');
            Double(b.speed);
            Char(',');
            Double(b.angle);
            Char(',');
            Int(b.shape);
            Char(',');
            Int(b.size);
            Char(',');
            Int(b.colour);
            Char(',');
            Int(b.key);
            Char(']');
        }
        Char(']');
    }
    Char('}');
    EndLine();
}

void TracePresent(const char *kind, const char *who, int units) {
    if (!Tracing()) return;
    Raw("{\"present\":");
    String(kind);
    Key("who");
    if (who)
        String(who);
    else
        Raw("null");
    Key("units");
    Int(units);
    Key("frame");
    Int(Pacing.frameCount);
    Char('}');
    EndLine();
}

void TraceLine(const std::string &text) {
    if (!Tracing()) return;
    Raw(text.c_str());
    EndLine();
}
