// Skill table, orb appraisal, pause and status screen.
#pragma once

#include "../kit/kit.h"

#include <string>
#include <vector>

struct SkillInfo {
    const char16_t *pauseName; // name on the pause screen
    bool stackable;
    const char16_t *kindLabel; // before appraisal
    COLORREF kindBackground;
    const char16_t *orbLabel; // after appraisal
    COLORREF labelBackground;
    COLORREF labelText;
    const char16_t *description;
    COLORREF pauseBackground;
    COLORREF pauseText;
};
extern const SkillInfo Skills[9];

// Raise skill v by one and apply its immediate effect.
void AcquireSkill(int v);
void OrbAppraisal();
// The clear look's description panel writes its rows no wider than this, at height 36.
extern const int DetailsTextWidth;
constexpr int DetailsTextHeight = 36;
// The clear look's description panel of the orb v, at the text size in force.
struct AppraisalDetails {
    int left = 60, top = 630, right = 740, bottom = 0;
    int textHeight = DetailsTextHeight, rowStep = 40;
    std::vector<std::u16string> rows;
    int statusRows = 1; // the status, and the level on a row of its own
};
AppraisalDetails LayOutAppraisalDetails(int v);
// PauseScreen: declared with the engine's screens.
// The clear look's status panel: sized to the lines and skill rows it lists.
constexpr int PauseTextHeight = 36, PauseRowStep = 44;
struct PausePanel {
    int left = 0, top = 0, right = 0, bottom = 0;
    int textHeight = PauseTextHeight, rowStep = PauseRowStep; // at the text size in force
    int valueX = 0;                                           // where HP and stamina values start
    int levelRight = 0;                                       // where the levels end
    int rows = 0;                                             // skill rows listed, at most six
    int skills[6] = {};
};
PausePanel LayOutPausePanel();
