// The operation's sprites (the doctor's projection, the focus ring, the
// plague's projection), the blood splat, and the motifs shared with the titles.
#include <cmath>

#include "art.h"
#include "noise.h"

namespace {

constexpr float Pi = 3.14159265358979f;

// Adds the light of a canvas: a wide soft halo and a tight bright one.
void Bloom(Canvas &c, const Canvas &shape, Rgba tint, float wide, float tight, float strength) {
    Glow(c, shape, wide, tint, strength * 0.6f, true);
    Glow(c, shape, tight, tint, strength, true);
}

// A sheet of frames drawn by one routine per frame.
template <typename DrawFrame> Canvas DrawSheet(int frames, int fw, int fh, DrawFrame draw) {
    Canvas sheet = MakeCanvas(fw * frames, fh);
    for (int f = 0; f < frames; f++) {
        Canvas frame = MakeCanvas(fw, fh);
        draw(frame, f);
        DrawOver(sheet, frame, f * fw, 0);
    }
    return sheet;
}

void Emit(std::vector<Picture> &out, const char *path, const Canvas &c, float threshold, EdgeColour edge,
          int frames) {
    Picture p, m;
    ResolveMasked(path, c, threshold, edge, frames, &p, &m);
    out.push_back(std::move(p));
    out.push_back(std::move(m));
}

} // namespace

void CoverCross(Cover &c, float cx, float cy, float arm, float half, float radius) {
    CoverRoundRect(c, cx - half, cy - arm, cx + half, cy + arm, radius);
    CoverRoundRect(c, cx - arm, cy - half, cx + arm, cy + half, radius);
}

std::vector<Vec2> EcgTrace(float x0, float x1, float y, float amp, int beats) {
    // One beat, as (fraction of the beat, height in amplitudes): P wave, QRS, T wave.
    static const float Beat[][2] = {{0.00f, 0.0f}, {0.10f, 0.0f},   {0.14f, -0.12f}, {0.18f, 0.0f},
                                    {0.24f, 0.0f}, {0.265f, 0.18f}, {0.30f, -1.0f},  {0.335f, 0.45f},
                                    {0.36f, 0.0f}, {0.46f, 0.0f},   {0.52f, -0.22f}, {0.58f, -0.24f},
                                    {0.64f, 0.0f}, {1.00f, 0.0f}};
    std::vector<Vec2> pts;
    float span = (x1 - x0) / beats;
    for (int b = 0; b < beats; b++)
        for (const auto &k : Beat) {
            if (b > 0 && k[0] == 0.0f) continue;
            pts.push_back({x0 + span * (b + k[0]), y + amp * k[1]});
        }
    return pts;
}

void CoverSplat(Cover &c, float cx, float cy, float r, uint32_t seed) {
    // The direction it was flung in: most spatter goes that way.
    float fling = Hash01(0, 0, seed) * 2 * Pi;
    // Body: a lobed pool whose radius wanders with the angle, pulled out
    // towards the fling, with a few merged secondary pools.
    float ext = r * 1.3f;
    int x0 = std::max(0, (int)(cx - ext)), x1 = std::min(c.w, (int)(cx + ext) + 1);
    int y0 = std::max(0, (int)(cy - ext)), y1 = std::min(c.h, (int)(cy + ext) + 1);
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            float d = std::sqrt(dx * dx + dy * dy);
            float ang = std::atan2(dy, dx);
            float t = (ang + Pi) / (2 * Pi) * 6.0f;
            float lobe = 0.18f * Perlin(t, 0.5f, 6, 4, seed) + 0.11f * Perlin(t * 2, 2.5f, 12, 4, seed + 3) +
                         0.06f * Perlin(t * 4, 1.5f, 24, 4, seed + 1);
            float pull = 0.18f * std::pow(std::max(0.0f, std::cos(ang - fling)), 3.0f);
            float edge = r * (0.62f + lobe + pull) + 2.5f * Perlin(dx * 0.05f, dy * 0.05f, 64, 64, seed + 2);
            float v = Clamp01(0.5f - (d - edge));
            float &dst = c.a[(size_t)y * c.w + x];
            dst = std::max(dst, v);
        }
    if (x0 < x1 && y0 < y1) {
        if (c.x0 >= c.x1) c.x0 = x0, c.y0 = y0, c.x1 = x1, c.y1 = y1;
        c.x0 = std::min(c.x0, x0), c.y0 = std::min(c.y0, y0);
        c.x1 = std::max(c.x1, x1), c.y1 = std::max(c.y1, y1);
    }
    for (int i = 0; i < 4; i++) {
        float a = fling + (Hash01(i, 9, seed) - 0.5f) * 3.4f;
        float dist = r * (0.45f + 0.3f * Hash01(i, 10, seed));
        CoverCircle(c, cx + std::cos(a) * dist, cy + std::sin(a) * dist,
                    r * (0.22f + 0.16f * Hash01(i, 11, seed)));
    }
    // Streaks: tapering runs thrown out of the pool, each ending in a drop just
    // past its tip.
    int rays = 6 + (int)(Hash01(1, 1, seed) * 4);
    for (int i = 0; i < rays; i++) {
        float spread = i < rays / 2 ? 1.2f : 3.1f;
        float a = fling + (Hash01(i, 2, seed) - 0.5f) * 2 * spread;
        float len = r * (0.85f + Hash01(i, 3, seed) * (i < rays / 2 ? 0.6f : 0.35f));
        float w = r * (0.04f + Hash01(i, 4, seed) * 0.07f);
        Vec2 dir{std::cos(a), std::sin(a)};
        Vec2 from{cx + dir.x * r * 0.4f, cy + dir.y * r * 0.4f};
        Vec2 to{cx + dir.x * len, cy + dir.y * len};
        CoverCapsule(c, from, to, w * 2.0f, w * 0.3f);
        float gap = w * (1.5f + 2.5f * Hash01(i, 12, seed));
        CoverEllipse(c, to.x + dir.x * (gap + w), to.y + dir.y * (gap + w), w * 1.5f, w * 1.0f, a);
    }
    // Droplets, thicker towards the fling and stretched along their flight.
    for (int i = 0; i < 30; i++) {
        float toward = Hash01(i, 13, seed) < 0.65f ? 1.3f : 3.14f;
        float a = fling + (Hash01(i, 5, seed) - 0.5f) * 2 * toward;
        float dist = r * (0.8f + Hash01(i, 6, seed) * 0.72f);
        float sz = r * (0.012f + Hash01(i, 7, seed) * Hash01(i, 8, seed) * 0.06f);
        float px = cx + std::cos(a) * dist, py = cy + std::sin(a) * dist;
        // A drop cut by the picture's edge would show a straight side.
        if (px - 2 * sz < 2 || py - 2 * sz < 2 || px + 2 * sz > c.w - 2 || py + 2 * sz > c.h - 2) continue;
        CoverEllipse(c, cx + std::cos(a) * dist, cy + std::sin(a) * dist, sz * 1.5f, sz, a);
    }
}

void DrawBlood(std::vector<Picture> &out) {
    const int size = 400;
    Canvas c = MakeCanvas(size, size);
    Cover splat = MakeCover(size, size);
    CoverSplat(splat, 200, 200, 116, 11);
    // Wet blood: mottled, darker where it pools and along its edge, so stains
    // piled on each other keep their shapes.
    Cover inside = splat;
    BlurCover(inside, 3.0f);
    Paint blood = [&](float x, float y) {
        float n = 0.5f + 0.5f * Fbm(x / 50.0f, y / 50.0f, 8, 8, 4, 21);
        float pool = 1 - SmoothStep(0, 110, std::hypot(x - 200, y - 200));
        Rgba col = Mix(Hex(0xA8000A), Hex(0x6E0008), Clamp01(n * 0.8f + pool * 0.35f));
        float edge = 1 - SmoothStep(0.55f, 0.9f, inside.a[(size_t)y * size + (size_t)x]);
        return Mix(col, Hex(0x4A0006), edge * 0.8f);
    };
    FillOver(c, splat, blood);
    Emit(out, "title/blood.png", c, 0.5f, EdgeColour::Unpremultiplied, 1);
}

void DrawPlayer(std::vector<Picture> &out) {
    const int fw = 64, fh = 64, frames = 3;
    const float pulse[frames] = {0.75f, 1.0f, 0.88f};
    Canvas sheet = DrawSheet(frames, fw, fh, [&](Canvas &f, int i) {
        float cx = 32, cy = 33;
        // The body: a cross whose upper arm is a scalpel blade.
        Cover body = MakeCover(fw, fh);
        std::vector<Vec2> blade = {
            {cx - 5, cy - 6}, {cx - 4.5f, cy - 16}, {cx, cy - 27}, {cx + 4.5f, cy - 16}, {cx + 5, cy - 6}};
        CoverPolygon(body, blade);
        CoverRoundRect(body, cx - 17, cy - 5, cx + 17, cy + 5, 2.5f);
        CoverRoundRect(body, cx - 5, cy - 8, cx + 5, cy + 17, 2.5f);
        // Wing tips: short swept fins at the ends of the cross bar.
        CoverPolygon(body, {{cx - 17, cy - 5}, {cx - 21, cy + 7}, {cx - 14, cy + 5}});
        CoverPolygon(body, {{cx + 17, cy - 5}, {cx + 21, cy + 7}, {cx + 14, cy + 5}});
        Canvas shape = MakeCanvas(fw, fh);
        FillOver(shape, body, Solid(Hex(0xFFFFFF)));
        Bloom(f, shape, Hex(palette::Cyan), 9, 3.5f, 0.55f * pulse[i]);
        FillOver(f, body,
                 Radial(cx, cy, 22, {{0.0f, Hex(0xFFFFFF)}, {0.45f, Hex(0xB8FBFF)}, {1.0f, Hex(0x27B9D6)}}));
        // Edge light along the body.
        Cover inner = MakeCover(fw, fh);
        CoverRoundRect(inner, cx - 14, cy - 2.4f, cx + 14, cy + 2.4f, 1.5f);
        CoverRoundRect(inner, cx - 2.2f, cy - 18, cx + 2.2f, cy + 14, 1.5f);
        FillOver(f, inner, Solid(Hex(0xFFFFFF)), 0.55f + 0.3f * pulse[i]);
        // The heart: a dark socket with a bright core, where the hit point is drawn.
        Cover socket = MakeCover(fw, fh);
        CoverCircle(socket, cx, cy, 6.5f);
        FillOver(f, socket, Solid(Hex(0x0B2A44)));
        Cover ring = MakeCover(fw, fh);
        CoverRing(ring, cx, cy, 5.0f, 0.8f);
        FillOver(f, ring, Solid(Hex(palette::Cyan)));
        Cover core = MakeCover(fw, fh);
        CoverCircle(core, cx, cy, 1.8f + 0.5f * pulse[i]);
        FillOver(f, core, Solid(Hex(0xFFFFFF)));
    });
    Emit(out, "player.png", sheet, 0.12f, EdgeColour::OverBlack, frames);
}

void DrawFocusMarker(std::vector<Picture> &out) {
    const int fw = 100, fh = 100, frames = 8;
    Canvas sheet = DrawSheet(frames, fw, fh, [&](Canvas &f, int i) {
        float cx = 50, cy = 50;
        float turn = i * (Pi / 2) / frames; // four-fold pattern: a quarter turn per cycle
        Cover lines = MakeCover(fw, fh);
        CoverRing(lines, cx, cy, 40, 0.9f);
        // Four arcs sweeping around outside the ring.
        for (int k = 0; k < 4; k++) {
            float a = turn + k * Pi / 2;
            CoverArc(lines, cx, cy, 45, a, a + 0.9f, 1.6f);
        }
        // Ticks turning the other way, every 30 degrees.
        for (int k = 0; k < 12; k++) {
            float a = -turn / 3 + k * Pi / 6;
            float r0 = k % 3 == 0 ? 31 : 34;
            CoverCapsule(lines, {cx + std::cos(a) * r0, cy + std::sin(a) * r0},
                         {cx + std::cos(a) * 37, cy + std::sin(a) * 37}, 0.8f, 0.8f);
        }
        // Four small arrowheads on the ring, pointing at the centre.
        for (int k = 0; k < 4; k++) {
            float a = turn + k * Pi / 2 + Pi / 4;
            Vec2 tip{cx + std::cos(a) * 35, cy + std::sin(a) * 35};
            Vec2 l{cx + std::cos(a - 0.12f) * 42, cy + std::sin(a - 0.12f) * 42};
            Vec2 r{cx + std::cos(a + 0.12f) * 42, cy + std::sin(a + 0.12f) * 42};
            CoverPolygon(lines, {tip, l, r});
        }
        Canvas shape = MakeCanvas(fw, fh);
        FillOver(shape, lines, Solid(Hex(0xFFFFFF)));
        Bloom(f, shape, Hex(0x46D8FF), 6, 2.5f, 0.6f);
        FillOver(f, lines,
                 Linear(0, 0, fw, fh, {{0.0f, Hex(0xE6FFFF)}, {0.5f, Hex(0x8CF0FF)}, {1.0f, Hex(0xB9A4FF)}}));
    });
    Emit(out, "circle.png", sheet, 0.12f, EdgeColour::OverBlack, frames);
}

void DrawBoss(std::vector<Picture> &out) {
    const int fw = 160, fh = 160, frames = 8;
    Canvas sheet = DrawSheet(frames, fw, fh, [&](Canvas &f, int i) {
        float cx = 80, cy = 80;
        float phase = (float)i / frames;
        float turn = phase * (Pi / 3); // six-fold crown: a sixth of a turn per cycle
        float beat = 0.5f + 0.5f * std::cos(phase * 2 * Pi);
        // Crown of thorns: six long and six short hooked blades, turning.
        Cover spikes = MakeCover(fw, fh);
        for (int k = 0; k < 12; k++) {
            float a = turn + k * Pi / 6;
            float len = k % 2 == 0 ? 72 : 58;
            float half = k % 2 == 0 ? 0.25f : 0.2f; // half-width of the base, in radians
            Vec2 tip{cx + std::cos(a + 0.14f) * len, cy + std::sin(a + 0.14f) * len};
            Vec2 mid{cx + std::cos(a + 0.02f) * (len * 0.75f), cy + std::sin(a + 0.02f) * (len * 0.75f)};
            std::vector<Vec2> blade = {{cx + std::cos(a - half) * 38, cy + std::sin(a - half) * 38}};
            Append(blade, Quad(blade[0],
                               {cx + std::cos(a - half * 0.6f) * (len * 0.7f),
                                cy + std::sin(a - half * 0.6f) * (len * 0.7f)},
                               tip, 8));
            Append(blade, Quad(tip, mid, {cx + std::cos(a + half) * 38, cy + std::sin(a + half) * 38}, 8));
            CoverPolygon(spikes, blade);
        }
        Cover sphere = MakeCover(fw, fh);
        CoverCircle(sphere, cx, cy, 45);
        Canvas shape = MakeCanvas(fw, fh);
        FillOver(shape, spikes, Solid(Hex(0xFFFFFF)));
        FillOver(shape, sphere, Solid(Hex(0xFFFFFF)));
        // Aura: crimson close in, violet further out, breathing with the beat.
        Glow(f, shape, 14, Hex(0x7A2CFF), 0.3f + 0.15f * beat, true);
        Glow(f, shape, 5, Hex(0xFF2040), 0.4f + 0.2f * beat, true);
        Cover spikeEdge = CoverDilate(spikes, 1.2f);
        FillOver(f, spikeEdge, Radial(cx, cy, 72, {{0.5f, Hex(0xFF3A5C)}, {1.0f, Hex(0xD890FF)}}));
        FillOver(f, spikes,
                 Radial(cx, cy, 72, {{0.55f, Hex(0x5A0C34)}, {0.8f, Hex(0xA01C5C)}, {1.0f, Hex(0xE070E0)}}));
        // The body: a dark membrane of cells, lit from its rim.
        Paint membrane = [&](float x, float y) {
            float u = (x - cx) / 45, v = (y - cy) / 45;
            float d = std::sqrt(u * u + v * v);
            Worley w = Cells(x / 14 + phase * 0.0f, y / 14, 64, 64, 5, 0.9f);
            float wall = 1.0f - SmoothStep(0.0f, 0.18f, w.f2 - w.f1);
            Rgba base = SampleStops({{0.0f, Hex(0x2A0618)}, {0.7f, Hex(0x3C0A2E)}, {1.0f, Hex(0x8A1A5A)}}, d);
            return Mix(base, Hex(0xB02050), wall * 0.35f * (0.4f + d));
        };
        FillOver(f, sphere, membrane);
        Cover rim = MakeCover(fw, fh);
        CoverRing(rim, cx, cy, 44, 1.6f);
        FillOver(f, rim, Solid(Hex(0xFF6A8A)), 0.85f);
        // Ring of motes turning against the crown.
        Cover motes = MakeCover(fw, fh);
        for (int k = 0; k < 8; k++) {
            float a = -turn * 0.75f * 2 + k * Pi / 4 + Pi / 8;
            CoverCircle(motes, cx + std::cos(a) * 34, cy + std::sin(a) * 34, 2.2f);
        }
        FillOver(f, motes, Solid(Hex(0xFF9FC0)));
        // At its heart, the plague's cross: black-red, edged in burning light.
        Cover cross = MakeCover(fw, fh);
        CoverCross(cross, cx, cy, 24, 8, 2);
        Cover edge = CoverDilate(cross, 2.5f);
        Canvas crossShape = MakeCanvas(fw, fh);
        FillOver(crossShape, cross, Solid(Hex(0xFFFFFF)));
        Glow(f, crossShape, 8, Hex(0xFF1E3C), 0.5f + 0.5f * beat, true);
        FillOver(f, edge, Solid(Hex(0xFF4258)));
        FillOver(f, cross, Linear(cx, cy - 24, cx, cy + 24, {{0.0f, Hex(0x3A0010)}, {1.0f, Hex(0x120008)}}));
        Cover slit = MakeCover(fw, fh);
        CoverRoundRect(slit, cx - 1.6f, cy - 17, cx + 1.6f, cy + 17, 1.5f);
        CoverRoundRect(slit, cx - 17, cy - 1.6f, cx + 17, cy + 1.6f, 1.5f);
        FillOver(f, slit, Solid(Hex(0xFF3D5A)), 0.55f + 0.45f * beat);
    });
    Emit(out, "cross.png", sheet, 0.2f, EdgeColour::OverBlack, frames);
}
