// Dialogue presenter, title and start screen, story scenes, defeat scene.
#pragma once

#include <string>
#include <vector>

#include "../kit/sprites.h"
#include "../dialogue/key_words.h"
#include "../play/screens.h"

// ---- dialogue presenter ----
void DrawGlitchLines(COLORREF colour);
void PresentPortraitLine(const MaskedSprite& portrait, const char16_t* text);
void PresentLine(const char16_t* text);
void PresentDarkLine(const char16_t* text);

// The clear look's dialogue box: where its rows go and how high its text is.
constexpr int DialogueTextHeight = 48;
constexpr int DialogueBoxLeft = 24, DialogueBoxRight = 776, DialogueBoxTop = 650;
constexpr int DialogueTextLeft = DialogueBoxLeft + 32, DialogueTextWidth = DialogueBoxRight - DialogueBoxLeft - 64;
constexpr int DialogueRowStep = 58;
// A line as the box shows it: the speaker's name (before a full-width colon,
// empty for thoughts, voices and captions), the rest wrapped into rows in the
// dialogue style, and whether it is a caption to centre.
struct DialogueLayout {
    std::u16string name;
    std::vector<std::u16string> rows;
    bool caption = false;
};
DialogueLayout LayOutDialogue(const char16_t* text);
// The bottom of the box for a layout.
int DialogueBoxBottom(const DialogueLayout& layout);

// A line of a scene or block: who speaks decides the presenter; the mood
// picks the portrait's face in the clear look (the classic look has one face).
enum class Speaker { Doctor, Assistant, Kami, Plain };
enum class Mood { Neutral, Worried, Resolute };
struct StoryLine {
    Speaker speaker;
    const char16_t* text;
    Mood mood = Mood::Neutral;
};
// PresentPortraitLine with the face the line is spoken with.
void PresentPortraitLine(const MaskedSprite& portrait, Mood mood, const char16_t* text);

// Presents each line with the presenter its speaker uses.
void PresentLines(const StoryLine* lines, int count);
// The same lines over the fight, frozen where it stands: in the clear look its
// last picture dimmed behind a framed panel, each portrait sliding in; in the
// classic look on the white page.
void PresentLinesOverFight(const StoryLine* lines, int count);

// Closing of every scene: 30 unpaced frames of blood splats, then the red out
// and a sleep of sleepMs.
void BloodSplashAndRedOut(unsigned sleepMs);

// ---- title and start ----
// The six title glyphs, the opening words of the title on the cover.
extern const char16_t* const TitleGlyphs[6];
extern const char16_t* const GameTitle;
void TitleSequence();
// The clear look's prologue lines: their height and their distance from the left edge.
constexpr int PrologueTextHeight = 38, PrologueMargin = 80;
// The start screen's menu: what it chose is left in Game.StartChoice (a
// StartRow); the settings and the records open over it and come back.
enum StartRow { StartStory, StartContinue, StartPractice, StartReplays, StartRecords, StartSettings, StartQuit };
void StartScreen();
// Practice's choices into Game.PracticeOperation (0: back), PracticeFrom, Difficulty and DamageBase.
void PracticeMenu();
// The records table in the window, per operation and difficulty, story and practice apart.
void RecordsScreen();

// ---- scenes ----
void SceneOne();
void SceneTwo();
void SceneThree();
void SceneFour();
void SceneFive();
void SceneSix();
void SceneSeven();
// DefeatScene: declared with the engine's screens.
