// Dialogue presenter, title and start screen, story scenes, defeat scene.
#pragma once

#include "../gfx/sprites.h"
#include "../operation/screens.h"

// ---- dialogue presenter ----
void DrawGlitchLines(COLORREF colour);
void PresentPortraitLine(const MaskedSprite& portrait, const char16_t* text);
void PresentLine(const char16_t* text);
void PresentDarkLine(const char16_t* text);

// A line of a scene or block: who speaks decides the presenter.
enum class Speaker { Doctor, Assistant, Kami, Plain };
struct StoryLine {
    Speaker speaker;
    const char16_t* text;
};
// Presents each line with the presenter its speaker uses.
void PresentLines(const StoryLine* lines, int count);

// Closing of every scene: 30 unpaced frames of blood splats, then the red out
// and a sleep of sleepMs.
void BloodSplashAndRedOut(unsigned sleepMs);

// ---- title and start ----
// The six title glyphs, the opening words of the title on the cover.
extern const char16_t* const TitleGlyphs[6];
extern const char16_t* const GameTitle;
void TitleSequence();
void StartScreen();

// ---- scenes ----
void SceneOne();
void SceneTwo();
void SceneThree();
void SceneFour();
void SceneFive();
void SceneSix();
void SceneSeven();
// DefeatScene: declared with the engine's screens.
