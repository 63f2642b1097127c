// The four plagues as the clear look draws them, one sheet each: eight frames
// of their turning and breathing, whole in the top row and broken in the bottom
// one (shown once their strength runs low). Each is a body of about the boss's
// hit circle with its own silhouette round it, lit over black: the picture is
// its light over a black field (its glow included), the mask its solid part.
#include <cmath>

#include "art.h"
#include "noise.h"

namespace {

constexpr float Pi = 3.14159265358979f;
constexpr int Side = 192, Frames = 8;
constexpr float C = Side / 2.0f;

Vec2 Polar(float r, float a) { return {C + std::cos(a) * r, C + std::sin(a) * r}; }

// Jagged cracks from near the centre outwards, lit from inside.
void Cracks(Canvas &f, float reach, uint32_t seed, Rgba light) {
    Cover c = MakeCover(Side, Side);
    for (int k = 0; k < 5; k++) {
        float a = Hash01(k, 1, seed) * 2 * Pi;
        std::vector<Vec2> pts;
        float r = 8;
        while (r < reach) {
            pts.push_back(Polar(r, a));
            r += 7 + 6 * Hash01(k, (int)r, seed + 1);
            a += (Hash01(k, (int)r, seed + 2) - 0.5f) * 0.7f;
        }
        CoverTaperedStroke(c, pts, 2.6f);
    }
    Canvas shape = MakeCanvas(Side, Side);
    FillOver(shape, c, Solid(Hex(0xFFFFFF)));
    Glow(f, shape, 4, light, 0.7f, true);
    FillOver(f, c, Solid(Mix(light, Hex(0xFFFFFF), 0.6f)));
}

// The light of the silhouette, limbs and body: a wide soft aura and a close bright one.
void Aura(Canvas &f, const Cover &limbs, const Cover &body, Rgba near, Rgba far, float beat) {
    Cover shape = limbs;
    CoverUnion(shape, body);
    Canvas s = MakeCanvas(Side, Side);
    FillOver(s, shape, Solid(Hex(0xFFFFFF)));
    Glow(f, s, 13, far, 0.32f + 0.12f * beat, true);
    Glow(f, s, 4.5f, near, 0.45f + 0.15f * beat, true);
}

// A round body of radius r about the centre.
Cover Body(float r) {
    Cover c = MakeCover(Side, Side);
    CoverCircle(c, C, C, r);
    return c;
}

// The light along a round body's edge.
void Rim(Canvas &f, float r, Rgba light) {
    Cover c = MakeCover(Side, Side);
    CoverRing(c, C, C, r, 1.6f);
    FillOver(f, c, Solid(light), 0.9f);
}

// 黑斑疫: a dark violet sphere mottled with black spots, trailing tendrils.
void BlackSpot(Canvas &f, float phase, bool broken) {
    const float beat = 0.5f + 0.5f * std::cos(phase * 2 * Pi), turn = phase * 2 * Pi / 7;
    Cover tendrils = MakeCover(Side, Side);
    for (int k = 0; k < 7; k++) {
        float a0 = turn + k * 2 * Pi / 7;
        float len = (broken && k % 2 ? 62 : 84) + 4 * std::sin(phase * 2 * Pi + k);
        std::vector<Vec2> pts;
        for (float r = 40; r <= len; r += 4)
            pts.push_back(Polar(r, a0 + 0.35f * std::sin(r / 14 - phase * 2 * Pi + k)));
        CoverTaperedStroke(tendrils, pts, 9);
    }
    const Cover body = Body(54);
    Aura(f, tendrils, body, Hex(0xB070FF), Hex(0x5A20C0), beat);
    FillOver(f, tendrils, Radial(C, C, 86, {{0.45f, Hex(0x6A3AB0)}, {1.0f, Hex(0xD0A8FF)}}));
    Paint skin = [&](float x, float y) {
        float d = std::hypot(x - C, y - C) / 54;
        Rgba base = SampleStops({{0.0f, Hex(0x4A2080)}, {0.75f, Hex(0x2A1050)}, {1.0f, Hex(0x7A48C8)}}, d);
        // Blotches, not dots: the cells' distance bent by noise, and a dark halo round each.
        const float bend = 0.24f * Fbm(x / 10, y / 10, 32, 32, 3, 32);
        Worley w = Cells(x / 24, y / 24, 8, 8, broken ? 31 : 30, 0.9f);
        const float f = w.f1 + bend;
        float spot = 1 - SmoothStep(0.16f, broken ? 0.42f : 0.32f, f);
        float halo = 1 - SmoothStep(0.3f, 0.52f, f);
        return Mix(Mix(base, Hex(0x1A0A2C), halo * 0.5f), Hex(0x07030C), spot * 0.92f);
    };
    FillOver(f, body, skin);
    Rim(f, 53, Hex(0xD4B0FF));
    Cover eye = MakeCover(Side, Side);
    CoverCircle(eye, C, C, 9 + 3 * beat);
    FillOver(f, eye, Radial(C, C, 12, {{0.0f, Hex(0xFFFFFF)}, {0.6f, Hex(0xE0C8FF)}, {1.0f, Hex(0x9050F0)}}));
    if (broken) Cracks(f, 52, 77, Hex(0xC890FF));
}

// 蚀心疫: a crimson heart beating inside a ring of hooked thorns.
void HeartRot(Canvas &f, float phase, bool broken) {
    const float beat = std::pow(0.5f + 0.5f * std::cos(phase * 2 * Pi), 3.0f), turn = phase * 2 * Pi / 10;
    Cover thorns = MakeCover(Side, Side);
    for (int k = 0; k < 10; k++) {
        float a = turn + k * 2 * Pi / 10;
        float len = broken && k % 3 == 0 ? 60 : (k % 2 ? 76 : 86);
        Vec2 tip = Polar(len, a + 0.22f);
        std::vector<Vec2> blade = {Polar(44, a - 0.2f)};
        Append(blade, Quad(blade[0], Polar(len * 0.75f, a - 0.05f), tip, 10));
        Append(blade, Quad(tip, Polar(len * 0.72f, a + 0.1f), Polar(44, a + 0.2f), 10));
        CoverPolygon(thorns, blade);
    }
    const Cover body = Body(52);
    Aura(f, thorns, body, Hex(0xFF3050), Hex(0x901030), beat);
    FillOver(f, thorns,
             Radial(C, C, 86, {{0.5f, Hex(0x60081C)}, {0.8f, Hex(0xB01838)}, {1.0f, Hex(0xFF7088)}}));
    Paint flesh = [&](float x, float y) {
        float d = std::hypot(x - C, y - C) / 52;
        float vein = Ridged(x / 26, y / 26, 16, 16, 3, 40);
        Rgba base = SampleStops({{0.0f, Hex(0x5A0818)}, {0.8f, Hex(0x34040E)}, {1.0f, Hex(0xA02040)}}, d);
        return Mix(base, Hex(0xD02848), SmoothStep(0.72f, 0.92f, vein) * 0.6f);
    };
    FillOver(f, body, flesh);
    Rim(f, 51, Hex(0xFF7890));
    // The heart: two lobes and a point, swelling on the beat.
    const float s = 17 + 4 * beat;
    Cover heart = MakeCover(Side, Side);
    CoverCircle(heart, C - s * 0.5f, C - s * 0.25f, s * 0.58f);
    CoverCircle(heart, C + s * 0.5f, C - s * 0.25f, s * 0.58f);
    CoverPolygon(heart, {{C - s * 1.05f, C - s * 0.05f}, {C + s * 1.05f, C - s * 0.05f}, {C, C + s * 1.15f}});
    Canvas hs = MakeCanvas(Side, Side);
    FillOver(hs, heart, Solid(Hex(0xFFFFFF)));
    Glow(f, hs, 6, Hex(0xFF2040), 0.6f + 0.4f * beat, true);
    FillOver(f, heart,
             Radial(C, C - s * 0.3f, s * 1.3f,
                    {{0.0f, Hex(0xFFD0D8)}, {0.5f, Hex(0xFF4060)}, {1.0f, Hex(0xA01030)}}));
    if (broken) Cracks(f, 50, 81, Hex(0xFF5070));
}

// 赤瘴疫: a vortex of amber miasma round a burning eye.
void RedMiasma(Canvas &f, float phase, bool broken) {
    const float beat = 0.5f + 0.5f * std::cos(phase * 2 * Pi), turn = phase * 2 * Pi / 3;
    Cover arms = MakeCover(Side, Side);
    for (int k = 0; k < 3; k++) {
        std::vector<Vec2> pts;
        for (float r = 30; r <= 88; r += 3) {
            // Broken, each arm comes apart in pieces.
            if (broken && std::fmod(r + 9 * k, 26.0f) > 19) {
                if (pts.size() > 1) CoverTaperedStroke(arms, pts, 15);
                pts.clear();
                continue;
            }
            pts.push_back(Polar(r, turn + k * 2 * Pi / 3 + r / 30));
        }
        if (pts.size() > 1) CoverTaperedStroke(arms, pts, 15);
    }
    const Cover body = Body(50);
    Aura(f, arms, body, Hex(0xFF9030), Hex(0xA03808), beat);
    FillOver(f, arms,
             Radial(C, C, 90, {{0.3f, Hex(0xFFC060)}, {0.7f, Hex(0xD06018)}, {1.0f, Hex(0x802808)}}));
    Paint smoke = [&](float x, float y) {
        float d = std::hypot(x - C, y - C) / 50;
        float a = std::atan2(y - C, x - C) - turn;
        float n = 0.5f + 0.5f * Fbm(a * 3 / Pi + d * 2, d * 4, 6, 16, 4, 50);
        Rgba base = SampleStops({{0.0f, Hex(0x401408)}, {0.8f, Hex(0x2A0C04)}, {1.0f, Hex(0xB05018)}}, d);
        return Mix(base, Hex(0xE07020), n * n * 0.55f);
    };
    FillOver(f, body, smoke);
    Rim(f, 49, Hex(0xFFB060));
    Cover eye = MakeCover(Side, Side);
    CoverEllipse(eye, C, C, 17, 11 + 2 * beat);
    FillOver(f, eye, Radial(C, C, 17, {{0.0f, Hex(0xFFF4C0)}, {0.6f, Hex(0xFFB030)}, {1.0f, Hex(0xC04010)}}));
    Cover slit = MakeCover(Side, Side);
    CoverEllipse(slit, C, C, 2.5f, 9);
    FillOver(f, slit, Solid(Hex(0x200600)));
    if (broken) Cracks(f, 48, 85, Hex(0xFFA040));
}

// 寒霜疫: a hexagon of ice with six branching crystal arms.
void Frost(Canvas &f, float phase, bool broken) {
    const float beat = 0.5f + 0.5f * std::cos(phase * 2 * Pi), turn = phase * 2 * Pi / 6;
    Cover arms = MakeCover(Side, Side);
    for (int k = 0; k < 6; k++) {
        float a = turn + k * Pi / 3;
        float len = broken && k % 2 ? 64 : 88;
        CoverCapsule(arms, Polar(30, a), Polar(len, a), 5.5f, 1.5f);
        for (float at : {52.0f, 70.0f}) {
            if (at + 6 > len) continue;
            Vec2 base = Polar(at, a);
            for (float side : {-1.0f, 1.0f}) {
                float b = a + side * Pi / 3;
                CoverCapsule(arms, base, {base.x + std::cos(b) * 15, base.y + std::sin(b) * 15}, 3, 1);
            }
        }
    }
    Cover body = MakeCover(Side, Side);
    std::vector<Vec2> hex;
    for (int k = 0; k < 6; k++)
        hex.push_back(Polar(54, turn + Pi / 6 + k * Pi / 3));
    CoverPolygon(body, hex);
    Aura(f, arms, body, Hex(0x80E0FF), Hex(0x2070C0), beat);
    FillOver(f, arms,
             Radial(C, C, 90, {{0.3f, Hex(0xE8FCFF)}, {0.8f, Hex(0x7CD4FF)}, {1.0f, Hex(0x3A8AD0)}}));
    Paint ice = [&](float x, float y) {
        float a = std::atan2(y - C, x - C) - turn - Pi / 6;
        float facet =
            std::fabs(std::fmod(a + 20 * Pi, Pi / 3) - Pi / 6) / (Pi / 6); // 0 at a seam, 1 mid-facet
        float d = std::hypot(x - C, y - C) / 54;
        Rgba base = SampleStops({{0.0f, Hex(0x1A4A78)}, {0.8f, Hex(0x0E2A4C)}, {1.0f, Hex(0x4A9AD0)}}, d);
        return Mix(base, Hex(0x9ADCFF), (1 - SmoothStep(0.0f, 0.12f, facet)) * 0.7f);
    };
    FillOver(f, body, ice);
    Cover edge = MakeCover(Side, Side);
    for (int k = 0; k < 6; k++)
        CoverCapsule(edge, hex[k], hex[(k + 1) % 6], 1.4f, 1.4f);
    FillOver(f, edge, Solid(Hex(0xCFF4FF)), 0.9f);
    Cover core = MakeCover(Side, Side);
    for (int k = 0; k < 6; k++)
        CoverCapsule(core, {C, C}, Polar(13 + 3 * beat, turn + k * Pi / 3), 3.2f, 0.8f);
    CoverCircle(core, C, C, 5);
    FillOver(f, core, Solid(Hex(0xFFFFFF)));
    if (broken) Cracks(f, 52, 89, Hex(0x90E8FF));
}

using DrawPlague = void (*)(Canvas &, float, bool);

// Light over black everywhere, the mask solid where the plague is.
void EmitLit(std::vector<Picture> &out, const char *path, const Canvas &c, int frames) {
    Picture p{path, c.w, c.h, frames, std::vector<uint8_t>((size_t)c.w * c.h * 3, 0)};
    std::string maskPath = std::string(path).substr(0, std::string(path).size() - 4) + "_mask.png";
    Picture m{maskPath, c.w, c.h, frames, std::vector<uint8_t>((size_t)c.w * c.h * 3, 255)};
    for (size_t i = 0; i < c.px.size(); i++) {
        const Rgba &v = c.px[i];
        auto byte = [](float x) { return (uint8_t)std::lround(255 * Clamp01(x)); };
        p.rgb[i * 3] = byte(v.r), p.rgb[i * 3 + 1] = byte(v.g), p.rgb[i * 3 + 2] = byte(v.b);
        if (v.a >= 0.6f) m.rgb[i * 3] = m.rgb[i * 3 + 1] = m.rgb[i * 3 + 2] = 0;
    }
    out.push_back(std::move(p));
    out.push_back(std::move(m));
}

void DrawPlagueSheet(std::vector<Picture> &out, const char *path, DrawPlague draw) {
    Canvas sheet = MakeCanvas(Side * Frames, Side * 2);
    for (int row = 0; row < 2; row++)
        for (int i = 0; i < Frames; i++) {
            Canvas frame = MakeCanvas(Side, Side);
            draw(frame, (float)i / Frames, row == 1);
            DrawOver(sheet, frame, i * Side, row * Side);
        }
    EmitLit(out, path, sheet, Frames);
}

} // namespace

void DrawPlagues(std::vector<Picture> &out) {
    DrawPlagueSheet(out, "boss/1.png", BlackSpot);
    DrawPlagueSheet(out, "boss/2.png", HeartRot);
    DrawPlagueSheet(out, "boss/3.png", RedMiasma);
    DrawPlagueSheet(out, "boss/4.png", Frost);
}
