// Turning canvases into the game's files: opaque pictures, picture-and-mask
// pairs (mask pure white where transparent, pure black where opaque; picture
// pure black wherever the mask is white), PNG writing and the contact sheet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "raster.h"

// One finished file: 8-bit RGB pixels, as written.
struct Picture {
    std::string path; // relative to the output directory, e.g. "title/cover.png"
    int w = 0, h = 0;
    int frames = 1; // frames side by side (sheets)
    std::vector<uint8_t> rgb;
};

// How the colour of an opaque pixel on a soft edge is kept.
enum class EdgeColour {
    Unpremultiplied, // the shape's own colour (flat art with dark outlines)
    OverBlack,       // the colour as if over black (glowing sprites on dark fields)
};

// Composites the canvas over a solid background.
Picture Flatten(const std::string &path, const Canvas &c, Rgba background, int frames = 1);
// The picture and its mask ("<name>_mask.png"). Flat art is opaque where its
// alpha reaches the threshold; glowing art also where its light over black does.
void ResolveMasked(const std::string &path, const Canvas &c, float threshold, EdgeColour edge, int frames,
                   Picture *picture, Picture *mask);

bool WritePng(const std::string &file, const Picture &p);
// Every picture scaled down beside its mask, each labelled with its path and size.
Picture ContactSheet(const std::vector<Picture> &set);
