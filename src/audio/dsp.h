// The few signal pieces effects and music share: noise, oscillators, a filter,
// a plucked string. Deterministic: the same numbers on every platform and run.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace dsp {

constexpr int Rate = 48000;
constexpr float Pi = 3.14159265358979f;
constexpr float TwoPi = 2 * Pi;

// xorshift32: its own sequence, never the game's generator.
struct Noise {
    uint32_t s = 0x9E3779B9u;
    float Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (float)(int32_t)s * (1.0f / 2147483648.0f);
    }
};

// sin(2 pi phase) for phase 0 .. 1 from a table: a tenth of std::sin's cost,
// and exact to a millionth.
struct SineTable {
    static constexpr int Size = 4096;
    float v[Size + 1];
    SineTable() {
        for (int i = 0; i <= Size; ++i)
            v[i] = (float)std::sin(2 * 3.14159265358979 * i / Size);
    }
};
inline float Sin01(float phase) {
    static const SineTable table;
    float x = phase * SineTable::Size;
    int i = (int)x;
    float f = x - (float)i;
    i &= SineTable::Size - 1;
    return table.v[i] + (table.v[i + 1] - table.v[i]) * f;
}

// Band-limited corrections for the edges of saw and square (polyBLEP).
inline float Blep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

enum class Wave { Sine, Triangle, Saw, Square };

// phase 0 .. 1, dt = frequency / rate.
inline float Oscillate(Wave w, float phase, float dt) {
    switch (w) {
    case Wave::Sine:
        return Sin01(phase);
    case Wave::Triangle:
        return 4 * std::fabs(phase - 0.5f) - 1;
    case Wave::Saw:
        return 2 * phase - 1 - Blep(phase, dt);
    case Wave::Square: {
        float p2 = phase + 0.5f;
        if (p2 >= 1) p2 -= 1;
        return (phase < 0.5f ? 1.f : -1.f) + Blep(phase, dt) - Blep(p2, dt);
    }
    }
    return 0;
}

// Chamberlin state-variable filter, stable for cutoffs below a sixth of the rate.
struct Svf {
    float low = 0, band = 0;
    float f = 0, damp = 1;
    void Tune(float cutoff, float q) {
        f = 2 * Sin01(0.5f * std::fmin(cutoff, Rate / 6.5f) / Rate);
        damp = 1 / std::fmax(q, 0.5f);
    }
    // Returns low-, band- and high-pass through the pointers.
    void Run(float x, float *lp, float *bp, float *hp) {
        low += f * band;
        float high = x - low - damp * band;
        band += f * high;
        *lp = low;
        *bp = band;
        *hp = high;
    }
};

// Equal-power pan: -1 left .. 1 right.
inline void PanGains(float pan, float *l, float *r) {
    float a = (std::fmax(-1.f, std::fmin(1.f, pan)) + 1) * (Pi / 4);
    *l = std::cos(a);
    *r = std::sin(a);
}

inline float DbToGain(float db) { return std::pow(10.f, db / 20); }

// A biquad in direct form I, in doubles: the meters' filters sit near the unit circle.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The loudness meters' weighting at 48 kHz (ITU-R BS.1770): a shelf for the
// head, then a high-pass; a block's loudness is -0.691 + 10 log10 of the mean
// square summed over the channels.
struct KWeighting {
    Biquad shelf{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585};
    Biquad highPass{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
    float Run(float x) { return (float)highPass.Run(shelf.Run(x)); }
};
inline double PowerToLufs(double meanSquare) { return -0.691 + 10 * std::log10(meanSquare + 1e-20); }

// Integrated loudness from the mean squares of 400 ms blocks (overlapping by
// three quarters): those over -70 LUFS, then those within 10 LU of their mean.
inline double GatedLufs(const std::vector<double> &blocks) {
    auto meanOver = [&](double gate) {
        double sum = 0;
        int n = 0;
        for (double b : blocks)
            if (PowerToLufs(b) > gate) sum += b, ++n;
        return n ? sum / n : 0;
    };
    const double first = meanOver(-70);
    return first > 0 ? PowerToLufs(meanOver(PowerToLufs(first) - 10)) : -70;
}

// An echo a side, each its own time (the caller's, in frames), each repeat
// duller and a third as loud again: a line's notes answered across the field.
struct Echo {
    static constexpr int Longest = Rate; // a second
    float line[2][Longest] = {};
    float dull[2] = {};
    int at = 0;
    void Clear() {
        for (auto &side : line)
            std::fill(side, side + Longest, 0.f);
        dull[0] = dull[1] = 0;
        at = 0;
    }
    void Run(const float *in, float *outL, float *outR, int n, int delayL, int delayR) {
        const int delays[2] = {std::clamp(delayL, 1, Longest - 1), std::clamp(delayR, 1, Longest - 1)};
        float *outs[2] = {outL, outR};
        for (int i = 0; i < n; ++i) {
            for (int side = 0; side < 2; ++side) {
                int from = at - delays[side];
                if (from < 0) from += Longest;
                const float heard = line[side][from];
                dull[side] += (heard - dull[side]) * 0.35f;
                line[side][at] = in[i] + dull[side] * 0.33f;
                outs[side][i] += heard;
            }
            if (++at == Longest) at = 0;
        }
    }
};

// A small room: four damped combs a side, then two allpasses, the two sides'
// lengths apart so the tail is wide. Fixed buffers; deterministic.
struct Room {
    static constexpr int CombLengths[4] = {1214, 1390, 1548, 1695};
    static constexpr int AllpassLengths[2] = {605, 371};
    static constexpr int Spread = 25;
    static constexpr int Longest = 1695 + 25;
    float comb[2][4][Longest] = {};
    float allpass[2][2][Longest] = {};
    int combAt[2][4] = {}, allpassAt[2][2] = {};
    float damp[2][4] = {};
    float lowCut = 0; // the send loses its lows: the room never muddies the bass
    float feedback = 0.74f, dampen = 0.35f;
    void Clear() {
        for (auto &side : comb)
            for (auto &line : side)
                std::fill(line, line + Longest, 0.f);
        for (auto &side : allpass)
            for (auto &line : side)
                std::fill(line, line + Longest, 0.f);
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < 4; ++k)
                combAt[side][k] = 0, damp[side][k] = 0, allpassAt[side][k & 1] = 0;
        lowCut = 0;
    }
    // n frames (at most Block) of a mono send in; the two sides of the tail added
    // into outL and outR. Each line runs through the whole block in turn: the
    // lines stay in the cache.
    static constexpr int Block = 256;
    void Run(const float *in, float *outL, float *outR, int n) {
        float x[Block], y[Block];
        for (int i = 0; i < n; ++i) {
            lowCut += (in[i] - lowCut) * 0.026f; // about 200 Hz
            x[i] = (in[i] - lowCut) * 0.183f;    // white noise comes out as loud as it went in
        }
        for (int side = 0; side < 2; ++side) {
            std::fill(y, y + n, 0.f);
            for (int k = 0; k < 4; ++k) {
                const int len = CombLengths[k] + side * Spread;
                float *line = comb[side][k];
                int at = combAt[side][k];
                float d = damp[side][k];
                for (int i = 0; i < n; ++i) {
                    const float o = line[at];
                    d = o * (1 - dampen) + d * dampen;
                    line[at] = x[i] + d * feedback;
                    if (++at >= len) at = 0;
                    y[i] += o;
                }
                combAt[side][k] = at;
                damp[side][k] = d;
            }
            for (int k = 0; k < 2; ++k) {
                const int len = AllpassLengths[k] + side * Spread;
                float *line = allpass[side][k];
                int at = allpassAt[side][k];
                for (int i = 0; i < n; ++i) {
                    const float b = line[at];
                    line[at] = y[i] + b * 0.5f;
                    y[i] = b - y[i];
                    if (++at >= len) at = 0;
                }
                allpassAt[side][k] = at;
            }
            float *out = side ? outR : outL;
            for (int i = 0; i < n; ++i)
                out[i] += y[i];
        }
    }
};

} // namespace dsp
