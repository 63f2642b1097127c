// The nine orb skills: how they are shown, and what a pick changes at once.
#include "skills.h"

#include "../play/game_state.h"

// clang-format off
const SkillInfo Skills[9] = {
    // pause name, stackable, kind label, kind bg, orb label, label bg, label text, description, pause bg, pause text
    {u"[精灵加护（伪）]", true,  u"[破损的宝珠]", BROWN, u"[失效的技能]", DARKGRAY, BLACK,
     u"极微量降低受到的伤害", DARKGRAY, WHITE},
    {u"[体力恢复量上升]", true,  u"[发光的宝珠]", LIGHTGRAY, u"[治愈珠]",     GREEN, WHITE,
     u"提高受到伤害后的生命回复数值", GREEN, WHITE},
    {u"[耐力增强]",       true,  u"[刻印的宝珠]", LIGHTBLUE, u"[强走珠]",     YELLOW, BROWN,
     u"微量提高耐力计量表的最大值", YELLOW, BROWN},
    {u"[体力增强]",       true,  u"[刻印的宝珠]", LIGHTBLUE, u"[体力珠]",     GREEN, WHITE,
     u"微量提高体力计量表的最大值", GREEN, WHITE},
    {u"[无伤]",           true,  u"[发光的宝珠]", LIGHTGRAY, u"[无伤珠]",     RED, WHITE,
     u"当体力值为满时，攻击获得的分数微量提升", RED, WHITE},
    {u"[怨恨]",           false, u"[发光的宝珠]", LIGHTGRAY, u"[逆上珠]",     RED, WHITE,
     u"当体力计量表中存在红色部分时，子弹发射频率大幅上升", RED, WHITE},
    {u"[超回复力]",       false, u"[封印的宝珠]", LIGHTRED, u"[死尸的灵脉]", DARKGRAY, WHITE,
     u"体力值持续极微量回复", DARKGRAY, WHITE},
    {u"[加速再生]",       false, u"[封印的宝珠]", LIGHTRED, u"[加速再生]",   WHITE, BLACK,
     u"攻击命中敌人后微量提升体力值", WHITE, BLACK},
    {u"[回避性能]",       true,  u"[刻印的宝珠]", LIGHTBLUE, u"[回避性能]",   BLUE, WHITE,
     u"微量缩小判定点大小", BLUE, WHITE},
};
// clang-format on

void AcquireSkill(int v) {
    Game.SkillLevels[v] += 1;
    switch (v) {
    case DamageReduction: {
        // Twenty picks make hits free; a negative factor would make them heal.
        double m = Game.DamageMultiplier - 0.05;
        Game.DamageMultiplier = m > 0 ? (float)m : 0.0f;
        break;
    }
    case RecoveryUp:
        Game.RecoverableFraction += 0.125f;
        break;
    case StaminaUp:
        Game.MaxStamina += 75;
        break;
    case VitalityUp:
        Game.MaxHp += 75; // HP itself fills up at the next attempt
        break;
    default:
        break; // read by the engine where they apply
    }
}
