// The four operation fields. Each tiles seamlessly both ways (every noise
// wraps its lattice, every shape is drawn with its wrapped copies) and stays
// calm and low in contrast. Fields 2 to 4 are dark, so white, yellow,
// light-red and light-blue bullets stand out; field 1, the tutorial's, is a
// mid-toned steel blue, because its patterns fire black darts as well as
// white discs and its prompts are written in black.
#include <cmath>

#include "art.h"
#include "noise.h"

namespace {

constexpr int W = 800, H = 900;
constexpr float Pi = 3.14159265358979f;

// Calls draw(dx, dy) for the shape and its copies one tile away, so shapes that
// cross an edge come back in on the other side.
template <typename Draw> void Wrapped(Draw draw) {
    for (int oy = -1; oy <= 1; oy++)
        for (int ox = -1; ox <= 1; ox++)
            draw((float)(ox * W), (float)(oy * H));
}

// Distance (pixels) to the nearest line of a grid of the given spacing, offset by half a cell.
float GridDistance(float v, float spacing) {
    float t = std::fmod(v + spacing * 0.5f, spacing);
    return std::min(t, spacing - t);
}

// Stripes along a direction that repeats across the tile: m and n whole stripes
// across the width and the height; returns the phase 0..1.
float TileStripe(float x, float y, int m, int n) {
    float p = x * m / W + y * n / H;
    return p - std::floor(p);
}

Rgba Add(Rgba a, Rgba b, float k) { return {a.r + b.r * k, a.g + b.g * k, a.b + b.b * k, 1.0f}; }

// The operating field: steel-blue depth, a projected grid and drifting discs of light.
Canvas DrawField1() {
    Canvas c = MakeCanvas(W, H);
    FillCanvas(c, [](float x, float y) {
        float n = Fbm(x / 200, y / 225, 4, 4, 4, 101);
        float m = Fbm(x / 100, y / 100, 8, 9, 3, 102);
        Rgba base = Mix(Hex(0x3B5A74), Hex(0x4F7592), Clamp01(0.5f + 0.8f * n));
        base = Mix(base, Hex(0x46707F), Clamp01(0.25f + 0.5f * m) * 0.5f);
        // Grid: major lines every 100 px, minor every 25 px, softly lit.
        float major = std::min(GridDistance(x, 100), GridDistance(y, 100));
        float minor = std::min(GridDistance(x, 25), GridDistance(y, 25));
        float g = 0.10f * Clamp01(1.2f - major) + 0.035f * Clamp01(1.0f - minor);
        // Crosses at the major intersections, like marks on a projection.
        float cx = GridDistance(x, 100), cy = GridDistance(y, 100);
        if (cx < 6 && cy < 6 && std::min(cx, cy) < 1.0f) g += 0.09f;
        base = Add(base, Hex(0x4FD8FF), g);
        // Scanlines.
        float scan = (int)y % 3 == 0 ? 0.92f : 1.0f;
        return Rgba{base.r * scan, base.g * scan, base.b * scan, 1.0f};
    });
    // Drifting discs: cells seen through the projection.
    Canvas light = MakeCanvas(W, H);
    for (int i = 0; i < 34; i++) {
        float x = Hash01(i, 1, 103) * W, y = Hash01(i, 2, 103) * H;
        float r = 6 + Hash01(i, 3, 103) * Hash01(i, 4, 103) * 26;
        float k = 0.5f + 0.5f * Hash01(i, 5, 103);
        Wrapped([&](float ox, float oy) {
            Cover ring = MakeCover(W, H);
            CoverRing(ring, x + ox, y + oy, r, std::max(0.8f, r * 0.07f));
            FillOver(light, ring, Solid(Hex(0x6FE6FF)), 0.16f * k);
            Cover body = MakeCover(W, H);
            CoverCircle(body, x + ox, y + oy, r * 0.85f);
            FillOver(light, body, Solid(Hex(0x3AB0E0)), 0.05f * k);
        });
    }
    Canvas soft = light;
    Blur(soft, 6, true);
    DrawAdd(c, soft, 0, 0, 0.8f);
    DrawAdd(c, light, 0, 0, 0.7f);
    return c;
}

// Tissue under the microscope: teal cells with walls and dim nuclei.
Canvas DrawField2() {
    Canvas c = MakeCanvas(W, H);
    FillCanvas(c, [](float x, float y) {
        float u = x / W * 9, v = y / H * 10;
        float warpX = 0.25f * Fbm(x / 200, y / 225, 4, 4, 3, 201),
              warpY = 0.25f * Fbm(x / 200, y / 225, 4, 4, 3, 202);
        Worley w = Cells(u + warpX, v + warpY, 9, 10, 203, 0.85f);
        float wall = 1.0f - SmoothStep(0.0f, 0.09f, w.f2 - w.f1);
        float tone = (w.id & 0xFF) / 255.0f;
        Rgba cell = Mix(Hex(0x041A1C), Hex(0x072A2A), tone);
        // Cytoplasm grain.
        float grain = Fbm(x / 40, y / 45, 20, 20, 3, 204);
        cell = Mix(cell, Hex(0x0A3634), Clamp01(0.5f + grain) * 0.35f);
        // Nucleus: a darker, slightly violet body inside each cell.
        float nd = w.f1 / (0.20f + 0.08f * ((w.id >> 8 & 0xFF) / 255.0f));
        float nucleus = 1.0f - SmoothStep(0.75f, 1.0f, nd);
        cell = Mix(cell, Hex(0x101834), nucleus * 0.75f);
        float rimN = std::exp(-std::pow((nd - 1.0f) * 6.0f, 2.0f));
        cell = Add(cell, Hex(0x2E7C86), rimN * 0.10f);
        // Walls: a lit membrane.
        cell = Mix(cell, Hex(0x0F4440), wall * 0.7f);
        cell = Add(cell, Hex(0x40C8B8), wall * wall * 0.04f);
        return cell;
    });
    // A faint reticle of the microscope's eyepiece grid.
    Canvas marks = MakeCanvas(W, H);
    Cover lines = MakeCover(W, H);
    for (int k = 0; k < 8; k++)
        CoverRoundRect(lines, k * 100.0f + 49.5f, 0, k * 100.0f + 50.5f, H, 0);
    for (int k = 0; k < 9; k++)
        CoverRoundRect(lines, 0, k * 100.0f + 49.5f, W, k * 100.0f + 50.5f, 0);
    FillOver(marks, lines, Solid(Hex(0x5FE0D0)), 0.05f);
    DrawAdd(c, marks);
    return c;
}

// Veins of violet light in the dark.
Canvas DrawField3() {
    Canvas c = MakeCanvas(W, H);
    FillCanvas(c, [](float x, float y) {
        float n = Fbm(x / 200, y / 225, 4, 4, 4, 301);
        Rgba base = Mix(Hex(0x07040F), Hex(0x150A24), Clamp01(0.5f + n));
        float wx = 0.35f * Fbm(x / 160, y / 180, 5, 5, 3, 302);
        float wy = 0.35f * Fbm(x / 160, y / 180, 5, 5, 3, 303);
        float veins = Ridged(x / 200 + wx, y / 225 + wy, 4, 4, 4, 304);
        float fine = Ridged(x / 100 + wy, y / 100 + wx, 8, 9, 3, 305);
        float v = std::pow(veins, 6.0f);
        float f = std::pow(fine, 12.0f);
        base = Mix(base, Hex(0x34124E), Clamp01(v * 0.85f));
        base = Add(base, Hex(0x8A48D8), v * v * v * 0.2f);
        base = Mix(base, Hex(0x2A0E3A), Clamp01(f * 0.6f));
        // A slow diagonal interference pattern, as if projected.
        float s = TileStripe(x, y, 8, -9);
        float band = std::exp(-std::pow((s - 0.5f) * 7.0f, 2.0f));
        base = Add(base, Hex(0x6A3AA8), band * 0.03f);
        float scan = (int)y % 4 == 0 ? 0.9f : 1.0f;
        return Rgba{base.r * scan, base.g * scan, base.b * scan, 1.0f};
    });
    return c;
}

// Blood: dark crimson depths, red cells drifting, vessels branching.
Canvas DrawField4() {
    Canvas c = MakeCanvas(W, H);
    FillCanvas(c, [](float x, float y) {
        float n = Fbm(x / 200, y / 225, 4, 4, 4, 401);
        Rgba base = Mix(Hex(0x0A0207), Hex(0x1E0510), Clamp01(0.5f + 0.9f * n));
        float wx = 0.3f * Fbm(x / 200, y / 225, 4, 4, 3, 402),
              wy = 0.3f * Fbm(x / 200, y / 225, 4, 4, 3, 403);
        float vessels = std::pow(Ridged(x / 400 * 2 + wx, y / 450 * 2 + wy, 4, 4, 4, 404), 7.0f);
        base = Mix(base, Hex(0x3C0814), Clamp01(vessels * 0.8f));
        base = Add(base, Hex(0x802030), vessels * vessels * 0.10f);
        return base;
    });
    // Red cells: biconcave discs, lit on one side, in two depths.
    for (int layer = 0; layer < 2; layer++) {
        Canvas cells = MakeCanvas(W, H);
        int count = layer == 0 ? 46 : 20;
        for (int i = 0; i < count; i++) {
            uint32_t seed = 405 + layer * 10;
            float x = Hash01(i, 1, seed) * W, y = Hash01(i, 2, seed) * H;
            float r = (layer == 0 ? 10 : 20) + Hash01(i, 3, seed) * (layer == 0 ? 8 : 12);
            float tilt = Hash01(i, 4, seed) * Pi;
            float squash = 0.55f + 0.45f * Hash01(i, 5, seed);
            Wrapped([&](float ox, float oy) {
                float cx = x + ox, cy = y + oy;
                if (cx < -40 || cy < -40 || cx > W + 40 || cy > H + 40) return;
                Cover disc = MakeCover(W, H);
                CoverEllipse(disc, cx, cy, r, r * squash, tilt);
                Paint p = [=](float px, float py) {
                    float dx = px - cx, dy = py - cy;
                    float u = dx * std::cos(tilt) + dy * std::sin(tilt),
                          v = -dx * std::sin(tilt) + dy * std::cos(tilt);
                    float d = std::sqrt(u * u / (r * r) + v * v / (r * r * squash * squash));
                    // Bright torus, dim dimple, lit from the upper left.
                    float torus = std::exp(-std::pow((d - 0.68f) * 3.2f, 2.0f));
                    float lit = Clamp01(0.55f - 0.45f * (dx + dy) / (r * 1.4f));
                    return Mix(Hex(0x2A0610), Hex(0x6A1424), torus * (0.45f + 0.55f * lit));
                };
                FillOver(cells, disc, p);
            });
        }
        if (layer == 0) Blur(cells, 3.0f, true); // the far layer out of focus
        DrawOver(c, cells, 0, 0, layer == 0 ? 0.55f : 0.8f);
    }
    return c;
}

} // namespace

void DrawBackgrounds12(std::vector<Picture> &out) {
    out.push_back(Flatten("background/1.png", DrawField1(), Hex(0)));
    out.push_back(Flatten("background/2.png", DrawField2(), Hex(0)));
}

void DrawBackgrounds34(std::vector<Picture> &out) {
    out.push_back(Flatten("background/3.png", DrawField3(), Hex(0)));
    out.push_back(Flatten("background/4.png", DrawField4(), Hex(0)));
}
