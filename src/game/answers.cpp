// Play's calls upward and the window's keys, answered alike in every program
// and test: set before main, from an object each of them links whole.
#include "../keep/records.h"
#include "../kit/window_keys.h"
#include "../look/clear_fight.h"
#include "../look/fight_answers.h"
#include "../play/fight_events.h"
#include "../play/game_state.h"
#include "../play/screens.h"
#include "../screens/screens.h"
#include "../screens/window_answers.h"
#include "../story/story.h"

namespace {

// The won fight's tally is drawn over its last pictures.
void DrawFight() {
    DrawOperationFrame();
    if (Game.Strength <= 0) ResultsScreenStep();
}

[[maybe_unused]] const bool Answered = [] {
    Above.defeatScene = DefeatScene;
    Above.pauseScreen = PauseScreen;
    Above.drawFight = DrawFight;
    Above.recordWin = RecordWonAttempt;
    FightEvents.attemptSetUp = FightLoadField;
    FightEvents.actorsPlaced = FightDressActors;
    FightEvents.parry = FightFxParry;
    FightEvents.hit = FightHitPicture;
    FightEvents.poolCleared = FightFxPoolCleared;
    FightEvents.slash = FightFxSlash;
    FightEvents.rescueFrame = FightRescuePicture;
    FightEvents.rescued = FightRescuedPicture;
    FightEvents.victory = FightVictoryPicture;
    FightEvents.defeat = FightDefeatPicture;
    FightEvents.present = FightPresent;
    AnswerWindowKeys();
    return true;
}();

} // namespace
