// The soundtrack measured as a release is: from a render of the pass (the
// simulator's --audio with --audio-stems and --audio-cues) each piece's loop
// length, loudness (integrated, K-weighted and gated as ITU-R BS.1770 and EBU
// R128 define it), loudness range, true peak, share of energy under 60 Hz and
// the width of its stereo; the whole pass's; and every effect's level over the
// densest music. A piece the pass never reaches is rendered alone.
//
// Usage: yishen-soundcheck [--alone SECONDS] PASS.wav PASS.cues
//   PASS.music.wav beside PASS.wav (--audio-stems). The pass ends at the first
//   closing: what follows is the next pass. --alone: a piece the pass never
//   plays is measured over SECONDS rather than a whole loop.
#include "audio/dsp.h"
#include "audio/sound.h"
#include "audio/sound_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using dsp::Rate;
constexpr int Sub = Rate / 10; // the measures' step: 100 ms

// A 16-bit stereo file at 48 kHz, as -1 .. 1.
bool ReadWav(const std::string &path, std::vector<float> *lr) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0) return false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint32_t size = b[at + 4] | b[at + 5] << 8 | b[at + 6] << 16 | (uint32_t)b[at + 7] << 24;
        if (std::memcmp(&b[at], "data", 4) == 0) {
            const size_t end = std::min(b.size(), at + 8 + (size_t)size);
            lr->clear();
            lr->reserve((end - at - 8) / 2);
            for (size_t i = at + 8; i + 1 < end; i += 2)
                lr->push_back((float)(int16_t)(b[i] | b[i + 1] << 8) / 32768.f);
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

// A low-pass in the RBJ cookbook's form: two of them (Q 0.54 and 1.31) make a
// fourth-order Butterworth.
dsp::Biquad LowPass(double f, double q) {
    const double w = 2 * 3.14159265358979 * f / Rate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    const double a0 = 1 + alpha;
    return {(1 - c) / 2 / a0, (1 - c) / a0, (1 - c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

// 4x oversampling for the true peak: a windowed sinc, 12 taps a phase.
struct Oversampler {
    static constexpr int Taps = 12;
    float h[3][Taps];
    Oversampler() {
        for (int p = 1; p < 4; ++p)
            for (int k = 0; k < Taps; ++k) {
                const double t = (double)(k - Taps / 2 + 1) - p / 4.0; // from the newest sample back
                const double x = 3.14159265358979 * t;
                const double w =
                    0.42 + 0.5 * std::cos(x / (Taps / 2 + 0.5)) + 0.08 * std::cos(2 * x / (Taps / 2 + 0.5));
                h[p - 1][k] = (float)(std::fabs(t) < 1e-9 ? 1 : std::sin(x) / x * w);
            }
    }
};

// Per 100 ms of a file: K-weighted power (both sides summed), the true peak, the
// energy under 60 Hz and in all, and the sides' products for their correlation.
struct Measured {
    std::vector<double> power, low, all, lr, ll, rr;
    std::vector<float> peak;
    int subs() const { return (int)power.size(); }
};

Measured Measure(const std::vector<float> &s) {
    Measured m;
    dsp::KWeighting k[2];
    dsp::Biquad lp[2][2] = {{LowPass(60, 0.5412), LowPass(60, 1.3066)},
                            {LowPass(60, 0.5412), LowPass(60, 1.3066)}};
    static const Oversampler os;
    float hist[2][Oversampler::Taps] = {};
    const size_t frames = s.size() / 2;
    double power = 0, low = 0, all = 0, lr = 0, ll = 0, rr = 0;
    float peak = 0;
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < 2; ++c) {
            const float x = s[2 * i + c];
            const float w = k[c].Run(x);
            power += (double)w * w;
            const double y = lp[c][1].Run(lp[c][0].Run(x));
            low += y * y;
            all += (double)x * x;
            std::memmove(hist[c] + 1, hist[c], sizeof(float) * (Oversampler::Taps - 1));
            hist[c][0] = x;
            peak = std::max(peak, std::fabs(x));
            for (int p = 0; p < 3; ++p) {
                float v = 0;
                for (int t = 0; t < Oversampler::Taps; ++t)
                    v += os.h[p][t] * hist[c][t];
                peak = std::max(peak, std::fabs(v));
            }
        }
        lr += (double)s[2 * i] * s[2 * i + 1];
        ll += (double)s[2 * i] * s[2 * i];
        rr += (double)s[2 * i + 1] * s[2 * i + 1];
        if ((i + 1) % Sub == 0) {
            m.power.push_back(power / Sub);
            m.low.push_back(low), m.all.push_back(all), m.lr.push_back(lr), m.ll.push_back(ll),
                m.rr.push_back(rr);
            m.peak.push_back(peak);
            power = low = all = lr = ll = rr = 0;
            peak = 0;
        }
    }
    return m;
}

using Ranges = std::vector<std::pair<int, int>>; // [from, to) in 100 ms steps

double Mean(const std::vector<double> &v) {
    double sum = 0;
    for (double x : v)
        sum += x;
    return v.empty() ? 0 : sum / (double)v.size();
}

// Windows of n steps moved a step at a time, each wholly inside a range.
std::vector<double> Windows(const Measured &m, const Ranges &ranges, int n) {
    std::vector<double> out;
    for (auto [from, to] : ranges)
        for (int a = from; a + n <= std::min(to, m.subs()); ++a) {
            double sum = 0;
            for (int k = a; k < a + n; ++k)
                sum += m.power[k];
            out.push_back(sum / n);
        }
    return out;
}

// Gated loudness of 400 ms blocks.
double Integrated(const Measured &m, const Ranges &ranges) { return dsp::GatedLufs(Windows(m, ranges, 4)); }

// Loudness range: the spread from the 10th to the 95th percentile of 3 s blocks
// over -70 LUFS and within 20 LU of their mean.
double Range(const Measured &m, const Ranges &ranges) {
    std::vector<double> kept;
    for (double b : Windows(m, ranges, 30))
        if (dsp::PowerToLufs(b) > -70) kept.push_back(b);
    const double gate = dsp::PowerToLufs(Mean(kept)) - 20;
    std::vector<double> l;
    for (double b : kept)
        if (dsp::PowerToLufs(b) > gate) l.push_back(dsp::PowerToLufs(b));
    if (l.size() < 2) return 0;
    std::sort(l.begin(), l.end());
    auto at = [&](double q) { return l[(size_t)std::lround(q * (double)(l.size() - 1))]; };
    return at(0.95) - at(0.10);
}

struct Summary {
    double lufs, lra, peakDb, lowShare, correlation;
};

Summary Summarise(const Measured &loudness, const Measured &peaks, const Ranges &ranges) {
    float peak = 0;
    double low = 0, all = 0, lr = 0, ll = 0, rr = 0;
    for (auto [from, to] : ranges)
        for (int k = from; k < std::min(to, loudness.subs()); ++k) {
            peak = std::max(peak, peaks.peak[k]);
            low += loudness.low[k], all += loudness.all[k];
            lr += loudness.lr[k], ll += loudness.ll[k], rr += loudness.rr[k];
        }
    return {Integrated(loudness, ranges), Range(loudness, ranges), 20 * std::log10(peak + 1e-9),
            all > 0 ? low / all : 0, lr / std::sqrt(ll * rr + 1e-30)};
}

double Seconds(const Ranges &ranges) {
    double s = 0;
    for (auto [from, to] : ranges)
        s += (to - from) / 10.0;
    return s;
}

// The piece rendered alone at the default levels, for the figures of one the pass never plays.
std::string RenderAlone(Music piece, double seconds) {
    static int64_t now = 0;
    const std::string path = "/tmp/yishen-soundcheck-" + std::to_string((long)getpid()) + ".wav";
    now = 0;
    SoundRenderToFile(path.c_str(), [] { return now; });
    PlayMusic(piece);
    now = (int64_t)(seconds * 1e6);
    SoundFinishFile();
    return path;
}

} // namespace

int main(int argc, char **argv) {
    double aloneSeconds = 0; // a whole loop
    if (argc == 5 && std::strcmp(argv[1], "--alone") == 0) {
        aloneSeconds = std::atof(argv[2]);
        argv += 2;
        argc -= 2;
    }
    if (argc != 3 || aloneSeconds < 0) {
        std::fprintf(stderr, "usage: %s [--alone SECONDS] PASS.wav PASS.cues\n", argv[0]);
        return 2;
    }
    std::string base = argv[1];
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".wav") == 0) base.resize(base.size() - 4);
    std::vector<float> mix, music;
    if (!ReadWav(argv[1], &mix) || !ReadWav(base + ".music.wav", &music)) {
        std::fprintf(stderr, "%s: cannot read %s and its music beside it (--audio-stems)\n", argv[0],
                     argv[1]);
        return 2;
    }
    std::ifstream cuesIn(argv[2]);
    if (!cuesIn) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[2]);
        return 2;
    }
    const Measured mixed = Measure(mix), played = Measure(music);
    mix.clear(), mix.shrink_to_fit(), music.clear(), music.shrink_to_fit();
    const int subs = mixed.subs();

    // The music's changes, up to the first closing: where the pass ends.
    struct Change {
        int at; // 100 ms steps
        std::string piece;
        int section;
    };
    std::vector<Change> changes;
    std::string line;
    int end = subs;
    while (std::getline(cuesIn, line)) {
        std::istringstream in(line);
        long frame, ms;
        std::string kind, name;
        int section = 0;
        if (!(in >> frame >> ms >> kind >> name) || kind != "music") continue;
        in >> section;
        const int at = (int)std::min<long>(ms / 100, subs);
        if (name == "Closing") {
            end = at;
            break;
        }
        if (!changes.empty() && changes.back().at == at) changes.pop_back();
        changes.push_back({at, name, section});
    }
    std::map<std::string, Ranges> byPiece;
    std::map<std::string, std::map<int, Ranges>> bySection;
    for (size_t k = 0; k < changes.size(); ++k) {
        const int to = k + 1 < changes.size() ? changes[k + 1].at : end;
        if (to <= changes[k].at) continue;
        byPiece[changes[k].piece].push_back({changes[k].at, to});
        bySection[changes[k].piece][changes[k].section].push_back({changes[k].at, to});
    }

    sound_internal::PrepareMusic();
    std::printf("%-11s %6s %7s %7s %7s %5s %6s %6s %5s  %s\n", "piece", "loop s", "heard s", "LUFS", "mix",
                "LRA", "dBTP", "<60 Hz", "L/R", "sections: LUFS of the music");
    for (int p = (int)Music::Title; p < (int)Music::Count; ++p) {
        const char *name = MusicName((Music)p);
        const double loop = sound_internal::MusicLoopSeconds((Music)p, 0);
        auto it = byPiece.find(name);
        if (it == byPiece.end() || Seconds(it->second) < 10) {
            // Never long in the pass: alone, a whole loop (or as long as asked).
            std::vector<float> alone;
            const std::string path = RenderAlone((Music)p, (aloneSeconds > 0 ? aloneSeconds : loop) + 2);
            ReadWav(path, &alone);
            std::remove(path.c_str());
            const Measured m = Measure(alone);
            const Summary s = Summarise(m, m, {{20, m.subs()}});
            std::printf(
                "%-11s %6.1f %7s %7.1f %7s %5.1f %6.1f %5.0f %% %5.2f  alone, past its first two seconds\n",
                name, loop, "-", s.lufs, "-", s.lra, s.peakDb, 100 * s.lowShare, s.correlation);
            continue;
        }
        const Summary s = Summarise(played, mixed, it->second);
        std::printf("%-11s %6.1f %7.1f %7.1f %7.1f %5.1f %6.1f %5.0f %% %5.2f ", name, loop,
                    Seconds(it->second), s.lufs, Integrated(mixed, it->second), s.lra, s.peakDb,
                    100 * s.lowShare, s.correlation);
        for (auto &[section, ranges] : bySection[name])
            if (Seconds(ranges) >= 3) std::printf(" %d: %.1f", section, Integrated(played, ranges));
        std::printf("\n");
    }
    const Summary pass = Summarise(mixed, mixed, {{0, end}});
    std::printf("pass        %6s %7.1f %7s %7.1f %5.1f %6.1f %5.0f %% %5.2f  the mix, to the first closing\n",
                "", end / 10.0, "", pass.lufs, pass.lra, pass.peakDb, 100 * pass.lowShare, pass.correlation);

    // The densest music: the 95th percentile of its 100 ms loudness in the pass.
    std::vector<double> l;
    for (int k = 0; k < end; ++k)
        if (dsp::PowerToLufs(played.power[k]) > -70) l.push_back(dsp::PowerToLufs(played.power[k]));
    std::sort(l.begin(), l.end());
    const double densest = l.empty() ? -70 : l[(size_t)(0.95 * (double)(l.size() - 1))];
    std::printf("\ndensest music %.1f LUFS (the 95th percentile of its 100 ms in the pass)\n", densest);
    std::printf("%-13s %6s %7s  %s\n", "sfx", "LUFS", "over", "(its loudest 100 ms, at the default levels)");
    for (int e = 0; e < (int)Sfx::Count; ++e) {
        const auto &b = sound_internal::Effects[e];
        float loudest = -100;
        for (int v = 0; v < b.variants; ++v)
            loudest = std::max(
                loudest, sound_internal::LoudestMomentary(b.lr.data() + 2 * (size_t)b.frames * v, b.frames));
        std::printf("%-13s %6.1f %+7.1f\n", SfxName((Sfx)e), loudest, loudest - densest);
    }
    return 0;
}
