// Where the game's picture goes in a window of any size, and the way back
// from a window pixel to the pixels the game reckons in. No SDL here: the
// window backends and the tests share it.
#pragma once

// The picture's rectangle in the window's pixels.
struct KitFit {
    int x = 0, y = 0, w = 0, h = 0;
};

// The picture keeps its shape (picW : picH, the 800 x 900 logical picture as
// the game's aspect ratio stretches it), as large as fits, centred; the rest
// of the window is black bars. A window of the picture's own size is filled.
KitFit KitFitPicture(int outW, int outH, double picW, double picH);

// A window pixel (fractions allowed: a high-density window reports points)
// as the game would have seen it in its own unresized gameW x gameH window:
// the same spot of the picture, clamped to the picture so a bar reads as its edge.
void KitToGamePixels(const KitFit &fit, int gameW, int gameH, double px, double py, int *gx, int *gy);
// A window kept at wanted (its corner and size on the desktop) brought back
// into sight: inside the usable area of the display it mostly lies on, or of
// the nearest one when none holds any of it (a monitor unplugged since), and
// no larger than that area (a window of 16384 x 16384 would cost gigabytes) nor
// smaller than the smallest window the game asks for.
constexpr int KitSmallestWindowW = 160, KitSmallestWindowH = 180;
KitFit KitKeepOnScreen(const KitFit &wanted, const KitFit *areas, int count);

// The centre of a game pixel in the window's pixels.
void KitFromGamePixels(const KitFit &fit, int gameW, int gameH, double gx, double gy, int *px, int *py);
