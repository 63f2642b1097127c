// F2 switches the look on any screen. The new look's name shows for a moment
// over the presented picture; the back buffer keeps only the game's drawing.
#include <algorithm>
#include <vector>

#include "../kit/kit_blend.h"
#include "../kit/kit_internal.h"
#include "../look/look.h"

namespace {
bool keyWasDown = false;
int64_t noteUntil = 0; // clock counter
} // namespace

namespace kit_internal {

void PresentFrame() {
    const Backend &b = Current();
    Canvas &c = TheCanvas();
    const DrawState &s = State();
    bool down = Input().keys[VK_F2] || (b.keyState && b.keyState(VK_F2) < 0);
    int64_t now = ClockCounter();
    if (down && !keyWasDown) {
        SetLook(ClearLook() ? Look::Classic : Look::Clear);
        NoteSettingChanged();
        noteUntil = now + ClockFrequency() * 3 / 2;
    }
    keyWasDown = down;
    if (now >= noteUntil) {
        b.present(c.pixels, s.aspectX, s.aspectY);
        return;
    }
    const int top = 40, bottom = 92;
    std::vector<uint32_t> under(c.pixels + (size_t)top * c.w, c.pixels + (size_t)(bottom + 1) * c.w);
    const DrawState keep = s;
    const char16_t *text = ClearLook() ? u"画面：清晰（F2 切换）" : u"画面：经典（F2 切换）";
    settextstyle(30, 0, u"黑体");
    int w = textwidth(text);
    KitBlendRoundRect(400 - w / 2 - 20, top, 400 + w / 2 + 20, bottom, 14, 0x000000, 210);
    settextcolor(0xFFFFFF);
    setbkmode(TRANSPARENT);
    outtextxy(400 - w / 2, top + 11, text);
    b.present(c.pixels, keep.aspectX, keep.aspectY);
    std::copy(under.begin(), under.end(), c.pixels + (size_t)top * c.w);
    State() = keep;
}

} // namespace kit_internal
