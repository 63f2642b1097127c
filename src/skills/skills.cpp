// placeholder until this file is written
#include "skills.h"

const SkillInfo Skills[9] = {};
void AcquireSkill(int) {}
