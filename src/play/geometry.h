// The game's angles: degrees, 0 to the right and 90 down (clockwise on
// screen), turned into radians with the five-digit pi every trace was made with.
#pragma once

#include <cmath>

constexpr double Pi = 3.14159;

inline double Radians(double degrees) { return degrees / 180 * Pi; }

// The heading from (sx, sy) toward (tx, ty) in whole degrees:
// trunc(atan(dy / dx) * 180 / Pi), +180 when dx < 0; dy / dx in float.
inline int AimAngle(float sx, float sy, float tx, float ty) {
    float dx = tx - sx;
    float dy = ty - sy;
    // Standing on the target: aim straight down rather than at NaN.
    if (dx == 0 && dy == 0) return 90;
    float slope = dy / dx;
    int angle = (int)(std::atan((double)slope) * 180 / Pi);
    if (dx < 0) angle += 180;
    return angle;
}
