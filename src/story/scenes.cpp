// placeholder until this file is written
#include "story.h"

void SceneOne() {}
void SceneTwo() {}
void SceneThree() {}
void SceneFour() {}
void SceneFive() {}
void SceneSix() {}
void SceneSeven() {}
void DefeatScene() {}
