// The seven story scenes and the defeat-and-rewind scene: an opening, a table
// of lines, and the blood splash with the red out.
#include "../operation/game_state.h"
#include "story.h"
#include "story_text.h"

namespace {

constexpr COLORREF SceneCream = 0xC7F2F8;

void PlayScene(const StoryLine *lines, int count, unsigned redOutMs) {
    Game.Fps = 60;
    setbkcolor(SceneCream);
    cleardevice();
    FlushBatchDraw();
    PresentLines(lines, count);
    BloodSplashAndRedOut(redOutMs);
}

} // namespace

// The first scene holds its red out longer: the game proper is about to begin.
void SceneOne() { PlayScene(SceneOneLines, SceneOneCount, 5000); }
void SceneTwo() { PlayScene(SceneTwoLines, SceneTwoCount, 1000); }
void SceneThree() { PlayScene(SceneThreeLines, SceneThreeCount, 1000); }
void SceneFour() { PlayScene(SceneFourLines, SceneFourCount, 1000); }
void SceneFive() { PlayScene(SceneFiveLines, SceneFiveCount, 1000); }
void SceneSix() { PlayScene(SceneSixLines, SceneSixCount, 1000); }
void SceneSeven() { PlayScene(SceneSevenLines, SceneSevenCount, 1000); }

void DefeatScene() {
    Game.Fps = 60;
    setbkcolor(0x000000);
    cleardevice();
    FlushBatchDraw();
    PresentDarkLine(DefeatCaptions[0]);
    PresentDarkLine(DefeatCaptions[1]);
    PresentDarkLine(u"");
    PresentDarkLine(u"");
    for (const char16_t *voice : DefeatVoiceLines)
        PresentDarkLine(voice);
    // no clear: the next line's glitch-in turns the screen white
    setbkcolor(0xFFFFFF);
    PresentLine(DefeatBlankLine);
    PresentLines(DefeatPortraitLines, 4);
    BloodSplashAndRedOut(1000);
}
