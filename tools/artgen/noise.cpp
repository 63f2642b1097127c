/*
 * Turns integer lattice points into repeatable pseudo-random values and blends them into tiling
 * noise. Lattice coordinates are wrapped to the period before hashing, so opposite edges of a tile
 * read the same values. The fractal sums call the gradient noise once per octave, and the cell
 * search hashes feature points directly. The only shared state is a constant direction table, so
 * results depend on the arguments alone.
 */
#include "noise.h"

#include <cmath>

namespace {

// C++ % keeps the sign of v, hence the second step: v = -1, p = 4 gives -1, then 3. p must be
// positive.
inline int Wrap(int v, int p) { return ((v % p) + p) % p; }
// The slope is zero at t = 0 and t = 1, so neighbouring cells join without a visible crease.
inline float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

struct GradientTable {
    float gx[64], gy[64];
    GradientTable() {
        for (int i = 0; i < 64; i++)
            gx[i] = std::cos(i * 6.2831853f / 64), gy[i] = std::sin(i * 6.2831853f / 64);
    }
};
const GradientTable Gradients;

float Gradient(int ix, int iy, float dx, float dy, uint32_t seed) {
    uint32_t h = HashInts(ix, iy, seed) & 63;
    return Gradients.gx[h] * dx + Gradients.gy[h] * dy;
}

} // namespace

uint32_t HashInts(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B9u ^ (uint32_t)x * 0x85EBCA6Bu ^ (uint32_t)y * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// The top 24 bits fit a float exactly, which keeps the result below 1.
float Hash01(int x, int y, uint32_t seed) { return (HashInts(x, y, seed) >> 8) / 16777216.0f; }

float Perlin(float x, float y, int px, int py, uint32_t seed) {
    int ix = (int)std::floor(x), iy = (int)std::floor(y);
    float fx = x - ix, fy = y - iy;
    int x0 = Wrap(ix, px), x1 = Wrap(ix + 1, px), y0 = Wrap(iy, py), y1 = Wrap(iy + 1, py);
    float n00 = Gradient(x0, y0, fx, fy, seed), n10 = Gradient(x1, y0, fx - 1, fy, seed);
    float n01 = Gradient(x0, y1, fx, fy - 1, seed), n11 = Gradient(x1, y1, fx - 1, fy - 1, seed);
    float u = Fade(fx), v = Fade(fy);
    float a = n00 + (n10 - n00) * u, b = n01 + (n11 - n01) * u;
    return (a + (b - a) * v) * 1.4142f;
}

float ValueNoise(float x, float y, int px, int py, uint32_t seed) {
    int ix = (int)std::floor(x), iy = (int)std::floor(y);
    float fx = Fade(x - ix), fy = Fade(y - iy);
    int x0 = Wrap(ix, px), x1 = Wrap(ix + 1, px), y0 = Wrap(iy, py), y1 = Wrap(iy + 1, py);
    float a = Hash01(x0, y0, seed), b = Hash01(x1, y0, seed), c = Hash01(x0, y1, seed),
          d = Hash01(x1, y1, seed);
    float top = a + (b - a) * fx, bottom = c + (d - c) * fx;
    return top + (bottom - top) * fy;
}

float Fbm(float x, float y, int px, int py, int octaves, uint32_t seed, float gain) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; o++) {
        sum += amp * Perlin(x, y, px, py, seed + o * 131);
        norm += amp;
        amp *= gain;
        // Periods double along with the coordinates, so each octave still repeats over the same
        // tile; octaves must be at least 1, or the division below is 0/0.
        x *= 2, y *= 2, px *= 2, py *= 2;
    }
    return sum / norm;
}

float Ridged(float x, float y, int px, int py, int octaves, uint32_t seed) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; o++) {
        // Peaks at 1 where the noise crosses zero, which draws thin lines.
        float n = 1.0f - std::fabs(Perlin(x, y, px, py, seed + o * 977));
        sum += amp * n * n;
        norm += amp;
        amp *= 0.5f;
        x *= 2, y *= 2, px *= 2, py *= 2;
    }
    return sum / norm;
}

Worley Cells(float x, float y, int px, int py, uint32_t seed, float jitter) {
    int ix = (int)std::floor(x), iy = (int)std::floor(y);
    Worley w;
    w.f1 = w.f2 = 1e9f;
    for (int dy = -2; dy <= 2; dy++)
        for (int dx = -2; dx <= 2; dx++) {
            int cx = ix + dx, cy = iy + dy;
            // Hashes use the wrapped cell but positions the unwrapped one, so distances stay right
            // across the seam while ids repeat.
            int wx = Wrap(cx, px), wy = Wrap(cy, py);
            float fx = cx + 0.5f + (Hash01(wx, wy, seed) - 0.5f) * jitter;
            float fy = cy + 0.5f + (Hash01(wx, wy, seed + 7) - 0.5f) * jitter;
            float d = std::hypot(x - fx, y - fy);
            if (d < w.f1) {
                w.f2 = w.f1;
                w.f1 = d;
                w.id = HashInts(wx, wy, seed + 3);
                w.cx = fx, w.cy = fy;
            } else if (d < w.f2) {
                w.f2 = d;
            }
        }
    return w;
}
