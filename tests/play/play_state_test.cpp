// The play's snapshot (the replay theatre's seek): the whole run-wide record,
// the frame clock and the generator come back as they were taken, and the
// pictures, which are not play's, stay as they are.
#include <gtest/gtest.h>

#include "headless_game.h"
#include "play/play_state.h"

namespace {

struct PlaySnapshots : HeadlessGame {};

TEST_F(PlaySnapshots, RestoreBringsBackTheWholeRecordAndLeavesThePictures) {
    static const OperationScript script{2};
    // The record's first field, one in the middle, the far end of the pool and its last field.
    Game.Difficulty = 3;
    Game.Held.fire = 1;
    Game.Bullets[BULLET_SLOTS - 1].x = 12.5f;
    Game.TitleActor.x = 7;
    Game.Script = &script;
    Pacing.frameCount = 1234;
    crt::srand(99);
    PlaySnapshot s;
    CapturePlay(&s);
    const int next = crt::rand();

    ResetGameState();
    crt::srand(5);
    FightPictures.background.pixels.assign(4, 0x102030);
    RestorePlay(s);

    EXPECT_EQ(Game.Difficulty, 3);
    EXPECT_EQ(Game.Held.fire, 1);
    EXPECT_EQ(Game.Bullets[BULLET_SLOTS - 1].x, 12.5f);
    EXPECT_EQ(Game.TitleActor.x, 7);
    EXPECT_EQ(Game.Script, &script);
    EXPECT_EQ(Pacing.frameCount, 1234);
    EXPECT_EQ(crt::rand(), next);
    EXPECT_EQ(FightPictures.background.pixels.size(), 4u);
}

} // namespace
