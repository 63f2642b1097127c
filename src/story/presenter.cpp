// The dialogue presenter: one line per call, glitch-in, slow slide, sweep away.
#include <algorithm>

#include "../flow/flow.h"
#include "../flow/trace.h"
#include "../operation/game_state.h"
#include "story.h"

namespace {

constexpr int TextX = 300;
constexpr int TextY = 480;
constexpr int PortraitY = 200;
constexpr int GlitchSteps = 30; // the last step is drawn but never shown
constexpr int LeaveStep = 100;  // added to t per leaving frame, on top of the usual 1
constexpr int GoneAt = 900;     // past this t the line has left the screen
constexpr int FragmentSize = 200;

// Whole seconds of reading time, eight code units a second, in frames.
int HoldFrames(const char16_t *text) { return KitUtf16Length(text) / 8 * Game.Fps; }

const char *PortraitName(const MaskedSprite *portrait) {
    if (portrait == &Game.DoctorPortrait) return "doctor";
    if (portrait == &Game.AssistantPortrait) return "assistant";
    if (portrait == &Game.KamiPortrait) return "kami";
    return nullptr;
}

// Two 200 x 200 scraps of one window of the portrait: one near the left, one anywhere.
void DrawPortraitFragments(const MaskedSprite &portrait) {
    int x1 = crt::rand() % 100;
    int y1 = crt::rand() % 200 + 100;
    int sx = crt::rand() % 373;
    int sy = crt::rand() % 700;
    DrawMaskedWindow(portrait, x1, y1, FragmentSize, FragmentSize, sx, sy);
    int x2 = crt::rand() % 800 - 200;
    int y2 = crt::rand() % 900 - 200;
    DrawMaskedWindow(portrait, x2, y2, FragmentSize, FragmentSize, sx, sy);
}

// The three presenters differ only in colours and whether a portrait goes with the line.
void Present(const MaskedSprite *portrait, const char16_t *text, COLORREF textColour, COLORREF lineColour) {
    const int hold = HoldFrames(text);
    settextstyle(30, 0, u"问藏书房");
    settextcolor(textColour);
    setbkmode(OPAQUE);

    for (int t = 0;;) {
        cleardevice();
        DrawGlitchLines(lineColour);
        if (portrait) DrawPortraitFragments(*portrait);
        t += 1;
        if (t == GlitchSteps) break;
        FlushBatchDraw();
        WaitFrame();
    }

    for (int t = 0;;) {
        if (GetAsyncKeyState(VK_SPACE) < 0) t = std::max(t, hold);
        cleardevice();
        outtextxy(TextX - t, TextY, text);
        // after the text, so the figure covers it where they meet
        if (portrait) DrawMasked(*portrait, 0, PortraitY + t);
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

void DrawGlitchLines(COLORREF colour) {
    setlinecolor(colour);
    for (int i = 0; i < 6; ++i) {
        int x = crt::rand() % 800;
        line(x, 0, x, 900);
    }
}

void PresentPortraitLine(const MaskedSprite &portrait, const char16_t *text) {
    TracePresent("portrait", PortraitName(&portrait), KitUtf16Length(text));
    Present(&portrait, text, 0x000000, 0x000000);
}

void PresentLine(const char16_t *text) {
    TracePresent("plain", nullptr, KitUtf16Length(text));
    Present(nullptr, text, 0x000000, 0x000000);
}

void PresentDarkLine(const char16_t *text) {
    TracePresent("dark", nullptr, KitUtf16Length(text));
    Present(nullptr, text, 0xFFFFFF, 0x555555);
}

void PresentLines(const StoryLine *lines, int count) {
    for (int i = 0; i < count; ++i) {
        const StoryLine &l = lines[i];
        switch (l.speaker) {
        case Speaker::Doctor:
            PresentPortraitLine(Game.DoctorPortrait, l.text);
            break;
        case Speaker::Assistant:
            PresentPortraitLine(Game.AssistantPortrait, l.text);
            break;
        case Speaker::Kami:
            PresentPortraitLine(Game.KamiPortrait, l.text);
            break;
        case Speaker::Plain:
            PresentLine(l.text);
            break;
        }
    }
}

void BloodSplashAndRedOut(unsigned sleepMs) {
    LoadMaskedSprite(&Game.BloodSprite, u"image\\title\\blood.png", u"image\\title\\blood_mask.png");
    // unpaced, never cleared: the stains pile up over the last line
    for (int frame = 0; frame < 30; ++frame) {
        for (int i = 0; i < 3; ++i) {
            int x = crt::rand() % 800 - 200;
            int y = crt::rand() % 900 - 200;
            DrawMasked(Game.BloodSprite, x, y);
        }
        DrawGlitchLines(0x000000);
        FlushBatchDraw();
    }
    setbkcolor(0x0000AA);
    cleardevice();
    DrawGlitchLines(0x000000);
    FlushBatchDraw();
    Sleep(sleepMs);
}
