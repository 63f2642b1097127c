// Operation 1: the shortest fight, and the tutorial woven into it.
#include "boss.h"

#include "../operation/operation.h"
#include "../story/story.h"
#include "../story/story_text.h"

// Base angle of the slow triple fan; per attempt, reset by every chance opening.
static int SpinCounter = 0;

static void ResetCounters() { SpinCounter = 0; }

static Actor &Boss() { return Game.Actors[1]; }
static Actor &Player() { return Game.Actors[0]; }

static bool At(float strength) { return Game.Strength == strength; }
static bool InSeconds(int first, int last) { return Game.ScriptSecond >= first && Game.ScriptSecond <= last; }
static int Cadence(int m) { return (int)Game.Strength % m; }

static void DialogueBlock(const StoryLine *lines, int count) {
    setbkcolor(0xFFFFFF);
    PresentLines(lines, count);
}

// Freezes the game with a large caption until one of the keys is down.
static void Prompt(int x, const char16_t *text, const int *keys, int keyCount) {
    settextcolor(0x000000);
    settextstyle(60, 50, u"问藏书房");
    setbkmode(TRANSPARENT);
    outtextxy(x, 450, text);
    FlushBatchDraw();
    for (;;) {
        for (int i = 0; i < keyCount; ++i)
            if (GetAsyncKeyState(keys[i]) < 0) return;
        KitIdle();
    }
}

static void MovementPrompt() {
    static const int keys[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT};
    Prompt(90, u"按下方向键以调整投影位置", keys, 4);
}

static void ShootingPrompt() {
    static const int keys[] = {'Z'};
    Prompt(110, u"按下【Z】键以发射子弹", keys, 1);
}

static float BossX() { return (float)(int)Boss().x; }
static float BossY() { return (float)(int)Boss().y; }

// Pattern 1: a black pair that turns toward the player.
static void AimedPair() {
    int key = Game.ScriptSecond;
    SpawnBullet(BossX(), BossY(), 5, 30, 5, 10, 0x000000, key);
    SpawnBullet(BossX(), BossY(), 5, 150, 5, 10, 0x000000, key);
    SetKeyedTimer(key, 1, 50, 0);
}

// Pattern 2: three slow waves of three, turning 51 degrees per firing.
static void SlowTripleFan() {
    for (float speed = 0.5f; speed < 1.0; speed = (float)(speed + 0.2)) {
        SpinCounter += 17;
        for (int k = 0; k < 3; ++k)
            SpawnBullet(BossX(), BossY(), speed, SpinCounter + 60 * k, 0, 10, 0xFFFFFF, 0);
    }
}

// Pattern 3: a block falling straight onto the player's column.
static void FallingBlock() { SpawnBullet((float)(int)Player().x, BossY(), 6, 90, 1, 15, 0x55FFFF, 0); }

// Pattern 4: a mirrored pair whose opening depends on the cadence remainder.
static void CrossingPair(int remainder) {
    static const int firstAngle[4] = {30, 45, 15, 0};
    int a = firstAngle[remainder / 10];
    int key = Game.ScriptSecond;
    SpawnBullet(BossX(), BossY(), 3, a, 5, 5, 0x5555FF, key);
    SpawnBullet(BossX(), BossY(), 3, 180 - a, 5, 5, 0x5555FF, key);
    SetKeyedTimer(key, 1, 50, 0);
}

static void ChanceOpening() {
    OpenIntensifyChance();
    SpinCounter = 0;
}

static void ScriptStep() {
    int second = Game.ScriptSecond;
    if (At(7000)) DialogueBlock(TutorialBlockA, TutorialBlockACount);
    if (At(6900)) MovementPrompt();
    if (At(6800)) DialogueBlock(TutorialBlockB, TutorialBlockBCount);
    if (InSeconds(7, 12)) Boss().y += 1;
    if (At(6500)) DialogueBlock(TutorialBlockC, TutorialBlockCCount);
    if (InSeconds(14, 19) && Cadence(20) == 1) AimedPair();
    if (At(5900)) DialogueBlock(TutorialBlockD, TutorialBlockDCount);
    if (InSeconds(26, 39) && Cadence(20) == 0) SlowTripleFan();
    if (second == 50) ChanceOpening();
    if (At(4140)) {
        if (Game.Hp == Game.MaxHp)
            DialogueBlock(TutorialBlockEFullHp, TutorialBlockEFullHpCount);
        else
            DialogueBlock(TutorialBlockEHurt, TutorialBlockEHurtCount);
        Sleep(200);
    }
    if (At(3600)) DialogueBlock(TutorialBlockF, TutorialBlockFCount);
    if (InSeconds(61, 74)) {
        Boss().x = Player().x;
        if (Cadence(10) == 0) FallingBlock();
    }
    if (At(2400)) {
        Boss().x = 400;
        DialogueBlock(TutorialBlockG, TutorialBlockGCount);
    }
    if (Game.Strength > 2300) Game.ShotCooldown = 10;
    if (At(2300)) ShootingPrompt();
    if (Game.ScriptSecond == 85) ChanceOpening();
    if (InSeconds(91, 119)) {
        int r = Cadence(40);
        if (r == 0 || r == 10 || r == 20 || r == 30) CrossingPair(r);
        if (Game.ScriptSecond > 105 && Cadence(20) == 0) SlowTripleFan();
    }
}

static void RescueLesson() { DialogueBlock(TutorialBlockR, TutorialBlockRCount); }

// Tests wrap this record to look at the fight right after each script step.
extern const OperationScript Operation1Script;
const OperationScript Operation1Script = {
    1,    // background 1
    7200, // two minutes at 60 frames per second
    40,   // the tutorial gives the closing ring twice as long
    true, // life is checked first, so the rescue lesson comes before the window
    ResetCounters,
    ScriptStep,
    RescueLesson,
};

void RunOperation1() { RunOperation(Operation1Script); }
