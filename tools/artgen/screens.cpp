// The pictures of the screens between the fights: the orbs of the appraisal
// (the four kinds, then each skill's emblem in its own glass) and the settings
// behind the story scenes. Settings keep their detail above the dialogue box
// and away from the portrait's left third, and stay soft enough for text.
#include <cmath>

#include "art.h"
#include "noise.h"

namespace {

constexpr float Pi = 3.14159265358979f;
constexpr int OrbCell = 100;
constexpr float OrbR = 36;

// The glass: a lit sphere in the tint, its light around it, and the emblem inside.
template <typename Emblem> Canvas Orb(uint32_t tint, uint32_t deep, float glowStrength, Emblem emblem) {
    Canvas c = MakeCanvas(OrbCell, OrbCell);
    const float cx = 50, cy = 50;
    Cover body = MakeCover(OrbCell, OrbCell);
    CoverCircle(body, cx, cy, OrbR);
    Canvas light = MakeCanvas(OrbCell, OrbCell);
    FillOver(light, body, Solid(Hex(tint)));
    Glow(c, light, 9, Hex(tint), glowStrength, true);
    FillOver(c, body,
             Radial(cx - 12, cy - 14, OrbR * 1.9f,
                    {{0.0f, Mix(Hex(tint), Hex(0xFFFFFF), 0.55f)}, {0.45f, Hex(tint)}, {1.0f, Hex(deep)}}));
    // The inner depth: a darker lower rim that makes the glass read as round.
    Cover rim = MakeCover(OrbCell, OrbCell);
    CoverRing(rim, cx, cy, OrbR - 2.5f, 2.5f);
    FillOver(c, rim, Solid(Hex(deep)), 0.6f);
    emblem(c, cx, cy);
    // Highlights over everything: a soft window of light and a pin point.
    Cover shine = MakeCover(OrbCell, OrbCell);
    CoverEllipse(shine, cx - 13, cy - 17, 13, 7, -0.6f);
    BlurCover(shine, 1.5f);
    FillOver(c, shine, Solid(Hex(0xFFFFFF)), 0.75f);
    Cover pin = MakeCover(OrbCell, OrbCell);
    CoverCircle(pin, cx + 17, cy + 19, 3);
    FillOver(c, pin, Solid(Hex(0xFFFFFF)), 0.5f);
    Cover edge = MakeCover(OrbCell, OrbCell);
    CoverRing(edge, cx, cy, OrbR, 1.2f);
    FillOver(c, edge, Solid(Mix(Hex(tint), Hex(0xFFFFFF), 0.6f)), 0.8f);
    return c;
}

// A glowing mark inside the glass.
void Mark(Canvas &c, const Cover &shape, uint32_t colour, float glow = 0.9f) {
    Canvas m = MakeCanvas(c.w, c.h);
    FillOver(m, shape, Solid(Hex(colour)));
    Glow(c, m, 3, Hex(colour), glow, true);
    FillOver(c, shape, Solid(Hex(colour)));
}

Cover NewCell() { return MakeCover(OrbCell, OrbCell); }

Cover Heart(float cx, float cy, float s) {
    Cover h = NewCell();
    CoverCircle(h, cx - s * 0.5f, cy - s * 0.25f, s * 0.55f);
    CoverCircle(h, cx + s * 0.5f, cy - s * 0.25f, s * 0.55f);
    CoverPolygon(h,
                 {{cx - s * 1.02f, cy - s * 0.05f}, {cx + s * 1.02f, cy - s * 0.05f}, {cx, cy + s * 1.1f}});
    return h;
}

// The four kinds, before appraisal.
Canvas KindBroken() {
    return Orb(0xB0702A, 0x4A2608, 0.25f, [](Canvas &c, float cx, float cy) {
        Cover crack = NewCell();
        CoverStroke(
            crack,
            {{cx - 6, cy - 34}, {cx - 2, cy - 16}, {cx - 12, cy - 2}, {cx - 4, cy + 12}, {cx - 14, cy + 30}},
            2.2f, 1.0f);
        CoverStroke(crack, {{cx - 12, cy - 2}, {cx + 10, cy + 4}, {cx + 22, cy - 6}}, 1.6f, 0.8f);
        CoverStroke(crack, {{cx - 4, cy + 12}, {cx + 12, cy + 22}}, 1.4f, 0.7f);
        FillOver(c, crack, Solid(Hex(0x2A1404)), 0.9f);
        // A chip out of the rim.
        Cover chip = NewCell();
        CoverPolygon(chip, {{cx + 24, cy - 27}, {cx + 36, cy - 12}, {cx + 22, cy - 14}});
        FillOver(c, chip, Solid(Hex(0x1A0C02)));
    });
}

Canvas KindGlowing() {
    return Orb(0xD8DCE6, 0x6A7084, 1.1f, [](Canvas &c, float cx, float cy) {
        Cover core = NewCell();
        CoverCircle(core, cx, cy + 2, 12);
        BlurCover(core, 5);
        Mark(c, core, 0xFFFBE8, 1.4f);
    });
}

Canvas KindEngraved() {
    return Orb(0x5D6BFF, 0x1A1F6A, 0.5f, [](Canvas &c, float cx, float cy) {
        Cover ring = NewCell();
        CoverRing(ring, cx, cy, 22, 1.4f);
        for (int k = 0; k < 8; k++) {
            float a = k * Pi / 4;
            Vec2 p{cx + std::cos(a) * 22, cy + std::sin(a) * 22};
            Vec2 q{cx + std::cos(a) * 12, cy + std::sin(a) * 12};
            CoverStroke(ring, {p, q}, 1.6f, 1.0f);
        }
        CoverRing(ring, cx, cy, 7, 1.2f);
        Mark(c, ring, 0xC8D8FF, 0.6f);
    });
}

Canvas KindSealed() {
    return Orb(0xFF5A5A, 0x6A0A14, 0.45f, [](Canvas &c, float cx, float cy) {
        // A paper talisman bound across the glass, its red seal on it.
        Cover band = NewCell();
        CoverPolygon(band, {{cx - 40, cy - 6}, {cx + 38, cy - 16}, {cx + 40, cy + 2}, {cx - 38, cy + 12}});
        Cover body = NewCell();
        CoverCircle(body, cx, cy, OrbR + 1);
        CoverIntersect(band, body);
        FillOver(c, band, Solid(Hex(0xF4E6C0)));
        Cover script = NewCell();
        for (int k = -2; k <= 2; k++)
            CoverStroke(script,
                        {{cx + k * 12.0f - 2, cy - 6 - k * 1.2f}, {cx + k * 12.0f + 3, cy + 4 - k * 1.2f}},
                        1.4f, 1.4f);
        FillOver(c, script, Solid(Hex(0xB01020)));
        Cover cord = NewCell();
        CoverArc(cord, cx, cy + 40, 36, Pi * 1.2f, Pi * 1.8f, 1.2f);
        FillOver(c, cord, Solid(Hex(0x3A0A08)), 0.8f);
    });
}

// The nine skills' emblems, each in the colour of its label.
Canvas SkillOrb(int v) {
    switch (v) {
    case 0: // a weak ward: a cracked shield in grey glass
        return Orb(0x8A8A90, 0x2E2E34, 0.3f, [](Canvas &c, float cx, float cy) {
            Cover shield = NewCell();
            CoverPolygon(shield, {{cx - 15, cy - 16},
                                  {cx + 15, cy - 16},
                                  {cx + 14, cy + 2},
                                  {cx, cy + 19},
                                  {cx - 14, cy + 2}});
            Mark(c, shield, 0xD8D8E0, 0.4f);
            Cover crack = NewCell();
            CoverStroke(crack, {{cx + 2, cy - 16}, {cx - 3, cy - 4}, {cx + 4, cy + 4}, {cx - 1, cy + 16}},
                        1.6f, 0.8f);
            FillOver(c, crack, Solid(Hex(0x3A3A44)));
        });
    case 1: // healing: a leaf beside a cross in green glass
        return Orb(0x22B04A, 0x0A4018, 0.6f, [](Canvas &c, float cx, float cy) {
            Cover cross = NewCell();
            CoverCross(cross, cx, cy, 16, 5.5f, 1.5f);
            Mark(c, cross, 0xE8FFE8);
        });
    case 2: // stamina: two chevrons running forward in yellow glass
        return Orb(0xF2D640, 0x7A5A08, 0.6f, [](Canvas &c, float cx, float cy) {
            Cover run = NewCell();
            for (float dx : {-9.0f, 7.0f})
                CoverStroke(run, {{cx + dx - 7, cy - 14}, {cx + dx + 6, cy}, {cx + dx - 7, cy + 14}}, 4.5f,
                            4.5f);
            Mark(c, run, 0x7A3C00, 0.2f);
        });
    case 3: // vitality: a heart in green glass
        return Orb(0x22B04A, 0x0A4018, 0.6f,
                   [](Canvas &c, float cx, float cy) { Mark(c, Heart(cx, cy - 1, 12), 0xFFE8EC); });
    case 4: // unscathed: a four-pointed star in red glass
        return Orb(0xD01A24, 0x4A040A, 0.6f, [](Canvas &c, float cx, float cy) {
            Cover star = NewCell();
            CoverPolygon(star, {{cx, cy - 20},
                                {cx + 5, cy - 5},
                                {cx + 20, cy},
                                {cx + 5, cy + 5},
                                {cx, cy + 20},
                                {cx - 5, cy + 5},
                                {cx - 20, cy},
                                {cx - 5, cy - 5}});
            Mark(c, star, 0xFFF4D0);
        });
    case 5: // grudge: a flame in red glass
        return Orb(0xD01A24, 0x4A040A, 0.7f, [](Canvas &c, float cx, float cy) {
            Cover flame = NewCell();
            std::vector<Vec2> path;
            Append(path, Cubic({cx, cy + 18}, {cx - 18, cy + 16}, {cx - 16, cy - 4}, {cx - 4, cy - 20}));
            Append(path, Cubic({cx - 4, cy - 20}, {cx - 2, cy - 8}, {cx + 6, cy - 8}, {cx + 6, cy - 16}));
            Append(path, Cubic({cx + 6, cy - 16}, {cx + 18, cy - 4}, {cx + 16, cy + 16}, {cx, cy + 18}));
            CoverPolygon(flame, path);
            Mark(c, flame, 0xFFB040);
            Cover inner = NewCell();
            CoverEllipse(inner, cx, cy + 8, 6, 9);
            FillOver(c, inner, Solid(Hex(0xFFF0B0)));
        });
    case 6: // the dead's vein: a branching line of pale light in grey glass
        return Orb(0x6E6A7A, 0x1E1C28, 0.4f, [](Canvas &c, float cx, float cy) {
            Cover vein = NewCell();
            CoverStroke(vein, Cubic({cx - 2, cy + 22}, {cx + 8, cy + 6}, {cx - 8, cy - 6}, {cx + 2, cy - 22}),
                        2.6f, 1.0f);
            CoverStroke(vein, Quad({cx + 2, cy + 4}, {cx + 12, cy - 2}, {cx + 18, cy - 12}), 1.8f, 0.6f);
            CoverStroke(vein, Quad({cx - 2, cy - 6}, {cx - 12, cy - 8}, {cx - 18, cy - 2}), 1.6f, 0.6f);
            CoverStroke(vein, Quad({cx + 1, cy + 14}, {cx - 10, cy + 14}, {cx - 16, cy + 20}), 1.4f, 0.6f);
            Mark(c, vein, 0xB8FFE0, 1.2f);
        });
    case 7: // regeneration: a circling arrow in white glass
        return Orb(0xF0F0F4, 0x80849A, 0.6f, [](Canvas &c, float cx, float cy) {
            Cover arrow = NewCell();
            CoverArc(arrow, cx, cy, 14, Pi * 0.15f, Pi * 1.75f, 2.6f);
            float a = Pi * 0.15f;
            Vec2 tip{cx + std::cos(a) * 14, cy + std::sin(a) * 14};
            CoverPolygon(arrow, {{tip.x - 8, tip.y - 2}, {tip.x + 7, tip.y - 4}, {tip.x + 1, tip.y + 9}});
            Mark(c, arrow, 0x2A9A5A, 0.2f);
        });
    default: // evasion: a small point inside its rings in blue glass
        return Orb(0x2A3AD8, 0x080C4A, 0.6f, [](Canvas &c, float cx, float cy) {
            Cover rings = NewCell();
            CoverRing(rings, cx, cy, 18, 1.3f);
            CoverRing(rings, cx, cy, 10, 1.3f);
            CoverCircle(rings, cx, cy, 3);
            Mark(c, rings, 0xD8E8FF);
        });
    }
}

// ---- settings ---------------------------------------------------------------------

constexpr int W = 800, H = 900;

Cover Full() { return MakeCover(W, H); }
Paint Vertical(float y0, uint32_t c0, float y1, uint32_t c1) {
    return Linear(0, y0, 0, y1, {{0.0f, Hex(c0)}, {1.0f, Hex(c1)}});
}

void Rect(Canvas &c, float x0, float y0, float x1, float y1, const Paint &p, float opacity = 1.0f) {
    Cover r = Full();
    CoverRoundRect(r, x0, y0, x1, y1, 0.5f);
    FillOver(c, r, p, opacity);
}

// Plank floor from y0 down, lines converging a little towards the back.
void Floor(Canvas &c, float y0, uint32_t near, uint32_t far, uint32_t seam) {
    Rect(c, 0, y0, W, H, Vertical(y0, far, H, near));
    Cover seams = Full();
    for (int k = -6; k <= 14; k++) {
        float xb = k * 70.0f, xt = 400 + (xb - 400) * 0.7f;
        CoverStroke(seams, {{xt, y0}, {xb, (float)H}}, 1.2f, 1.8f);
    }
    FillOver(c, seams, Solid(Hex(seam)), 0.5f);
}

// A lattice window: the frame, its panes of sky, the lattice bars.
void LatticeWindow(Canvas &c, float x0, float y0, float x1, float y1, const Paint &sky, uint32_t wood) {
    Rect(c, x0 - 12, y0 - 12, x1 + 12, y1 + 12, Solid(Hex(wood)));
    Rect(c, x0, y0, x1, y1, sky);
    Cover bars = Full();
    for (float x = x0 + 28; x < x1 - 4; x += 28)
        CoverRoundRect(bars, x - 2, y0, x + 2, y1, 1);
    for (float y = y0 + 28; y < y1 - 4; y += 28)
        CoverRoundRect(bars, x0, y - 2, x1, y + 2, 1);
    FillOver(c, bars, Solid(Hex(wood)));
}

// The herb cabinet: a wall of small drawers with brass pulls.
void HerbCabinet(Canvas &c, float x0, float y0, float x1, float y1, uint32_t wood, uint32_t dark) {
    Rect(c, x0, y0, x1, y1, Solid(Hex(dark)));
    Cover drawers = Full(), pulls = Full();
    const int cols = 5, rows = 7;
    float dw = (x1 - x0 - 12) / cols, dh = (y1 - y0 - 12) / rows;
    for (int r = 0; r < rows; r++)
        for (int k = 0; k < cols; k++) {
            float dx = x0 + 6 + k * dw, dy = y0 + 6 + r * dh;
            CoverRoundRect(drawers, dx + 2, dy + 2, dx + dw - 2, dy + dh - 2, 2);
            CoverCircle(pulls, dx + dw / 2, dy + dh / 2, 2.6f);
        }
    FillOver(c, drawers, Vertical(y0, wood, y1, dark));
    FillOver(c, pulls, Solid(Hex(0xD8B050)));
}

// Jars on a shelf.
void Shelf(Canvas &c, float x0, float x1, float y, uint32_t wood, uint32_t seed) {
    Rect(c, x0, y, x1, y + 10, Solid(Hex(wood)));
    Cover jars = Full(), lids = Full();
    for (float x = x0 + 14; x < x1 - 30; x += 44) {
        float h = 30 + 16 * Hash01((int)x, 0, seed);
        CoverRoundRect(jars, x, y - h, x + 30, y, 8);
        CoverRoundRect(lids, x + 6, y - h - 8, x + 24, y - h + 2, 3);
    }
    FillOver(c, jars, Linear(0, y - 46, 0, y, {{0.0f, Hex(0xE8E0CC)}, {1.0f, Hex(0xB8AA8A)}}));
    FillOver(c, lids, Solid(Hex(0x8A3A2A)));
}

// A hanging scroll with a medical cross.
void Scroll(Canvas &c, float cx, float y0, float y1, uint32_t paper) {
    Rect(c, cx - 50, y0, cx + 50, y1, Solid(Hex(paper)));
    Rect(c, cx - 58, y0 - 8, cx + 58, y0 + 2, Solid(Hex(0x5A3A22)));
    Rect(c, cx - 58, y1 - 2, cx + 58, y1 + 8, Solid(Hex(0x5A3A22)));
    Cover cross = Full();
    CoverCross(cross, cx, (y0 + y1) * 0.45f, 22, 8, 2);
    FillOver(c, cross, Solid(Hex(palette::Blood)), 0.85f);
}

// Light laid over the whole picture: a warm pool around (x, y).
void LightPool(Canvas &c, float x, float y, float r, uint32_t colour, float strength) {
    Cover all = Full();
    CoverRoundRect(all, 0, 0, W, H, 0.5f);
    FillAdd(c, all, Radial(x, y, r, {{0.0f, Hex(colour, strength)}, {1.0f, Hex(colour, 0.0f)}}));
}

// Darkens towards the edges so the middle reads first.
void Vignette(Canvas &c, float strength) {
    Cover all = Full();
    CoverRoundRect(all, 0, 0, W, H, 0.5f);
    FillOver(
        c, all,
        Radial(W / 2.0f, H * 0.42f, 720, {{0.45f, Hex(0x000000, 0.0f)}, {1.0f, Hex(0x000000, strength)}}));
}

// The practice: plaster wall, herb cabinet, shelves of jars, a scroll, a
// lattice window and a bed behind its curtain. At night the window is dark and
// an oil lamp lights the room.
Canvas Clinic(bool night) {
    Canvas c = MakeCanvas(W, H);
    FillCanvas(c, [night](float x, float y) {
        float n = Fbm(x / 160, y / 160, 5, 6, 3, 41);
        Rgba wall =
            Mix(Hex(night ? 0x5A4A3E : 0xEADBC0), Hex(night ? 0x4A3C32 : 0xDCC8A6), Clamp01(0.5f + n));
        return wall;
    });
    // Beams along the top and down the corner.
    Rect(c, 0, 0, W, 44, Vertical(0, 0x6A4428, 44, 0x4A2E1A));
    Rect(c, 292, 44, 314, 640, Solid(Hex(0x5A3A22)));
    Floor(c, 640, night ? 0x3A2616 : 0x8A5A34, night ? 0x2A1C10 : 0x6A4428, night ? 0x1A1008 : 0x4A2E1A);
    Rect(c, 0, 628, W, 644, Solid(Hex(0x4A2E1A)));
    Paint sky = night ? Vertical(90, 0x1A2450, 330, 0x2E3A6A) : Vertical(90, 0x9FD0F0, 330, 0xE8F4FA);
    LatticeWindow(c, 560, 90, 760, 330, sky, 0x5A3A22);
    if (!night) LightPool(c, 660, 420, 380, 0xFFF2C8, 0.25f);
    HerbCabinet(c, 330, 150, 530, 600, 0x9A6A40, 0x5A3A22);
    Shelf(c, 560, 770, 430, 0x6A4428, 7);
    Shelf(c, 560, 770, 540, 0x6A4428, 9);
    Scroll(c, 160, 90, 420, night ? 0xC8BCA0 : 0xF6EEDA);
    if (night) {
        // The oil lamp on the cabinet's top and the light it throws.
        Cover lamp = Full();
        CoverRoundRect(lamp, 420, 118, 440, 150, 4);
        FillOver(c, lamp, Solid(Hex(0x8A5A20)));
        Cover flame = Full();
        CoverEllipse(flame, 430, 108, 5, 10);
        FillOver(c, flame, Solid(Hex(0xFFE090)));
        LightPool(c, 430, 130, 420, 0xFFB050, 0.45f);
    }
    Vignette(c, night ? 0.6f : 0.3f);
    return c;
}

// The street at dawn: rows of tiled roofs, lanterns, the clinic's sign.
Canvas Street() {
    Canvas c = MakeCanvas(W, H);
    FillCanvas(c, [](float, float y) {
        return SampleStops({{0.0f, Hex(0x7A8CC8)}, {0.35f, Hex(0xF0B8B0)}, {0.6f, Hex(0xFCE6C8)}}, y / H);
    });
    // The sun low over the far roofs.
    Cover sun = Full();
    CoverCircle(sun, 560, 380, 60);
    FillOver(c, sun, Solid(Hex(0xFFF0D0)), 0.9f);
    LightPool(c, 560, 380, 300, 0xFFD8A0, 0.35f);
    // Far roofs in haze, then the near houses.
    for (int row = 0; row < 2; row++) {
        float base = row == 0 ? 430.0f : 520.0f;
        uint32_t wall = row == 0 ? 0xB89AA8 : 0x8A6A70, roof = row == 0 ? 0x7A6A88 : 0x3E3448;
        Cover walls = Full(), roofs = Full();
        for (int k = -1; k < 6; k++) {
            float x0 = k * 170.0f + row * 70, x1 = x0 + 150;
            float top = base - 80 - 30 * Hash01(k, row, 5);
            CoverRoundRect(walls, x0 + 8, top, x1 - 8, 640, 0.5f);
            CoverPolygon(roofs, {{x0 - 18, top + 6},
                                 {x0 + 20, top - 34},
                                 {x1 - 20, top - 34},
                                 {x1 + 18, top + 6},
                                 {x1 + 6, top + 14},
                                 {x0 - 6, top + 14}});
        }
        FillOver(c, walls, Solid(Hex(wall)));
        FillOver(c, roofs, Solid(Hex(roof)));
    }
    // The clinic's front at the right: its door, its sign and a lantern.
    Rect(c, 470, 420, 800, 660, Vertical(420, 0xC8A47A, 660, 0x9A7450));
    Cover eave = Full();
    CoverPolygon(eave, {{440, 430}, {500, 380}, {800, 380}, {800, 440}});
    FillOver(c, eave, Solid(Hex(0x2E2638)));
    Rect(c, 560, 500, 700, 660, Solid(Hex(0x4A2E1A)));
    Rect(c, 566, 506, 628, 660, Solid(Hex(0x6A4428)));
    Rect(c, 632, 506, 694, 660, Solid(Hex(0x6A4428)));
    Rect(c, 540, 448, 720, 488, Solid(Hex(0x2A1A10)));
    Cover signCross = Full();
    CoverCross(signCross, 630, 468, 14, 5, 1.5f);
    FillOver(c, signCross, Solid(Hex(0xE8C060)));
    Cover lantern = Full();
    CoverEllipse(lantern, 500, 500, 16, 22);
    FillOver(c, lantern, Solid(Hex(0xD8342A)));
    LightPool(c, 500, 500, 90, 0xFFB070, 0.4f);
    // The paved street.
    Rect(c, 0, 640, W, H, Vertical(640, 0xA89080, H, 0x6A5648));
    Cover stones = Full();
    for (int r = 0; r < 9; r++) {
        float y = 650 + r * r * 4.0f + r * 10;
        CoverRoundRect(stones, 0, y, W, y + 1.5f, 0.5f);
    }
    FillOver(c, stones, Solid(Hex(0x4A3A30)), 0.4f);
    Vignette(c, 0.35f);
    return c;
}

// The god's shrine: red pillars, a gilded altar, incense smoke and jade light.
Canvas Temple() {
    Canvas c = MakeCanvas(W, H);
    FillCanvas(c, [](float x, float y) {
        float n = Fbm(x / 200, y / 200, 4, 5, 3, 77);
        return Mix(Hex(0x1E3A36), Hex(0x2A4C44), Clamp01(0.5f + n));
    });
    LightPool(c, 470, 300, 420, 0x7CF0C8, 0.35f);
    // Pillars.
    for (float x : {330.0f, 690.0f}) {
        Rect(c, x - 26, 40, x + 26, 660,
             Linear(x - 26, 0, x + 26, 0,
                    {{0.0f, Hex(0x6A0C10)}, {0.4f, Hex(0xB8242A)}, {1.0f, Hex(0x5A0A0E)}}));
        Rect(c, x - 34, 620, x + 34, 660, Solid(Hex(0xB48A30)));
    }
    // The lintel with its board.
    Rect(c, 0, 0, W, 60, Vertical(0, 0x5A0A0E, 60, 0x8A1418));
    Rect(c, 420, 70, 580, 130, Solid(Hex(0x2A1A10)));
    Rect(c, 426, 76, 574, 124, Solid(Hex(0x1A3A30)));
    Cover board = Full();
    CoverCross(board, 500, 100, 16, 6, 1.5f);
    FillOver(c, board, Solid(Hex(palette::Gold)));
    // The altar, a jade disc of the god's light above it.
    Cover disc = Full();
    CoverCircle(disc, 510, 300, 90);
    Canvas light = MakeCanvas(W, H);
    FillOver(light, disc, Solid(Hex(0x9CF0D0)));
    Glow(c, light, 30, Hex(0x9CF0D0), 0.6f, true);
    FillOver(c, disc,
             Radial(500, 290, 100, {{0.0f, Hex(0xF0FFF8)}, {0.6f, Hex(0x8CD8B8)}, {1.0f, Hex(0x3FAF8A)}}),
             0.85f);
    Cover ring = Full();
    CoverRing(ring, 510, 300, 90, 3);
    FillOver(c, ring, Solid(Hex(palette::Gold)));
    Rect(c, 380, 470, 640, 520, Vertical(470, 0xD8AA48, 520, 0x8A6420));
    Rect(c, 400, 520, 620, 640, Vertical(520, 0x6A1014, 640, 0x3A060A));
    // Incense burner and its smoke.
    Cover burner = Full();
    CoverRoundRect(burner, 480, 430, 540, 470, 10);
    FillOver(c, burner, Solid(Hex(0x8A6420)));
    Cover smoke = Full();
    for (int k = 0; k < 3; k++) {
        std::vector<Vec2> s;
        for (int i = 0; i <= 30; i++) {
            float t = i / 30.0f;
            s.push_back({496 + k * 14 + 18 * std::sin(t * 7 + k * 2), 430 - t * 240});
        }
        CoverTaperedStroke(smoke, s, 4);
    }
    BlurCover(smoke, 2);
    FillOver(c, smoke, Solid(Hex(0xE8F4F0)), 0.45f);
    // Stone floor.
    Rect(c, 0, 640, W, H, Vertical(640, 0x3A4A44, H, 0x1A2420));
    Cover joints = Full();
    for (int r = 0; r < 6; r++) {
        float y = 660 + r * 40.0f + r * r * 4;
        CoverRoundRect(joints, 0, y, W, y + 2, 0.5f);
    }
    FillOver(c, joints, Solid(Hex(0x101816)), 0.5f);
    Vignette(c, 0.45f);
    return c;
}

// The garrison's cells: stone blocks, a barred door, one high window's shaft of light.
Canvas Prison() {
    Canvas c = MakeCanvas(W, H);
    FillCanvas(c, [](float x, float y) {
        Worley w = Cells(x / 60, y / 40, 14, 23, 13, 0.35f);
        float mortar = SmoothStep(0.0f, 0.12f, w.f2 - w.f1);
        float n = Fbm(x / 120, y / 120, 7, 8, 3, 14);
        Rgba stone = Mix(Hex(0x4E4C52), Hex(0x62606A), Clamp01(0.5f + n + 0.3f * Hash01((int)w.id, 0, 3)));
        return Mix(Hex(0x26242A), stone, mortar);
    });
    // The high window and the light it lets in.
    Rect(c, 560, 100, 680, 190, Vertical(100, 0xB8C8E0, 190, 0xE0E8F0));
    Cover bars = Full();
    for (float x = 584; x < 680; x += 24)
        CoverRoundRect(bars, x - 3, 100, x + 3, 190, 2);
    FillOver(c, bars, Solid(Hex(0x1A1A20)));
    Cover shaft = Full();
    CoverPolygon(shaft, {{560, 190}, {680, 190}, {620, 700}, {380, 700}});
    BlurCover(shaft, 12);
    FillAdd(c, shaft, Solid(Hex(0xC8D8F0)), 0.22f);
    // The barred door on the left of the cell.
    Rect(c, 330, 220, 500, 650, Solid(Hex(0x2A2420)));
    Cover doorBars = Full();
    for (float x = 344; x < 500; x += 26)
        CoverRoundRect(doorBars, x - 4, 220, x + 4, 650, 3);
    CoverRoundRect(doorBars, 330, 300, 500, 312, 3);
    CoverRoundRect(doorBars, 330, 540, 500, 552, 3);
    FillOver(c, doorBars, Linear(0, 220, 0, 650, {{0.0f, Hex(0x5A5A64)}, {1.0f, Hex(0x2A2A30)}}));
    // Shackles on the wall.
    Cover chain = Full();
    for (int k = 0; k < 6; k++)
        CoverRing(chain, 720, 260 + k * 14.0f, 6, 1.6f);
    CoverRing(chain, 720, 352, 14, 3);
    FillOver(c, chain, Solid(Hex(0x8A8A94)));
    // Straw on the floor.
    Rect(c, 0, 650, W, H, Vertical(650, 0x3A342E, H, 0x1E1A16));
    Cover straw = Full();
    for (int k = 0; k < 70; k++) {
        float x = 300 + 500 * Hash01(k, 1, 21), y = 660 + 80 * Hash01(k, 2, 21),
              a = (Hash01(k, 3, 21) - 0.5f) * 1.2f;
        CoverStroke(straw, {{x, y}, {x + 30 * std::cos(a), y + 30 * std::sin(a)}}, 1.2f, 1.2f);
    }
    FillOver(c, straw, Solid(Hex(0xB8A060)), 0.7f);
    Vignette(c, 0.55f);
    return c;
}

} // namespace

void DrawOrbs(std::vector<Picture> &out) {
    // Frames 0 to 3: broken, glowing, engraved, sealed; frames 4 to 12: the skills 0 to 8.
    const int frames = 13;
    Canvas sheet = MakeCanvas(OrbCell * frames, OrbCell);
    Canvas kinds[4] = {KindBroken(), KindGlowing(), KindEngraved(), KindSealed()};
    for (int f = 0; f < 4; f++)
        DrawOver(sheet, kinds[f], f * OrbCell, 0);
    for (int v = 0; v < 9; v++)
        DrawOver(sheet, SkillOrb(v), (4 + v) * OrbCell, 0);
    Picture p, m;
    ResolveMasked("orb/orbs.png", sheet, 0.35f, EdgeColour::OverBlack, frames, &p, &m);
    out.push_back(std::move(p));
    out.push_back(std::move(m));
}

void DrawSettings(std::vector<Picture> &out) {
    out.push_back(Flatten("setting/clinic.png", Clinic(false), Hex(0x000000)));
    out.push_back(Flatten("setting/clinic_night.png", Clinic(true), Hex(0x000000)));
    out.push_back(Flatten("setting/street.png", Street(), Hex(0x000000)));
    out.push_back(Flatten("setting/temple.png", Temple(), Hex(0x000000)));
    out.push_back(Flatten("setting/prison.png", Prison(), Hex(0x000000)));
}
