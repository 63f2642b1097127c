// The seven story scenes and the defeat-and-rewind scene: an opening, a table
// of lines, and the blood splash with the red out.
#include "../audio/sound.h"
#include "../dialogue/story_text.h"
#include "../kit/kit_lit.h"
#include "../look/clear_fight.h"
#include "../look/look.h"
#include "../play/game_state.h"
#include "story.h"

namespace {

constexpr COLORREF SceneCream = 0xC7F2F8;

// In the clear look the lines play over the place where the scene happens.
void ShowSetting(const char16_t *setting) {
    if (!ClearLook() || !setting) return;
    loadimage(&ScenePictures.setting, setting);
    ScenePictures.settingShown = 1;
    putimage(0, 0, &ScenePictures.setting);
}

void PlayScene(const StoryLine *lines, int count, unsigned redOutMs, const char16_t *setting) {
    PlayMusic(Music::Story);
    Game.Fps = 60;
    setbkcolor(SceneCream);
    cleardevice();
    ShowSetting(setting);
    FlushBatchDraw();
    PresentLines(lines, count);
    ScenePictures.settingShown = 0;
    BloodSplashAndRedOut(redOutMs);
}

const char16_t Clinic[] = u"image\\setting\\clinic.png";
const char16_t ClinicAtNight[] = u"image\\setting\\clinic_night.png";
const char16_t Street[] = u"image\\setting\\street.png";
const char16_t Temple[] = u"image\\setting\\temple.png";
const char16_t Prison[] = u"image\\setting\\prison.png";

} // namespace

// The first scene holds its red out longer: the game proper is about to begin.
// Settings: the old physician brought into the practice; the god's shrine; the
// mother at the door in the morning street; the shrine again; the robber come at
// nightfall; the shrine; the prisoner of war among the memories of his cell.
void SceneOne() { PlayScene(SceneOneLines, SceneOneCount, 5000, Clinic); }
void SceneTwo() { PlayScene(SceneTwoLines, SceneTwoCount, 1000, Temple); }
void SceneThree() { PlayScene(SceneThreeLines, SceneThreeCount, 1000, Street); }
void SceneFour() { PlayScene(SceneFourLines, SceneFourCount, 1000, Temple); }
void SceneFive() { PlayScene(SceneFiveLines, SceneFiveCount, 1000, ClinicAtNight); }
void SceneSix() { PlayScene(SceneSixLines, SceneSixCount, 1000, Temple); }
void SceneSeven() { PlayScene(SceneSevenLines, SceneSevenCount, 1000, Prison); }

void DefeatScene() {
    PlayMusic(Music::Defeat);
    PlaySfx(Sfx::DefeatScene);
    Game.Fps = 60;
    setbkcolor(BLACK);
    cleardevice();
    // The defeat's card: the plague that won, the words and the rewind.
    if (ClearLook()) {
        DrawClearDefeatCard(Game.OperationNumber, &ScenePictures.setting);
        ScenePictures.settingShown = 1;
    }
    FlushBatchDraw();
    PresentDarkLine(DefeatCaptions[0]);
    PresentDarkLine(DefeatCaptions[1]);
    PresentDarkLine(u"");
    PresentDarkLine(u"");
    for (const char16_t *voice : DefeatVoiceLines)
        PresentDarkLine(voice);
    ScenePictures.settingShown = 0;
    // no clear: the next line's glitch-in turns the screen white
    setbkcolor(WHITE);
    // she comes to in her practice
    if (ClearLook()) {
        loadimage(&ScenePictures.setting, Clinic);
        ScenePictures.settingShown = 1;
    }
    PresentLine(DefeatBlankLine);
    PresentLines(DefeatPortraitLines, 4);
    ScenePictures.settingShown = 0;
    BloodSplashAndRedOut(1000);
    // The attempt goes on without the scene's faces.
    LetGoOfStoryPictures();
}

void LetGoOfStoryPictures() {
    for (auto &faces : ScenePictures.moods)
        for (MaskedSprite &face : faces)
            face = MaskedSprite{};
    ScenePictures.setting = IMAGE{};
    ScenePictures.start = IMAGE{};
    ScenePictures.screen = IMAGE{};
    ScenePictures.blood = MaskedSprite{};
    ScenePictures.orbSheet = MaskedSprite{};
}

void LetGoBeforeAFight() {
    LetGoOfStoryPictures();
    KitForgetLitStamps();
    KitReturnFreedMemory();
}
