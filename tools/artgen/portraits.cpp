// The three dialogue portraits, in one flat, inked style built from shapes and
// gradients: the young doctor, her assistant and the god of medicine. Each
// stands in the left 300 px of a 600 x 900 canvas with its head in the upper
// part (the dialogue line runs at y = 280 of the picture); the rest is
// transparent.
#include <algorithm>
#include <cmath>
#include <string>

#include "art.h"
#include "noise.h"

namespace {

// All coordinates in this file are plain pixels of this canvas with y growing downwards, so
// changing W or H would crop the figures or leave gaps under them, not rescale them. The coat,
// seams, robe and staff spell out 900 as a literal that has to stay equal to H.
constexpr int W = 600, H = 900;
constexpr float Pi = 3.14159265358979f;
constexpr float InkWidth = 2.4f;

Cover New() { return MakeCover(W, H); }

// Both gradient points share x = 0, so the colour depends on y alone. Because the ends are canvas
// heights and not heights within a shape, two shapes filled with the same paint match wherever
// they meet.
Paint Vertical(float y0, Rgba c0, float y1, Rgba c1) {
    return Linear(0, y0, 0, y1, {{0.0f, c0}, {1.0f, c1}});
}

// A paint mixed halfway towards a colour (the far side of something).
Paint Toward(Paint p, uint32_t colour) {
    // The paint is captured by value, so the returned function stays valid after the caller's own
    // paint is gone.
    return [p, colour](float x, float y) { return Mix(p(x, y), Hex(colour), 0.5f); };
}

// A shape with its ink outline.
void Inked(Canvas &c, const Cover &shape, const Paint &fill, float width = InkWidth,
           uint32_t ink = palette::Ink) {
    // The ink is the shape grown by the width and laid down first; the fill then covers all but
    // the rim, so the line lies outside the shape. Shapes gathered in one cover before this call
    // get a single shared outline, with no line where they overlap.
    Cover line = CoverDilate(shape, width);
    FillOver(c, line, Solid(Hex(ink)));
    FillOver(c, shape, fill);
}

// A shape whose outline is left out over a region of its own colour.
void InkedOver(Canvas &c, const Cover &shape, const Paint &fill, const Cover &skip,
               uint32_t ink = palette::Ink) {
    // Only the line loses the skipped region; the fill is still laid over the whole shape. That
    // lets front hair melt into the hair behind it while keeping its edge against the face.
    Cover line = CoverDilate(shape, InkWidth);
    CoverSubtract(line, skip);
    FillOver(c, line, Solid(Hex(ink)));
    FillOver(c, shape, fill);
}

// Cel shading: a tone laid over a part, clipped to it.
void Shade(Canvas &c, const Cover &part, Cover shadow, Rgba tone, float opacity = 1.0f) {
    // The shadow is taken by value, so clipping it here leaves the caller's cover untouched.
    // Callers can therefore draw shadows roughly and let them spill past the part.
    CoverIntersect(shadow, part);
    FillOver(c, shadow, Solid(tone), opacity);
}

// A lock of hair: a curved spine from root to tip, full width at the root and
// pointed at the tip.
std::vector<Vec2> Lock(Vec2 root, Vec2 ctrl, Vec2 tip, float width, float power = 0.8f) {
    // Twenty steps give 21 points on each side, so the outline has 42 points.
    const int n = 20;
    std::vector<Vec2> left, right;
    for (int i = 0; i <= n; i++) {
        float t = (float)i / n, u = 1 - t;
        Vec2 p{u * u * root.x + 2 * u * t * ctrl.x + t * t * tip.x,
               u * u * root.y + 2 * u * t * ctrl.y + t * t * tip.y};
        // The curve's derivative gives the direction of travel; turned by a right angle it becomes
        // the normal along which the lock is widened.
        Vec2 d{2 * u * (ctrl.x - root.x) + 2 * t * (tip.x - ctrl.x),
               2 * u * (ctrl.y - root.y) + 2 * t * (tip.y - ctrl.y)};
        // The floor avoids a division by zero where the direction vanishes, as it does at the root
        // when the control point equals the root.
        float len = std::max(1e-4f, std::hypot(d.x, d.y));
        Vec2 nrm{-d.y / len, d.x / len};
        // u falls from 1 at the root to 0 at the tip, so the half width runs from width / 2 to
        // nothing. A power below 1 keeps the lock full for longer: at the middle, a width of 62
        // leaves a half width of about 17.8 with power 0.8 but 15.5 with power 1.
        float w = width * 0.5f * std::pow(u, power);
        left.push_back({p.x + nrm.x * w, p.y + nrm.y * w});
        right.push_back({p.x - nrm.x * w, p.y - nrm.y * w});
    }
    // The outline goes down one side from root to tip and back up the other in reverse; joining
    // both sides in the same direction would make the polygon cross itself.
    std::vector<Vec2> out = left;
    for (int i = n; i >= 0; i--)
        out.push_back(right[i]);
    return out;
}

// Where hair may grow: the crown's ellipse, opening out below its middle so
// locks that leave the head keep a smooth outline.
Cover CrownClip(float cx, float cy, float rx, float ry) {
    // Angles from Pi to 2 Pi give the upper half of the ellipse, because y grows downwards. For
    // the doctor (centre 150, 150, radii 80 and 96) the arc starts at (70, 150), peaks at (150,
    // 54) and ends at (230, 150).
    std::vector<Vec2> pts;
    for (int i = 0; i <= 32; i++) {
        float a = Pi + Pi * i / 32;
        pts.push_back({cx + std::cos(a) * rx, cy + std::sin(a) * ry});
    }
    // The sides slope out by 80 px over the next 220 px and then drop to the canvas edge. Without
    // this flare, locks that swing wide would be cut off straight: one of the god's ends 104 px
    // from the axis, while her crown is only 76 px wide on each side.
    pts.push_back({cx + rx + 80, cy + 220});
    pts.push_back({cx + rx + 80, (float)H});
    pts.push_back({cx - rx - 80, (float)H});
    pts.push_back({cx - rx - 80, cy + 220});
    Cover c = MakeCover(W, H);
    CoverPolygon(c, pts);
    return c;
}

// Joins a half outline (drawn on the right of the axis) with its mirror.
std::vector<Vec2> Symmetric(const std::vector<Vec2> &rightHalf, float axis) {
    // The mirrored half is reversed so that the path carries on from where the right half stopped
    // and returns to the height where it began. The points must therefore be in order along the
    // outline, not merely lie on it.
    std::vector<Vec2> out = rightHalf;
    std::vector<Vec2> left = Reversed(Mirror(rightHalf, axis));
    Append(out, left);
    return out;
}

// The defaults are the doctor's face; the other two figures override what differs. Heights are
// canvas y values, while widths ending in Half and eyeDx are measured from the axis cx. A figure
// fills in its look first, then calls SetMood, then DrawFace.
struct FaceLook {
    float cx = 150;
    float top = 98, templeY = 150, chinY = 251;
    float templeHalf = 56, jawHalf = 44, jawY = 214;
    uint32_t skin = 0xFDE8DA, skinShade = 0xF0C4B0, blush = 0xF49A9A;
    float eyeY = 181, eyeDx = 29, eyeW = 37, eyeH = 30;
    uint32_t irisTop = 0x23203A, irisBottom = 0x6FA9C6, lash = 0x1B1424, brow = 0x2B2540;
    // browY is a canvas height, while browLift is an offset that raises the brow when positive,
    // since it is subtracted from y.
    float browY = 160, browLift = 0;
    float browTilt = 0; // inner ends raised (worried) or lowered (resolute)
    bool sweat = false;
    float calm = 0; // 0 open, 1 half-closed, serene
    // A positive smile pulls the middle of the mouth down on the canvas, which leaves the corners
    // higher; a negative one arches it into a frown.
    float mouthY = 231, mouthW = 7, smile = 2.5f;
    uint32_t lips = 0xC0565E;
};

// The three moods a line can be spoken in: brows, eyes and mouth change.
void SetMood(FaceLook &f, Mood mood) {
    // This has to run after the figure has set its own look. Tilt and smile are replaced outright,
    // whereas lift, mouth width and calm start from the figure's values, so the god's lift of 2
    // becomes 4 when worried and 0 when resolute. Neutral leaves the look as given.
    switch (mood) {
    case Mood::Neutral:
        break;
    case Mood::Worried:
        f.browTilt = 6, f.browLift += 2, f.smile = -2.2f, f.mouthW -= 1, f.sweat = true;
        // The lower bound makes this work in both directions: a wide-open eye at 0 closes slightly
        // to 0.15, while the god's serene 1 opens to 0.6.
        f.calm = std::max(f.calm - 0.4f, 0.15f);
        break;
    case Mood::Resolute:
        f.browTilt = -5, f.browLift -= 2, f.smile = 0.2f, f.mouthW += 1.5f;
        // Resolute acts the same way with stronger numbers: 0 narrows to 0.2 and 1 opens to 0.5.
        f.calm = std::max(f.calm - 0.5f, 0.2f);
        break;
    }
}

Cover FaceShape(const FaceLook &f) {
    float cx = f.cx, th = f.templeHalf, jh = f.jawHalf;
    std::vector<Vec2> half;
    // Three curves run from the top of the head to the temple, on to the jaw and down to the chin.
    // Each begins where the previous one ends, and the first and last points lie on the axis, so
    // the mirrored half closes without a gap.
    Append(half, Cubic({cx, f.top}, {cx + th * 0.6f, f.top}, {cx + th, f.top + 20}, {cx + th, f.templeY}));
    Append(half, Cubic({cx + th, f.templeY}, {cx + th + 1, f.templeY + 30}, {cx + jh + 6, f.jawY - 14},
                       {cx + jh, f.jawY}));
    Append(half,
           Cubic({cx + jh, f.jawY}, {cx + jh * 0.65f, f.chinY - 14}, {cx + 12, f.chinY}, {cx, f.chinY}));
    Cover c = New();
    CoverPolygon(c, Symmetric(half, cx));
    return c;
}

// One routine draws both eyes: side is -1 for the eye on the picture's left and 1 for the one on
// the right, and the shapes are mirrored through it. The brow is drawn here too, so that its tilt
// mirrors in the same way.
void DrawEye(Canvas &c, const FaceLook &f, float side) {
    float ex = f.cx + side * f.eyeDx, ey = f.eyeY, w = f.eyeW, h = f.eyeH;
    // Positive u points away from the nose on both sides, and v runs downwards from the eye's
    // centre. With side = -1, P(10, 0) lies 10 px to the left of the centre.
    auto P = [&](float u, float v) { return Vec2{ex + side * u, ey + v}; };
    // The drop lowers the upper lid's control points and leaves the corners in place. For the god,
    // calm 1 and a height of 28 give 11.76 px, so the first control point moves from 15.4 px above
    // the centre to about 3.6 px above it.
    float lidDrop = f.calm * h * 0.42f;
    Vec2 inner = P(-w * 0.5f, 2), outer = P(w * 0.5f, -1);
    // The upper lid runs from the inner to the outer corner and the lower one back again, so the
    // two can simply be appended to close the eye. The lash code below also relies on these
    // directions.
    std::vector<Vec2> upper =
        Cubic(inner, P(-w * 0.25f, -h * 0.55f + lidDrop), P(w * 0.3f, -h * 0.62f + lidDrop), outer, 16);
    std::vector<Vec2> lower = Cubic(outer, P(w * 0.38f, h * 0.5f), P(-w * 0.25f, h * 0.52f), inner, 16);
    std::vector<Vec2> white = upper;
    Append(white, lower);
    Cover eye = New();
    CoverPolygon(eye, white);
    FillOver(c, eye, Solid(Hex(0xFFFFFF)));
    // Iris and pupil, clipped to the eye; the upper lid casts a shadow.
    Cover iris = New();
    CoverEllipse(iris, ex + side * 1.5f, ey + h * 0.06f, w * 0.3f, h * 0.5f);
    // The ellipse is a full eye height tall and would show past both lids; this clip makes the
    // iris look tucked under them, more so as the lid drops.
    CoverIntersect(iris, eye);
    FillOver(c, iris, Vertical(ey - h * 0.45f, Hex(f.irisTop), ey + h * 0.45f, Hex(f.irisBottom)));
    Cover pupil = New();
    CoverEllipse(pupil, ex + side * 1.5f, ey + h * 0.02f, w * 0.13f, h * 0.26f);
    CoverIntersect(pupil, eye);
    FillOver(c, pupil, Solid(Hex(f.irisTop)), 0.9f);
    Cover lidShadow = New();
    CoverEllipse(lidShadow, ex, ey - h * 0.62f + lidDrop, w * 0.6f, h * 0.32f);
    Shade(c, eye, lidShadow, Hex(0x7C6E9A), 0.35f);
    Cover shine = New();
    // The large highlight sits towards the nose and the small one towards the temple, mirrored
    // between the eyes. The large one follows half of the lid's drop, which keeps it in view when
    // the eye is partly closed.
    CoverCircle(shine, ex + side * (-w * 0.08f), ey - h * 0.14f + lidDrop * 0.5f, w * 0.085f);
    CoverCircle(shine, ex + side * (w * 0.13f), ey + h * 0.22f, w * 0.045f);
    CoverIntersect(shine, eye);
    FillOver(c, shine, Solid(Hex(0xFFFFFF)));
    // Lashes: a heavy upper lid with a flick at the outer corner, a light lower line.
    Cover lid = New();
    CoverStroke(lid, upper, 2.0f, 4.6f);
    CoverPolygon(lid, {P(w * 0.38f, -h * 0.36f + lidDrop * 0.8f), P(w * 0.58f, -h * 0.3f + lidDrop * 0.6f),
                       P(w * 0.5f, -0.5f), P(w * 0.42f, -h * 0.12f)});
    // The lower curve starts at the outer corner, so its first six points are the outer part of
    // the lower lid. The curve has to keep at least six points, or the range would run past its
    // end.
    std::vector<Vec2> lowerLash(lower.begin(), lower.begin() + 6);
    CoverStroke(lid, lowerLash, 1.6f, 0.8f);
    FillOver(c, lid, Solid(Hex(f.lash)));
    // Brow.
    Cover brow = New();
    // Subtracting ey turns the brow's canvas height into an offset from the eye. The tilt acts
    // fully at the inner end and in reverse, at 0.4, at the outer one: a worried doctor's inner
    // end rises from 17 to 25 px above the eye's centre, while the outer end sinks by 1.4 px.
    CoverTaperedStroke(brow,
                       Quad(P(-w * 0.45f, f.browY - ey + 4 - f.browLift - f.browTilt),
                            P(w * 0.05f, f.browY - ey - 4 - f.browLift - f.browTilt * 0.3f),
                            P(w * 0.55f, f.browY - ey + 2 - f.browLift * 0.5f + f.browTilt * 0.4f)),
                       3.4f);
    FillOver(c, brow, Solid(Hex(f.brow)));
}

// Features are stacked from the skin upwards, so later ones cover earlier ones. The bare face mask
// is handed back because the figures need it afterwards to cast the fringe's shadow and to decide
// where the hair keeps its outline.
void DrawFace(Canvas &c, const FaceLook &f, Cover *faceOut) {
    Cover face = FaceShape(f);
    Inked(c, face, Vertical(f.top, Hex(f.skin), f.chinY, Hex(f.skin)));
    // Light from the upper left: a crescent of shade down the right cheek.
    Cover lit = CoverShift(face, -7, -3);
    Cover crescent = face;
    CoverSubtract(crescent, lit);
    FillOver(c, crescent, Solid(Hex(f.skinShade)), 0.7f);
    // Blush.
    Cover blush = New();
    CoverEllipse(blush, f.cx - f.eyeDx - 6, f.eyeY + f.eyeH * 0.9f, 13, 6);
    CoverEllipse(blush, f.cx + f.eyeDx + 6, f.eyeY + f.eyeH * 0.9f, 13, 6);
    BlurCover(blush, 5);
    // The clip has to follow the blur, since blurring spreads the colour outwards and could carry
    // it past the edge of the face.
    CoverIntersect(blush, face);
    FillOver(c, blush, Solid(Hex(f.blush)), 0.55f);
    Cover hatch = New();
    for (int s = -1; s <= 1; s += 2)
        for (int k = 0; k < 3; k++) {
            // Three short strokes sit 5 px apart on each cheek, at x = 180, 185 and 190 on the
            // right for the doctor. Their positions are mirrored, but the strokes lean the same
            // way on both sides.
            float bx = f.cx + s * (f.eyeDx + 1 + k * 5), by = f.eyeY + f.eyeH * 0.9f;
            CoverCapsule(hatch, {bx - 1.5f, by + 2.5f}, {bx + 1.5f, by - 2.5f}, 0.6f, 0.6f);
        }
    FillOver(c, hatch, Solid(Hex(0xE07C80)), 0.6f);
    DrawEye(c, f, -1);
    DrawEye(c, f, 1);
    // Nose: a small shadow stroke.
    Cover nose = New();
    // The nose hangs 4 px below the midpoint between eyes and mouth, so it follows when a figure
    // moves either: the doctor's 181 and 231 give 210.
    float ny = (f.eyeY + f.mouthY) * 0.5f + 4;
    CoverStroke(nose, Quad({f.cx + 2, ny - 5}, {f.cx + 3.5f, ny}, {f.cx, ny + 2}), 1.4f, 2.0f);
    FillOver(c, nose, Solid(Hex(0xD99A88)));
    // Mouth.
    Cover mouth = New();
    // The curve passes halfway to its control point, so a smile of 2.5 puts the control 4 px down
    // and the middle of the mouth just under 2 px below the corners.
    CoverStroke(mouth,
                Quad({f.cx - f.mouthW, f.mouthY}, {f.cx, f.mouthY + f.smile * 1.6f},
                     {f.cx + f.mouthW, f.mouthY - 0.5f}),
                1.8f, 1.4f);
    FillOver(c, mouth, Solid(Hex(f.lips)));
    if (f.sweat) {
        float sx = f.cx + f.templeHalf - 10, sy = f.eyeY - 16;
        Cover drop = New();
        // The round bottom and the pointed top share one cover, so the outline runs around the
        // whole drop and not between the two pieces.
        CoverCircle(drop, sx, sy + 6, 5);
        CoverPolygon(drop, {{sx - 4.6f, sy + 4}, {sx, sy - 9}, {sx + 4.6f, sy + 4}});
        Inked(c, drop, Solid(Hex(0xD8F0FF)), 1.4f, 0x4A7AA8);
    }
    // The mask is optional; a caller that has no use for it may pass null.
    if (faceOut) *faceOut = face;
}

// Thin light strands on hair: a few pale strokes along the flow.
// The ring of light on glossy hair: a band along an arc whose lower edge is jagged.
void HairShine(Canvas &c, const Cover &hair, float cx, float cy, float r, uint32_t colour, float opacity) {
    std::vector<Vec2> band;
    const int n = 16;
    for (int i = 0; i <= n; i++) {
        // The angles run from 1.16 Pi to 1.84 Pi, which is centred on 1.5 Pi, the top of the head,
        // so the band reaches equally far down both sides.
        float a = Pi * (1.16f + 0.68f * i / n);
        band.push_back({cx + std::cos(a) * (r + 3), cy + std::sin(a) * (r + 3)});
    }
    for (int i = n; i >= 0; i--) {
        float a = Pi * (1.16f + 0.68f * i / n);
        // Even steps dip 3 px inwards and odd ones between 6 and 12, which makes the teeth. The
        // sine varies them without random numbers, so the band is the same on each run. The two
        // ends do not dip, leaving the band only 3 px thick there.
        float dip = i % 2 == 0 ? 3.0f : 9.0f + 3.0f * std::sin(i * 1.7f);
        if (i == 0 || i == n) dip = 0;
        band.push_back({cx + std::cos(a) * (r - dip), cy + std::sin(a) * (r - dip)});
    }
    Cover shine = New();
    CoverPolygon(shine, band);
    CoverIntersect(shine, hair);
    FillOver(c, shine, Solid(Hex(colour)), opacity);
}

// Shoulders and body down to the frame's edge: from the neck's base at
// neckY out to the shoulders' half width, then straight down.
std::vector<Vec2> BodyOutline(float cx, float neckY, float neckHalf, float shoulderHalf, float bottomHalf) {
    // The right side is drawn from the neck to the bottom edge, then mirrored and reversed to
    // climb back up. For the assistant this goes from (170, 292) by way of (258, 342) to (266,
    // 900), across to (34, 900) and up to (130, 292); the closing edge crosses the neck.
    std::vector<Vec2> right;
    Append(right, Cubic({cx + neckHalf, neckY}, {cx + shoulderHalf * 0.6f, neckY + 4},
                        {cx + shoulderHalf * 0.9f, neckY + 10}, {cx + shoulderHalf, neckY + 50}));
    Append(right, Cubic({cx + shoulderHalf, neckY + 50}, {cx + shoulderHalf + 8, neckY + 90},
                        {cx + bottomHalf - 2, neckY + 300}, {cx + bottomHalf, (float)H}));
    std::vector<Vec2> out = right;
    out.push_back({cx - bottomHalf, (float)H});
    Append(out, Reversed(Mirror(right, cx)));
    return out;
}

// The figure's canvas becomes the picture and its mask.
void Emit(std::vector<Picture> &out, const char *path, const Canvas &c) {
    // Both results come from the same canvas, and each picture is appended directly before its
    // mask, so the order of the list pairs them.
    Picture p, m;
    ResolveMasked(path, c, 0.5f, EdgeColour::Unpremultiplied, 1, &p, &m);
    out.push_back(std::move(p));
    out.push_back(std::move(m));
}

// The neutral figure under the name the game has always loaded, the others beside it.
void EmitMoods(std::vector<Picture> &out, const std::string &stem, Canvas (*figure)(Mood)) {
    // Each mood redraws the whole figure from an empty canvas, so nothing carries over between
    // them. A call appends six pictures: three moods, each with its mask. The temporary string
    // behind c_str() lives until Emit returns, so the pointer is valid for the length of that
    // call.
    Emit(out, (stem + ".png").c_str(), figure(Mood::Neutral));
    Emit(out, (stem + "_worried.png").c_str(), figure(Mood::Worried));
    Emit(out, (stem + "_resolute.png").c_str(), figure(Mood::Resolute));
}

} // namespace

// The figure is painted from back to front: hair behind, neck, scrubs, coat and what hangs on it,
// face, then front hair. Shapes run on beneath their neighbours to avoid gaps, so the order of the
// blocks decides what is seen. Unlike the other two figure functions, this one has external
// linkage.
Canvas DoctorFigure(Mood mood) {
    Canvas c = MakeCanvas(W, H);
    const float cx = 150;
    const uint32_t hairDark = 0x1E1A2C, hairMid = 0x2E2846, hairLight = 0x5C5488;

    // Long dark hair behind: the crown and the fall down her back.
    Cover back = New();
    CoverEllipse(back, cx, 150, 80, 96);
    CoverPolygon(
        back,
        {{cx - 78, 150}, {cx + 78, 150}, {cx + 96, 330}, {cx + 70, 380}, {cx - 70, 380}, {cx - 96, 330}});
    // This paint is used again for the fringe. As it depends only on canvas height, both layers
    // have the same colour at any point, and that is what lets the fringe drop its outline over
    // the back hair without a visible seam.
    const Paint hairPaint = Vertical(60, Hex(hairMid), 420, Hex(hairDark));
    Inked(c, back, hairPaint, InkWidth, 0x0E0B16);

    // Neck.
    Cover neck = New();
    // The neck starts at y = 222, above the chin at 251, and runs down behind the scrubs, so
    // neither the face nor the collar can leave a gap.
    CoverPolygon(neck, {{cx - 20, 222}, {cx + 20, 222}, {cx + 22, 314}, {cx - 22, 314}});
    Inked(c, neck, Solid(Hex(0xFDE8DA)));
    Cover chinShadow = New();
    // The ellipse reaches down to y = 268. The face, drawn later, hides everything above the chin,
    // which leaves about 17 px of shadow showing on the axis.
    CoverEllipse(chinShadow, cx, 246, 34, 22);
    Shade(c, neck, chinShadow, Hex(0xEBBBA6));

    // Scrubs under the coat: teal, with a V neckline.
    Cover shirt = New();
    // Only a narrow strip is needed, because the coat covers the rest. It ends at 504, well below
    // the point at 454 where the coat's opening closes.
    CoverPolygon(shirt, {{cx - 40, 276}, {cx + 40, 276}, {cx + 30, 504}, {cx - 30, 504}});
    Inked(c, shirt, Vertical(290, Hex(0x46B3A6), 520, Hex(0x2D8C86)));
    Cover vneck = New();
    // The V is not cut out of the shirt; it is painted over it in the neck's own skin colour and
    // outlined in dark teal.
    CoverPolygon(vneck, {{cx - 21, 277}, {cx + 21, 277}, {cx, 322}});
    Inked(c, vneck, Solid(Hex(0xFDE8DA)), 1.8f, 0x1F6E68);

    // The white coat: shoulders, sleeves, the body down to the frame's edge.
    std::vector<Vec2> coatRight;
    Append(coatRight, Cubic({cx + 24, 280}, {cx + 70, 284}, {cx + 110, 290}, {cx + 124, 329}));
    Append(coatRight, Cubic({cx + 124, 329}, {cx + 134, 364}, {cx + 138, 584}, {cx + 142, 900}));
    std::vector<Vec2> coatPath = {{cx + 24, 280}};
    Append(coatPath, coatRight);
    coatPath.push_back({cx - 142, 900});
    Append(coatPath, Reversed(Mirror(coatRight, cx)));
    Cover coat = New();
    CoverPolygon(coat, coatPath);
    // The coat's opening shows the scrubs in a V down to the first button.
    Cover opening = New();
    CoverPolygon(opening, {{cx - 24, 276}, {cx + 24, 276}, {cx + 6, 454}, {cx - 6, 454}});
    // The opening must be cut before the coat is inked, so that the outline also follows the edges
    // of the V. The scrubs painted earlier then show through it.
    CoverSubtract(coat, opening);
    Paint coatPaint = [cx](float x, float y) {
        // The distance from the axis is scaled so that 140 px counts as 1. The sides begin to
        // darken 77 px out and reach full tone at 133 px; a second, weaker tone comes in from y =
        // 650 downwards.
        float side = std::fabs(x - cx) / 140.0f;
        Rgba base = Mix(Hex(0xFBFCFE), Hex(0xE3E9F2), SmoothStep(0.55f, 0.95f, side));
        return Mix(base, Hex(0xD5DDE8), SmoothStep(650, 900, y) * 0.5f);
    };
    Inked(c, coat, coatPaint);
    // Sleeve seams and folds.
    Cover folds = New();
    for (float s : {-1.0f, 1.0f}) {
        CoverTaperedStroke(
            folds, Cubic({cx + s * 100, 314}, {cx + s * 96, 404}, {cx + s * 100, 544}, {cx + s * 96, 900}),
            2.6f);
        CoverTaperedStroke(folds, Quad({cx + s * 112, 604}, {cx + s * 118, 704}, {cx + s * 128, 804}), 2.0f);
    }
    CoverTaperedStroke(folds, Quad({cx - 40, 544}, {cx - 46, 624}, {cx - 40, 744}), 1.8f);
    FillOver(c, folds, Solid(Hex(0x9AA6B8)));
    // Lapels, folded back from the collar.
    for (float s : {-1.0f, 1.0f}) {
        // The points go around one lapel from the collar out to the notch and down to its tip at y
        // = 454, where the opening ends; s mirrors them. The dark notch below reuses two of these
        // points, so the two have to be moved together.
        std::vector<Vec2> lapel = {{cx + s * 22, 270}, {cx + s * 44, 274}, {cx + s * 58, 284},
                                   {cx + s * 50, 334}, {cx + s * 60, 356}, {cx + s * 30, 404},
                                   {cx + s * 8, 454},  {cx + s * 22, 344}};
        Cover l = New();
        CoverPolygon(l, lapel);
        Inked(c, l, Vertical(286, Hex(0xFFFFFF), 470, Hex(0xE8EDF4)));
        Cover notch = New();
        CoverPolygon(notch, {{cx + s * 50, 334}, {cx + s * 60, 356}, {cx + s * 45, 350}});
        FillOver(c, notch, Solid(Hex(palette::Ink)));
    }
    // The coat's closing line and buttons.
    Cover closing = New();
    CoverStroke(closing, {{cx + 4, 454}, {cx + 6, 900}}, 2.2f, 2.2f);
    FillOver(c, closing, Solid(Hex(0x8892A4)));
    for (float by : {544.0f, 664.0f, 784.0f}) {
        Cover button = New();
        CoverCircle(button, cx + 16, by, 6);
        Inked(c, button, Solid(Hex(0xE6EAF0)), 1.6f, 0x5A6476);
    }
    // Breast pocket with two pens, and a red-cross pin on the lapel.
    Cover pocket = New();
    CoverRoundRect(pocket, cx + 50, 454, cx + 108, 524, 4);
    Inked(c, pocket, Solid(Hex(0xEEF2F7)), 1.8f, 0x6A7488);
    Cover pens = New();
    CoverRoundRect(pens, cx + 62, 430, cx + 69, 464, 3);
    CoverRoundRect(pens, cx + 76, 436, cx + 83, 466, 3);
    Inked(c, pens, Vertical(430, Hex(0x2F6FB8), 466, Hex(0x1E4A86)), 1.4f);
    // Filling the pocket a second time, without ink, hides the lower part of the pens, so they
    // seem to stand inside it: they span 430 to 466 while the pocket begins at 454. The fill also
    // covers ink inside the pocket, which is why its upper edge is drawn after it.
    FillOver(c, pocket, Solid(Hex(0xEEF2F7)));
    Cover pocketEdge = New();
    CoverStroke(pocketEdge, {{cx + 50, 458}, {cx + 108, 458}}, 1.6f, 1.6f);
    FillOver(c, pocketEdge, Solid(Hex(0x6A7488)));
    // Her hospital badge, clipped to the coat.
    Cover badge = New();
    CoverRoundRect(badge, cx - 112, 392, cx - 80, 436, 3);
    Inked(c, badge, Solid(Hex(0xFFFFFF)), 1.6f, 0x5A6476);
    Cover badgeTop = New();
    CoverRoundRect(badgeTop, cx - 112, 392, cx - 80, 404, 2);
    FillOver(c, badgeTop, Solid(Hex(palette::Blood)));
    Cover badgeMarks = New();
    CoverCross(badgeMarks, cx - 96, 398, 4, 1.3f, 0.3f);
    FillOver(c, badgeMarks, Solid(Hex(0xFFFFFF)));
    Cover badgeLines = New();
    CoverStroke(badgeLines, {{cx - 106, 414}, {cx - 86, 414}}, 2, 2);
    CoverStroke(badgeLines, {{cx - 106, 422}, {cx - 92, 422}}, 2, 2);
    CoverRoundRect(badgeLines, cx - 106, 427, cx - 99, 432, 1);
    FillOver(c, badgeLines, Solid(Hex(0x8A94A6)));

    // Stethoscope around the neck: tube down the left to the chest piece, the
    // metal binaurals on the right.
    Cover tube = New();
    // Both halves of the tube go into one cover, so they are inked as one object. They begin at
    // the two sides of the neck; the left one ends under the chest piece and the right one at (cx
    // + 42, 404), where the metal arms start.
    CoverStroke(tube, Cubic({cx - 22, 284}, {cx - 54, 314}, {cx - 70, 384}, {cx - 62, 454}), 7, 7);
    CoverStroke(tube, Cubic({cx + 22, 284}, {cx + 48, 314}, {cx + 60, 364}, {cx + 42, 404}), 7, 7);
    Inked(c, tube, Solid(Hex(0x2C3444)), 1.8f);
    Cover tubeShine = New();
    CoverStroke(tubeShine, Cubic({cx - 26, 288}, {cx - 54, 318}, {cx - 68, 384}, {cx - 61, 446}), 1.6f, 1.6f);
    FillOver(c, tubeShine, Solid(Hex(0x6B778E)));
    Cover metal = New();
    CoverStroke(metal, Quad({cx + 42, 404}, {cx + 30, 364}, {cx + 34, 330}), 3, 3);
    CoverStroke(metal, Quad({cx + 42, 404}, {cx + 60, 374}, {cx + 60, 334}), 3, 3);
    CoverCircle(metal, cx + 34, 328, 4);
    CoverCircle(metal, cx + 60, 332, 4);
    Inked(c, metal, Solid(Hex(0xC9D1DC)), 1.4f);
    Cover chest = New();
    // The disc's top, at y = 453, overlaps the end of the tube and hides it. The gradient's centre
    // lies up and to the left of the disc's own, in keeping with the light on the face.
    CoverCircle(chest, cx - 60, 468, 15);
    Inked(c, chest,
          Radial(cx - 64, 462, 18, {{0.0f, Hex(0xFFFFFF)}, {0.6f, Hex(0xC4CCD8)}, {1.0f, Hex(0x8A94A6)}}),
          2.0f);
    Cover chestRing = New();
    CoverRing(chestRing, cx - 60, 468, 9, 1.2f);
    FillOver(c, chestRing, Solid(Hex(0x7A8496)));

    // Face.
    FaceLook f;
    f.cx = cx;
    SetMood(f, mood);
    Cover face;
    DrawFace(c, f, &face);

    // Front hair: a side-swept fringe from a parting on her left, and two long
    // locks framing the face.
    Cover fringe = New();
    // The first five locks fan out from the parting; the remaining four hang beside the face and
    // use power 1, which narrows them evenly along their greater length. Collected in one cover,
    // they are outlined as a single mass.
    CoverPolygon(fringe, Lock({cx + 22, 66}, {cx - 36, 88}, {cx - 62, 176}, 62));
    CoverPolygon(fringe, Lock({cx + 22, 70}, {cx - 12, 100}, {cx - 26, 160}, 44));
    CoverPolygon(fringe, Lock({cx + 22, 72}, {cx + 10, 112}, {cx + 4, 150}, 30));
    CoverPolygon(fringe, Lock({cx + 30, 70}, {cx + 48, 100}, {cx + 52, 156}, 38));
    CoverPolygon(fringe, Lock({cx + 40, 74}, {cx + 64, 106}, {cx + 66, 178}, 30));
    CoverPolygon(fringe, Lock({cx - 56, 110}, {cx - 80, 230}, {cx - 70, 400}, 34, 1.0f));
    CoverPolygon(fringe, Lock({cx - 50, 130}, {cx - 66, 220}, {cx - 52, 330}, 18, 1.0f));
    CoverPolygon(fringe, Lock({cx + 58, 110}, {cx + 82, 230}, {cx + 72, 390}, 32, 1.0f));
    CoverPolygon(fringe, Lock({cx + 50, 130}, {cx + 62, 210}, {cx + 54, 300}, 16, 1.0f));
    // Nothing of the fringe rises above the crown.
    CoverIntersect(fringe, CrownClip(cx, 150, 80, 96));
    // Bangs shade the forehead.
    Shade(c, face, CoverShift(fringe, 2, 7), Hex(0xEDC2AE), 0.85f);
    // The region where the fringe goes without an outline is the back hair minus the face. Passing
    // the whole back cover would also erase the line across the forehead, because the back hair
    // extends behind the face.
    Cover visibleBack = back;
    CoverSubtract(visibleBack, face);
    InkedOver(c, fringe, hairPaint, visibleBack, 0x0E0B16);
    Cover strands = New();
    CoverTaperedStroke(strands, Quad({cx + 20, 84}, {cx - 20, 108}, {cx - 44, 164}), 1.8f);
    CoverTaperedStroke(strands, Quad({cx + 22, 86}, {cx - 2, 114}, {cx - 12, 150}), 1.6f);
    CoverTaperedStroke(strands, Quad({cx + 24, 88}, {cx + 18, 118}, {cx + 14, 146}), 1.4f);
    CoverTaperedStroke(strands, Quad({cx + 32, 86}, {cx + 50, 120}, {cx + 56, 160}), 1.6f);
    CoverTaperedStroke(strands, Quad({cx - 62, 160}, {cx - 74, 250}, {cx - 68, 360}), 1.6f);
    CoverTaperedStroke(strands, Quad({cx + 64, 160}, {cx + 76, 250}, {cx + 70, 350}), 1.6f);
    FillOver(c, strands, Solid(Hex(0x0E0B16)), 0.8f);
    // The two layers are joined here so that the band of light runs unbroken from the crown across
    // the fringe.
    Cover hair = back;
    CoverUnion(hair, fringe);
    HairShine(c, hair, cx, 150, 70, hairLight, 0.55f);
    // A hairpin with a red cross over her right temple.
    Cover clip = New();
    CoverRoundRect(clip, cx + 46, 112, cx + 70, 124, 5);
    Inked(c, clip, Solid(Hex(0xFFFFFF)), 1.8f);
    Cover clipCross = New();
    CoverCross(clipCross, cx + 58, 118, 4.5f, 1.6f, 0.4f);
    FillOver(c, clipCross, Solid(Hex(palette::Blood)));

    return c;
}

// The stem is part of the output names, as in crarcter/doctor_worried.png, so its spelling has to
// match whatever loads the pictures.
void DrawDoctor(std::vector<Picture> &out) { EmitMoods(out, "crarcter/doctor", DoctorFigure); }

namespace {

// The layering follows the doctor's, with two differences: the clipboard and hands are finished
// before the face is drawn, and the cap goes on last because it has to cover the hair and its
// shine.
Canvas AssistantFigure(Mood mood) {
    Canvas c = MakeCanvas(W, H);
    const float cx = 150;
    const uint32_t hairBase = 0xF2D08C, hairShade = 0xD6A65E, hairInk = 0x6A4424, hairLight = 0xFFF3D0;

    // A short honey-blonde bob.
    Cover back = New();
    CoverEllipse(back, cx, 172, 78, 90);
    std::vector<Vec2> bobRight;
    Append(bobRight, Cubic({cx + 77, 172}, {cx + 84, 210}, {cx + 90, 250}, {cx + 82, 272}));
    Append(bobRight, Cubic({cx + 82, 272}, {cx + 74, 290}, {cx + 40, 284}, {cx, 282}));
    // The lower bob is closed by a straight edge at y = 172, which runs through the middle of the
    // ellipse and so vanishes inside the joined shape.
    CoverPolygon(back, Symmetric(Reversed(bobRight), cx));
    const Paint hairPaint = Vertical(80, Hex(hairBase), 290, Hex(hairShade));
    Inked(c, back, hairPaint, InkWidth, hairInk);

    Cover neck = New();
    CoverPolygon(neck, {{cx - 18, 236}, {cx + 18, 236}, {cx + 19, 320}, {cx - 19, 320}});
    Inked(c, neck, Solid(Hex(0xFDE8DA)));
    Cover chinShadow = New();
    CoverEllipse(chinShadow, cx, 256, 30, 20);
    Shade(c, neck, chinShadow, Hex(0xEBBBA6));

    // Nurse's dress: pale rose, with a white collar.
    Cover body = New();
    CoverPolygon(body, BodyOutline(cx, 292, 20, 108, 116));
    Paint dress = [cx](float x, float y) {
        // The divisor is the bottom half width given to BodyOutline, so the side value reaches 1
        // at the hem's edge; the two numbers belong together.
        float side = std::fabs(x - cx) / 116.0f;
        return Mix(Mix(Hex(0xF9DCE3), Hex(0xEDB9C6), SmoothStep(0.5f, 0.95f, side)), Hex(0xE3A9B8),
                   SmoothStep(600, 900, y) * 0.6f);
    };
    Inked(c, body, dress);
    Cover seams = New();
    for (float s : {-1.0f, 1.0f})
        CoverTaperedStroke(
            seams, Cubic({cx + s * 84, 340}, {cx + s * 80, 450}, {cx + s * 84, 600}, {cx + s * 80, 900}),
            2.4f);
    CoverTaperedStroke(seams, {{cx, 330}, {cx, 900}}, 2.0f);
    FillOver(c, seams, Solid(Hex(0xC98A9A)));
    for (float s : {-1.0f, 1.0f}) {
        // Each flap has a cover of its own and is inked by itself, which draws a line between them
        // where they meet at the throat.
        Cover collar = New();
        std::vector<Vec2> flap = {{cx, 300}};
        Append(flap, Cubic({cx, 300}, {cx + s * 10, 330}, {cx + s * 40, 338}, {cx + s * 56, 318}));
        Append(flap, Cubic({cx + s * 56, 318}, {cx + s * 52, 300}, {cx + s * 36, 288}, {cx + s * 20, 286}));
        CoverPolygon(collar, flap);
        Inked(c, collar, Solid(Hex(0xFFFFFF)));
    }
    // Red-cross badge on her chest.
    Cover badge = New();
    CoverCircle(badge, cx + 58, 372, 12);
    Inked(c, badge, Solid(Hex(0xFFFFFF)), 1.8f);
    Cover badgeCross = New();
    CoverCross(badgeCross, cx + 58, 372, 8, 2.8f, 0.6f);
    FillOver(c, badgeCross, Solid(Hex(palette::Blood)));

    // A clipboard held to her chest with both hands.
    Vec2 bc{cx - 6, 520};
    float tilt = -0.12f;
    // Offsets from the board's centre are turned by the tilt, about 7 degrees, into canvas
    // positions. Whatever lies on the board goes through this, so moving bc or changing the tilt
    // carries it all along, but the sleeves use fixed points and would have to be adjusted by
    // hand.
    auto R = [&](float x, float y) { return Rotate({bc.x + x, bc.y + y}, bc, tilt); };
    Cover sleeves = New();
    CoverPolygon(
        sleeves,
        {{cx - 124, 300}, {cx - 84, 300}, {cx - 66, 470}, {cx - 64, 540}, {cx - 96, 540}, {cx - 124, 420}});
    CoverPolygon(
        sleeves,
        {{cx + 124, 300}, {cx + 84, 300}, {cx + 62, 460}, {cx + 56, 520}, {cx + 90, 524}, {cx + 124, 420}});
    // The arms keep to the body's outline at the shoulders.
    Cover armRoom = CoverDilate(body, 1.0f);
    CoverIntersect(sleeves, armRoom);
    Inked(c, sleeves, dress);
    Cover board = New();
    CoverPolygon(board, {R(-72, -92), R(72, -92), R(72, 92), R(-72, 92)});
    Inked(c, board, Solid(Hex(0x9A6A44)));
    Cover paper = New();
    CoverPolygon(paper, {R(-62, -78), R(62, -78), R(62, 86), R(-62, 86)});
    FillOver(c, paper, Solid(Hex(0xFFFFFF)));
    Cover lines = New();
    // Seven lines run from -40 to 68 in steps of 18. Those with k = 2 and 5 stop at 10 instead of
    // 50, like the last lines of paragraphs.
    for (int k = 0; k < 7; k++)
        CoverStroke(lines, {R(-50, -40 + k * 18.0f), R(k % 3 == 2 ? 10 : 50, -40 + k * 18.0f)}, 2, 2);
    FillOver(c, lines, Solid(Hex(0x9FB4CC)));
    Cover chart = New();
    // The trace is made upright in the board's own coordinates, and each point is then turned like
    // the rest, so it tilts with the paper.
    std::vector<Vec2> ecg = EcgTrace(-50, 50, -58, 14, 2);
    for (Vec2 &p : ecg)
        p = R(p.x, p.y);
    CoverStroke(chart, ecg, 2, 2);
    FillOver(c, chart, Solid(Hex(palette::Blood)));
    Cover clip = New();
    CoverPolygon(clip, {R(-26, -100), R(26, -100), R(30, -80), R(-30, -80)});
    Inked(c, clip, Vertical(420, Hex(0xE4E8EE), 440, Hex(0x9AA4B2)), 1.8f);
    Cover hands = New();
    // The hands sit on the board's side edges, at about 72 px from its centre, and are drawn after
    // it so that they grip it. R moves only their centres; the ellipses need the tilt passed
    // separately.
    CoverEllipse(hands, R(-72, 10).x, R(-72, 10).y, 15, 19, tilt);
    CoverEllipse(hands, R(70, -6).x, R(70, -6).y, 15, 19, tilt);
    Inked(c, hands, Solid(Hex(0xFDE8DA)));
    Cover fingers = New();
    for (int k = 0; k < 3; k++) {
        Vec2 a = R(-66, -2 + k * 8.0f), b = R(-58, -2 + k * 8.0f);
        CoverStroke(fingers, {a, b}, 1.4f, 1.4f);
        Vec2 d = R(64, -14 + k * 8.0f), e = R(56, -14 + k * 8.0f);
        CoverStroke(fingers, {d, e}, 1.4f, 1.4f);
    }
    FillOver(c, fingers, Solid(Hex(0xD99A88)));

    FaceLook f;
    // Fields not set here, such as the skin, blush and lip colours, keep the doctor's defaults.
    // The eyes are taller (34 against 30) in a slightly shorter face.
    f.cx = cx, f.top = 112, f.templeY = 166, f.chinY = 260, f.templeHalf = 54, f.jawHalf = 41, f.jawY = 224;
    f.eyeY = 198, f.eyeDx = 27, f.eyeW = 38, f.eyeH = 34;
    f.irisTop = 0x4A2410, f.irisBottom = 0xE6A544, f.lash = 0x3A2418, f.brow = 0xB98A48;
    f.browY = 172, f.mouthY = 240, f.mouthW = 6, f.smile = 3.5f;
    SetMood(f, mood);
    Cover face;
    DrawFace(c, f, &face);

    // Blunt bangs cut straight across, and side locks curling in at the jaw.
    Cover fringe = New();
    // Each row holds the tip's offset from the axis, the tip's y and the lock's width. Neighbours
    // lie 18 to 20 px apart while the locks are 30 px wide at the root, so they overlap into one
    // fringe; the uneven tip heights keep its edge from being a ruled line.
    const float tips[][3] = {{-58, 186, 30}, {-40, 172, 30}, {-20, 176, 30}, {0, 170, 30},
                             {20, 176, 30},  {40, 172, 30},  {58, 186, 30}};
    // Roots start at 0.7 of the tip's offset, so the locks spread as they fall: the outermost goes
    // from 40.6 to 58 px. Power 0.6 keeps them blunt, still about 20 px wide at the middle.
    for (const auto &t : tips)
        CoverPolygon(fringe,
                     Lock({cx + t[0] * 0.7f, 96}, {cx + t[0] * 0.95f, 140}, {cx + t[0], t[1]}, t[2], 0.6f));
    CoverPolygon(fringe, Lock({cx - 64, 140}, {cx - 84, 230}, {cx - 52, 286}, 30, 0.9f));
    CoverPolygon(fringe, Lock({cx + 64, 140}, {cx + 84, 230}, {cx + 52, 286}, 30, 0.9f));
    CoverIntersect(fringe, CrownClip(cx, 172, 78, 90));
    Shade(c, face, CoverShift(fringe, 2, 7), Hex(0xEDC2AE), 0.8f);
    Cover visibleBack = back;
    CoverSubtract(visibleBack, face);
    InkedOver(c, fringe, hairPaint, visibleBack, hairInk);
    Cover strands = New();
    for (float s : {-1.0f, 1.0f}) {
        CoverTaperedStroke(strands, Quad({cx + s * 30, 110}, {cx + s * 34, 140}, {cx + s * 30, 168}), 1.6f);
        CoverTaperedStroke(strands, Quad({cx + s * 66, 160}, {cx + s * 78, 220}, {cx + s * 60, 270}), 1.6f);
    }
    CoverTaperedStroke(strands, Quad({cx + 10, 112}, {cx + 12, 140}, {cx + 10, 164}), 1.4f);
    FillOver(c, strands, Solid(Hex(hairShade)), 0.9f);
    Cover hair = back;
    CoverUnion(hair, fringe);
    HairShine(c, hair, cx, 172, 70, hairLight, 0.8f);

    // Nurse's cap, perched on the crown, with its red cross.
    Cover cap = New();
    std::vector<Vec2> capPath;
    Append(capPath, Cubic({cx - 62, 112}, {cx - 62, 70}, {cx - 40, 58}, {cx, 56}));
    Append(capPath, Cubic({cx, 56}, {cx + 40, 58}, {cx + 62, 70}, {cx + 62, 112}));
    // The lower edge has its control points above its ends, so it arches up to about y = 103 on
    // the axis and looks wrapped around the head.
    Append(capPath, Cubic({cx + 62, 112}, {cx + 30, 100}, {cx - 30, 100}, {cx - 62, 112}));
    CoverPolygon(cap, capPath);
    Inked(c, cap, Vertical(56, Hex(0xFFFFFF), 110, Hex(0xE6ECF4)));
    Cover fold = New();
    CoverStroke(fold, Cubic({cx - 58, 96}, {cx - 30, 86}, {cx + 30, 86}, {cx + 58, 96}), 2, 2);
    FillOver(c, fold, Solid(Hex(0x9AA6B8)));
    Cover capCross = New();
    CoverCross(capCross, cx, 72, 9, 3.2f, 0.6f);
    FillOver(c, capCross, Solid(Hex(palette::Blood)));

    return c;
}

// Painting goes from the halo through hair, robes, sleeve and face to the front hair, and then the
// staff and motes are laid over everything. The axis is at 152, not 150, so the halo's longest
// rays, 126 px out, end 26 px from the left edge.
Canvas KamiFigure(Mood mood) {
    Canvas c = MakeCanvas(W, H);
    const float cx = 152;
    const uint32_t hairBase = 0xE6F3EE, hairShade = 0x9FCDBC, hairInk = 0x2F5A4E, hairLight = 0xFFFFFF;
    const uint32_t jade = palette::Jade, jadeDeep = 0x1F6E5A, gold = palette::Gold, goldDeep = 0xB48A30;

    // Halo: a pale disc of light ringed in gold, with rays and jade beads.
    Cover disc = New();
    CoverCircle(disc, cx, 150, 104);
    FillOver(c, disc,
             Radial(cx, 150, 104, {{0.0f, Hex(0xFFFFF8)}, {0.75f, Hex(0xFFF8E4)}, {1.0f, Hex(0xFBEFC6)}}));
    Cover ring = New();
    CoverRing(ring, cx, 150, 104, 3.2f);
    CoverRing(ring, cx, 150, 92, 1.0f);
    for (int k = 0; k < 24; k++) {
        // The 24 rays are 15 degrees apart. They start at 110, just clear of the ring at 104, and
        // alternate between ending at 126 and at 116.
        float a = k * Pi / 12;
        float r1 = k % 2 == 0 ? 126 : 116;
        CoverCapsule(ring, {cx + std::cos(a) * 110, 150 + std::sin(a) * 110},
                     {cx + std::cos(a) * r1, 150 + std::sin(a) * r1}, k % 2 == 0 ? 2.2f : 1.4f, 0.6f);
    }
    Inked(c, ring, Solid(Hex(gold)), 1.4f, goldDeep);
    Cover beads = New();
    for (int k = 0; k < 4; k++) {
        float a = Pi / 4 + k * Pi / 2;
        CoverCircle(beads, cx + std::cos(a) * 104, 150 + std::sin(a) * 104, 7);
    }
    // One gradient centred on the halo shades all four beads. They cover distances from 97 to 111,
    // and the stops fall at 99 and 115.5, so each bead is light on its inner side and dark on its
    // outer one.
    Inked(c, beads, Radial(cx, 150, 110, {{0.9f, Hex(0x8FE0C4)}, {1.05f, Hex(jadeDeep)}}), 1.6f, jadeDeep);

    // Long flowing silver hair, lifted by a breeze that is not there.
    Cover back = New();
    CoverEllipse(back, cx, 150, 76, 92);
    std::vector<Vec2> fall;
    // The outline goes down the left side, across the wavy hem and up the right side, each curve
    // starting at the last one's end. The two sides deliberately differ a little, so this is
    // written out in full and not mirrored.
    Append(fall, Cubic({cx - 74, 150}, {cx - 96, 260}, {cx - 130, 420}, {cx - 128, 560}));
    Append(fall, Cubic({cx - 128, 560}, {cx - 110, 540}, {cx - 100, 560}, {cx - 92, 590}));
    Append(fall, Cubic({cx - 92, 590}, {cx - 60, 520}, {cx + 60, 520}, {cx + 96, 600}));
    Append(fall, Cubic({cx + 96, 600}, {cx + 104, 560}, {cx + 118, 550}, {cx + 134, 570}));
    Append(fall, Cubic({cx + 134, 570}, {cx + 134, 420}, {cx + 98, 260}, {cx + 74, 150}));
    CoverPolygon(back, fall);
    const Paint hairPaint = Vertical(60, Hex(hairBase), 600, Hex(hairShade));
    Inked(c, back, hairPaint, InkWidth, hairInk);
    Cover backStrands = New();
    for (float s : {-1.0f, 1.0f}) {
        CoverTaperedStroke(
            backStrands,
            Cubic({cx + s * 70, 200}, {cx + s * 96, 300}, {cx + s * 116, 420}, {cx + s * 112, 540}), 2.0f);
        CoverTaperedStroke(
            backStrands,
            Cubic({cx + s * 60, 240}, {cx + s * 80, 330}, {cx + s * 96, 450}, {cx + s * 90, 560}), 1.6f);
    }
    FillOver(c, backStrands, Solid(Hex(0x8DBCAE)));

    Cover neck = New();
    CoverPolygon(neck, {{cx - 17, 220}, {cx + 17, 220}, {cx + 19, 320}, {cx - 19, 320}});
    Inked(c, neck, Solid(Hex(0xFBF0E8)));
    Cover chinShadow = New();
    CoverEllipse(chinShadow, cx, 244, 30, 20);
    Shade(c, neck, chinShadow, Hex(0xE9D2C6));

    // Robes: a jade outer robe over white, with gold-edged crossed collars.
    Cover robe = New();
    CoverPolygon(robe, BodyOutline(cx, 286, 22, 118, 140));
    Paint robePaint = [=](float x, float y) {
        float side = std::fabs(x - cx) / 140.0f;
        Rgba base = Mix(Hex(0x47B896), Hex(jadeDeep), SmoothStep(0.45f, 1.0f, side));
        // The robe pales into light towards its hem.
        return Mix(base, Hex(0xCFEFE4), SmoothStep(560, 900, y) * 0.7f);
    };
    Inked(c, robe, robePaint, InkWidth, 0x1A4A3E);
    Cover inner = New();
    CoverPolygon(
        inner,
        {{cx - 22, 286}, {cx + 22, 286}, {cx + 40, 330}, {cx + 30, 900}, {cx - 30, 900}, {cx - 40, 330}});
    Inked(c, inner, Vertical(286, Hex(0xFFFFFF), 900, Hex(0xEAF2EE)), 2.0f, 0x1A4A3E);
    // Crossed collar, left over right: wide white bands edged in gold.
    auto band = [&](Vec2 a, Vec2 b, float w) {
        Vec2 d{b.x - a.x, b.y - a.y};
        float len = std::hypot(d.x, d.y);
        Vec2 n{-d.y / len * w * 0.5f, d.x / len * w * 0.5f};
        Cover cv = New();
        CoverPolygon(
            cv,
            {{a.x + n.x, a.y + n.y}, {b.x + n.x, b.y + n.y}, {b.x - n.x, b.y - n.y}, {a.x - n.x, a.y - n.y}});
        return cv;
    };
    // Both bands run down under the sash.
    const Vec2 overFrom{cx - 28, 282}, overTo{cx + 56, 604};
    // This band is painted before the other, and that order is what makes the second one lie on
    // top where they cross.
    Cover under = band({cx + 28, 282}, {cx - 56, 604}, 20);
    Inked(c, under, Solid(Hex(0xF4F8F6)), 1.8f, 0x1A4A3E);
    Cover over = band(overFrom, overTo, 22);
    Inked(c, over, Solid(Hex(0xFFFFFF)), 1.8f, 0x1A4A3E);
    float olen = std::hypot(overTo.x - overFrom.x, overTo.y - overFrom.y);
    // The offset is the band's normal scaled to 9 px. As the band is 22 wide and the trim 4, the
    // trim covers 7 to 11 px from the centre line and ends flush with the band's edge.
    Vec2 edgeOff{-(overTo.y - overFrom.y) / olen * 9, (overTo.x - overFrom.x) / olen * 9};
    Cover trim = band({overFrom.x + edgeOff.x, overFrom.y + edgeOff.y},
                      {overTo.x + edgeOff.x, overTo.y + edgeOff.y}, 4);
    Cover robeEdges = New();
    for (float s : {-1.0f, 1.0f})
        CoverStroke(robeEdges, {{cx + s * 58, 318}, {cx + s * 46, 600}, {cx + s * 42, 900}}, 7, 7);
    CoverUnion(trim, robeEdges);
    Inked(c, trim, Vertical(290, Hex(0xF6D77A), 900, Hex(gold)), 1.4f, goldDeep);
    // Cloud motifs in gold on the outer robe.
    Cover clouds = New();
    for (float s : {-1.0f, 1.0f})
        for (int k = 0; k < 3; k++) {
            // The motifs step down by 120 px and drift outwards by 6 px each time. Only their
            // positions are mirrored; the clouds themselves face the same way on both sides.
            // Angles from Pi to 2 Pi give the upper halves of the circles, closed below by the
            // stroke.
            float ox = cx + s * (92 + k * 6), oy = 470 + k * 120;
            CoverArc(clouds, ox, oy, 9, Pi, 2 * Pi, 1.4f);
            CoverArc(clouds, ox + 12, oy + 2, 7, Pi, 2 * Pi, 1.4f);
            CoverArc(clouds, ox - 11, oy + 3, 6, Pi, 2 * Pi, 1.4f);
            CoverStroke(clouds, {{ox - 18, oy + 3}, {ox + 20, oy + 3}}, 2.4f, 2.4f);
        }
    FillOver(c, clouds, Solid(Hex(0xF3D27A)), 0.9f);
    // Sash with a jade knot.
    Cover sash = New();
    CoverPolygon(sash, {{cx - 128, 600}, {cx + 132, 596}, {cx + 134, 632}, {cx - 130, 636}});
    Inked(c, sash, Vertical(596, Hex(0x2A7A64), 636, Hex(0x1A5646)), 2.0f, 0x10342A);
    Cover knot = New();
    CoverCircle(knot, cx + 4, 616, 14);
    // Both tails start at y = 626, still inside the knot, whose lower edge is at 630, so they
    // merge with it under one outline.
    CoverPolygon(knot, {{cx - 4, 626}, {cx - 16, 700}, {cx - 2, 696}, {cx + 4, 630}});
    CoverPolygon(knot, {{cx + 8, 626}, {cx + 20, 704}, {cx + 30, 694}, {cx + 12, 626}});
    Inked(c, knot, Radial(cx + 2, 612, 40, {{0.0f, Hex(0x9BEBD0)}, {0.5f, Hex(jade)}, {1.0f, Hex(jadeDeep)}}),
          1.8f, 0x10342A);

    // Her right arm down the side; the rod of Asclepius in her hand, a staff
    // with one serpent coiled about it.
    Cover sleeve = New();
    CoverPolygon(sleeve, {{cx - 126, 380}, {cx - 90, 380}, {cx - 72, 520}, {cx - 112, 560}, {cx - 140, 520}});
    Inked(c, sleeve, robePaint, InkWidth, 0x1A4A3E);
    Cover cuff = New();
    CoverPolygon(cuff, {{cx - 74, 508}, {cx - 112, 548}, {cx - 118, 536}, {cx - 80, 496}});
    Inked(c, cuff, Solid(Hex(gold)), 1.4f, goldDeep);
    FaceLook f;
    // Calm 1 is her neutral state, with the lids lowered as far as the range goes; the other moods
    // open her eyes from there.
    f.cx = cx, f.top = 92, f.templeY = 146, f.chinY = 250, f.templeHalf = 53, f.jawHalf = 40, f.jawY = 212;
    f.skin = 0xFBF0E8, f.skinShade = 0xEBD6CA, f.blush = 0xF2A6A6;
    f.eyeY = 180, f.eyeDx = 28, f.eyeW = 36, f.eyeH = 28, f.calm = 1;
    f.irisTop = 0x7A5410, f.irisBottom = 0xF4C85A, f.lash = 0x2E5248, f.brow = 0x9CC8BA, f.browY = 156,
    f.browLift = 2;
    f.mouthY = 230, f.mouthW = 6, f.smile = 3, f.lips = 0xB86A74;
    SetMood(f, mood);
    Cover face;
    DrawFace(c, f, &face);
    // A mark of office between the brows.
    Cover mark = New();
    // The mark has fixed coordinates, so it stays in place when a mood moves the brows.
    CoverPolygon(mark, {{cx, 140}, {cx + 4, 147}, {cx, 154}, {cx - 4, 147}});
    FillOver(c, mark, Solid(Hex(0xC8283A)));

    // Hair parted in the middle, sweeping to both sides.
    Cover fringe = New();
    // The same five locks are mirrored about the parting. The three longer ones use power 1 to
    // taper evenly, the longest falling to y = 540 over the robe.
    for (float s : {-1.0f, 1.0f}) {
        CoverPolygon(fringe, Lock({cx + s * 4, 66}, {cx + s * 40, 86}, {cx + s * 62, 170}, 60));
        CoverPolygon(fringe, Lock({cx + s * 4, 68}, {cx + s * 24, 100}, {cx + s * 34, 140}, 30));
        CoverPolygon(fringe, Lock({cx + s * 58, 120}, {cx + s * 90, 280}, {cx + s * 78, 540}, 44, 1.0f));
        CoverPolygon(fringe, Lock({cx + s * 50, 140}, {cx + s * 66, 260}, {cx + s * 58, 400}, 20, 1.0f));
        CoverPolygon(fringe, Lock({cx + s * 70, 200}, {cx + s * 108, 330}, {cx + s * 104, 480}, 24, 1.0f));
    }
    CoverIntersect(fringe, CrownClip(cx, 150, 76, 92));
    // The shadow moves straight down here, without a sideways shift, so it stays symmetric like
    // the parted hair.
    Shade(c, face, CoverShift(fringe, 0, 6), Hex(0xEEDCD2), 0.8f);
    Cover visibleBack = back;
    CoverSubtract(visibleBack, face);
    InkedOver(c, fringe, hairPaint, visibleBack, hairInk);
    Cover strands = New();
    for (float s : {-1.0f, 1.0f}) {
        CoverTaperedStroke(strands, Quad({cx + s * 8, 74}, {cx + s * 40, 96}, {cx + s * 54, 156}), 1.6f);
        CoverTaperedStroke(strands, Quad({cx + s * 62, 170}, {cx + s * 84, 300}, {cx + s * 74, 500}), 1.6f);
        CoverTaperedStroke(strands, Quad({cx + s * 76, 230}, {cx + s * 100, 340}, {cx + s * 98, 460}), 1.4f);
    }
    FillOver(c, strands, Solid(Hex(0x8DBCAE)));
    Cover hair = back;
    CoverUnion(hair, fringe);
    HairShine(c, hair, cx, 150, 68, hairLight, 0.9f);
    // A gold comb with jade leaves in her hair.
    Cover comb = New();
    CoverEllipse(comb, cx + 60, 104, 14, 7, -0.7f);
    CoverEllipse(comb, cx + 70, 92, 12, 6, -1.2f);
    CoverEllipse(comb, cx + 48, 94, 11, 5, -0.2f);
    Inked(c, comb, Solid(Hex(0x5CC49E)), 1.6f, jadeDeep);
    Cover combGold = New();
    CoverCircle(combGold, cx + 58, 100, 6);
    Inked(c, combGold, Radial(cx + 56, 98, 8, {{0.0f, Hex(0xFFF2C0)}, {1.0f, Hex(gold)}}), 1.4f, goldDeep);

    // The staff is held before her, over hair and robe.
    const float sx = 36;
    std::vector<Vec2> coil;
    const int coilSteps = 160;
    for (int i = 0; i <= coilSteps; i++) {
        float t = (float)i / coilSteps;
        // The serpent's path swings from side to side on a sine as it descends from y = 330 to
        // 690. The phase of 5.5 Pi makes 2.75 turns, and the swing shrinks from 16 to 12 px
        // towards the tail.
        coil.push_back({sx + (16 - 4 * t) * std::sin(t * 5.5f * Pi), 330 + t * 360});
    }
    auto coilPart = [&](bool front) {
        Cover part = New();
        for (int i = 1; i <= coilSteps; i++) {
            // The cosine tells which way the path is swinging: stretches moving right count as in
            // front, those moving left as behind. Testing the middle of a segment gives the same
            // answer in both calls, so each segment lands in exactly one of the two parts.
            bool isFront = std::cos((i - 0.5f) / coilSteps * 5.5f * Pi) > 0;
            if (isFront != front) continue;
            // The body thins evenly from 5.0 at the head to 2.4 at the tail, and each segment
            // starts at the width where the previous one ended.
            float w0 = 5.0f - 2.6f * (i - 1) / coilSteps, w1 = 5.0f - 2.6f * i / coilSteps;
            CoverCapsule(part, coil[i - 1], coil[i], w0, w1);
        }
        return part;
    };
    const Paint scales = Linear(0, 330, 0, 690, {{0.0f, Hex(0x78DDB0)}, {1.0f, Hex(0x2E8A66)}});
    // The winding comes from the order: the rear stretches, darkened, go first, then the staff,
    // then the front stretches. Drawing the serpent in one go would put it wholly before or behind
    // the staff.
    Inked(c, coilPart(false), Toward(scales, 0x1E5C44), 1.6f, 0x10342A);
    Cover staff = New();
    CoverRoundRect(staff, sx - 5, 300, sx + 5, 900, 4);
    Inked(c, staff, Linear(sx - 5, 0, sx + 5, 0, {{0.0f, Hex(0xF6D88A)}, {1.0f, Hex(0xB0832C)}}), 1.8f,
          0x6A4A18);
    Cover orb = New();
    CoverCircle(orb, sx, 292, 13);
    Inked(c, orb, Radial(sx - 4, 287, 16, {{0.0f, Hex(0xFFFFFF)}, {0.5f, Hex(0xBFF3E0)}, {1.0f, Hex(jade)}}),
          1.8f, jadeDeep);
    Cover serpent = coilPart(true);
    // The head joins the front part before inking. It overlaps the path's start at (sx, 330), so
    // no line separates it from the body.
    CoverEllipse(serpent, sx + 6, 322, 9, 6, 0.3f);
    Inked(c, serpent, scales, 1.6f, 0x10342A);
    Cover eye = New();
    CoverCircle(eye, sx + 9, 320, 1.6f);
    FillOver(c, eye, Solid(Hex(0x7A1010)));
    Cover hand = New();
    // Drawn after the staff and the serpent, the hand closes over both, and at y = 540 it meets
    // the cuff painted earlier.
    CoverEllipse(hand, sx + 4, 540, 15, 19);
    Inked(c, hand, Solid(Hex(0xFBF0E8)));
    Cover knuckles = New();
    for (int k = 0; k < 3; k++)
        CoverStroke(knuckles, {{sx - 4, 532.0f + k * 8}, {sx + 8, 532.0f + k * 8}}, 1.4f, 1.4f);
    FillOver(c, knuckles, Solid(Hex(0xD8B0A0)));

    // Motes of light drifting about her.
    Cover motes = New();
    // Each row gives a mote's canvas x and y and its size r.
    const float spots[][3] = {{262, 250, 5}, {280, 330, 3}, {248, 410, 4}, {24, 200, 4},
                              {272, 180, 3}, {12, 360, 3},  {286, 470, 4}, {250, 560, 3}};
    for (const auto &sp : spots) {
        float x = sp[0], y = sp[1], r = sp[2];
        // Eight points alternate between tips 2.6 r from the centre and waists offset by 0.5 r on
        // both axes, which makes a four-pointed star. With r = 5 the tips are 13 px out and the
        // waist corners 2.5 px across and down.
        CoverPolygon(motes, {{x, y - r * 2.6f},
                             {x + r * 0.5f, y - r * 0.5f},
                             {x + r * 2.6f, y},
                             {x + r * 0.5f, y + r * 0.5f},
                             {x, y + r * 2.6f},
                             {x - r * 0.5f, y + r * 0.5f},
                             {x - r * 2.6f, y},
                             {x - r * 0.5f, y - r * 0.5f}});
    }
    Inked(c, motes, Solid(Hex(0xFFE9A0)), 1.2f, goldDeep);

    return c;
}

} // namespace

void DrawAssistant(std::vector<Picture> &out) { EmitMoods(out, "crarcter/assistant", AssistantFigure); }
void DrawKami(std::vector<Picture> &out) { EmitMoods(out, "crarcter/kami", KamiFigure); }
