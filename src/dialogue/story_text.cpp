// The story, line by line. Each line carries its own speaker label: a name and
// a full-width colon, parentheses for the doctor's thoughts, "？？？" for a
// visitor not yet named. Lines of 8 to 40 units hold 1 to 5 seconds.
#include "story_text.h"

namespace {

// Short names for the table rows. The speaker sets the kind of line, while the name the player
// reads is part of the text itself, so changing one never changes the other.
constexpr Speaker Doctor = Speaker::Doctor;
constexpr Speaker Assistant = Speaker::Assistant;
constexpr Speaker Kami = Speaker::Kami;
// Used for lines told without one of the three named speakers: visitors such as 陈济安 and 柳秋娘, scene
// captions, and some of the doctor's thoughts. No row with this speaker gives a mood.
constexpr Speaker Plain = Speaker::Plain;
// The face a portrait line is spoken with (neutral when not given).
constexpr Mood Worried = Mood::Worried;
constexpr Mood Resolute = Mood::Resolute;

// Takes the array by reference, so N is deduced from the type and passing a plain pointer does not
// compile. The result is a constant, so the counts below are ready before any start-up code runs.
template <int N> constexpr int CountOf(const StoryLine (&)[N]) { return N; }

} // namespace

// ---- scene one: the old physician who raised her -------------------------------------

const StoryLine SceneOneLines[] = {
    {Assistant, u"小满：苏大夫，又有染了疫病的人送来了！", Worried},
    {Doctor, u"苏芷：别慌，先把人扶到里间躺下。"},
    {Plain, u"（又是这种黑斑……城里已经是第七个了。）"},
    {Plain, u"病人：咳……咳咳……是小芷吗……"},
    {Doctor, u"苏芷：师父？！怎么会是您……", Worried},
    {Doctor, u"苏芷：您不是去南边的村子送药了吗？", Worried},
    {Plain, u"陈济安：十户倒了九户，我哪能扔下他们。"},
    {Plain, u"陈济安：回城的路上，就觉得身子不对了。"},
    {Plain, u"陈济安：傻丫头，哭什么。医者染病是常事。"},
    {Plain, u"陈济安：这病我看不透，把我隔离了吧。"},
    {Doctor, u"苏芷：当年您没扔下我，我也不会扔下您。", Resolute},
    {Doctor, u"苏芷：这病别人治不了，可我能治。", Resolute},
    {Doctor, u"苏芷：您只管睡一觉，醒来就好了。"},
    {Plain, u"陈济安：你这孩子……还是这么倔。"},
    {Doctor, u"苏芷：还不是跟您学的。"},
    {Plain, u"陈济安：好……那这条老命，就交给你了。"},
    {Plain, u"陈济安：小芷，你要记住……"},
    {Plain, u"陈济安：不管病人是谁，都别乱了手。"},
    {Doctor, u"苏芷：我记住了，师父。", Resolute},
    {Doctor, u"苏芷：青囊大人，请助我一臂之力。", Resolute},
};
// Counted here because the header declares the table without a size, so no other file can work it
// out. Rows may be added or removed freely and the count follows: 20 at present. The header's
// extern declaration is also what makes these constants visible outside this file, since a const
// at this level is otherwise local to it.
const int SceneOneCount = CountOf(SceneOneLines);

// ---- scene two: the god of medicine, the wager and the orbs ------------------------

const StoryLine SceneTwoLines[] = {
    {Doctor, u"苏芷：师父的脉稳住了。谢谢您，青囊大人。"},
    {Kami, u"青囊：动手的是你，我不过借你一双眼。"},
    {Doctor, u"苏芷：若不是您应了我，我什么也做不到。"},
    {Kami, u"青囊：向我叩头的人很多，能看见我的很少。"},
    {Kami, u"青囊：敢跟神明讨价还价的，你是头一个。"},
    {Kami, u"青囊：吾术借汝手，汝心养吾神。"},
    {Kami, u"青囊：所以你我本是一体，不必言谢。"},
    {Doctor, u"苏芷：……那么，厉君那边呢？", Worried},
    {Doctor, u"苏芷：疫病是祂放出来的，赌约还作数吧？"},
    {Kami, u"青囊：作数。神明的赌约，没有反悔一说。"},
    {Kami, u"青囊：你赌的是，凡染此疫者你都能救活。"},
    {Kami, u"青囊：只要你放弃一个，这座城就归祂所有。", Resolute},
    {Doctor, u"苏芷：我不会放弃任何一个人。", Resolute},
    {Doctor, u"苏芷：不管祂把谁送到我面前。", Resolute},
    {Kami, u"青囊：好。疫病散去之处，会凝出灵珠。"},
    {Kami, u"青囊：拿去鉴定吧，它们会化作你的力量。"},
};
// The wager's terms are set in this scene: she must save everyone who has the plague, and giving
// up a single one hands the city to 厉君. Scenes four and five lean on these terms, so a change here
// has to be carried into them.
const int SceneTwoCount = CountOf(SceneTwoLines);

// ---- scene three: the next day, a poor mother ---------------------------------------

const StoryLine SceneThreeLines[] = {
    {Plain, u"                    第二天清晨"},
    {Assistant, u"小满：苏大夫，门外有位大姐来看病。"},
    {Doctor, u"苏芷：师父刚睡下，请她进来吧，小声些。"},
    {Assistant, u"小满：可她说……她身上一文钱也没有。", Worried},
    {Plain, u""},
    {Doctor, u"苏芷：请坐。您是哪里不舒服？"},
    {Plain, u"？？？：我叫柳秋娘，在城西给人洗衣裳。"},
    {Plain, u"柳秋娘：前些日子囡囡病了，我一直守着。"},
    {Plain, u"柳秋娘：她熬过来了，我却倒下了。"},
    {Plain, u"柳秋娘：家里揭不开锅，听说您不嫌穷人……"},
    {Doctor, u"苏芷：诊金的事，等您病好了再说。"},
    {Plain, u"柳秋娘：可我要是好不了，囡囡就没人管了。"},
    {Plain, u"柳秋娘：求求您，大夫，我还不能死。"},
    {Doctor, u"（又是那种黑斑，和师父的病一模一样。）", Worried},
    {Doctor, u"（厉君，这就是你送来的第二个人吗。）", Resolute},
    {Doctor, u"苏芷：您放心，有我在，您死不了。", Resolute},
    {Doctor, u"苏芷：小满，给囡囡送碗粥，把门关上。"},
    {Doctor, u"苏芷：青囊大人，我们开始吧。", Resolute},
};
// The visitor is labelled "？？？" up to and including the row in which she gives her name, and 柳秋娘
// from the next row on. Scene seven follows the same rule.
const int SceneThreeCount = CountOf(SceneThreeLines);

// ---- scene four: why the god of plague does it ---------------------------------------

const StoryLine SceneFourLines[] = {
    {Kami, u"青囊：又赢了一局。厉君该坐不住了。"},
    {Doctor, u"苏芷：厉君为什么要放出这场疫病？"},
    {Kami, u"青囊：祂说，人心比疫病更毒。"},
    {Kami, u"青囊：战火和仇恨是人种的，疫病只是收成。"},
    {Doctor, u"苏芷：所以祂想证明，人不值得救？", Worried},
    {Doctor, u"苏芷：为孩子舍命的秋娘，也不值得救吗？", Resolute},
    {Doctor, u"苏芷：……不，祂要证明的恐怕不是这个。", Worried},
    {Kami, u"青囊：没错。下一个，会是你最不想救的人。", Worried},
    {Doctor, u"苏芷：……", Worried},
};
// The patient foretold near the end, the one she least wants to save, is the robber who arrives in
// scene five.
const int SceneFourCount = CountOf(SceneFourLines);

// ---- scene five: the robber at the door ----------------------------------------------

const StoryLine SceneFiveLines[] = {
    {Assistant, u"小满：苏大夫……外面又来了一个病人。", Worried},
    {Doctor, u"苏芷：那就请进来呀，你怎么站着不动？"},
    {Assistant, u"小满：我……我不想让他进来。", Worried},
    {Doctor, u"苏芷：小满，你这是怎么了？", Worried},
    {Assistant, u"小满：那人脸上有道疤，从眉角拉到嘴边。", Worried},
    {Assistant, u"小满：他就是当年劫了陈老先生药车的韩七！", Resolute},
    {Doctor, u"苏芷：……我知道。刚才我从窗口看见他了。", Worried},
    {Assistant, u"小满：那车药要是送到了，我爹娘也不会……", Worried},
    {Doctor, u"苏芷：那一天的事，我也记得清清楚楚。", Worried},
    {Doctor, u"苏芷：“不管病人是谁，都别乱了手。”", Resolute},
    {Doctor, u"苏芷：去开门吧。他是病人，我是大夫。", Resolute},
    {Assistant, u"小满：……是。我这就去。", Worried},
};
// The row in inner quotation marks repeats 陈济安's words from scene one character for character. If
// either is reworded, the other has to follow.
const int SceneFiveCount = CountOf(SceneFiveLines);

// ---- scene six: praise, and resolve ----------------------------------------------------

const StoryLine SceneSixLines[] = {
    {Kami, u"青囊：你做到了。连那个人，你也救了回来。"},
    {Kami, u"青囊：仁心我见过许多，能到这一步的很少。"},
    {Doctor, u"苏芷：我的手在抖，到现在还在抖。", Worried},
    {Doctor, u"苏芷：可他醒来那声“多谢”，我会记很久。"},
    {Plain, u"(不管厉君还会送来谁，我都会接下。)"},
};
// "那个人" is 韩七 of scene five, who is not named again here, so this scene makes sense only straight
// after his operation.
const int SceneSixCount = CountOf(SceneSixLines);

// ---- scene seven: the silent prisoner of war --------------------------------------------

const StoryLine SceneSevenLines[] = {
    {Doctor, u"苏芷：请进。这位大哥，哪里不舒服？"},
    {Plain, u"？？？：……"},
    {Doctor, u"苏芷：别站在门口了，先坐下吧。"},
    {Plain, u"？？？：……"},
    {Doctor, u"苏芷：你手腕上的……是戍营镣铐的印子？", Worried},
    {Plain, u"？？？：……"},
    {Doctor, u"苏芷：不想说也没关系，我先替你把把脉。"},
    {Doctor, u"苏芷：这脉象……你染病很多天了吧。", Worried},
    {Plain, u"？？？：……不必了。我不是来求医的。"},
    {Plain, u"？？？：我只想来看看，苏衡大夫的女儿。"},
    {Plain, u"？？？：我叫阿勒坦，北戎人，是个战俘。"},
    {Doctor, u"苏芷：……你认识我父亲？", Worried},
    {Plain, u"阿勒坦：十二年前在雁门关外，我是个弓手。"},
    {Plain, u"阿勒坦：两军刚退，他提着药箱走进战场。"},
    {Plain, u"阿勒坦：不分敌我，还有气的他都蹲下来救。"},
    {Plain, u"阿勒坦：我在死人堆里，以为他来补刀。"},
    {Plain, u"阿勒坦：我朝他放了一箭。"},
    {Plain, u"阿勒坦：他倒下前，还在给旁人扎绷带。"},
    {Plain, u"阿勒坦：后来我被俘了，才知道他是谁。"},
    {Plain, u"阿勒坦：这些年，我每晚都会梦见他那双手。"},
    {Plain, u"阿勒坦：这条命本就该还给他。你不必救我。"},
    {Doctor, u"苏芷：父亲走的那年，我才八岁。", Worried},
    {Doctor, u"苏芷：我恨过那个放箭的人，恨了很多年。", Worried},
    {Doctor, u"苏芷：可父亲若在，早就替你把脉了。", Resolute},
    {Plain, u"阿勒坦：你……真的要救我这样的人？"},
    {Doctor, u"苏芷：躺下吧。你这条命，我替父亲收下了。", Resolute},
};
// The ages have to agree: the arrow was shot twelve years ago and she was eight when her father
// died, which makes her twenty now. The label changes from "？？？" to 阿勒坦 after the row with his
// name.
const int SceneSevenCount = CountOf(SceneSevenLines);

// ---- operation 1: the god of medicine teaches the controls --------------------------------

const StoryLine TutorialBlockA[] = {
    {Kami, u"青囊：静心，苏芷。像平常一样做就好。"},
    {Doctor, u"苏芷：嗯……只是这次，躺着的是师父。", Worried},
    {Kami, u"青囊：有我在，什么疫病都会现出原形。"},
    {Kami, u"青囊：所以，照常手术吧。"},
    {Doctor, u"苏芷：是。我会像平常一样。", Resolute},
    {Kami, u"青囊：先找找手感，用方向键移动你的投影。"},
};
// The last row asks the player to try the direction keys, and block B opens by praising the
// result, so the two belong on either side of a stretch of free movement.
const int TutorialBlockACount = CountOf(TutorialBlockA);

const StoryLine TutorialBlockB[] = {
    {Kami, u"青囊：很好，手感回来了。"},
    {Kami, u"青囊：准备好开始投影病人的疫病了吗？"},
    {Doctor, u"苏芷：随时可以。"},
    {Kami, u"青囊：那么——投影开始。"},
};
const int TutorialBlockBCount = CountOf(TutorialBlockB);

// Explains the bullets before block D speaks of having coped with them, so the order of C and D
// matters.
const StoryLine TutorialBlockC[] = {
    {Kami, u"青囊：疫病抗拒手术时，投影会放出弹幕。"},
    {Kami, u"青囊：被弹幕击中，你和病人都会有危险。"},
    {Kami, u"青囊：所以，一定要躲开。"},
};
const int TutorialBlockCCount = CountOf(TutorialBlockC);

// Key names are spelled out in the words here and in blocks E, F, G and R, as are the effects of
// each key. A change to the controls or to the stamina rules has to be made in these rows as well.
const StoryLine TutorialBlockD[] = {
    {Doctor, u"苏芷：熟能生巧，这点程度还难不倒我。"},
    {Kami, u"青囊：很好，保持住。"},
    {Kami, u"青囊：接下来，弹幕可能会更密集。"},
    {Kami, u"青囊：别吝惜耐力，按住Shift进入精确慢速模式。"},
    {Kami, u"青囊：留意耐力槽，见底时无法慢速移动。"},
    {Kami, u"青囊：按住X，近看体力和耐力，同时蓄力。"},
    {Kami, u"青囊：但按住X时，你不能移动，也不能攻击。"},
};
const int TutorialBlockDCount = CountOf(TutorialBlockD);

namespace {
// The three rows that open both versions of block E, held once so that a change of wording reaches
// both.
const char16_t ChanceSeize[] = u"青囊：是Intensify Chance，抓住它！";
const char16_t ChanceArc[] = u"青囊：留意敌人周围的那圈圆弧。";
const char16_t ChanceSpace[] = u"青囊：扫到彩色处时按空格，就有相应强化。";
} // namespace

// Restoring health gains nothing when it is already full, so this version sends the player to
// yellow and mentions green only for later.
const StoryLine TutorialBlockEFullHp[] = {
    {Kami, ChanceSeize},
    {Kami, ChanceArc},
    {Kami, ChanceSpace},
    {Kami, u"青囊：这一次，在黄色的位置按下空格吧。"},
    {Kami, u"青囊：到下次机会之前，耐力会恢复得更快。"},
    {Kami, u"青囊：绿色的位置能让体力恢复至全满。"},
    {Kami, u"青囊：不过看样子，你暂时用不上它。哈哈。"},
};
const int TutorialBlockEFullHpCount = CountOf(TutorialBlockEFullHp);

// The same choice with the advice turned round: green comes first because there is health to win
// back, and yellow is the alternative.
const StoryLine TutorialBlockEHurt[] = {
    {Kami, ChanceSeize},
    {Kami, ChanceArc},
    {Kami, ChanceSpace},
    {Kami, u"青囊：这一次，在绿色的位置按下空格吧。"},
    {Kami, u"青囊：体力会恢复至全满，补回之前的损失。"},
    {Kami, u"青囊：黄色能加快耐力恢复，直到下次机会。"},
    {Kami, u"青囊：选哪一个，由你自己权衡。"},
};
// Both versions have 7 rows today, 3 shared and 4 of their own, but each keeps its own count so
// that one can grow without the other. A table must be played with the count that belongs to it.
const int TutorialBlockEHurtCount = CountOf(TutorialBlockEHurt);

// Some source lines here hold two rows, so this is 5 rows on 3 lines. The third and fourth rows
// are one sentence cut at the comma and must stay together.
const StoryLine TutorialBlockF[] = {
    {Kami, u"青囊：空格键还有另一个用处。"},     {Kami, u"青囊：那就是穿越这片空间的边界。"},
    {Kami, u"青囊：在最左端或最右端按住空格，"}, {Kami, u"青囊：再按向外的方向键，就能穿到对面。"},
    {Kami, u"青囊：不过，这会消耗大量耐力。"},
};
const int TutorialBlockFCount = CountOf(TutorialBlockF);

// Seven rows, mostly two to a source line. They describe the ring as losing its red part while the
// plague breaks down, so progress reads as red vanishing, not as a bar filling.
const StoryLine TutorialBlockG[] = {
    {Kami, u"青囊：光躲是不够的，躲闪的同时也要还击。"}, {Kami, u"青囊：按下Z键，可以加速疫病的瓦解。"},
    {Kami, u"青囊：瓦解的进度，显示在左上角的圆环里。"}, {Kami, u"青囊：疫病越瓦解，圆环的红色部分就越少。"},
    {Kami, u"青囊：等红色完全消失，疫病就彻底瓦解了。"}, {Kami, u"青囊：不过加速瓦解会消耗耐力。"},
    {Kami, u"青囊：耐力不够的时候，专心躲避就好。"},
};
const int TutorialBlockGCount = CountOf(TutorialBlockG);

// The closing row is the cue to press the key, so it has to stay last: a row added after it would
// separate the cue from the moment it announces.
const StoryLine TutorialBlockR[] = {
    {Kami, u"青囊：危险！体力槽已经跌破临界点了！", Worried},
    {Kami, u"青囊：这是手术失败后唯一的挽救机会。"},
    {Kami, u"青囊：看准时机按空格，能以一半体力复苏。"},
    {Kami, u"青囊：代价是，之后耐力的恢复会变慢。"},
    {Kami, u"青囊：但总比就此倒下要好。"},
    {Kami, u"青囊：什么时候按？听好了——"},
    {Kami, u"青囊：就是现在！！", Resolute},
};
const int TutorialBlockRCount = CountOf(TutorialBlockR);

// ---- defeat and rewind ------------------------------------------------------------------

const char16_t *const DefeatCaptions[2] = {
    u"                    力 尽 倒 下",
    u"                    生命值降为0",
};

// The size is fixed at 4 here and in the header, with no count beside it. A fifth text would not
// compile, but removing one without changing both sizes would leave a null pointer at the end.
const char16_t *const DefeatVoiceLines[4] = {
    u"        “苏芷——！”",
    u"        “苏芷，醒醒！你不能倒在这里！”",
    u"        “……只能再把时间拨回手术之前了。”",
    u"        “可这样逆转时光，你还撑得住几次呢……”",
};

// The spaces are the content: they give the line a length, and so a pause, while nothing is seen.
const char16_t *const DefeatBlankLine = u"                  ";

// These rows tell the player that time has gone back to before the operation. As the size is
// fixed, a removed row would leave an empty entry and not a shorter table.
const StoryLine DefeatPortraitLines[4] = {
    {Doctor, u"苏芷：……这里是，医馆？", Worried},
    {Assistant, u"小满：苏大夫，您怎么睡着了？病人在等呢！", Worried},
    {Doctor, u"苏芷：病人……对，手术还没有开始。", Resolute},
    {Kami, u"青囊：……", Worried},
};

// ---- title and main sequence -----------------------------------------------------------

const char16_t *const PrologueLines[6] = {
    u"“——大夫，人为什么会生病呀？”",   u"“——坏人生病了，你也要给他治吗？”", u"“——要是神仙不让他好起来呢？”",
    u"“病不分好人坏人，医者也不分。”", u"“只要他还想活下去，我就伸出手。”", u"“哪怕要与神明为敌。”",
};

// Narrow text for the console, unlike the char16_t texts above. The compiler joins the pieces into
// one string with nothing between them, so the space that ends the first piece is what parts the
// address from the words after it.
const char *const ClosingConsoleLine =
    "开发进度暂时到此为止，感谢游玩！后续内容将在游戏官网 https://yishen.example.com "
    "公布，联系电话：010-0000-0000。";
