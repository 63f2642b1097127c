// The opening's pictures: the two title-card animations (each split over two
// sheets of 10 frames, shown centred over white), the cover with the game's
// title, the start pictures with their button, and the plain white and black.
#include <array>
#include <cmath>
#include <string>

#include "art.h"
#include "noise.h"
#include "story/title_words.h"
#include "text.h"

namespace {

constexpr float Pi = 3.14159265358979f;
// Each animation is 20 frames numbered k = 0..19, the first ten on one sheet and the rest on the
// next. The frame routines below test k against 10 as a plain number, so changing this value alone
// would move the sheet boundary without moving the timing.
constexpr int SheetFrames = 10;

// The clamp lets callers pass a raw time: BuildEmblem hands in negative values for arms that have
// not started and gets exactly 0 back.
float EaseOut(float t) {
    t = Clamp01(t);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}
// Slow at both ends: 0.1 gives 0.028, 0.5 gives 0.5. Input outside 0..1 is clamped, so late frames
// stay at 1.
float EaseInOut(float t) {
    t = Clamp01(t);
    return t * t * (3 - 2 * t);
}

// The first part of a polyline, a fraction of its length long.
std::vector<Vec2> Prefix(const std::vector<Vec2> &pts, float fraction) {
    // len[i] is the distance walked along the line up to point i. The polyline must hold at least
    // one point, since both len.back() and pts[0] are read.
    std::vector<float> len(pts.size(), 0.0f);
    for (size_t i = 1; i < pts.size(); i++)
        len[i] = len[i - 1] + std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
    float want = len.back() * Clamp01(fraction);
    std::vector<Vec2> out = {pts[0]};
    for (size_t i = 1; i < pts.size(); i++) {
        // Points within the wanted length are kept whole; the first one beyond it is replaced by a
        // cut point and ends the loop. With two segments of 10 and a fraction of 0.75, want is 15,
        // the middle point is kept and the cut falls halfway along the second segment.
        if (len[i] <= want) {
            out.push_back(pts[i]);
            continue;
        }
        // The previous point was within reach and this one is not, so k lies between 0 and 1; the
        // floor keeps a tiny segment from dividing by nearly nothing.
        float k = (want - len[i - 1]) / std::max(1e-6f, len[i] - len[i - 1]);
        out.push_back({Lerp(pts[i - 1].x, pts[i].x, k), Lerp(pts[i - 1].y, pts[i].y, k)});
        break;
    }
    return out;
}

// Title frames sit on the white screen: their borders melt into pure white.
void FadeToWhiteBorder(Canvas &c, float solid, float soft) {
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            // Distance in whole pixels to the nearest edge, 0 on the outermost row or column. Up
            // to `solid` the pixel turns fully white, from `soft` inwards it is left as it was.
            float d = (float)std::min({x, y, c.w - 1 - x, c.h - 1 - y});
            float k = 1 - SmoothStep(solid, soft, d);
            if (k <= 0) continue;
            Rgba &p = c.px[(size_t)y * c.w + x];
            p = Mix(p, Hex(0xFFFFFF), k);
        }
}

// Pale ECG paper: fine and bold grid lines, fading out towards the frame's edge.
void EcgPaper(Canvas &c, float opacity) {
    float cx = c.w * 0.5f, cy = c.h * 0.5f;
    Cover all = MakeCover(c.w, c.h);
    // The cover spans the whole canvas; the paint's own alpha decides where a line shows.
    CoverRoundRect(all, 0, 0, (float)c.w, (float)c.h, 0);
    FillOver(c, all, [=](float x, float y) {
        // Distance to the nearest line of a 12-pixel grid: at x = 11, fx is 11 and 12 - fx is 1,
        // so the line is 1 pixel away. The bold grid of 60 falls on every fifth fine line.
        float fx = std::fmod(x, 12.0f), fy = std::fmod(y, 12.0f);
        float fine = std::min(std::min(fx, 12 - fx), std::min(fy, 12 - fy));
        float bx = std::fmod(x, 60.0f), by = std::fmod(y, 60.0f);
        float bold = std::min(std::min(bx, 60 - bx), std::min(by, 60 - by));
        // Taking the stronger of the two, not their sum, keeps a bold line from darkening where a
        // fine one lies under it.
        float line = std::max(0.35f * Clamp01(1.0f - fine), 0.8f * Clamp01(1.3f - bold));
        // u and v run from -1 to 1 across the canvas. The middle of a side edge gives sqrt(0.8) =
        // 0.89, almost faded out, and a corner gives 1.30, well past the end of the fade.
        float u = (x - cx) / (c.w * 0.5f), v = (y - cy) / (c.h * 0.5f);
        float fade = 1 - SmoothStep(0.55f, 0.95f, std::sqrt(u * u * 0.8f + v * v * 0.9f));
        return Hex(0xE8A0A0, line * fade * opacity);
    });
}

Cover Stroke(int w, int h, const std::vector<Vec2> &pts, float width) {
    Cover c = MakeCover(w, h);
    CoverStroke(c, pts, width, width);
    return c;
}

// The heartbeat card: title.png draws the trace, title2.png makes it beat and fade.
Canvas EcgFrame(int k) {
    // The timeline: frames 0 to 9 draw the trace, 10 to 12 build up the glow, and 13 to 19 fade
    // everything out. At k = 19 fade is exactly 0, so the animation ends on a white frame.
    const int w = 600, h = 300;
    Canvas c = MakeCanvas(w, h, Hex(0xFFFFFF));
    // A flat lead-in, two beats of 150 pixels each and a flat tail. The pieces share their end
    // points, which leaves zero-length segments that Prefix passes over harmlessly.
    std::vector<Vec2> trace;
    Append(trace, {{40, 170}, {150, 170}});
    Append(trace, EcgTrace(150, 450, 170, 100, 2));
    Append(trace, {{450, 170}, {560, 170}});
    // The second beat starts at 300 and its R wave sits 0.30 of the way through 150 pixels, giving
    // 345. This repeats the numbers given to EcgTrace, so the two must change together.
    const float spikeX = 150 + 300 * 0.30f / 2 + 150; // the second beat's R wave
    float fade = k < 13 ? 1.0f : 1.0f - (k - 13) / 6.0f;
    EcgPaper(c, 0.5f * std::max(0.0f, fade));
    // k + 1 makes frame 0 show a short piece already and frame 9 the whole line.
    float reveal = k < 10 ? EaseInOut((k + 1) / 10.0f) : 1.0f;
    std::vector<Vec2> drawn = Prefix(trace, reveal);
    Cover line = Stroke(w, h, drawn, 3.2f);
    Canvas shape = MakeCanvas(w, h);
    FillOver(shape, line, Solid(Hex(0xFFFFFF)));
    // Glow strength: a steady 0.25 while drawing, then 0.65, 0.95 and 1.25 in frames 10 to 12,
    // then down from 1.2 by 0.25 a frame until it is held at 0 from frame 18.
    float beat = k < 10 ? 0.25f : k < 13 ? 0.35f + 0.3f * (k - 9) : std::max(0.0f, 1.2f - (k - 13) * 0.25f);
    Glow(c, shape, 10, Hex(0xFF5050), beat * 0.55f * std::max(0.2f, fade), false);
    FillOver(c, line, Solid(Hex(palette::Blood)), std::max(0.0f, fade));
    // The pen: a bright dot at the end of the trace while it draws.
    if (k < 10) {
        // The last point of the cut line is where the drawing has got to. Prefix returns at least
        // the starting point, so back() is valid here.
        Vec2 pen = drawn.back();
        Cover dot = MakeCover(w, h);
        CoverCircle(dot, pen.x, pen.y, 5.5f);
        Canvas glowDot = MakeCanvas(w, h);
        FillOver(glowDot, dot, Solid(Hex(0xFFFFFF)));
        Glow(c, glowDot, 14, Hex(0xFF3030), 0.9f, false);
        FillOver(c, dot, Solid(Hex(0xFFE0E0)));
    }
    // The beat: a flash from the spike and a ring of light spreading out.
    if (k >= 12 && k <= 18) {
        // t goes from 0 to 1 over frames 12 to 18. Ring and flash both scale by 1 - t, so they
        // have vanished by the last of these frames.
        float t = (k - 12) / 6.0f;
        Cover ring = MakeCover(w, h);
        // The ring grows from radius 20 to 125, quickly at first, while its width setting shrinks
        // from 8 to 2.
        CoverRing(ring, spikeX, 150, 20 + 105 * EaseOut(t), 2.0f + 6 * (1 - t));
        FillOver(c, ring, Solid(Hex(0xE04040)), 0.6f * (1 - t));
        Cover flash = MakeCover(w, h);
        CoverCircle(flash, spikeX, 120, 30 + 60 * t);
        BlurCover(flash, 30);
        // Frame 13 doubles the flash: 0.6 * 5/6 = 0.5, against 0.3 the frame before.
        FillOver(c, flash, Solid(Hex(0xFF8080)), (k == 13 ? 0.6f : 0.3f) * (1 - t));
    }
    // A monitor's readout once the trace is whole.
    if (k >= 9 && fade > 0) {
        Cover label = MakeCover(w, h);
        CoverText(label, FaceKind::Sans, U"HR 072", 470, 80, 22, 2);
        FillOver(c, label, Solid(Hex(palette::Blood)), 0.85f * fade);
        Cover heart = MakeCover(w, h);
        CoverCircle(heart, 452, 70, 5);
        // The dot blinks by frame parity, full on even frames and half on odd ones.
        FillOver(c, heart, Solid(Hex(palette::BloodLight)), (k % 2 == 0 ? 1.0f : 0.5f) * fade);
    }
    // This has to come last, so that grid, glow and trace all melt into the border.
    FadeToWhiteBorder(c, 3, 24);
    return c;
}

// The emblem's parts, drawn into a 400 x 400 frame.
struct Emblem {
    // The parts stay in separate covers because EmblemFrame colours, outlines and fades them
    // independently, and splits the cross in two.
    Cover cross, ring, staff, serpent;
};

// Builds shapes without colour. All parts are in their final place from frame 9 on, so the second
// sheet changes just the way they are painted.
Emblem BuildEmblem(int k) {
    const int s = 400;
    const float cx = 200, cy = 200;
    Emblem e{MakeCover(s, s), MakeCover(s, s), MakeCover(s, s), MakeCover(s, s)};
    // Arms fly in one after another, then the heart of the cross closes.
    for (int arm = 0; arm < 4; arm++) {
        // Each arm starts 0.9 frames after the one before and takes 4.5 frames. The first lands by
        // frame 5, and the last, starting at 2.7, by frame 8.
        float t = EaseOut((k - arm * 0.9f) / 4.5f);
        // With y pointing down, -Pi / 2 is up, so the arms come in from the top, right, bottom and
        // left in that order.
        float a = arm * Pi / 2 - Pi / 2;
        float dx = std::cos(a), dy = std::sin(a);
        float off = 230 * (1 - t);
        if (t <= 0) continue;
        float ax = cx + dx * (off + 62), ay = cy + dy * (off + 62);
        // The longer half, 48, goes along the arm's direction. The test against 0.5 tells
        // horizontal from vertical without trusting the cosine of a quarter turn to be exactly 0.
        // A landed arm reaches from 14 to 110 pixels out from the centre.
        float hx = std::fabs(dx) > 0.5f ? 48 : 34, hy = std::fabs(dx) > 0.5f ? 34 : 48;
        CoverRoundRect(e.cross, ax - hx, ay - hy, ax + hx, ay + hy, 8);
    }
    // Landed arms leave a gap 14 pixels either side of the centre, which this square fills. It
    // appears while the last arm is still about 27 pixels short of its place.
    if (k >= 5) CoverRoundRect(e.cross, cx - 36, cy - 36, cx + 36, cy + 36, 4);
    float sweep = 2 * Pi * EaseInOut((k + 1) / 10.0f);
    if (k >= 10) sweep = 2 * Pi;
    // The ring is drawn from the top of the circle and closes at frame 9.
    CoverArc(e.ring, cx, cy, 168, -Pi / 2, -Pi / 2 + sweep, 3.0f);
    if (k >= 6) {
        CoverRoundRect(e.staff, cx - 5, cy - 88, cx + 5, cy + 96, 5);
        CoverCircle(e.staff, cx, cy - 92, 9);
        std::vector<Vec2> coil;
        // The coil runs downwards from cy - 62 to cy + 88 in 1.7 waves, its swing narrowing from
        // 22 to 13.2 pixels.
        for (int i = 0; i <= 80; i++) {
            float t = i / 80.0f;
            coil.push_back({cx + 22 * (1 - 0.4f * t) * std::sin(t * 3.4f * Pi + 0.4f), cy - 62 + t * 150});
        }
        CoverTaperedStroke(e.serpent, coil, 10);
        // The head sits at coil[0], the upper end of the body, slightly above and to the right of
        // it.
        CoverEllipse(e.serpent, coil[0].x + 4, coil[0].y - 6, 9, 6, -0.5f);
    }
    return e;
}

Canvas EmblemFrame(int k) {
    const int s = 400;
    const float cx = 200, cy = 200;
    Canvas c = MakeCanvas(s, s, Hex(0xFFFFFF));
    Emblem e = BuildEmblem(k);
    // Opacity of rod and serpent: a third at frame 6, the first frame in which BuildEmblem draws
    // them, and full at frame 8.
    float appear = k < 6 ? 0.0f : Clamp01((k - 5) / 3.0f);
    // Red, solid and clinical; title4.png turns it into a projection of light
    // with a scan passing down, then lets it go.
    float scan = k < 10 ? -1.0f : 40 + (k - 10) * 90.0f; // y of the scan front
    // The departure: 0.25 at frame 15, rising to 1 at frame 18 and held there for frame 19.
    float leave = k < 15 ? 0.0f : Clamp01((k - 14) / 4.0f);
    // Both start as the whole cross and are then cut at the scan front, light above and red below,
    // so neither style is painted over the other. The front stands at y = 40, 130, 220 and 310 in
    // frames 10 to 13 and reaches the bottom, 400, in frame 14.
    Cover redPart = e.cross, lightPart = e.cross;
    if (scan >= 0) {
        Cover below = MakeCover(s, s), above = MakeCover(s, s);
        CoverRoundRect(below, 0, scan, (float)s, (float)s, 0);
        CoverRoundRect(above, 0, 0, (float)s, scan, 0);
        CoverIntersect(redPart, below);
        CoverIntersect(lightPart, above);
    } else {
        // Before the scan starts the cross is wholly red; without clearing, the light version
        // would be painted over it too.
        ClearCover(lightPart);
    }
    // Soft shadow under the solid cross.
    Cover shadow = CoverShift(redPart, 0, 6);
    // The shadow comes from the red part alone, so it goes away as the scan passes. It is a
    // shifted copy, which leaves redPart itself sharp.
    BlurCover(shadow, 10);
    FillOver(c, shadow, Solid(Hex(0x600000)), 0.25f);
    FillOver(
        c, redPart,
        Linear(cx, cy - 110, cx, cy + 110, {{0.0f, Hex(palette::BloodLight)}, {1.0f, Hex(palette::Blood)}}));
    Canvas glowShape = MakeCanvas(s, s);
    FillOver(glowShape, lightPart, Solid(Hex(0xFFFFFF)));
    // The light flares from 0.8 to 1.2 at frame 14, when the scan is through, and then dies away
    // with the departure.
    float glowK = (1 - leave) * (k >= 14 ? 1.2f : 0.8f);
    Glow(c, glowShape, 18, Hex(0x38D8F0), 0.45f * glowK, false);
    Cover edge = CoverDilate(lightPart, 2.5f);
    // Taking the cross out of its widened copy leaves an outline of 2.5 pixels. The fill below is
    // mostly transparent, so a solid backing would show through it.
    CoverSubtract(edge, lightPart);
    FillOver(c, edge, Solid(Hex(0x0E9CB8)), 1 - leave);
    FillOver(
        c, lightPart,
        [&](float x, float y) {
            // Display lines: two rows at 0.28 alpha, then two at 0.12, repeating every four
            // pixels.
            float line = (int)y % 4 < 2 ? 0.28f : 0.12f;
            return Hex(0x2BC8E0, line);
        },
        1 - leave);
    // The scan front itself.
    if (scan >= 0 && scan < s) {
        Cover front = MakeCover(s, s);
        CoverRoundRect(front, 40, scan - 1.5f, s - 40.0f, scan + 1.5f, 1);
        BlurCover(front, 4);
        FillOver(c, front, Solid(Hex(0x20C0E0)), 0.8f);
    }
    // Ring and rod of Asclepius.
    Rgba ringColour = k < 12 ? Hex(0x8A1010) : Mix(Hex(0x8A1010), Hex(0x0E9CB8), Clamp01((k - 11) / 3.0f));
    FillOver(c, e.ring, Solid(ringColour), 1 - leave);
    Cover rodEdge = CoverDilate(e.staff, 2.0f);
    CoverUnion(rodEdge, CoverDilate(e.serpent, 2.0f));
    // The rod's edge changes colour in one step at frame 12, whereas the ring blends over frames
    // 12 to 14. One joint edge lies under both white fills, so no dark line separates serpent and
    // staff where they cross.
    FillOver(c, rodEdge, Solid(k < 12 ? Hex(0x5A0008) : Hex(0x0A6E86)), appear * (1 - leave));
    FillOver(c, e.staff, Solid(Hex(0xFFFFFF)), appear * (1 - leave));
    FillOver(c, e.serpent, Solid(Hex(0xFFF4F4)), appear * (1 - leave));
    // Leaving: the emblem's light spreads out in rings and the card turns white.
    if (leave > 0) {
        // Three rings set out 50 pixels apart and widen together, for example radii 90, 140 and
        // 190 at leave = 0.25.
        for (int r = 0; r < 3; r++) {
            Cover wave = MakeCover(s, s);
            CoverRing(wave, cx, cy, 60 + r * 50 + 120 * leave, 2.5f);
            FillOver(c, wave, Solid(Hex(0x38D8F0)), 0.5f * (1 - leave));
        }
        Cover wash = MakeCover(s, s);
        // At the end the radius is 300, more than the 283 pixels from centre to corner, and the
        // opacity is 1. Painted after the waves, the wash covers them as well.
        CoverCircle(wash, cx, cy, 40 + 260 * EaseOut(leave));
        BlurCover(wash, 24);
        FillOver(c, wash, Solid(Hex(0xFFFFFF)), EaseInOut(leave));
    }
    FadeToWhiteBorder(c, 3, 22);
    return c;
}

// Calls frame(k) for k = 0..19 and pastes the results side by side, 0 to 9 into the first picture
// and 10 to 19 into the second. The routine must return canvases of fw x fh, since a wider one
// would run into its neighbour's place.
template <typename Frame>
void EmitSheets(std::vector<Picture> &out, const char *first, const char *second, int fw, int fh,
                Frame frame) {
    for (int half = 0; half < 2; half++) {
        Canvas sheet = MakeCanvas(fw * SheetFrames, fh);
        for (int f = 0; f < SheetFrames; f++)
            DrawOver(sheet, frame(half * SheetFrames + f), f * fw, 0);
        out.push_back(Flatten(half == 0 ? first : second, sheet, Hex(0xFFFFFF), SheetFrames));
    }
}

// Clinical paper: warm white, a whisper of projection grid.
void PaperBackground(Canvas &c, uint32_t seed) {
    FillCanvas(c, [&](float x, float y) {
        // Across an 800 x 900 page both noise coordinates run from 0 to 4, matching the two 4s
        // that follow.
        float n = Fbm(x / 200, y / 225, 4, 4, 3, seed);
        Rgba base = Mix(Hex(palette::Paper), Hex(palette::Cream), SmoothStep(100, 900, y) * 0.8f);
        return Mix(base, Hex(0xF1E6B8), Clamp01(0.5f + n) * 0.25f);
    });
    // Both directions go into one cover that is painted once, so the crossings are not tinted
    // twice.
    Cover grid = MakeCover(c.w, c.h);
    for (int x = 20; x < c.w; x += 40)
        CoverRoundRect(grid, x - 0.5f, 0, x + 0.5f, (float)c.h, 0);
    for (int y = 20; y < c.h; y += 40)
        CoverRoundRect(grid, 0, y - 0.5f, (float)c.w, y + 0.5f, 0);
    // The grid is absent at the top and comes in below y = 250, reaching 0.10 alpha at the foot of
    // the page.
    FillOver(c, grid, [&](float x, float y) { return Hex(0x49B8C8, 0.10f * SmoothStep(250, 900, y)); });
}

// Each spot is x, y, radius and seed. The seed travels as a float, which holds whole numbers
// exactly up to 2^24. Stains that overlap merge in one cover and share a single shadow.
void Splats(Canvas &c, const std::vector<std::array<float, 4>> &spots) {
    Cover blood = MakeCover(c.w, c.h);
    for (const auto &s : spots)
        CoverSplat(blood, s[0], s[1], s[2], (uint32_t)s[3]);
    Cover shade = CoverShift(blood, 0, 3);
    BlurCover(shade, 3);
    FillOver(c, shade, Solid(Hex(0x400000)), 0.25f);
    FillOver(c, blood, [](float x, float y) {
        float n = 0.5f + 0.5f * Fbm(x / 40, y / 45, 20, 20, 3, 77);
        return Mix(Hex(palette::Blood), Hex(palette::BloodDark), n * 0.7f);
    });
}

// Text with a thin darker edge and a soft shadow.
void Lettering(Canvas &c, const Cover &text, Rgba fill, Rgba edge, float shadowAlpha) {
    // The order makes the edge: shadow first, then the text widened by 2 pixels, then the text
    // itself, leaving the widened rim in view. If no face was loaded the text cover is empty and
    // no letters appear.
    Cover shadow = CoverShift(text, 4, 6);
    BlurCover(shadow, 6);
    FillOver(c, shadow, Solid(Hex(0x3A0008)), shadowAlpha);
    FillOver(c, CoverDilate(text, 2.0f), Solid(edge));
    FillOver(c, text, Solid(fill));
}

} // namespace

void DrawPlainPictures(std::vector<Picture> &out) {
    out.push_back(Flatten("white.png", MakeCanvas(800, 900), Hex(0xFFFFFF)));
    out.push_back(Flatten("black.png", MakeCanvas(800, 900), Hex(0x000000)));
}

// The sizes given here must agree with the ones fixed inside EcgFrame and EmblemFrame.
void DrawTitleSheets(std::vector<Picture> &out) {
    EmitSheets(out, "title/title.png", "title/title2.png", 600, 300, EcgFrame);
    EmitSheets(out, "title/title3.png", "title/title4.png", 400, 400, EmblemFrame);
}

// The cover, with the title in Chinese, and in the English pictures its
// translation beside it.
static void DrawCoverIn(std::vector<Picture> &out, bool english) {
    const int w = 800, h = 900;
    Canvas c = MakeCanvas(w, h);
    PaperBackground(c, 501);
    // A great faint halo behind the title: the god of medicine's light.
    Cover halo = MakeCover(w, h);
    CoverRing(halo, 400, 400, 300, 2.0f);
    CoverRing(halo, 400, 400, 270, 0.8f);
    // 48 rays, one every 7.5 degrees, long and short in turn. They start at 308, just outside the
    // ring of radius 300, and thin out towards their tips.
    for (int k = 0; k < 48; k++) {
        float a = k * Pi / 24;
        float r1 = k % 2 == 0 ? 350 : 326;
        CoverCapsule(halo, {400 + std::cos(a) * 308, 400 + std::sin(a) * 308},
                     {400 + std::cos(a) * r1, 400 + std::sin(a) * r1}, 1.6f, 0.4f);
    }
    FillOver(c, halo, Solid(Hex(palette::Gold)), 0.55f);
    Cover bigCross = MakeCover(w, h);
    CoverCross(bigCross, 400, 400, 230, 70, 12);
    Cover crossEdge = CoverDilate(bigCross, 2.0f);
    // Cutting out the middle keeps the stronger outline colour off the cross, whose own fill is a
    // bare 7 percent tint.
    CoverSubtract(crossEdge, bigCross);
    FillOver(c, bigCross, Solid(Hex(0x48C8D8)), 0.07f);
    FillOver(c, crossEdge, Solid(Hex(0x2AA8BE)), 0.35f);
    // Blood: splashed over the corners.
    Splats(c, {{{70, 90, 90, 601}}, {{740, 820, 110, 602}}, {{690, 130, 34, 603}}, {{110, 800, 40, 604}}});
    // The title in the handwriting face: plague in blood, the god of medicine in ink.
    std::u32string title = Utf16To32(GameTitleText);
    Cover first = MakeCover(w, h), second = MakeCover(w, h);
    // The title is split after four characters, which works because each element of the UTF-32
    // string is a whole code point. A title of fewer than four would make substr throw.
    std::u32string top = title.substr(0, 4), bottom = title.substr(4);
    CoverTextCentred(first, FaceKind::HandwritingBold, top, 360, 380, 150, 4);
    CoverTextCentred(second, FaceKind::HandwritingBold, bottom, 470, 560, 170, 8);
    Lettering(c, first, Hex(palette::Blood), Hex(0x4A0006), 0.35f);
    Lettering(c, second, Hex(palette::Ink), Hex(0x0A0810), 0.3f);
    // YISHEN (in English the title's translation, in two rows), with a heartbeat running under it.
    Cover latin = MakeCover(w, h);
    if (english) {
        CoverTextCentred(latin, FaceKind::HandwritingBold, Utf8To32(GameTitleEnglishRows[0]), 400, 656, 38,
                         5);
        CoverTextCentred(latin, FaceKind::HandwritingBold, Utf8To32(GameTitleEnglishRows[1]), 400, 703, 38,
                         5);
    } else {
        CoverTextCentred(latin, FaceKind::HandwritingBold, Utf8To32(GameTitleLatin), 400, 690, 56, 22);
    }
    FillOver(c, latin, Solid(Hex(palette::Ink)));
    // The second English row has its baseline at 703, so the trace moves down and gets flatter:
    // its spikes peak at 758 - 30 = 728, below that row.
    const float beatY = english ? 758 : 730, beatHeight = english ? 30 : 46;
    // The line runs from 120 to 680 with its beats between 250 and 550, both centred on the page's
    // middle at 400.
    std::vector<Vec2> ecg = {{120, beatY}};
    Append(ecg, EcgTrace(250, 550, beatY, beatHeight, 2));
    ecg.push_back({680, beatY});
    Cover beat = MakeCover(w, h);
    CoverStroke(beat, ecg, 3, 3);
    Canvas beatShape = MakeCanvas(w, h);
    FillOver(beatShape, beat, Solid(Hex(0xFFFFFF)));
    Glow(c, beatShape, 8, Hex(0xFF4040), 0.35f, false);
    FillOver(c, beat, Solid(Hex(palette::Blood)));
    Cover tag = MakeCover(w, h);
    if (english)
        CoverTextCentred(tag, FaceKind::Handwriting, Utf8To32(GameTaglineEnglish), 400, 806, 24, 1);
    else
        CoverTextCentred(tag, FaceKind::Handwriting, U"— 以手术刀 对抗神明的瘟疫 —", 400, 800, 26, 3);
    FillOver(c, tag, Solid(Hex(0x5A4A50)));
    out.push_back(Flatten(english ? "title/en/cover.png" : "title/cover.png", c, Hex(0xFFFFFF)));
}

void DrawCover(std::vector<Picture> &out) {
    DrawCoverIn(out, false);
    DrawCoverIn(out, true);
}

// Everything up to the button is painted once on c; the loop at the end then makes the normal and
// the highlighted picture from it, so the two differ in nothing but the button.
static void DrawStartPicturesIn(std::vector<Picture> &out, bool english) {
    const int w = 800, h = 900;
    Canvas c = MakeCanvas(w, h);
    PaperBackground(c, 701);
    // A projection ring around the doctor, like the operating theatre's display.
    const float rcx = 400, rcy = 430;
    Cover hud = MakeCover(w, h);
    CoverRing(hud, rcx, rcy, 250, 1.6f);
    CoverRing(hud, rcx, rcy, 232, 0.8f);
    // 72 ticks, one every 5 degrees; each sixth, so every 30 degrees, reaches further in. They
    // stop at 230, just short of the ring at 232.
    for (int k = 0; k < 72; k++) {
        float a = k * Pi / 36;
        float r0 = k % 6 == 0 ? 214 : 222;
        CoverCapsule(hud, {rcx + std::cos(a) * r0, rcy + std::sin(a) * r0},
                     {rcx + std::cos(a) * 230, rcy + std::sin(a) * 230}, 0.7f, 0.7f);
    }
    for (int k = 0; k < 3; k++)
        CoverArc(hud, rcx, rcy, 262, -Pi / 2 + k * 2 * Pi / 3, -Pi / 2 + k * 2 * Pi / 3 + 1.2f, 3);
    Canvas hudShape = MakeCanvas(w, h);
    FillOver(hudShape, hud, Solid(Hex(0xFFFFFF)));
    Glow(c, hudShape, 10, Hex(0x5CE0F0), 0.35f, false);
    FillOver(c, hud, Solid(Hex(0x1FA8C0)), 0.85f);
    Cover disc = MakeCover(w, h);
    CoverCircle(disc, rcx, rcy, 212);
    FillOver(c, disc, Radial(rcx, rcy, 212, {{0.0f, Hex(0xD8F8FC, 0.7f)}, {1.0f, Hex(0xBCEFF6, 0.35f)}}));
    Cover scan = MakeCover(w, h);
    for (int y = (int)rcy - 212; y < rcy + 212; y += 6)
        CoverRoundRect(scan, rcx - 212, y, rcx + 212, y + 1.5f, 0);
    // The stripes were laid over the disc's bounding square; this trims them to the circle.
    CoverIntersect(scan, disc);
    FillOver(c, scan, Solid(Hex(0x6AD4E4)), 0.18f);
    // The doctor herself, standing in the ring, her hem lost below it.
    Canvas doctor = DoctorFigure();
    Canvas figure = Crop(doctor, 0, 30, 300, 620);
    for (int y = 0; y < figure.h; y++) {
        // Rows 470 to 600 of the figure land at y = 650 to 780 on the page, so she has faded out
        // just above the button, which starts at 782.
        float k = 1 - SmoothStep(470, 600, (float)y);
        for (int x = 0; x < figure.w; x++) {
            Rgba &p = figure.px[(size_t)y * figure.w + x];
            p = WithAlpha(p, k);
        }
    }
    // The figure is 300 wide, so starting 150 left of the ring's centre puts her in its middle.
    DrawOver(c, figure, (int)rcx - 150, (int)rcy - 250);
    Splats(c, {{{40, 60, 70, 801}}, {{770, 880, 90, 802}}, {{760, 90, 26, 803}}});
    // Title above, small.
    Cover title = MakeCover(w, h);
    CoverTextCentred(title, FaceKind::HandwritingBold, Utf16To32(GameTitleText), 400, 120, 64, 6);
    Lettering(c, title, Hex(palette::Blood), Hex(0x4A0006), 0.25f);
    Cover latin = MakeCover(w, h);
    if (english)
        CoverTextCentred(latin, FaceKind::HandwritingBold, Utf8To32(GameTitleEnglish), 400, 160, 25, 2);
    else
        CoverTextCentred(latin, FaceKind::HandwritingBold, Utf8To32(GameTitleLatin), 400, 160, 26, 14);
    FillOver(c, latin, Solid(Hex(palette::Ink)));

    // The button, inside the start screen's active area (x 33.25 % .. 67.9 %,
    // y 85 % .. 96 %), normal and highlighted.
    const float bx0 = 282, bx1 = 518, by0 = 782, by1 = 848;
    std::u32string label = Utf8To32(english ? StartButtonEnglish : "开始手术");
    for (int lit = 0; lit < 2; lit++) {
        // A fresh copy for each state keeps the normal button from lying under the highlighted
        // one.
        Canvas b = c;
        Cover button = MakeCover(w, h);
        CoverRoundRect(button, bx0, by0, bx1, by1, 14);
        Cover frame = CoverDilate(button, 3);
        Cover shadow = CoverShift(button, 0, 5);
        BlurCover(shadow, 6);
        FillOver(b, shadow, Solid(Hex(0x300000)), lit ? 0.35f : 0.2f);
        if (lit) {
            Canvas glowShape = MakeCanvas(w, h);
            FillOver(glowShape, button, Solid(Hex(0xFFFFFF)));
            Glow(b, glowShape, 12, Hex(0xFF3838), 0.7f, false);
        }
        // The frame is the button widened by 3 pixels; painted before the button, it remains
        // visible as a border.
        FillOver(b, frame, Solid(Hex(lit ? 0x5A0008 : palette::Blood)));
        FillOver(b, button,
                 lit ? Linear(0, by0, 0, by1, {{0.0f, Hex(0xD8242A)}, {1.0f, Hex(0x9A0008)}})
                     : Linear(0, by0, 0, by1, {{0.0f, Hex(0xFFFFFF)}, {1.0f, Hex(0xF6EEE0)}}));
        Cover crosses = MakeCover(w, h);
        // One small cross 26 pixels in from each end, level with the button's middle at y = 815.
        CoverCross(crosses, bx0 + 26, (by0 + by1) / 2, 9, 3.2f, 1);
        CoverCross(crosses, bx1 - 26, (by0 + by1) / 2, 9, 3.2f, 1);
        FillOver(b, crosses, Solid(Hex(lit ? 0xFFFFFF : palette::Blood)));
        Cover text = MakeCover(w, h);
        CoverTextCentred(text, FaceKind::HandwritingBold, label, 400, 828, 35, english ? 2 : 5);
        FillOver(b, text, Solid(Hex(lit ? 0xFFFFFF : palette::Blood)));
        const char *name = lit ? "start2.png" : "start1.png";
        out.push_back(Flatten(std::string(english ? "title/en/" : "title/") + name, b, Hex(0xFFFFFF)));
    }
}

void DrawStartPictures(std::vector<Picture> &out) {
    DrawStartPicturesIn(out, false);
    DrawStartPicturesIn(out, true);
}
