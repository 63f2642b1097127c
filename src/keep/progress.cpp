// The progress file, TOML, one table of whole numbers and the skills' levels.
#define TOML_HEADER_ONLY 1
// Without exceptions toml::parse returns a result to test, as Parse does; this must stand before
// the include.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "progress.h"

#include "keep.h"

#include <cstdio>
#include <sstream>

namespace {

// Parse refuses files with a higher number, so raise it when an older build could no longer read
// the file rightly.
constexpr int kVersion = 1;
constexpr size_t kMaxBytes = 64 * 1024;
// Empty means progress is not kept: ReadProgress then returns false and SaveProgress does nothing.
std::string Path;

// A whole number in low .. high; otherwise what is wrong with it.
std::string Field(const toml::table &t, const char *name, long long low, long long high, long long *out) {
    // value_exact does not convert, so 3.0 or true is refused where 3 is accepted. A missing key
    // gives no value and gets the same message.
    std::optional<int64_t> v = t[name].value_exact<int64_t>();
    if (!v || *v < low || *v > high)
        return std::string(name) + " is not a whole number from " + std::to_string(low) + " to " +
               std::to_string(high);
    *out = *v;
    return "";
}

// An array of count numbers, whole or not.
bool NumbersOf(const toml::array &a, size_t count, std::vector<double> *out) {
    // On false, out may already hold the numbers before the bad one, so callers drop it.
    if (a.size() != count) return false;
    for (const toml::node &n : a) {
        if (std::optional<int64_t> i = n.value_exact<int64_t>())
            out->push_back((double)*i);
        else if (std::optional<double> d = n.value_exact<double>())
            out->push_back(*d);
        else
            return false;
    }
    return true;
}

bool Numbers(const toml::table &t, const char *name, size_t count, std::vector<double> *out) {
    // Null when the key is missing or is not an array, which then counts as a failure.
    const toml::array *a = t[name].as_array();
    return a && NumbersOf(*a, count, out);
}

// A number as TOML writes it back exactly: a whole one bare, any other to the last bit.
std::string Exact(double v) {
    // 3.0 becomes "3", which loses nothing because NumbersOf takes whole numbers and fractions
    // alike.
    if (v == (double)(long long)v && v > -1e15 && v < 1e15) return std::to_string((long long)v);
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    std::string s = text;
    // From 1e15 up a whole value comes here and may print as bare digits: 1e15 gives
    // "1000000000000000", and ".0" keeps it a TOML float.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

std::string List(const std::vector<double> &values) {
    std::string s = "[";
    for (size_t i = 0; i < values.size(); ++i)
        s += (i ? ", " : "") + Exact(values[i]);
    return s + "]";
}

// Returns "" or the reason the text is refused. The skills, run values and bullets go into p as
// they are checked, so after a refusal p may be partly filled and must not be used. Bullets are
// appended, so p->bullets should be empty on entry.
std::string Parse(const std::string &text, StoryProgress *p) {
    toml::parse_result parsed = toml::parse(text, Path);
    if (!parsed) {
        std::ostringstream why;
        why << "line " << parsed.error().source().begin.line << ": " << parsed.error().description();
        return why.str();
    }
    const toml::table &t = parsed.table();
    long long version = 0, step, operation, difficulty, score, passStart, rand, frames, clock;
    std::string fault = Field(t, "version", 1, 1000000, &version);
    // Tested before the other fields are read, so a newer file gets this reason and not a
    // complaint about a field that has changed.
    if (fault.empty() && version > kVersion) return "written by a newer version";
    // All the fields are read before the loop starts and the first fault is kept. The numbers
    // declared above have no starting values, so the return on a fault below must come before they
    // are used.
    for (std::string f :
         {Field(t, "step", 0, 1000, &step), Field(t, "operation", 0, 4, &operation),
          Field(t, "difficulty", 1, 1000000, &difficulty),
          Field(t, "score", -2147483648LL, 2147483647LL, &score),
          Field(t, "pass-start-score", -2147483648LL, 2147483647LL, &passStart),
          Field(t, "rand-state", 0, 4294967295LL, &rand), Field(t, "frame-count", 0, 2147483647LL, &frames),
          Field(t, "clock-us", 0, 1LL << 50, &clock)})
        if (fault.empty()) fault = f;
    if (!fault.empty()) return fault;
    std::vector<double> skills, run;
    if (!Numbers(t, "skills", 12, &skills)) return "skills is not a list of twelve whole numbers";
    for (int v = 0; v < 12; ++v)
        p->skills[v] = (int)skills[v];
    // Ten values told apart by position alone, in the order SaveProgress lists them. The last is
    // the number of live bullets.
    if (!Numbers(t, "run", 10, &run)) return "run is not a list of ten numbers";
    p->maxHp = (int)run[0];
    p->maxStamina = (int)run[1];
    p->recoverableFraction = run[2];
    p->damageMultiplier = run[3];
    p->savedDamageMultiplier = run[4];
    p->superRecoveryTick = (int)run[5];
    p->shotCooldown = (int)run[6];
    p->iaiCharge = (int)run[7];
    p->iaiFrames = (int)run[8];
    const int bullets = (int)run[9];
    // Checked before the count is used as a length, so a damaged file cannot ask for more than
    // BULLET_SLOTS.
    if (bullets < 0 || bullets > BULLET_SLOTS) return "run counts more bullets than the pool holds";
    const toml::array *pool = t["bullets"].as_array();
    // With a count of 0 the list is not looked at and may be missing.
    if (bullets && (!pool || (int)pool->size() != bullets)) return "bullets is not the list of live bullets";
    for (int b = 0; b < bullets; ++b) {
        const toml::array *fields = (*pool)[(size_t)b].as_array();
        std::vector<double> f;
        // 21 is nine fields, ten timers, then accel and colour.
        if (!fields || !NumbersOf(*fields, 21, &f))
            return "bullet " + std::to_string(b) + " is not 21 numbers";
        Bullet bullet;
        // The index is not in the file: bullets are numbered by their place in the list, so the
        // third gets 2 whatever it had when saved.
        bullet.index = b;
        bullet.alive = (int)f[0];
        bullet.x = (float)f[1];
        bullet.y = (float)f[2];
        bullet.speed = f[3];
        bullet.angle = f[4];
        bullet.shape = (int)f[5];
        bullet.key = (int)f[6];
        bullet.size = (int)f[7];
        bullet.layer = (int)f[8];
        // The timers fill f[9] to f[18], which is why accel is at 19 and colour at 20.
        // SaveProgress pushes them in the same order.
        for (int k = 0; k < 10; ++k)
            bullet.timers[k] = (int)f[9 + k];
        bullet.accel = f[19];
        bullet.colour = (int)f[20];
        p->bullets.push_back(bullet);
    }
    // The casts lose nothing, because Field has already held each value to a range its type can
    // carry.
    p->step = (int)step;
    p->operation = (int)operation;
    p->difficulty = (int)difficulty;
    p->score = (int)score;
    p->passStartScore = (int)passStart;
    p->randState = (uint32_t)rand;
    p->frameCount = (int)frames;
    p->clockMicros = clock;
    return "";
}

} // namespace

std::string DefaultProgressPath() { return KitDataFolder() + "/progress.toml"; }

// Only sets the path; nothing is read or written until ReadProgress or SaveProgress is called.
void KeepProgress(const std::string &path) { Path = path; }

bool ProgressKept() { return !Path.empty(); }

bool ReadProgress(StoryProgress *out) {
    if (Path.empty()) return false;
    KeepClearStaleBeside(Path);
    std::string text;
    KitRead read = KitReadWholeFile(Path, kMaxBytes, &text);
    // No file is the ordinary case before the first save, so nothing is said.
    if (read == KitRead::Missing) return false;
    std::string fault = read == KitRead::Ok ? Parse(text, out) : "";
    if (read == KitRead::Ok && fault.empty()) return true;
    // When the read itself failed, fault is empty and the message is worded from read. Setting the
    // file aside frees its name for the next save.
    KeepFileUnreadable(Path, read, fault, true);
    return false;
}

void SaveProgress(const StoryProgress &p) {
    if (Path.empty()) return;
    const std::string skills = List(std::vector<double>(p.skills, p.skills + 12));
    const std::string run =
        List({(double)p.maxHp, (double)p.maxStamina, p.recoverableFraction, p.damageMultiplier,
              p.savedDamageMultiplier, (double)p.superRecoveryTick, (double)p.shotCooldown,
              (double)p.iaiCharge, (double)p.iaiFrames, (double)p.bullets.size()});
    // One bullet to a line, with the closing bracket on its own line. With none the text is just
    // "bullets = []".
    std::string bullets;
    for (const Bullet &b : p.bullets) {
        // The order is the one Parse reads by index. x and y widen from float to double and come
        // back as the same floats.
        std::vector<double> f = {
            (double)b.alive, b.x, b.y, b.speed, b.angle, (double)b.shape, (double)b.key, (double)b.size,
            (double)b.layer};
        for (int t : b.timers)
            f.push_back(t);
        f.push_back(b.accel);
        f.push_back(b.colour);
        bullets += (bullets.empty() ? "\n    " : ",\n    ") + List(f);
    }
    // Put together by hand so that it can carry comments. The keys and their ranges have to stay
    // in step with Parse.
    std::string text = "# The story's progress: 继续 on the start screen goes on from here.\n"
                       "# The game writes it as each operation begins and when it is won.\n"
                       "version = " +
                       std::to_string(kVersion) + "\n" + "step = " + std::to_string(p.step) + "\n" +
                       "operation = " + std::to_string(p.operation) + "\n" +
                       "difficulty = " + std::to_string(p.difficulty) + "\n" +
                       "score = " + std::to_string(p.score) + "\n" +
                       "pass-start-score = " + std::to_string(p.passStartScore) + "\n" +
                       "skills = " + skills + "\n" + "rand-state = " + std::to_string(p.randState) + "\n" +
                       "frame-count = " + std::to_string(p.frameCount) + "\n" +
                       "clock-us = " + std::to_string(p.clockMicros) + "\n" +
                       "# max HP, max stamina, recoverable fraction, damage multiplier and its saved value,\n"
                       "# super-recovery tick, shot cooldown, iai charge and frames, live bullets\n"
                       "run = " +
                       run + "\n" + "bullets = [" + bullets + (bullets.empty() ? "]\n" : "\n]\n");
    // The result is not used: a failed write has been said by KeepWrite, and the game goes on.
    KeepWrite(Path, text);
}

namespace {
// Without a settings folder the path is empty, and answers are neither read nor saved.
std::string AnswersPath() {
    const std::string folder = KitSettingsFolder();
    return folder.empty() ? "" : folder + "/answers.toml";
}
} // namespace

bool ReadStartAnswers(int *size, int *difficulty, int *width, int *height) {
    const std::string path = AnswersPath();
    std::string text;
    if (path.empty() || KitReadWholeFile(path, 4096, &text) != KitRead::Ok) return false;
    int s = 0, d = 0, w = 0, h = 0;
    // A space in the format matches line breaks too, so this reads the lines SaveStartAnswers
    // writes. It is no TOML parser: the keys must come in this order, and a comment before them
    // gives no answer.
    const int read =
        std::sscanf(text.c_str(), "size = %d difficulty = %d width = %d height = %d", &s, &d, &w, &h);
    // Two numbers are enough for sizes 1 to 4; 5 is the custom size. The caller's variables are
    // set only after every check has passed.
    if (read < 2 || s < 1 || s > 5 || d < 1) return false;
    // A custom size is kept with its width and height; without them, or out of bounds, it is no answer.
    if (s == 5 &&
        (read != 4 || w < CustomMinWidth || w > CustomMaxWidth || h < CustomMinHeight || h > CustomMaxHeight))
        return false;
    *size = s;
    *difficulty = d;
    // For the other sizes the caller's width and height stay as they were.
    if (s == 5) *width = w, *height = h;
    return true;
}

void SaveStartAnswers(int size, int difficulty, int width, int height) {
    const std::string path = AnswersPath();
    if (path.empty()) return;
    std::string text =
        "size = " + std::to_string(size) + "\ndifficulty = " + std::to_string(difficulty) + "\n";
    // Written only for the custom size, the one case where ReadStartAnswers asks for all four
    // numbers.
    if (size == 5) text += "width = " + std::to_string(width) + "\nheight = " + std::to_string(height) + "\n";
    KeepWrite(path, text);
}
