// A tiny anti-aliased rasteriser for the image generator: float canvases with
// premultiplied alpha, coverage masks built from signed distances, paints
// (solid, gradients, any function of position), soft glow and resampling.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0; // premultiplied
};

struct Vec2 {
    float x = 0, y = 0;
};

// A picture being drawn: premultiplied RGBA, row-major.
struct Canvas {
    int w = 0, h = 0;
    std::vector<Rgba> px;
};

// Coverage of one shape (0..1 per pixel) with the box that holds it.
struct Cover {
    int w = 0, h = 0;
    std::vector<float> a;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // dirty box, half-open
};

using Paint = std::function<Rgba(float x, float y)>;

// ---- colours ----------------------------------------------------------------
Rgba Hex(uint32_t rgb, float alpha = 1.0f); // 0xRRGGBB, premultiplied by alpha
Rgba WithAlpha(Rgba c, float alpha);        // scales a premultiplied colour
Rgba Mix(Rgba a, Rgba b, float t);          // linear blend
Rgba Over(Rgba top, Rgba under);            // "top over under"
float Clamp01(float v);
float SmoothStep(float e0, float e1, float v);
float Lerp(float a, float b, float t);

// ---- paints -------------------------------------------------------------------
Paint Solid(Rgba c);
// Colour stops along the line from (x0, y0) to (x1, y1); stops are (t, colour).
Paint Linear(float x0, float y0, float x1, float y1, std::vector<std::pair<float, Rgba>> stops);
Paint Radial(float cx, float cy, float r, std::vector<std::pair<float, Rgba>> stops);
Rgba SampleStops(const std::vector<std::pair<float, Rgba>> &stops, float t);

// ---- canvases and covers ------------------------------------------------------
Canvas MakeCanvas(int w, int h, Rgba fill = {});
Cover MakeCover(int w, int h);
void ClearCover(Cover &c);
void FillCanvas(Canvas &c, const Paint &p);

// Shapes are added to a cover as a union (max of coverage).
void CoverCircle(Cover &c, float cx, float cy, float r);
void CoverEllipse(Cover &c, float cx, float cy, float rx, float ry, float angle = 0);
void CoverRing(Cover &c, float cx, float cy, float r, float halfWidth);
void CoverRoundRect(Cover &c, float x0, float y0, float x1, float y1, float radius);
void CoverPolygon(Cover &c, const std::vector<Vec2> &pts);
// A segment with rounded ends whose radius runs from r0 to r1.
void CoverCapsule(Cover &c, Vec2 a, Vec2 b, float r0, float r1);
// A polyline stroke; the width runs from w0 at the start to w1 at the end.
void CoverStroke(Cover &c, const std::vector<Vec2> &pts, float w0, float w1);
// A stroke of width w in its middle that thins to a point at both ends (a brush line).
void CoverTaperedStroke(Cover &c, const std::vector<Vec2> &pts, float w);
// An arc of a circle (angles in radians, screen coordinates, y down).
void CoverArc(Cover &c, float cx, float cy, float r, float a0, float a1, float halfWidth);

// Boolean work between covers of equal size.
void CoverSubtract(Cover &c, const Cover &cut);
void CoverIntersect(Cover &c, const Cover &keep);
void CoverUnion(Cover &c, const Cover &add);
// Grows a cover by r pixels (for outlines).
Cover CoverDilate(const Cover &c, float r);
void CoverScale(Cover &c, float k);
// A copy moved by whole pixels.
Cover CoverShift(const Cover &c, int dx, int dy);

// ---- paths --------------------------------------------------------------------
std::vector<Vec2> Cubic(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, int steps = 24);
std::vector<Vec2> Quad(Vec2 p0, Vec2 p1, Vec2 p2, int steps = 16);
// Appends b to a, dropping b's first point when it repeats a's last one.
void Append(std::vector<Vec2> &a, const std::vector<Vec2> &b);
std::vector<Vec2> Mirror(const std::vector<Vec2> &pts, float axisX);
std::vector<Vec2> Reversed(std::vector<Vec2> pts);
Vec2 Rotate(Vec2 p, Vec2 centre, float angle);

// ---- compositing ------------------------------------------------------------------
void FillOver(Canvas &dst, const Cover &c, const Paint &p, float opacity = 1.0f);
// Adds light: colour is added, alpha grows as for "over".
void FillAdd(Canvas &dst, const Cover &c, const Paint &p, float opacity = 1.0f);
// Paints only where the canvas already has something (keeps its alpha).
void FillAtop(Canvas &dst, const Cover &c, const Paint &p, float opacity = 1.0f);
void DrawOver(Canvas &dst, const Canvas &src, int dx = 0, int dy = 0, float opacity = 1.0f);
void DrawAdd(Canvas &dst, const Canvas &src, int dx = 0, int dy = 0, float opacity = 1.0f);

// Gaussian-like blur (three box passes); wrap for seamless tiles.
void Blur(Canvas &c, float radius, bool wrap = false);
void BlurCover(Cover &c, float radius);
// Draws a blurred, tinted copy of src's alpha (a glow or a shadow).
void Glow(Canvas &dst, const Canvas &src, float radius, Rgba tint, float strength, bool additive);

// Area-averaging resample to a new size.
Canvas Resample(const Canvas &src, int w, int h);
Canvas Crop(const Canvas &src, int x, int y, int w, int h);
