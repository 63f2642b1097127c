// Title and start screen, story scenes, defeat scene.
#pragma once

#include "../dialogue/dialogue.h"

// ---- title and start ----
extern const char16_t *const GameTitle;
void TitleSequence();
// The clear look's prologue lines: their height and their distance from the left edge.
constexpr int PrologueTextHeight = 38, PrologueMargin = 80;
// The start screen's menu: what it chose is left in Game.StartChoice (a
// StartRow); the settings and the records open over it and come back.
enum StartRow {
    StartStory,
    StartContinue,
    StartPractice,
    StartReplays,
    StartRecords,
    StartSettings,
    StartQuit,
    StartSkipScenes, // 继续 without the scenes before the next operation (its appraisal kept)
    StartLanguage,   // the start screen's own: the next language there, never the choice
};
void StartScreen();
// Practice's choices into Game.PracticeOperation (0: back), PracticeFrom, Difficulty and DamageBase.
void PracticeMenu();
// 录像: the kept replays in folder (none when empty), newest first; over the start screen.
void SetReplaysShown(const std::string &folder);
void ReplayTheatre();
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
// A lost attempt, before it starts over (play calls it through its answers).
void DefeatScene();
// After a scene: the pictures only the title, the start screen, the scenes and
// the appraisal show are let go (each is decoded again where it is next shown).
void LetGoOfStoryPictures();
// As a fight begins: those pictures and the lit shapes of the fights before.
void LetGoBeforeAFight();
