// The window's own keys as the kit reports them, the volume's bars and F2's
// note over the presented picture; what they do is the answers' business.
#include "window_keys.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kit_blend.h"
#include "kit_internal.h"
#include "kit_lang.h"

namespace {

KitWindowAnswers answers;

bool VolumeKeyOf(int vk, VolumeKey *key) {
    switch (vk) {
    case 'M':
        *key = VolumeKey::Mute;
        return true;
    case 0xBD: // VK_OEM_MINUS
    case 0x6D: // VK_SUBTRACT
        *key = VolumeKey::Down;
        return true;
    case 0xBB: // VK_OEM_PLUS, the = key
    case 0x6B: // VK_ADD
        *key = VolumeKey::Up;
        return true;
    default:
        return false;
    }
}

bool keyWasDown = false;
int64_t noteUntil = 0; // clock counter

} // namespace

void KitSetWindowAnswers(const KitWindowAnswers &a) { answers = a; }

void KitVolumeKey(VolumeKey key) {
    if (!answers.volumeKey) return;
    answers.volumeKey(key);
    kit_internal::NoteSettingChanged();
}

bool KitVolumeVirtualKey(int vk) {
    VolumeKey key;
    if (!VolumeKeyOf(vk, &key)) return false;
    KitVolumeKey(key);
    return true;
}

bool KitIsVolumeVirtualKey(int vk) {
    VolumeKey key;
    return VolumeKeyOf(vk, &key);
}

bool KitVolumeShown(int *percent, bool *muted) {
    return answers.volumeShown && answers.volumeShown(percent, muted);
}

void KitVolumeFocus(bool focused) {
    if (answers.focus) answers.focus(focused);
}

int KitVolumeRects(int x, int y, int w, int h, VolumeRect out[11]) {
    int percent = 0;
    bool muted = false;
    if (!KitVolumeShown(&percent, &muted)) return 0;
    const int unit = h / 90 > 1 ? h / 90 : 1; // 10 pixels of a 900-high picture
    const int plateW = 10 * 2 * unit + 3 * unit, plateH = 5 * unit;
    const int left = x + w - plateW - 2 * unit, top = y + 2 * unit;
    out[0] = {left, top, plateW, plateH, 20, 16, 16};
    for (int s = 0; s < 10; ++s) {
        const bool lit = s < percent / 10;
        const int barH = unit + (3 * unit * (s + 1)) / 10;
        VolumeRect &bar = out[1 + s];
        bar = {left + 2 * unit + 2 * unit * s,
               top + plateH - unit - barH,
               unit + (unit > 1 ? unit / 2 : 0),
               barH,
               70,
               70,
               70};
        // Muted: red; otherwise the lit steps gold.
        if (muted)
            bar.r = lit ? 200 : 70, bar.g = bar.b = 40;
        else if (lit)
            bar.r = 232, bar.g = 200, bar.b = 90;
    }
    return 11;
}

namespace kit_internal {

namespace {
void (*overlay)() = nullptr;
bool presentsHeld = false;

// The program's lines a player started without a terminal would never read
// ("no sound", a file set aside), shown once over the picture for a while.
constexpr int NoticeSeconds = 6;
constexpr size_t NoticeRows = 5;
std::vector<std::string> noticeLines;
int64_t noticeUntil = 0;         // the platform's counter
bool noticeOnScreen = false;     // the last picture presented carries it
std::vector<uint32_t> shownBare; // that picture without it
float shownXs = 1, shownYs = 1;

bool linesInWindow = false; // asked for, as a test does

bool NoticeShown() {
    std::vector<std::string> fresh = TakeSaidLines();
    // Headless, or with the lines in a terminal, they were read where they were said.
    if (KitCurrentBackend() == KitBackend::Headless || !(linesInWindow || kit_platform::LinesUnseen()))
        return false;
    const int64_t now = kit_platform::Counter();
    if (!fresh.empty()) {
        if (now >= noticeUntil) noticeLines.clear();
        noticeLines.insert(noticeLines.end(), fresh.begin(), fresh.end());
        if (noticeLines.size() > NoticeRows)
            noticeLines.erase(noticeLines.begin(), noticeLines.end() - NoticeRows);
        noticeUntil = now + kit_platform::Frequency() * NoticeSeconds;
    }
    return now < noticeUntil;
}

// The lines a player meets most, in the player's words; the line itself follows as said.
struct KnownLine {
    const char *start;
    const char *words;
};
const KnownLine KnownLines[] = {
    {"no sound", "没有声音：游戏将静音进行"},
    {"the sound device is gone", "声音设备已断开：游戏将静音进行"},
};

std::u16string NoticeRow(const std::string &line) {
    for (const KnownLine &k : KnownLines)
        if (line.compare(0, std::strlen(k.start), k.start) == 0)
            return KitUtf8ToUtf16((std::string(KitWords(k.words)) + " (" + line + ")").c_str());
    return KitUtf8ToUtf16(line.c_str());
}

// A plate along the top, a row a line, each written small enough to fit.
void DrawNotice() {
    constexpr int rowH = 28, left = 16, right = 784, top = 12;
    const int bottom = top + 12 + rowH * (int)noticeLines.size();
    KitBlendRoundRect(left, top, right, bottom, 12, 0x000000, 215);
    setbkmode(TRANSPARENT);
    settextcolor(0xF0F0F0);
    int y = top + 8;
    for (const std::string &line : noticeLines) {
        const std::u16string text = NoticeRow(line);
        int h = 22;
        settextstyle(h, 0, HeiFace);
        while (h > 12 && textwidth(text.c_str()) > right - left - 32)
            settextstyle(--h, 0, HeiFace);
        outtextxy(left + 16, y + (rowH - h) / 2, text.c_str());
        y += rowH;
    }
}

// The overlay and the notice over the picture, presented, then the picture as the game drew it.
void Present(const Backend &b, Canvas &c, float xs, float ys) {
    const bool notice = NoticeShown();
    // Headless, nothing is shown: no overlay to draw.
    if ((!overlay || KitCurrentBackend() == KitBackend::Headless) && !notice) {
        noticeOnScreen = false;
        b.present(c.pixels, xs, ys);
        return;
    }
    std::vector<uint32_t> under(c.pixels, c.pixels + (size_t)c.w * c.h);
    const DrawState keep = State();
    if (overlay) overlay();
    if (notice) DrawNotice();
    noticeOnScreen = notice;
    b.present(c.pixels, xs, ys);
    std::copy(under.begin(), under.end(), c.pixels);
    State() = keep;
    if (notice) {
        shownBare.swap(under);
        shownXs = xs, shownYs = ys;
    }
}
} // namespace

void TakeDownNotice() {
    if (!noticeOnScreen || kit_platform::Counter() < noticeUntil) return;
    noticeOnScreen = false;
    Current().present(shownBare.data(), shownXs, shownYs);
    std::vector<uint32_t>().swap(shownBare);
}

} // namespace kit_internal

void KitShowLinesInWindow() { kit_internal::linesInWindow = true; }
void KitSetPresentOverlay(void (*draw)()) { kit_internal::overlay = draw; }
void KitHoldPresents(bool hold) { kit_internal::presentsHeld = hold; }

namespace kit_internal {

// F2 on any screen; its note shows over the presented picture, and the back
// buffer keeps only the game's drawing.
void PresentFrame() {
    if (presentsHeld) return;
    const Backend &b = Current();
    Canvas &c = TheCanvas();
    const DrawState &s = State();
    bool down = Input().keys[VK_F2] || (b.keyState && b.keyState(VK_F2) < 0);
    int64_t now = ClockCounter();
    if (down && !keyWasDown && answers.lookKey) {
        answers.lookKey();
        NoteSettingChanged();
        noteUntil = now + ClockFrequency() * 3 / 2;
    }
    keyWasDown = down;
    if (now >= noteUntil || !answers.lookCaption) {
        Present(b, c, s.aspectX, s.aspectY);
        return;
    }
    const int top = 40, bottom = 92;
    std::vector<uint32_t> under(c.pixels + (size_t)top * c.w, c.pixels + (size_t)(bottom + 1) * c.w);
    const DrawState keep = s;
    const char16_t *text = answers.lookCaption();
    settextstyle(30, 0, HeiFace);
    int w = textwidth(text);
    KitBlendRoundRect(400 - w / 2 - 20, top, 400 + w / 2 + 20, bottom, 14, 0x000000, 210);
    settextcolor(0xFFFFFF);
    setbkmode(TRANSPARENT);
    outtextxy(400 - w / 2, top + 11, text);
    Present(b, c, keep.aspectX, keep.aspectY);
    std::copy(under.begin(), under.end(), c.pixels + (size_t)top * c.w);
    State() = keep;
}

} // namespace kit_internal
