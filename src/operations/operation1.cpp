// Operation 1: the shortest fight, and the tutorial woven into it.
#include "../kit/kit_lang.h"
#include "boss.h"
#include "script.h"

#include "../dialogue/story_text.h"
#include "../kit/kit_blend.h"
#include "../look/colours.h"
#include "../look/look.h"
#include "../story/story.h"

#include <algorithm>

// The tutorial's blocks and prompts come at exact strengths.
static bool At(float strength) { return Game.Strength == strength; }

static void DialogueBlock(const StoryLine *lines, int count) { PresentLinesOverFight(lines, count); }

// Freezes the game with a large caption until one of the keys is down; in the
// clear look light, on a dark band across the fight.
static void Prompt(int x, const char16_t *text, const int *keys, int keyCount) {
    // Larger text in the clear look: the band grows under it and the caption is centred, fitted to the
    // picture.
    const int height = ScaledText(60), glyph = ScaledText(50), bottom = 450 + height + 18;
    const bool larger = height > 60;
    if (ClearLook()) {
        KitShadeRect(0, 432, KIT_LOGICAL_W - 1, bottom, NightShade, 190);
        KitShadeRect(0, 432, KIT_LOGICAL_W - 1, 433, BrightGold, 200);
        KitShadeRect(0, bottom - 1, KIT_LOGICAL_W - 1, bottom, BrightGold, 200);
    }
    settextcolor(ClearLook() ? PaleGold : BLACK);
    settextstyle(height, glyph, HandFace);
    setbkmode(TRANSPARENT);
    // Keys the player has moved are named as bound, the caption kept where the written one stands.
    const char16_t *words = KitWords(text);
    const std::u16string shown = WithBoundKeys(words);
    if (shown != text || larger) {
        const int written = textwidth(text), width = textwidth(shown.c_str());
        if (width > 780) settextstyle(height, glyph * 780 / width, HandFace);
        // A translation is centred; the written caption keeps its place.
        x = words != text || larger ? std::max(10, 400 - textwidth(shown.c_str()) / 2)
                                    : std::max(10, x + (written - textwidth(shown.c_str())) / 2);
    }
    outtextxy(x, 450, shown.c_str());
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

// Two darts at a and 180 - a degrees that turn toward the player 50 frames later.
static void PairTurningOnPlayer(double speed, int a, const BulletKind &dart) {
    SpawnAtBoss(speed, a, dart);
    SpawnAtBoss(speed, 180 - a, dart);
    SetKeyedTimer(dart.key, AimTimer, 50, 0);
}

// Pattern 1: a black pair.
static void AimedPair() {
    PairTurningOnPlayer(5, 30, {.shape = Dart, .size = 10, .colour = BLACK, .key = Game.ScriptSecond});
}

// Pattern 2: three slow waves of three, turning 51 degrees per firing.
static void SlowTripleFan() {
    for (float speed = 0.5f; speed < 1.0; speed = (float)(speed + 0.2)) {
        Counters.spin += 17;
        for (int k = 0; k < 3; ++k)
            SpawnAtBoss(speed, Counters.spin + 60 * k, {.shape = Ball, .size = 10, .colour = WHITE});
    }
}

// Pattern 3: a block falling straight onto the player's column.
static void FallingBlock() {
    SpawnBullet((float)(int)Player().x, (float)(int)Boss().y, 6, 90,
                {.shape = Square, .size = 15, .colour = YELLOW});
}

// Pattern 4: a light red pair whose opening depends on the cadence remainder.
static void CrossingPair(int remainder) {
    static const int firstAngle[4] = {30, 45, 15, 0};
    PairTurningOnPlayer(3, firstAngle[remainder / 10],
                        {.shape = Dart, .size = 5, .colour = LIGHTRED, .key = Game.ScriptSecond});
}

static void Operation1Step() {
    int second = Game.ScriptSecond;
    if (At(7000)) DialogueBlock(TutorialBlockA, TutorialBlockACount);
    if (At(6900)) MovementPrompt();
    if (At(6800)) DialogueBlock(TutorialBlockB, TutorialBlockBCount);
    if (InSeconds(7, 12)) Boss().y += 1;
    if (At(6500)) DialogueBlock(TutorialBlockC, TutorialBlockCCount);
    if (InSeconds(14, 19) && Cadence(20) == 1) AimedPair();
    if (At(5900)) DialogueBlock(TutorialBlockD, TutorialBlockDCount);
    if (InSeconds(26, 39) && Cadence(20) == 0) SlowTripleFan();
    if (second == 50) OpenChance();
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
    if (second == 85) OpenChance();
    if (InSeconds(91, 119)) {
        int r = Cadence(40);
        if (r == 0 || r == 10 || r == 20 || r == 30) CrossingPair(r);
        if (second > 105 && Cadence(20) == 0) SlowTripleFan();
    }
}

static void RescueLesson() { DialogueBlock(TutorialBlockR, TutorialBlockRCount); }

static const int Phases[] = {14, 26, 50, 61, 85, 91, 0};

const OperationScript Operation1Script = {
    .number = 1,
    .initialStrength = 7200, // two minutes
    .rescueFrames = 40,      // the tutorial gives the closing ring twice as long
    .lifeCheckFirst = true,  // so the rescue lesson comes before the window
    .resetCounters = ResetScriptCounters,
    .step = Operation1Step,
    .rescueLesson = RescueLesson,
    // After each chance, until the next lesson fires.
    .breaks = {{51, 60}, {86, 90}},
    .phases = Phases,
};
