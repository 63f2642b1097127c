// Periodic noise for seamless textures: every function takes lattice periods
// (px, py) and wraps its lattice, so a tile of px by py lattice cells repeats
// exactly. Coordinates are in lattice units.
#pragma once

#include <cstdint>

uint32_t HashInts(int x, int y, uint32_t seed);
float Hash01(int x, int y, uint32_t seed); // 0 .. 1

// Gradient noise, about -1 .. 1.
float Perlin(float x, float y, int px, int py, uint32_t seed);
// Value noise, 0 .. 1.
float ValueNoise(float x, float y, int px, int py, uint32_t seed);
// Sum of octaves of Perlin noise, each doubling frequency and period; about -1 .. 1.
float Fbm(float x, float y, int px, int py, int octaves, uint32_t seed, float gain = 0.5f);
// 1 - |Perlin| summed over octaves: ridges, for veins; 0 .. 1.
float Ridged(float x, float y, int px, int py, int octaves, uint32_t seed);

// Cellular noise over a jittered lattice: distances to the nearest and second
// nearest feature points (in lattice units) and the nearest cell's id.
struct Worley {
    float f1 = 0, f2 = 0;
    uint32_t id = 0;
    float cx = 0, cy = 0; // the nearest feature point
};
Worley Cells(float x, float y, int px, int py, uint32_t seed, float jitter = 0.8f);
