// The look of the screens: "classic" keeps the original pictures to the pixel,
// "clear" adds what makes them readable. Drawing only: play never reads it.
#pragma once

enum class Look { Classic, Clear };

Look CurrentLook();
void SetLook(Look look);
inline bool ClearLook() { return CurrentLook() == Look::Clear; }
// "classic" or "clear"; false, and *out untouched, for anything else.
bool ParseLook(const char *name, Look *out);
const char *LookName(Look look);

// Fewer flashes (an assist): the clear look draws no full-field or edge flash and
// no white burst; a hit shows as an outline round the field instead.
bool ReducedFlashes();
void SetReducedFlashes(bool reduced);

// Larger text (an assist): the clear look writes its dialogue and panels at 100,
// 125 or 150 percent, each fitted to its box; the classic look keeps its sizes.
int TextScale();
void SetTextScale(int percent);
// A text height of the clear look at the scale in force (the height itself in the classic look).
int ScaledText(int height);
