// The pictures of the game. Each routine draws one part of the set and appends
// its finished files; all are deterministic (fixed seeds, no clock).
#pragma once

#include <vector>

#include "output.h"
#include "raster.h"

// The look shared by every picture.
namespace palette {
constexpr uint32_t Cream = 0xF8F2C7; // dialogue scenes clear to it
constexpr uint32_t Paper = 0xFFFDF4;
constexpr uint32_t Blood = 0xAA0000;
constexpr uint32_t BloodDark = 0x5C0008;
constexpr uint32_t BloodLight = 0xD8242A;
constexpr uint32_t Ink = 0x1E1A28;  // outlines
constexpr uint32_t Cyan = 0x5CF2FF; // projection light
constexpr uint32_t Teal = 0x1FB8B0;
constexpr uint32_t Violet = 0x9A6BFF;
constexpr uint32_t Gold = 0xE9BE5A;
constexpr uint32_t Jade = 0x3FAF8A;
constexpr uint32_t Navy = 0x0A1430;
} // namespace palette

void DrawPlainPictures(std::vector<Picture> &out);
void DrawTitleSheets(std::vector<Picture> &out);
void DrawCover(std::vector<Picture> &out);
void DrawStartPictures(std::vector<Picture> &out);
void DrawBlood(std::vector<Picture> &out);
void DrawDoctor(std::vector<Picture> &out);
void DrawAssistant(std::vector<Picture> &out);
void DrawKami(std::vector<Picture> &out);
void DrawPlayer(std::vector<Picture> &out);
void DrawFocusMarker(std::vector<Picture> &out);
void DrawBoss(std::vector<Picture> &out);
// The four plagues of the clear look: boss/N.png and boss/N_mask.png.
void DrawPlagues(std::vector<Picture> &out);
void DrawBackgrounds12(std::vector<Picture> &out);
void DrawBackgrounds34(std::vector<Picture> &out);
void DrawOrbs(std::vector<Picture> &out);
void DrawSettings(std::vector<Picture> &out);

// How a portrait's face is set for a line.
enum class Mood { Neutral, Worried, Resolute };

// The doctor's figure on a transparent 600 x 900 canvas (her portrait, also
// shown on the start picture).
Canvas DoctorFigure(Mood mood = Mood::Neutral);

// Shared motifs.
// A medical cross centred on (cx, cy): arm half-length, arm half-width, corner radius.
void CoverCross(Cover &c, float cx, float cy, float arm, float half, float radius);
// An ECG trace across [x0, x1] at baseline y: one heartbeat complex per beat.
std::vector<Vec2> EcgTrace(float x0, float x1, float y, float amplitude, int beats);
// A blood splat (body, spatter and droplets) centred on (cx, cy) of about radius r.
void CoverSplat(Cover &c, float cx, float cy, float r, uint32_t seed);
