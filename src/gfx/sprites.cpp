// placeholder until this file is written
#include "sprites.h"

// The bodies are empty, so these calls draw nothing and LoadMaskedSprite leaves the sprite it is
// given untouched.
void DrawMasked(const MaskedSprite&, int, int) {}
void DrawMaskedWindow(const MaskedSprite&, int, int, int, int, int, int) {}
void DrawMaskedWindow(const Sprite&, int, int, int, int, int, int) {}
void DrawAnimatedSprite(Sprite&, float, float) {}
void LoadMaskedSprite(MaskedSprite*, const char16_t*, const char16_t*) {}
