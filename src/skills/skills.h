// Skill table, orb appraisal, pause and status screen.
#pragma once

#include "../gfx/kit.h"
#include "../operation/screens.h"

struct SkillInfo {
    const char16_t* pauseName; // name on the pause screen
    bool stackable;
    const char16_t* kindLabel; // before appraisal
    COLORREF kindBackground;
    const char16_t* orbLabel; // after appraisal
    COLORREF labelBackground;
    COLORREF labelText;
    const char16_t* description;
    COLORREF pauseBackground;
    COLORREF pauseText;
};
extern const SkillInfo Skills[9];

// Raise skill v by one and apply its immediate effect.
void AcquireSkill(int v);
void OrbAppraisal();
// PauseScreen: declared with the engine's screens.
