// Every story text of the game: the scenes, the tutorial of operation 1, the
// defeat scene, the prologue and the closing console line. Kept apart from the
// routines that play them, so the story reads in one place.
//
// Characters: 苏芷 the young doctor, 小满 her assistant, 青囊 the god of
// medicine, 陈济安 the old physician who raised her, 柳秋娘 a poor mother,
// 韩七 a robber from her past, 阿勒坦 a prisoner of war, and 厉君 the god of
// plague with whom she has a wager.
#pragma once

#include "dialogue.h"

// ---- story scenes, one table each, in play order ----------------------------------
extern const StoryLine SceneOneLines[];
extern const int SceneOneCount;
extern const StoryLine SceneTwoLines[];
extern const int SceneTwoCount;
extern const StoryLine SceneThreeLines[];
extern const int SceneThreeCount;
extern const StoryLine SceneFourLines[];
extern const int SceneFourCount;
extern const StoryLine SceneFiveLines[];
extern const int SceneFiveCount;
extern const StoryLine SceneSixLines[];
extern const int SceneSixCount;
extern const StoryLine SceneSevenLines[];
extern const int SceneSevenCount;

// ---- operation 1's dialogue blocks (青囊 and 苏芷 only) ----------------------------
extern const StoryLine TutorialBlockA[];
extern const int TutorialBlockACount;
extern const StoryLine TutorialBlockB[];
extern const int TutorialBlockBCount;
extern const StoryLine TutorialBlockC[];
extern const int TutorialBlockCCount;
extern const StoryLine TutorialBlockD[];
extern const int TutorialBlockDCount;
// Block E is whole in each branch (the same three opening lines, then four of
// advice): EFullHp when Hp == MaxHp at the block, EHurt otherwise.
extern const StoryLine TutorialBlockEFullHp[];
extern const int TutorialBlockEFullHpCount;
extern const StoryLine TutorialBlockEHurt[];
extern const int TutorialBlockEHurtCount;
extern const StoryLine TutorialBlockF[];
extern const int TutorialBlockFCount;
extern const StoryLine TutorialBlockG[];
extern const int TutorialBlockGCount;
// The rescue lesson, before the first rescue window of an attempt.
extern const StoryLine TutorialBlockR[];
extern const int TutorialBlockRCount;

// ---- defeat and rewind -------------------------------------------------------------
// The two fixed captions, each behind 20 spaces.
extern const char16_t *const DefeatCaptions[2];
// Off-screen voices on black, in quotation marks, indented.
extern const char16_t *const DefeatVoiceLines[4];
// The pause before she comes to: 18 spaces, two seconds of hold.
extern const char16_t *const DefeatBlankLine;
// Doctor, assistant, doctor, god of medicine.
extern const StoryLine DefeatPortraitLines[4];

// ---- title and main sequence ----------------------------------------------------------
// A child's three questions, then the doctor's answer (title stage B).
extern const char16_t *const PrologueLines[6];
// Printed after operation 4 (UTF-8, without its line break).
extern const char *const ClosingConsoleLine;
