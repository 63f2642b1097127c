// The results of a won operation, one step per frame over the running picture.
#include <algorithm>
#include <cstdio>

#include "../audio/sound.h"
#include "../keep/records.h"
#include "../kit/kit_blend.h"
#include "../kit/kit_lang.h"
#include "../look/look.h"
#include "../look/panels.h"
#include "../play/flow.h"
#include "../play/operation.h"
#include "../replay/replay.h"
#include "screens.h"

// Where a caption stands at a slide step: the classic look slides it from the
// left edge; the clear look slides it the last few pixels onto the captions'
// column, inside the panel.
static int CaptionX(int step) {
    if (!ClearLook()) return 10 * step;
    return ResultsCaptionLeft - 5 * (20 - step);
}

// The tally's text height and, in the classic look, its figures' column: as
// they always were in Chinese; a translation's captions, longer, push the
// figures along and are written smaller where the widest would leave no room.
struct TallyLayout {
    int height, valueX;
};
static TallyLayout Tally() {
    const bool clear = ClearLook();
    TallyLayout t{clear ? 52 : 60, 420};
    if (!KitTranslated()) return t;
    static const char16_t *const captions[] = {u"剩余体力值：", u"关卡时间：", u"分数：", u"总分数："};
    const int left = clear ? ResultsCaptionLeft : 200, right = clear ? ResultsValueRight : KIT_LOGICAL_W - 10;
    for (;; t.height -= 2) {
        settextstyle(t.height, 0, HandFace);
        int widest = 0;
        for (const char16_t *caption : captions)
            widest = std::max(widest, textwidth(caption));
        t.valueX = std::max(420, left + widest + 12);
        if (left + widest + 12 + textwidth(u"0000000") <= right || t.height <= 24) return t;
    }
}

static void SetTallyStyle() { settextstyle(Tally().height, 0, HandFace); }

// "%05d" as UTF-16; 20 units hold any int.
static void WriteValue(int x, int y, int value) {
    char narrow[20];
    std::snprintf(narrow, sizeof narrow, "%05d", value);
    char16_t text[20];
    int i = 0;
    for (; narrow[i] && i < 19; ++i)
        text[i] = (char16_t)narrow[i];
    text[i] = 0;
    outtextxy(ClearLook() ? ResultsValueRight - textwidth(text) : x, y, text);
}

// The clear look's rows of records under the tally, at the text size in force;
// the ribbon and the assists under them move down as far as larger rows reach.
static int StandingPitch() { return ScaledText(24); }
static int RibbonDrop() { return ClearLook() && RecordsKept() ? 3 * (StandingPitch() - 24) : 0; }

// One row of the records under the tally: today's value, the record, and the mark of a new one.
static void StandingRow(int y, const char *text, bool isNew) {
    std::u16string row = KitUtf8ToUtf16(text);
    int x = ClearLook() ? ResultsCaptionLeft : 200;
    // Larger text written smaller again where a row and its mark would leave the panel.
    if (ClearLook()) {
        const std::u16string marked = row + u"　" + KitWords(u"新纪录！");
        SetTextStyleToFit(StandingPitch(), HandFace, marked.c_str(), ResultsPanelRight - 16 - x);
    }
    settextcolor(WHITE);
    outtextxy(x, y, row.c_str());
    if (!isNew) return;
    settextcolor(TallyGold);
    outtextxy(x + textwidth(row.c_str()) + 16, y, u"新纪录！");
}

// Where the game keeps records: this win beside the operation's best at this difficulty.
static void DrawStanding(const RecordStanding &s, int score) {
    // The clear look's panel has grown to hold them (ResultsScreenStep).
    int top = ClearLook() ? 404 : 414, pitch = ClearLook() ? StandingPitch() : 28;
    settextstyle(ClearLook() ? 24 : 26, 0, HandFace);
    setbkmode(TRANSPARENT);
    char row[96];
    std::snprintf(row, sizeof row, KitWords("本关得分 %d　最佳 %d"), score, s.bestScore);
    StandingRow(top, row, s.first || s.newScore);
    std::snprintf(row, sizeof row, KitWords("中弹 %d 次　最少 %d 次"), Game.AttemptHits, s.fewestHits);
    StandingRow(top + pitch, row, s.first || s.newHits);
    std::snprintf(row, sizeof row, KitWords("用时 %d 秒　最快 %d 秒"), (int)Game.OperationSeconds,
                  s.fastestSeconds);
    StandingRow(top + 2 * pitch, row, s.first || s.newTime);
    SetTallyStyle();
}

// Under the banner, the assists the run was made with, so a tally is never read
// without them; invulnerable practice with its hits.
static void DrawAssistsUsed() {
    const ReplayAssists assists = AssistsNow();
    std::u16string line = AssistsText(assists);
    if (line.empty()) return;
    line = KitWords(u"辅助：") + line;
    if (assists.invulnerable) {
        char hits[48];
        std::snprintf(hits, sizeof hits, KitWords("　中弹 %d 次"), Game.AttemptHits);
        line += KitUtf8ToUtf16(hits);
    }
    setbkmode(TRANSPARENT);
    settextcolor(TallyGold);
    if (!ClearLook()) {
        settextstyle(26, 0, HandFace);
        outtextxy(400 - textwidth(line.c_str()) / 2, 590, line.c_str());
        SetTallyStyle();
        return;
    }
    // Wrapped where it is wider than the picture (a translation, larger text) between
    // the assists it names, each row centred.
    settextstyle(ScaledText(26), 0, HandFace);
    std::vector<std::u16string> rows;
    for (size_t at = 0; at < line.size();) {
        size_t next = line.find(u" · ", at + 1);
        if (next == std::u16string::npos) next = line.find(u"　", at + 1);
        next = next == std::u16string::npos ? line.size() : next;
        std::u16string piece = line.substr(at, next - at);
        if (!rows.empty() && textwidth((rows.back() + piece).c_str()) <= KIT_LOGICAL_W - 64)
            rows.back() += piece;
        else
            for (const std::u16string &row : WrapText(piece.c_str(), KIT_LOGICAL_W - 64))
                rows.push_back(row);
        at = next;
    }
    const int h = textheight(line.c_str()), y = 590 + RibbonDrop();
    int w = 0;
    for (const std::u16string &row : rows)
        w = std::max(w, textwidth(row.c_str()));
    KitBlendRoundRect(400 - w / 2 - 16, y - 6, 400 + w / 2 + 16, y + 6 + h * (int)rows.size(), 10, BLACK,
                      190);
    for (size_t i = 0; i < rows.size(); ++i)
        outtextxy(400 - textwidth(rows[i].c_str()) / 2, y + h * (int)i, rows[i].c_str());
    SetTallyStyle();
}

// Blocks: the score and the total half a second apart (play has added the
// bonus and recorded the win), then the banner until Space or five seconds.
static void FinalStep() {
    PlaySfx(Sfx::TallyValue);
    WriteValue(Tally().valueX, 300, Game.Score - WinBonus());
    FlushBatchDraw();
    Sleep(500);

    if (ClearLook()) {
        // The total is a sum: a rule over it, as under a column of figures.
        setlinecolor(Gold);
        line(ResultsCaptionLeft, 354, ResultsValueRight, 354);
    }
    outtextxy(ClearLook() ? CaptionX(20) : 200, 350, u"总分数：");
    WriteValue(Tally().valueX, 350, Game.Score);
    PlaySfx(Sfx::TallyTotal);
    const RecordStanding &standing = LastWinStanding();
    if (standing.kept) DrawStanding(standing, Game.Score - Game.AttemptStartScore);
    FlushBatchDraw();
    Sleep(500);

    settextcolor(WHITE);
    if (ClearLook()) {
        // A ribbon across the screen, the banner centred on it.
        const int drop = RibbonDrop();
        KitBlendRoundRect(0, 488 + drop, KIT_LOGICAL_W - 1, 572 + drop, 0, RED, 235);
        setlinecolor(Gold);
        line(0, 492 + drop, KIT_LOGICAL_W - 1, 492 + drop);
        line(0, 568 + drop, KIT_LOGICAL_W - 1, 568 + drop);
        setbkmode(TRANSPARENT);
        if (KitTranslated()) SetTextStyleToFit(Tally().height, HandFace, u"手 术 成 功", KIT_LOGICAL_W - 20);
        outtextxy(400 - textwidth(u"手 术 成 功") / 2, 500 + drop, u"手 术 成 功");
    } else {
        setbkmode(OPAQUE);
        setbkcolor(RED);
        outtextxy(140, 500, u"OPERATION COMPLETED");
    }
    DrawAssistsUsed();
    FlushBatchDraw();

    // Ready for the next operation.
    Game.ResultsHpStep = 0;
    Game.ResultsTimeStep = 0;
    Game.ResultsScoreStep = 0;

    for (int i = 0; i < 300; ++i) {
        if (GetAsyncKeyState(VK_SPACE) & 0x8000) break;
        WaitFrame();
    }
    Game.OperationDone = 1;
}

// A caption's swish as it starts to slide, its value's tick as it arrives
// (the score's comes with the final step).
static void TallySound(int step, bool value = true) {
    if (step == 0) PlaySfx(Sfx::TallyCaption);
    if (step == 19 && value) PlaySfx(Sfx::TallyValue);
}

void ResultsScreenStep() {
    if (ClearLook()) {
        // The fight goes on under a dimmed veil; the tally sits on its panel.
        KitBlendRoundRect(0, 0, KIT_LOGICAL_W - 1, KIT_LOGICAL_H - 1, 0, BLACK, 150);
        DrawPanel(ResultsPanelLeft, 176, ResultsPanelRight, RecordsKept() ? 414 + 3 * StandingPitch() : 430,
                  PanelFill, 225, Gold);
    }
    SetTallyStyle();
    settextcolor(WHITE);
    setbkmode(TRANSPARENT);

    // Each caption slides in from the left; the next starts once it has arrived.
    TallySound(Game.ResultsHpStep);
    outtextxy(CaptionX(Game.ResultsHpStep), 200, u"剩余体力值：");
    if (Game.ResultsHpStep < 20) Game.ResultsHpStep += 1;
    if (Game.ResultsHpStep != 20) return;
    WriteValue(Tally().valueX, 200, Game.Hp);

    settextcolor(WHITE);
    TallySound(Game.ResultsTimeStep);
    outtextxy(CaptionX(Game.ResultsTimeStep), 250, u"关卡时间：");
    if (Game.ResultsTimeStep < 20) Game.ResultsTimeStep += 1;
    if (Game.ResultsTimeStep != 20) return;
    WriteValue(Tally().valueX, 250, (int)Game.OperationSeconds);

    TallySound(Game.ResultsScoreStep, false);
    outtextxy(CaptionX(Game.ResultsScoreStep), 300, u"分数：");
    if (Game.ResultsScoreStep < 20) {
        Game.ResultsScoreStep += 1;
        return;
    }
    FinalStep();
}
