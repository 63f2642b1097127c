// The few signal pieces effects and music share: noise, oscillators, a filter,
// a plucked string. Deterministic: the same numbers on every platform and run.
#pragma once

#include <cmath>
#include <cstdint>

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
    void Run(float x, float* lp, float* bp, float* hp) {
        low += f * band;
        float high = x - low - damp * band;
        band += f * high;
        *lp = low;
        *bp = band;
        *hp = high;
    }
};

// Equal-power pan: -1 left .. 1 right.
inline void PanGains(float pan, float* l, float* r) {
    float a = (std::fmax(-1.f, std::fmin(1.f, pan)) + 1) * (Pi / 4);
    *l = std::cos(a);
    *r = std::sin(a);
}

inline float DbToGain(float db) { return std::pow(10.f, db / 20); }

} // namespace dsp
