// yishen-contrast TRACE FRAME:PICTURE...: how well each bullet colour stands out
// against its operation's field, measured from --shot pictures and the
// simulator's trace of the same run (--bullets).
// yishen-contrast --count TRACE: "frame second bullets" for every operation frame,
// the bullets counting the boss's only.
// yishen-contrast --cores TRACE FRAME:PICTURE...: in every bullet measured alone,
// whether its centre is lighter than its rim (the clear look's light cores); one
// line of counts, a line for each bullet that is not, status 1 when any is not.
//
// Bullets near the boss are measured too, against what lies round them there (the
// boss's sprite, mostly): their rows are the colour's name with "@boss".
//
// The field is the mean colour of the pictures' pixels away from every bullet,
// the ship and the boss. A bullet is measured when no bullet of another colour
// comes within reach of it (a fan of one colour is measured in its own inks):
// among the exact colours drawn within a few pixels of its centre (those
// covering three pixels or more and rare in the field), the one with the best
// WCAG contrast ratio against the field is its ink. One line a colour: the
// colour the bullets come nearest to, how many were measured, the median and
// the lowest tenth of their contrasts ("-" for a colour fired in the pictures
// but never measured in one).
#include "kit/host.h"
#include "look/clear_fight.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct Shot {
    double x, y;
    int shape, size;
    COLORREF colour;
};

struct Frame {
    std::vector<Shot> bullets;
    double player[2] = {-1000, -1000}, boss[2] = {-1000, -1000};
};

// The colours the scripts name; drifting colours are counted with the nearest.
struct Named {
    const char *name;
    COLORREF colour;
};
const Named Colours[] = {
    {"white", 0xFFFFFF},  {"black", 0x000000}, {"dark-red", 0x0000AA},   {"light-red", 0x5555FF},
    {"yellow", 0x55FFFF}, {"green", 0x55FF55}, {"light-blue", 0xFF5555}, {"sky-blue", 0xFFFA57},
};

const char *NearestName(COLORREF c) {
    const char *best = "";
    long bestD = -1;
    for (const Named &n : Colours) {
        long d = 0;
        for (int s = 0; s < 24; s += 8) {
            long e = (long)((c >> s) & 0xFF) - (long)((n.colour >> s) & 0xFF);
            d += e * e;
        }
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = n.name;
        }
    }
    return best;
}

// The numbers of one JSON array after key, as "[[a,b,...],[...]]" or "[a,b]".
std::vector<std::vector<double>> Arrays(const std::string &line, const std::string &key) {
    std::vector<std::vector<double>> out;
    size_t p = line.find("\"" + key + "\":[");
    if (p == std::string::npos) return out;
    p += key.size() + 4; // past the quotes, the colon and the bracket
    int depth = 1;
    std::vector<double> cur;
    std::string num;
    auto flush = [&]() {
        if (!num.empty()) cur.push_back(std::atof(num.c_str()));
        num.clear();
    };
    bool nested = line[p] == '[';
    for (; p < line.size() && depth > 0; ++p) {
        char ch = line[p];
        if (ch == '[') {
            ++depth;
        } else if (ch == ']') {
            flush();
            --depth;
            if (nested && depth == 1) out.push_back(cur), cur.clear();
        } else if (ch == ',') {
            flush();
        } else {
            num += ch;
        }
    }
    if (!nested) out.push_back(cur);
    return out;
}

// Pixels from the centre a bullet's drawing reaches at most (rims included).
int Extent(const Shot &b) {
    switch (b.shape) {
    case 4:
        return 2 * b.size + 4;
    case 5:
        return 4 * (b.size + 3);
    case 3:
        return 2 * (b.size + 3);
    default:
        return b.size + 5;
    }
}

// The disc a bullet is measured in: its core and the rim along its sides.
int Reach(const Shot &b) { return b.size + 4; }

COLORREF FromPixel(uint32_t p) { return KitToColorref(p & 0xFFFFFF); }

} // namespace

// The number after "key": in line, or fallback.
long Field(const std::string &line, const char *key, long fallback) {
    size_t p = line.find(std::string("\"") + key + "\":");
    return p == std::string::npos ? fallback : std::atol(line.c_str() + p + std::strlen(key) + 3);
}

int CountBullets(const char *path) {
    std::ifstream trace(path);
    if (!trace) return 1;
    for (std::string line; std::getline(trace, line);) {
        if (line.rfind("{\"op\":", 0) != 0) continue;
        int n = 0;
        for (const auto &v : Arrays(line, "bullets"))
            if (v.size() >= 7 && (int)v[4] != PlayerShot) ++n;
        std::printf("%ld %ld %d\n", Field(line, "frame", -1), Field(line, "second", -1), n);
    }
    return 0;
}

// The FRAME:PICTURE arguments from argv[first] on, and the trace's line of each
// frame asked for (the first of that frame); false after saying which is not one.
using Shots = std::vector<std::pair<long, std::string>>;
bool ReadShots(const char *tracePath, int first, int argc, char **argv, Shots *shots,
               std::map<long, std::string> *lines) {
    for (int i = first; i < argc; ++i) {
        std::string a = argv[i];
        size_t colon = a.find(':');
        if (colon == std::string::npos) {
            std::fprintf(stderr, "yishen-contrast: %s is not FRAME:PICTURE\n", argv[i]);
            return false;
        }
        long f = std::atol(a.substr(0, colon).c_str());
        shots->push_back({f, a.substr(colon + 1)});
        (*lines)[f] = "";
    }
    std::ifstream trace(tracePath);
    for (std::string line; std::getline(trace, line);) {
        if (line.rfind("{\"op\":", 0) != 0) continue;
        auto it = lines->find(Field(line, "frame", -1));
        if (it != lines->end() && it->second.empty()) it->second = line;
    }
    return true;
}

// How deep the shape as the clear look draws it reaches inwards from its edge
// at the centre: where its rim is measured, a little inside that.
double CoreDepth(const Shot &b) {
    const double s = b.size + 1;
    switch (b.shape) {
    case 3:
        return 0.618 * s; // the triangle, set back onto its incircle
    case 5:
        return 0.8 * s; // the dart
    default:
        return b.size; // round, square, the fan's hub
    }
}

double PixelLight(uint32_t p) { return ContrastRatio(FromPixel(p), 0); }

int CheckCores(int argc, char **argv) {
    std::map<long, std::string> lines;
    Shots shots;
    if (!ReadShots(argv[2], 3, argc, argv, &shots, &lines)) return 2;
    long measured = 0, lighter = 0, unseen = 0;
    for (const auto &[f, path] : shots) {
        IMAGE pic;
        if (lines[f].empty() || !KitReadPng(path.c_str(), &pic) || pic.width != 800 || pic.height != 900) {
            std::fprintf(stderr, "yishen-contrast: no frame line or picture for %ld (%s)\n", f, path.c_str());
            return 1;
        }
        std::vector<Shot> bullets;
        for (const auto &v : Arrays(lines[f], "bullets"))
            if (v.size() >= 7 && (int)v[4] != PlayerShot)
                bullets.push_back({v[0], v[1], (int)v[4], (int)v[5], (COLORREF)v[6]});
        double player[2] = {-1000, -1000};
        auto pl = Arrays(lines[f], "player");
        if (!pl.empty() && pl[0].size() == 2) player[0] = pl[0][0], player[1] = pl[0][1];
        for (size_t i = 0; i < bullets.size(); ++i) {
            const Shot &b = bullets[i];
            const double depth = CoreDepth(b);
            const int e = Extent(b);
            // Whole on the picture, below the gauges and the banners under them, away from
            // the ship and from every other bullet.
            if (depth < 3 || b.x < e || b.x > 800 - e || b.y < 140 + e || b.y > 900 - e) continue;
            if (std::hypot(player[0] - b.x, player[1] - b.y) < 100 + e) continue;
            bool alone = true;
            for (size_t j = 0; j < bullets.size() && alone; ++j)
                alone =
                    j == i || std::hypot(bullets[j].x - b.x, bullets[j].y - b.y) > e + Extent(bullets[j]) + 2;
            if (!alone) continue;
            std::vector<double> rim;
            for (int y = (int)b.y - e; y <= (int)b.y + e; ++y)
                for (int x = (int)b.x - e; x <= (int)b.x + e; ++x) {
                    double d = std::hypot(x - (int)b.x, y - (int)b.y);
                    if (d >= depth - 1.5 && d <= depth - 0.5)
                        rim.push_back(PixelLight(pic.pixels[(size_t)y * 800 + x]));
                }
            if (rim.empty()) continue;
            std::sort(rim.begin(), rim.end());
            const double centre = PixelLight(pic.pixels[(size_t)(int)b.y * 800 + (int)b.x]);
            // A bullet the frame's picture does not hold yet (a script presenting mid-step,
            // as the ring flash does) shows the dark field at its centre and rim alike.
            if (centre < 1.5 && rim[rim.size() / 2] < 1.5) {
                ++unseen;
                continue;
            }
            ++measured;
            if (centre > rim[rim.size() / 2]) {
                ++lighter;
            } else {
                std::printf("frame %ld: %s %d of size %d at (%.0f, %.0f): centre %.2f, rim %.2f\n", f,
                            NearestName(b.colour), b.shape, b.size, b.x, b.y, centre, rim[rim.size() / 2]);
            }
        }
    }
    std::printf(
        "cores: %ld bullets measured, %ld with a centre lighter than the rim (%ld not in the picture)\n",
        measured, lighter, unseen);
    return lighter == measured ? 0 : 1;
}

int main(int argc, char **argv) {
    if (argc == 3 && std::string(argv[1]) == "--count") return CountBullets(argv[2]);
    if (argc >= 4 && std::string(argv[1]) == "--cores") return CheckCores(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: yishen-contrast TRACE FRAME:PICTURE... | --count TRACE | --cores TRACE "
                             "FRAME:PICTURE...\n");
        return 2;
    }
    std::map<long, std::string> lines; // the frame lines asked for
    Shots shots;
    if (!ReadShots(argv[1], 2, argc, argv, &shots, &lines)) return 2;

    double sum[3] = {0, 0, 0};
    double fieldCount = 0;
    std::unordered_map<uint32_t, long> fieldColours;
    struct Measured {
        COLORREF colour;
        std::vector<std::pair<uint32_t, int>> inks;
        bool nearBoss;
        COLORREF local; // near the boss: the mean of what lies round it
    };
    std::vector<Measured> measured;
    std::map<std::string, std::vector<double>> byName; // every colour seen, measured or not

    for (const auto &[f, path] : shots) {
        const std::string &line = lines[f];
        IMAGE pic;
        if (line.empty() || !KitReadPng(path.c_str(), &pic) || pic.width != 800 || pic.height != 900) {
            std::fprintf(stderr, "yishen-contrast: no frame line or picture for %ld (%s)\n", f, path.c_str());
            return 1;
        }
        Frame fr;
        for (const auto &v : Arrays(line, "bullets"))
            if (v.size() >= 7 && (int)v[4] != PlayerShot) {
                fr.bullets.push_back({v[0], v[1], (int)v[4], (int)v[5], (COLORREF)v[6]});
                byName[NearestName((COLORREF)v[6])];
            }
        auto pl = Arrays(line, "player"), bo = Arrays(line, "boss");
        if (!pl.empty() && pl[0].size() == 2) fr.player[0] = pl[0][0], fr.player[1] = pl[0][1];
        if (!bo.empty() && bo[0].size() == 2) fr.boss[0] = bo[0][0], fr.boss[1] = bo[0][1];

        // Which pixels lie near something that is not the field.
        std::vector<char> busy(800 * 900, 0);
        auto mark = [&](double cx, double cy, int r) {
            for (int y = std::max(0, (int)cy - r); y <= std::min(899, (int)cy + r); ++y)
                for (int x = std::max(0, (int)cx - r); x <= std::min(799, (int)cx + r); ++x)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= (double)r * r) busy[y * 800 + x] = 1;
        };
        for (const Shot &b : fr.bullets)
            mark(b.x, b.y, Extent(b) + 6);
        mark(fr.player[0], fr.player[1], 100);
        mark(fr.boss[0], fr.boss[1], 170);
        for (int y = 0; y < 900; ++y)
            for (int x = 0; x < 800; ++x) {
                // The gauges and dial at the top left, the captions, the label at the foot.
                if (busy[y * 800 + x] || (y < 100 && x < 440) || y > 860) continue;
                uint32_t p = pic.pixels[(size_t)y * 800 + x];
                sum[0] += (p >> 16) & 0xFF;
                sum[1] += (p >> 8) & 0xFF;
                sum[2] += p & 0xFF;
                fieldCount += 1;
                fieldColours[p & 0xFFFFFF] += 1;
            }

        for (size_t i = 0; i < fr.bullets.size(); ++i) {
            const Shot &b = fr.bullets[i];
            int e = Reach(b);
            if (b.x < e || b.x > 800 - e || b.y < 100 + e || b.y > 860 - e) continue;
            auto far = [&](const double *at, double d) {
                return std::hypot(at[0] - b.x, at[1] - b.y) > d + e;
            };
            if (!far(fr.player, 100)) continue;
            const bool nearBoss = !far(fr.boss, 170);
            bool alone = true;
            for (size_t j = 0; j < fr.bullets.size() && alone; ++j)
                if (j != i && std::strcmp(NearestName(fr.bullets[j].colour), NearestName(b.colour)) != 0 &&
                    std::hypot(fr.bullets[j].x - b.x, fr.bullets[j].y - b.y) < e + Reach(fr.bullets[j]) + 2)
                    alone = false;
            if (!alone) continue;
            std::unordered_map<uint32_t, int> count;
            for (int y = (int)b.y - e; y <= (int)b.y + e; ++y)
                for (int x = (int)b.x - e; x <= (int)b.x + e; ++x)
                    if ((x - b.x) * (x - b.x) + (y - b.y) * (y - b.y) <= (double)e * e)
                        count[pic.pixels[(size_t)y * 800 + x] & 0xFFFFFF] += 1;
            Measured m{b.colour, {}, nearBoss, 0};
            for (const auto &[c, n] : count)
                if (n >= 3) m.inks.push_back({c, n});
            if (nearBoss) {
                // What lies round it: a ring just past its drawing, other bullets left out.
                double ls[3] = {0, 0, 0}, ln = 0;
                const int in = Extent(b) + 3, out = Extent(b) + 9;
                for (int y = (int)b.y - out; y <= (int)b.y + out; ++y)
                    for (int x = (int)b.x - out; x <= (int)b.x + out; ++x) {
                        double d = std::hypot(x - b.x, y - b.y);
                        if (d < in || d > out || x < 0 || y < 0 || x >= 800 || y >= 900) continue;
                        bool other = false;
                        for (size_t j = 0; j < fr.bullets.size() && !other; ++j)
                            other = j != i && std::hypot(fr.bullets[j].x - x, fr.bullets[j].y - y) <=
                                                  Extent(fr.bullets[j]);
                        if (other) continue;
                        uint32_t p = pic.pixels[(size_t)y * 800 + x];
                        ls[0] += (p >> 16) & 0xFF, ls[1] += (p >> 8) & 0xFF, ls[2] += p & 0xFF, ln += 1;
                    }
                if (ln < 20) continue;
                m.local = RGB((int)(ls[0] / ln), (int)(ls[1] / ln), (int)(ls[2] / ln));
            }
            measured.push_back(m);
        }
    }
    if (fieldCount == 0) {
        std::fprintf(stderr, "yishen-contrast: no field pixels\n");
        return 1;
    }
    COLORREF field = RGB((int)(sum[0] / fieldCount), (int)(sum[1] / fieldCount), (int)(sum[2] / fieldCount));

    for (const Measured &m : measured) {
        double best = 1;
        for (const auto &[c, n] : m.inks) {
            // A colour common in the field is the field showing through.
            if (fieldColours.count(c) && fieldColours[c] > fieldCount / 2000) continue;
            best = std::max(best, ContrastRatio(FromPixel(c), m.nearBoss ? m.local : field));
        }
        byName[std::string(NearestName(m.colour)) + (m.nearBoss ? "@boss" : "")].push_back(best);
    }
    uint32_t fp = KitToPixel(field);
    for (auto &[name, v] : byName) {
        if (v.empty()) {
            // Fired, but never alone in a picture: no figure, and the sheet says so.
            std::printf("%s\t0\t-\t-\t#%06X\n", name.c_str(), fp);
            continue;
        }
        std::sort(v.begin(), v.end());
        std::printf("%s\t%zu\t%.2f\t%.2f\t#%06X\n", name.c_str(), v.size(), v[v.size() / 2], v[v.size() / 10],
                    fp);
    }
    return 0;
}
