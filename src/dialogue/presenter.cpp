// The dialogue presenter: one line per call, glitch-in, slow slide, sweep away.
#include <algorithm>

#include "../audio/sound.h"
#include "../kit/kit_blend.h"
#include "../kit/kit_lang.h"
#include "../look/look.h"
#include "../look/panels.h"
#include "../play/flow.h"
#include "../play/game_state.h"
#include "../play/trace.h"
#include "dialogue.h"

ScenePictureSet ScenePictures;

namespace {

constexpr int TextX = 300;
constexpr int TextY = 480;
// The classic look's translated line: rows no wider than the picture leaves right of TextX.
constexpr int ClassicRowWidth = KIT_LOGICAL_W - TextX - 12;
constexpr int ClassicRowStep = 36;
constexpr int PortraitY = 200;
constexpr int GlitchSteps = 30; // the last step is drawn but never shown
constexpr int LeaveStep = 100;  // added to t per leaving frame, on top of the usual 1
constexpr int GoneAt = 900;     // past this t the line has left the screen
constexpr int FragmentSize = 200;

constexpr int SlideFrames = 14; // a portrait sliding in over the fight

// The lines go over the frozen fight (the tutorial's), not over a scene.
bool OverFight = false;

// Whole seconds of reading time, eight code units a second, in frames.
int HoldFrames(const char16_t *text) { return KitUtf16Length(text) / 8 * Game.Fps; }

const char *PortraitName(const MaskedSprite *portrait) {
    if (portrait == &ScenePictures.doctor) return "doctor";
    if (portrait == &ScenePictures.assistant) return "assistant";
    if (portrait == &ScenePictures.kami) return "kami";
    return nullptr;
}

// Two 200 x 200 scraps of one window of the portrait: one near the left, one anywhere.
void DrawPortraitFragments(const MaskedSprite &portrait) {
    int x1 = crt::rand() % 100;
    int y1 = crt::rand() % 200 + 100;
    int sx = crt::rand() % 373;
    int sy = crt::rand() % 700;
    DrawMaskedWindow(portrait, x1, y1, FragmentSize, FragmentSize, sx, sy);
    int x2 = crt::rand() % KIT_LOGICAL_W - 200;
    int y2 = crt::rand() % KIT_LOGICAL_H - 200;
    DrawMaskedWindow(portrait, x2, y2, FragmentSize, FragmentSize, sx, sy);
}

// ---- the clear look: the scene's setting, the portrait, and the line in a box over it ----

// The face a portrait line is shown with (the clear look's own pictures, loaded when first needed).
const MaskedSprite &FaceFor(const MaskedSprite &portrait, Mood mood) {
    if (!ClearLook() || mood == Mood::Neutral) return portrait;
    static const char16_t *const stems[3] = {u"doctor", u"assistant", u"kami"};
    int who = &portrait == &ScenePictures.assistant ? 1 : &portrait == &ScenePictures.kami ? 2 : 0;
    if (&portrait != &ScenePictures.doctor && who == 0) return portrait;
    int m = mood == Mood::Worried ? 0 : 1;
    MaskedSprite &face = ScenePictures.moods[who][m];
    if (face.picture.width == 0) {
        std::u16string stem =
            std::u16string(u"image\\crarcter\\") + stems[who] + (m == 0 ? u"_worried" : u"_resolute");
        LoadMaskedSprite(&face, (stem + u".png").c_str(), (stem + u"_mask.png").c_str());
    }
    return face;
}

// The name plate's colour: the speaker's own.
COLORREF AccentFor(const MaskedSprite *portrait) {
    if (portrait == &ScenePictures.doctor) return 0x8A7A20;    // teal
    if (portrait == &ScenePictures.assistant) return 0x8A5AC8; // rose
    if (portrait == &ScenePictures.kami) return 0x6A9A2A;      // jade
    return 0x3A5A7A;                                           // warm brown
}

void ClearBackdrop() {
    if (ClearLook() && ScenePictures.settingShown) putimage(0, 0, &ScenePictures.setting);
}

// One text frame: the portrait, then the box and its rows, so nothing of the line is ever under the figure.
void DrawClearLine(const MaskedSprite *face, const MaskedSprite *portrait, const DialogueLayout &layout,
                   int t, int hold, bool dark) {
    ClearBackdrop();
    // The figure sinks gently while the line is read, then leaves with it; over
    // the fight it first slides in from the left.
    int slide = 0;
    if (OverFight && t < SlideFrames) {
        const double u = 1 - (double)t / SlideFrames;
        slide = -(int)(260 * u * u * u);
    }
    if (face) DrawMasked(*face, slide, t > hold ? PortraitY + t : PortraitY - 40 + t / 4);
    if (layout.rows.empty()) return;
    const int shift = t > hold ? -(t - hold) : 0;
    const int bottom = DialogueBoxBottom(layout);
    // Over the fight the panel sits in a frame of the speaker's colour.
    const int top = layout.top;
    if (OverFight)
        for (int k = 6; k >= 4; --k)
            DrawPanel(DialogueBoxLeft + shift - k, top - k, DialogueBoxRight + shift + k, bottom + k,
                      AccentFor(portrait), 0, AccentFor(portrait));
    DrawPanel(DialogueBoxLeft + shift, top, DialogueBoxRight + shift, bottom, dark ? 0x141010 : 0xECF8FC,
              dark ? 210 : 238, dark ? 0x808080 : 0x30405A);
    setbkmode(TRANSPARENT);
    if (!layout.name.empty()) {
        settextstyle(layout.nameHeight, 0, HandFace);
        int w = textwidth(layout.name.c_str());
        int left = DialogueBoxLeft + 16 + shift;
        // The plate stands on the box, ten pixels taller than the name.
        const int plate = layout.nameHeight + 10;
        DrawPanel(left, top - plate, left + w + 40, top - 4, AccentFor(portrait), 235, WHITE);
        settextcolor(WHITE);
        outtextxy(left + 20, top - plate + 2, layout.name.c_str());
    }
    settextstyle(layout.textHeight, 0, HandFace);
    settextcolor(dark ? WHITE : 0x1A1410);
    int y = top + 24;
    for (const std::u16string &row : layout.rows) {
        int x = DialogueTextLeft;
        if (layout.caption) x = 400 - textwidth(row.c_str()) / 2;
        outtextxy(x + shift, y, row.c_str());
        y += layout.rowStep;
    }
}

// The classic look's rows of a line in the style in force, and how far right
// of the line's place they start: a Chinese line is one row, as it always was;
// a translation is wrapped by words, every row indented as the line is (the
// defeat's voices, the captions).
struct ClassicLine {
    std::vector<std::u16string> rows;
    int indent = 0;
};
ClassicLine LayOutClassicLine(const std::u16string &shown) {
    if (HoldsChinese(shown)) return {{shown}, 0};
    const std::u16string spaces = shown.substr(0, std::min(shown.find_first_not_of(u' '), shown.size()));
    ClassicLine line;
    line.indent = std::min(textwidth(spaces.c_str()), ClassicRowWidth / 2);
    line.rows = WrapText(shown.c_str(), ClassicRowWidth - line.indent);
    return line;
}

// The three presenters differ only in colours and whether a portrait goes with the line.
void Present(const MaskedSprite *portrait, Mood mood, const char16_t *text, COLORREF textColour,
             COLORREF lineColour) {
    // The line's time is the line as written; only what is drawn names the player's keys.
    const int hold = HoldFrames(text);
    const std::u16string shown = WithBoundKeys(KitWords(text));
    const bool clear = ClearLook();
    const MaskedSprite *face = portrait ? &FaceFor(*portrait, mood) : nullptr;
    DialogueLayout layout;
    if (clear) layout = LayOutDialogue(shown.c_str());
    settextstyle(30, 0, HandFace);
    const ClassicLine classic = clear ? ClassicLine{} : LayOutClassicLine(shown);
    settextcolor(textColour);
    setbkmode(OPAQUE);
    PlaySfx(Sfx::DialogueLine);

    for (int t = 0;;) {
        cleardevice();
        ClearBackdrop();
        DrawGlitchLines(lineColour);
        if (portrait) DrawPortraitFragments(*face);
        t += 1;
        if (t == GlitchSteps) break;
        FlushBatchDraw();
        WaitFrame();
    }

    for (int t = 0;;) {
        if (GetAsyncKeyState(VK_SPACE) < 0) t = std::max(t, hold);
        cleardevice();
        if (clear) {
            DrawClearLine(face, portrait, layout, t, hold, textColour == WHITE);
        } else {
            for (size_t i = 0; i < classic.rows.size(); ++i)
                outtextxy(TextX + classic.indent - t, TextY + ClassicRowStep * (int)i,
                          classic.rows[i].c_str());
            // after the text, so the figure covers it where they meet
            if (portrait) DrawMasked(*portrait, 0, PortraitY + t);
        }
        if (t > hold) {
            DrawGlitchLines(lineColour);
            t += LeaveStep;
        }
        t += 1;
        FlushBatchDraw();
        if (t > GoneAt) return;
        WaitFrame();
    }
}

} // namespace

DialogueLayout LayOutDialogue(const char16_t *text) {
    DialogueLayout out;
    std::u16string s = text;
    size_t first = s.find_first_not_of(u' ');
    if (first == std::u16string::npos) return out;
    // A line pushed far right is a caption: centred, and never a name.
    out.caption = first >= 10;
    s = s.substr(first);
    size_t colon = s.find(u'：');
    size_t after = colon + 1;
    // A translation names its speaker as "Name: ", a name of a few words.
    if (colon == std::u16string::npos && s.find(u": ") != std::u16string::npos && s.find(u": ") <= 16) {
        colon = s.find(u": ");
        after = colon + 2;
    }
    if (!out.caption && colon != std::u16string::npos && colon > 0 && colon <= 16 && s[0] != u'（' &&
        s[0] != u'(' && s[0] != u'“' && s[0] != u'"' && (colon <= 6 || s[colon] == u':')) {
        out.name = s.substr(0, colon);
        s = s.substr(after);
    }
    out.textHeight = ScaledText(DialogueTextHeight);
    out.rowStep = out.textHeight * DialogueRowStep / DialogueTextHeight;
    out.nameHeight = ScaledText(DialogueNameHeight);
    // The usual size keeps to three rows under the usual top; larger text may
    // take the box up to its highest, as many rows as fit there.
    // Larger text wraps a little short, so a closing mark taken along still ends inside the margin.
    const bool larger = out.textHeight > DialogueTextHeight;
    const int width = larger ? DialogueTextWidth * 20 / 21 : DialogueTextWidth;
    auto most = [&] { return larger ? (DialogueBoxLowest - DialogueBoxHighest - 36) / out.rowStep : 3; };
    settextstyle(out.textHeight, 0, HandFace);
    out.rows = WrapText(s.c_str(), width);
    while ((int)out.rows.size() > most() && out.textHeight > 32) {
        out.textHeight -= 4;
        out.rowStep = out.textHeight * DialogueRowStep / DialogueTextHeight;
        settextstyle(out.textHeight, 0, HandFace);
        out.rows = WrapText(s.c_str(), width);
    }
    out.top = std::min(DialogueBoxTop, DialogueBoxLowest - (24 + out.rowStep * (int)out.rows.size() + 12));
    return out;
}

int DialogueBoxBottom(const DialogueLayout &layout) {
    return layout.top + 24 + layout.rowStep * (int)layout.rows.size() + 12;
}

void DrawGlitchLines(COLORREF colour) {
    setlinecolor(colour);
    for (int i = 0; i < 6; ++i) {
        int x = crt::rand() % KIT_LOGICAL_W;
        line(x, 0, x, KIT_LOGICAL_H);
    }
}

void PresentPortraitLine(const MaskedSprite &portrait, Mood mood, const char16_t *text) {
    TracePresent("portrait", PortraitName(&portrait), KitUtf16Length(text));
    Present(&portrait, mood, text, BLACK, BLACK);
}

void PresentPortraitLine(const MaskedSprite &portrait, const char16_t *text) {
    PresentPortraitLine(portrait, Mood::Neutral, text);
}

void PresentLine(const char16_t *text) {
    TracePresent("plain", nullptr, KitUtf16Length(text));
    Present(nullptr, Mood::Neutral, text, BLACK, BLACK);
}

void PresentDarkLine(const char16_t *text) {
    TracePresent("dark", nullptr, KitUtf16Length(text));
    Present(nullptr, Mood::Neutral, text, WHITE, DARKGRAY);
}

void PresentLinesOverFight(const StoryLine *lines, int count) {
    if (!ClearLook()) {
        setbkcolor(WHITE);
        PresentLines(lines, count);
        return;
    }
    // The fight as it was last drawn, dimmed, stands behind the lines.
    KitShadeRect(0, 0, KIT_LOGICAL_W - 1, KIT_LOGICAL_H - 1, NightShade, 150);
    KitCopyBackBuffer(&ScenePictures.setting);
    ScenePictures.settingShown = 1;
    OverFight = true;
    setbkcolor(WHITE);
    PresentLines(lines, count);
    OverFight = false;
    ScenePictures.settingShown = 0;
}

void PresentLines(const StoryLine *lines, int count) {
    for (int i = 0; i < count; ++i) {
        const StoryLine &l = lines[i];
        switch (l.speaker) {
        case Speaker::Doctor:
            PresentPortraitLine(ScenePictures.doctor, l.mood, l.text);
            break;
        case Speaker::Assistant:
            PresentPortraitLine(ScenePictures.assistant, l.mood, l.text);
            break;
        case Speaker::Kami:
            PresentPortraitLine(ScenePictures.kami, l.mood, l.text);
            break;
        case Speaker::Plain:
            PresentLine(l.text);
            break;
        }
    }
}

void BloodSplashAndRedOut(unsigned sleepMs) {
    PlaySfx(Sfx::BloodSplash);
    LoadMaskedSprite(&ScenePictures.blood, u"image\\title\\blood.png", u"image\\title\\blood_mask.png");
    // unpaced, never cleared: the stains pile up over the last line
    for (int frame = 0; frame < 30; ++frame) {
        for (int i = 0; i < 3; ++i) {
            int x = crt::rand() % KIT_LOGICAL_W - 200;
            int y = crt::rand() % KIT_LOGICAL_H - 200;
            DrawMasked(ScenePictures.blood, x, y);
        }
        DrawGlitchLines(BLACK);
        FlushBatchDraw();
    }
    setbkcolor(RED);
    cleardevice();
    DrawGlitchLines(BLACK);
    FlushBatchDraw();
    Sleep(sleepMs);
}
