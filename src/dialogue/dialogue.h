// The dialogue presenter: the lines of the scenes and blocks, who speaks them
// and with which face, and the clear look's box they are shown in.
#pragma once

#include <string>
#include <vector>

#include "../kit/sprites.h"
#include "key_words.h"

// The pictures between the fights, alive for the whole run: the title's, the
// portraits, and the clear look's own, loaded when first drawn.
struct ScenePictureSet {
    IMAGE titleSheets[2];
    IMAGE screen; // the title's and the scenes' whole picture
    IMAGE start;  // the start screen's
    MaskedSprite blood;
    MaskedSprite doctor, assistant, kami;
    MaskedSprite orbSheet;    // 13 frames: four kinds, then the nine skills
    MaskedSprite moods[3][2]; // doctor, assistant, kami: worried, resolute
    IMAGE setting;            // behind the current scene's lines
    int settingShown = 0;     // 1 while a scene with a setting plays
};
extern ScenePictureSet ScenePictures;

void DrawGlitchLines(COLORREF colour);
void PresentPortraitLine(const MaskedSprite &portrait, const char16_t *text);
void PresentLine(const char16_t *text);
void PresentDarkLine(const char16_t *text);

// The clear look's dialogue box: where its rows go and how high its text is.
constexpr int DialogueTextHeight = 48;
constexpr int DialogueBoxLeft = 24, DialogueBoxRight = 776, DialogueBoxTop = 650;
constexpr int DialogueTextLeft = DialogueBoxLeft + 32,
              DialogueTextWidth = DialogueBoxRight - DialogueBoxLeft - 64;
constexpr int DialogueRowStep = 58;
constexpr int DialogueNameHeight = 34;
// Larger text grows the box upwards, never past the highest top nor below the lowest bottom.
constexpr int DialogueBoxHighest = 330, DialogueBoxLowest = 888;
// A line as the box shows it: the speaker's name (before a full-width colon,
// empty for thoughts, voices and captions), the rest wrapped into rows in the
// dialogue style, and whether it is a caption to centre.
struct DialogueLayout {
    std::u16string name;
    std::vector<std::u16string> rows;
    bool caption = false;
    // At the text size in force; a line too long for the box (three rows at the
    // usual size) is written smaller until it fits.
    int textHeight = DialogueTextHeight, rowStep = DialogueRowStep;
    int nameHeight = DialogueNameHeight;
    int top = DialogueBoxTop;
};
DialogueLayout LayOutDialogue(const char16_t *text);
// The bottom of the box for a layout.
int DialogueBoxBottom(const DialogueLayout &layout);

// A line of a scene or block: who speaks decides the presenter; the mood
// picks the portrait's face in the clear look (the classic look has one face).
enum class Speaker { Doctor, Assistant, Kami, Plain };
enum class Mood { Neutral, Worried, Resolute };
struct StoryLine {
    Speaker speaker;
    const char16_t *text;
    Mood mood = Mood::Neutral;
};
// PresentPortraitLine with the face the line is spoken with.
void PresentPortraitLine(const MaskedSprite &portrait, Mood mood, const char16_t *text);

// Presents each line with the presenter its speaker uses.
void PresentLines(const StoryLine *lines, int count);
// The same lines over the fight, frozen where it stands: in the clear look its
// last picture dimmed behind a framed panel, each portrait sliding in; in the
// classic look on the white page.
void PresentLinesOverFight(const StoryLine *lines, int count);

// Closing of every scene: 30 unpaced frames of blood splats, then the red out
// and a sleep of sleepMs.
void BloodSplashAndRedOut(unsigned sleepMs);
