// The fixed sequence of screens and operations, repeated from operation 2 for ever.
#include "game.h"

#include <string>

#include "../audio/sound.h"
#include "../boss/boss.h"
#include "../flow/flow.h"
#include "../flow/records.h"
#include "../flow/trace.h"
#include "../gfx/kit.h"
#include "../operation/game_state.h"
#include "../skills/skills.h"
#include "../story/story.h"
#include "../story/story_text.h"

// The console's wait for a key: "pause" is a Windows command, so print its
// prompt and read a line; end of input continues at once.
static void ConsolePause() {
    ConsoleWrite("请按回车键继续. . .");
    std::string ignored;
    ConsoleReadLine(&ignored);
    ConsoleWrite("\n");
}

// Between passes only the console is in use.
static void ClosingInterlude() {
    PlayMusic(Music::Closing);
    closegraph();
    ConsoleWrite(ClosingConsoleLine);
    ConsoleWrite("\n");
    ConsolePause();
    initgraph(Game.WindowWidth, Game.WindowHeight, 0);
    setaspectratio((float)(Game.WindowWidth / 800.0), (float)(Game.WindowHeight / 900.0));
    BeginBatchDraw();
}

// A whole pass counts from its first operation to the end of operation 4.
static int PassStartScore = 0;

void MainSequence() {
    TraceRun("StartUp", StartUp);
    TraceRun("TitleSequence", TitleSequence);
    TraceRun("StartScreen", StartScreen);
    TraceRun("SceneOne", SceneOne);
    TraceRun("RunOperation1", RunOperation1);
    TraceRun("SceneTwo", SceneTwo);
    TraceRun("OrbAppraisal", OrbAppraisal);
    TraceRun("SceneThree", SceneThree);
    for (;;) {
        if (Game.OperationNumber == 4) PassStartScore = Game.Score;
        TraceRun("RunOperation2", RunOperation2);
        TraceRun("SceneFour", SceneFour);
        TraceRun("OrbAppraisal", OrbAppraisal);
        TraceRun("SceneFive", SceneFive);
        TraceRun("RunOperation3", RunOperation3);
        TraceRun("SceneSix", SceneSix);
        TraceRun("OrbAppraisal", OrbAppraisal);
        TraceRun("SceneSeven", SceneSeven);
        TraceRun("RunOperation4", RunOperation4);
        RecordPass(Game.Difficulty, Game.Score - PassStartScore);
        ClosingInterlude();
        TraceRun("OrbAppraisal", OrbAppraisal);
    }
}
