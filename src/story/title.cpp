// The opening: animated title card, prologue over spreading blood, the title
// glyphs, the cover and start-picture reveals, and the start screen.
#include "story.h"

#include <algorithm>
#include <string>
#include <vector>

#include "../audio/sound.h"
#include "../dialogue/story_text.h"
#include "../keep/settings.h"
#include "../look/look.h"
#include "../look/panels.h"
#include "../play/flow.h"
#include "../play/game_state.h"
#include "../play/trace.h"
#include "../screens/menu.h"
#include "title_words.h"

#include "../kit/kit_lang.h"

// The title stage's six words, '|' apart: the title's first glyphs, or a
// translation's own words in their places.
static const char16_t *const TitleStageWords = u"疫|病|之|上|有|医";
const char16_t *const GameTitle = GameTitleText;

// The language's own title pictures, where it has them (qps shows English's).
static std::u16string TitlePicture(const char16_t *name) {
    const std::string &language = KitLanguage();
    const bool english = language == "en" || language == "qps";
    return std::u16string(english ? u"image\\title\\en\\" : u"image\\title\\") + name;
}

// Reads whether the key is down now, not a fresh press, so one long press can skip several stages
// in a row.
static bool SpaceHeld() { return GetAsyncKeyState(VK_SPACE) < 0; }

static void FlushAndWait() {
    FlushBatchDraw();
    WaitFrame();
}

// The clear look says how the opening is skipped, small in a corner.
static void SkipHintAndWait() {
    if (ClearLook()) {
        settextstyle(22, 0, HandFace);
        setbkmode(TRANSPARENT);
        settextcolor(DimText);
        const char16_t *hint = u"按住空格跳过";
        outtextxy(790 - textwidth(hint), 866, hint);
    }
    FlushAndWait();
}

// A point whose 400 x 400 square may reach past every edge.
static POINT RandomSpot(int w, int h) {
    POINT p;
    // For w = 800 this gives -200 to 599, so the square's right edge can reach 999.
    p.x = crt::rand() % w - 200;
    p.y = crt::rand() % h - 200;
    return p;
}

static void Splat(const MaskedSprite &s, int w, int h) {
    POINT p = RandomSpot(w, h);
    DrawMasked(s, p.x, p.y);
}

// The mask's top-left 400 x 400 only: a larger blood file must not darken beyond the square.
static void MaskSquare(POINT p) { putimage(p.x, p.y, 400, 400, &ScenePictures.blood.mask, 0, 0, SRCAND); }

// Uncovers a 400 x 400 part of a picture in the shape of the blood mask.
static void Reveal(const IMAGE &picture, int w, int h) {
    POINT p = RandomSpot(w, h);
    // The mask must go first: its black pixels clear the screen to 0, and the OR then puts the
    // picture there unchanged. Where the mask is white the old pixel is ORed with the picture, so
    // white stays white.
    MaskSquare(p);
    putimage(p.x, p.y, 400, 400, &picture, p.x, p.y, SRCPAINT);
}

// Three start-picture squares and one square of the doctor, shifted 70 right and 90 down.
static void StartPictureFlicker() {
    for (int i = 0; i < 3; ++i)
        Reveal(ScenePictures.start, 500, 750);
    POINT p = RandomSpot(500, 750);
    MaskSquare(p);
    putimage(p.x, p.y, 400, 400, &ScenePictures.doctor.picture, p.x - 70, p.y - 90, SRCPAINT);
}

static void TitleCardFrames() {
    PlayMusic(Music::Title);
    Sleep(1000);
    PlaySfx(Sfx::TitleCard);
    Actor &a = Game.TitleActor;
    for (int i = 0; i <= 76; ++i) {
        if (SpaceHeld()) return;
        putimage(0, 0, &ScenePictures.screen, SRCCOPY);
        Sprite &s = a.sprite;
        if (s.tickCountdown == 0) {
            s.tickCountdown = s.frameTicks;
            s.currentFrame = s.currentFrame == s.frameCount ? 1 : s.currentFrame + 1;
        }
        const IMAGE *sheet = s.image;
        if (sheet) {
            int w = sheet->getwidth() / 10;
            int h = sheet->getheight();
            int left = (int)(a.x - (float)(w / 2));
            int top = (int)(a.y - (float)(h / 2));
            putimage(left, top, w, h, sheet, (s.currentFrame - 1) * w, 0, SRCCOPY);
        }
        s.tickCountdown -= 1;
        if (i == 18 || i == 39 || i == 58) PlaySfx(Sfx::TitleStage);
        if (i == 18) {
            Sleep(3000);
            loadimage(&ScenePictures.titleSheets[0], u"image\\title\\title2.png");
        } else if (i == 39) {
            putimage(0, 0, &ScenePictures.screen, SRCCOPY);
            FlushBatchDraw();
            Sleep(1000);
            s.image = &ScenePictures.titleSheets[1];
        } else if (i == 58) {
            Sleep(3000);
            loadimage(&ScenePictures.titleSheets[1], u"image\\title\\title4.png");
        } else if (i == 76) {
            putimage(0, 0, &ScenePictures.screen, SRCCOPY);
            FlushBatchDraw();
            Sleep(500);
            return;
        }
        SkipHintAndWait();
    }
}

// The sheets are decoded only for the card and let go after it: 13.6 MB, never shown again.
static void TitleCard() {
    loadimage(&ScenePictures.titleSheets[0], u"image\\title\\title.png");
    loadimage(&ScenePictures.titleSheets[1], u"image\\title\\title3.png");
    TitleCardFrames();
    for (IMAGE &sheet : ScenePictures.titleSheets)
        sheet = IMAGE{};
}

struct PrologueSlot {
    int y;
    int first;
    int last;
};
// The second three lines reuse the heights of the first three. Steps 129 to 189 draw no text,
// which lets the blood cover the old lines before new ones appear there.
static const PrologueSlot PrologueSlots[6] = {
    {480, -50, 128}, {510, 0, 128}, {540, 40, 128}, {480, 190, 328}, {510, 240, 328}, {540, 280, 378},
};

static void Prologue() {
    LoadMaskedSprite(&ScenePictures.blood, u"image\\title\\blood.png", u"image\\title\\blood_mask.png");
    SeedRandom();
    Sleep(100);
    if (SpaceHeld()) return;
    PlaySfx(Sfx::BloodSplash);
    for (int t = -121; t <= 479; ++t) {
        if (SpaceHeld()) return;
        for (int k = 0; k < 3; ++k)
            Splat(ScenePictures.blood, KIT_LOGICAL_W, KIT_LOGICAL_H);
        for (int line = 0; line < 6; ++line) {
            const PrologueSlot &slot = PrologueSlots[line];
            if (t < slot.first || t > slot.last) continue;
            if (line == 0) settextstyle(30, 0, HandFace);
            int x = crt::rand() % 2;
            int y = slot.y + crt::rand() % 2;
            if (ClearLook()) {
                // Larger, off the edge, the rows spread to match.
                settextstyle(PrologueTextHeight, 0, HandFace);
                x += PrologueMargin;
                y = 420 + (y - 480) * 3 / 2;
                SetTextStyleToFit(PrologueTextHeight, HandFace, PrologueLines[line],
                                  KIT_LOGICAL_W - 2 * PrologueMargin);
            } else {
                // A translation longer than the picture is written smaller.
                SetTextStyleToFit(30, HandFace, PrologueLines[line], KIT_LOGICAL_W - 2);
            }
            outtextxy(x, y, PrologueLines[line]);
        }
        if (t == 479) return;
        SkipHintAndWait();
    }
}

// Where each of the title stage's words stands: the glyph's place and height,
// and for a translation's words the box they are fitted into.
struct TitleWordSlot {
    int x, y, height, width; // the glyph: its style's height and width (0: the face's own)
    int left, top, right, bottom;
};
static const TitleWordSlot TitleWordSlots[6] = {
    {0, 0, 300, 0, 10, 20, 390, 300},        {350, 0, 300, 0, 410, 20, 790, 300},
    {325, 375, 150, 150, 60, 375, 740, 525}, {150, 600, 300, 0, 10, 600, 390, 880},
    {500, 600, 300, 0, 410, 600, 790, 880},  {150, 200, 500, 0, 10, 200, 790, 700},
};

// The third word is handwritten, the others in the bold face.
static const char16_t *TitleWordFace(int i) { return i == 2 ? HandFace : HeiFace; }

struct TitleWord {
    std::u16string text;
    int x, y, height, width;
};

// The six words as drawn: the glyphs where they always stood, a translation's
// words each as large as its box allows and centred in it.
static std::vector<TitleWord> LayOutTitleWords() {
    const std::u16string all = KitWords(TitleStageWords);
    const bool glyphs = all == TitleStageWords;
    std::vector<TitleWord> words;
    size_t from = 0;
    for (int i = 0; i < 6; ++i) {
        size_t bar = std::min(all.find(u'|', from), all.size());
        const TitleWordSlot &s = TitleWordSlots[i];
        TitleWord w{from < all.size() ? all.substr(from, bar - from) : u"", s.x, s.y, s.height, s.width};
        from = bar + 1;
        if (!glyphs) {
            const int height = s.bottom - s.top, width = s.right - s.left;
            w.height = SetTextStyleToFit(height, TitleWordFace(i), w.text.c_str(), width);
            w.width = 0;
        }
        words.push_back(std::move(w));
    }
    if (glyphs) return words;
    // The two words of a row at one height, the smaller one's.
    for (int i : {0, 3})
        words[i].height = words[i + 1].height = std::min(words[i].height, words[i + 1].height);
    for (int i = 0; i < 6; ++i) {
        const TitleWordSlot &s = TitleWordSlots[i];
        settextstyle(words[i].height, 0, TitleWordFace(i));
        words[i].x = (s.left + s.right - textwidth(words[i].text.c_str())) / 2;
        words[i].y = (s.top + s.bottom - words[i].height) / 2;
    }
    return words;
}

static void TitleWords() {
    Sleep(100);
    loadimage(&ScenePictures.blood.picture, u"image\\white.png", 400, 400);
    const std::vector<TitleWord> words = LayOutTitleWords();
    auto draw = [&](int i) {
        settextstyle(words[i].height, words[i].width, TitleWordFace(i));
        outtextxy(words[i].x, words[i].y, words[i].text.c_str());
    };
    for (int j = 0; !SpaceHeld(); ++j) {
        for (int k = 0; k < 3; ++k) {
            POINT p = RandomSpot(KIT_LOGICAL_W, KIT_LOGICAL_H);
            putimage(p.x, p.y, &ScenePictures.blood.picture, SRCCOPY);
        }
        if (j == 61 || j == 71 || j == 81) PlaySfx(Sfx::TitleStage, (j - 71) / 10.f);
        if (j == 91) PlaySfx(Sfx::TitleCard);
        if (j > 60) {
            setbkmode(OPAQUE);
            settextcolor(WHITE);
            draw(0);
            draw(1);
        }
        if (j > 70) {
            setbkmode(TRANSPARENT);
            settextcolor(BLACK);
            draw(2);
        }
        if (j > 80) {
            setbkmode(OPAQUE);
            settextcolor(WHITE);
            draw(3);
            draw(4);
        }
        if (j > 90) {
            cleardevice();
            settextcolor(WHITE);
            draw(5);
            FlushBatchDraw();
            return;
        }
        SkipHintAndWait();
    }
}

static void CoverReveal() {
    Sleep(1000);
    PlaySfx(Sfx::BloodSplash);
    putimage(0, 0, &ScenePictures.screen, SRCCOPY);
    loadimage(&ScenePictures.screen, TitlePicture(u"cover.png").c_str());
    loadimage(&ScenePictures.blood.mask, u"image\\title\\blood_mask.png");
    for (int n = 0; n < 30; ++n) {
        if (n > 0) FlushAndWait();
        for (int k = 0; k < 3; ++k)
            Reveal(ScenePictures.screen, KIT_LOGICAL_W, KIT_LOGICAL_H);
    }
    for (int n = 0; n < 90; ++n) {
        for (int k = 0; k < 4; ++k)
            Reveal(ScenePictures.screen, KIT_LOGICAL_W, KIT_LOGICAL_H);
        FlushAndWait();
    }
    putimage(0, 0, &ScenePictures.screen, SRCCOPY);
    FlushBatchDraw();
}

static void StartPictureReveal() {
    PlaySfx(Sfx::TitleStage);
    loadimage(&ScenePictures.start, TitlePicture(u"start1.png").c_str());
    loadimage(&ScenePictures.blood.mask, u"image\\black.png", 400, 400);
    for (int n = 0; n < 15; ++n) {
        StartPictureFlicker();
        FlushAndWait();
    }
    for (int n = 0; n < 10; ++n) {
        if (n > 0) FlushAndWait();
        for (int k = 0; k < 5; ++k)
            Reveal(ScenePictures.start, KIT_LOGICAL_W, KIT_LOGICAL_H);
    }
    putimage(0, 0, &ScenePictures.start, SRCCOPY);
    FlushBatchDraw();
}

void TitleSequence() {
    TitleCard();
    Prologue();
    TitleWords();
    CoverReveal();
    StartPictureReveal();
}

// 30 unpaced frames of flicker while the start picture changes.
static void HoverTransition() {
    for (int n = 0; n < 30; ++n) {
        StartPictureFlicker();
        FlushBatchDraw();
    }
}

// The start button lit (the pointer on it, or the menu's keys there) or not.
static void LightStartButton(bool lit) {
    if (lit == (Game.StartHighlight == 1)) return;
    if (lit) PlaySfx(Sfx::StartHover);
    loadimage(&ScenePictures.start, TitlePicture(lit ? u"start2.png" : u"start1.png").c_str());
    HoverTransition();
    Game.StartHighlight = lit ? 1 : 0;
}

// The start picture again in the language in force (the settings may have changed it).
static void ReloadStartPicture() {
    loadimage(&ScenePictures.start,
              TitlePicture(Game.StartHighlight == 1 ? u"start2.png" : u"start1.png").c_str());
}

// The next (step +1) or the last (-1) language, kept, and the start picture in it.
static void StepLanguage(int step) {
    StepSetting(*FindSetting("game", "language"), step);
    ReloadStartPicture();
}

namespace {

// The menu above the start button, read from the top down: the story (继续 when
// progress is kept, and 跳过剧情 under it when the story goes on with a scene),
// 练习, 录像, 纪录, 设置, 退出. The column stacks upward, so the
// rows are laid from 退出 up. The button is choice 0: the story, or with progress
// kept a new one; without progress the column's top row names it (开始手术) and is
// lit with it, so Down from the top goes on to 练习. Until a menu key or the
// pointer leaving the button, the picture alone.
ButtonMenu LayOutStartMenu() {
    ButtonMenu m;
    m.column = MenuColumn{290, 510, 752, 46, 0};
    AddMenuRow(&m, StartQuit, u"退 出");
    // Each choice of it is the next language.
    AddMenuRow(&m, StartLanguage, u"语 言");
    AddMenuRow(&m, StartSettings, u"设 置");
    AddMenuRow(&m, StartRecords, u"纪 录");
    AddMenuRow(&m, StartReplays, u"录 像");
    AddMenuRow(&m, StartPractice, u"练 习");
    if (Game.ContinueOffered) {
        if (Game.SkipScenesOffered) AddMenuRow(&m, StartSkipScenes, u"跳过剧情");
        AddMenuRow(&m, StartContinue, u"继 续");
        m.shown = true;
        m.lit = m.count;
    } else {
        m.column.rows = m.count + 1; // the button's own row on top
    }
    return m;
}

// The column row under a point as a choice: 0 the button's row, 1 .. count a row; -1 none.
int StartChoiceAt(const ButtonMenu &m, int x, int y) {
    const int row = m.shown ? MenuRowAt(m.column, x, y) : -1;
    if (row < 0) return -1;
    return row == m.count ? 0 : row + 1;
}

// Lights a choice: 0 the button, 1 .. count a row.
void LightStartChoice(ButtonMenu *m, int lit) {
    m->lit = lit;
    LightStartButton(lit == 0);
}

void DrawStartMenu(const ButtonMenu &m) {
    if (m.shown) {
        const char16_t *labels[9] = {};
        for (int i = 0; i < m.count; ++i)
            labels[i] = m.labels[i];
        labels[m.count] = u"开始手术";
        const int lit = m.lit == 0 ? (m.column.rows > m.count ? m.count : -1) : m.lit - 1;
        DrawMenuColumn(m.column, labels, 0, lit);
    } else if (ClearLook()) {
        // The menu waits under the arrows; the picture stays the classic one until asked.
        const char16_t *hint = u"↑ ↓ 菜单　　回车 开始";
        SetTextStyleToFit(ScaledText(22), HandFace, hint, KIT_LOGICAL_W - 20);
        setbkmode(TRANSPARENT);
        settextcolor(0x5A5A5A);
        outtextxy(400 - textwidth(hint) / 2, 892 - textheight(hint), hint);
    }
}

} // namespace

void StartScreen() {
    const double w = Game.WindowWidth;
    const double h = Game.WindowHeight;
    // Back from the story or another screen: the title's pace, music and unlit picture again.
    static bool before = false;
    if (before) {
        Game.Fps = 30;
        PlayMusic(Music::Title);
        loadimage(&ScenePictures.start, TitlePicture(u"start1.png").c_str());
        Game.StartHighlight = 0;
    }
    before = true;
    ButtonMenu menu = LayOutStartMenu();
    MenuKeys keys = OpenMenuKeys();
    int chosen = -1; // 0 the button, 1 .. count a row
    while (chosen < 0) {
        KitPointerMenu();
        if (KitTakeSettingsRequest()) {
            SettingsScreen();
            ReloadStartPicture();
            keys = OpenMenuKeys(keys.space); // what closed it is not this screen's
        }
        if (MouseHit()) {
            TakeMouseMessages();
            double x = Game.LastMouseMsg.x;
            double y = Game.LastMouseMsg.y;
            bool inside = 0.3325 * w < x && x < 0.679 * w && 0.85 * h < y && y < 0.96 * h;
            bool outside = x < 0.3325 * w || y < 0.85 * h || x > 0.679 * w || y > 0.96 * h;
            const int at = StartChoiceAt(menu, LogicalX((int)x), LogicalY((int)y));
            if (Game.StartHighlight == 0 && inside) LightStartChoice(&menu, 0);
            if (Game.StartHighlight == 1 && outside) {
                LightStartChoice(&menu, -1);
                menu.shown = true;
            }
            // The button's row in the column lights as a row: the picture's button
            // changes only under the pointer, as it always has.
            if (at >= 0) menu.lit = at;
            if (Game.LastMouseMsg.uMsg == WM_LBUTTONDOWN) {
                if (Game.StartHighlight == 1)
                    chosen = 0;
                else if (at >= 0)
                    chosen = at;
                else
                    menu.shown = true; // a click off the button asks for the rest (a tap is all a phone has)
            }
        }
        if (const MenuKey key = chosen < 0 ? TakeMenuKey(&keys) : MenuKey::None; key != MenuKey::None)
            switch (key) {
            case MenuKey::Up:
                LightStartChoice(&menu, StepButtonMenu(&menu, 1));
                break;
            case MenuKey::Down:
                LightStartChoice(&menu, StepButtonMenu(&menu, -1));
                break;
            case MenuKey::Choose:
                // Before the menu is shown the button is all there is.
                chosen = menu.lit >= 0 ? menu.lit : menu.shown ? -1 : 0;
                break;
            case MenuKey::Left:
            case MenuKey::Right:
                if (menu.shown && menu.lit > 0 && menu.choices[menu.lit - 1] == StartLanguage)
                    StepLanguage(key == MenuKey::Left ? -1 : 1);
                break;
            case MenuKey::Back:
                if (menu.shown && !Game.ContinueOffered) {
                    menu.shown = false;
                    LightStartChoice(&menu, -1);
                }
                break;
            default:
                break;
            }
        // The settings, the replays and the records open over the start screen and come back to it.
        const StartRow over = chosen > 0 ? (StartRow)menu.choices[chosen - 1] : StartStory;
        if (over == StartLanguage) {
            StepLanguage(1);
            chosen = -1;
        } else if (over == StartSettings || over == StartRecords || over == StartReplays) {
            if (over == StartSettings) {
                SettingsScreen();
                ReloadStartPicture();
            } else if (over == StartRecords)
                TraceRun("RecordsScreen", RecordsScreen);
            else
                TraceRun("ReplayTheatre", ReplayTheatre);
            chosen = -1;
            keys = OpenMenuKeys();
            FlushMouseMsgBuffer();
        }
        if (chosen >= 0) break;
        putimage(0, 0, &ScenePictures.start, SRCCOPY);
        DrawGlitchLines(DARKGRAY);
        DrawStartMenu(menu);
        FlushBatchDraw();
        FlushMouseMsgBuffer();
        WaitFrame();
    }
    Game.StartChoice = chosen == 0 ? StartStory : (StartRow)menu.choices[chosen - 1];
    if (Game.StartChoice == StartQuit) return;
    PlaySfx(Sfx::StartClick);
    // Stripes in the last glitch colour bury the start picture.
    for (int n = 0; n < 400; ++n) {
        for (int k = 0; k < 3; ++k) {
            int x = crt::rand() % KIT_LOGICAL_W;
            line(x, 0, x, KIT_LOGICAL_H);
        }
        FlushBatchDraw();
    }
}
