#include "art.h"
void DrawPlainPictures(std::vector<Picture> &out) {
    out.push_back(Flatten("white.png", MakeCanvas(800, 900), Hex(0xFFFFFF)));
    out.push_back(Flatten("black.png", MakeCanvas(800, 900), Hex(0x000000)));
}
void DrawTitleSheets(std::vector<Picture> &out) {}
void DrawCover(std::vector<Picture> &out) {}
void DrawStartPictures(std::vector<Picture> &out) {}
