// Watching presenter calls from outside: every flush counted and, where asked,
// kept; a presented frame compared with a reference drawing of the line; the
// trace's presenter lines read back.
#pragma once

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/host.h"
#include "play/game_state.h"
#include "play/trace.h"

namespace probe {

using Picture = std::vector<uint32_t>;

struct Flushes {
    int count = 0;
    std::vector<int> frameCount; // Pacing.frameCount at each flush
    std::set<int> keep;          // flush numbers (from 1) whose picture is kept
    std::map<int, Picture> kept;
    std::map<int, int> pressSpaceAt; // flush number -> 1 press, 0 release
};

inline Flushes Seen;

inline void OnFlush() {
    ++Seen.count;
    Seen.frameCount.push_back(Pacing.frameCount);
    if (Seen.keep.count(Seen.count))
        Seen.kept[Seen.count].assign(KitBackBuffer(), KitBackBuffer() + 800 * 900);
    auto press = Seen.pressSpaceAt.find(Seen.count);
    if (press != Seen.pressSpaceAt.end()) KitInjectKey(VK_SPACE, press->second != 0);
    // no line takes this long: let go, so a presenter that waits for the release ends
    if (Seen.count == 20000) KitInjectKey(VK_SPACE, false);
}

// Every flush seen from here, the lines at 60 frames a second (in a HeadlessGame).
inline void WatchFlushes() {
    Game.Fps = 60;
    Seen = Flushes{};
    KitSetHooks(KitHooks{OnFlush, nullptr});
}

inline void LoadPortraits() {
    LoadMaskedSprite(&ScenePictures.doctor, u"image\\crarcter\\doctor.png",
                     u"image\\crarcter\\doctor_mask.png");
    LoadMaskedSprite(&ScenePictures.assistant, u"image\\crarcter\\assistant.png",
                     u"image\\crarcter\\assistant_mask.png");
    LoadMaskedSprite(&ScenePictures.kami, u"image\\crarcter\\kami.png", u"image\\crarcter\\kami_mask.png");
}

// Columns crossed by a glitch line: full height, so row 0 shows them.
inline std::vector<bool> GlitchColumns(const Picture &p, COLORREF lineColour, COLORREF background) {
    std::vector<bool> cols(800, false);
    for (int x = 0; x < 800; ++x)
        cols[x] = p[x] == KitToPixel(lineColour) && lineColour != background;
    return cols;
}

inline int GlitchCount(const Picture &p, COLORREF lineColour, COLORREF background) {
    int n = 0;
    for (bool c : GlitchColumns(p, lineColour, background))
        n += c;
    return n;
}

// Pixels that differ from the line drawn with t, leaving out glitch columns.
// Draws the reference into the back buffer, so call it after the presenter has returned.
inline int Mismatches(const Picture &frame, int t, const char16_t *text, const MaskedSprite *portrait,
                      COLORREF textColour, COLORREF lineColour, COLORREF background) {
    settextstyle(30, 0, HandFace);
    settextcolor(textColour);
    setbkmode(OPAQUE);
    setbkcolor(background);
    cleardevice();
    outtextxy(300 - t, 480, text);
    if (portrait) DrawMasked(*portrait, 0, 200 + t);
    const uint32_t *ref = KitBackBuffer();
    std::vector<bool> skip = GlitchColumns(frame, lineColour, background);
    int n = 0;
    for (int y = 0; y < 900; ++y)
        for (int x = 0; x < 800; ++x)
            if (!skip[x] && frame[y * 800 + x] != ref[y * 800 + x]) ++n;
    return n;
}

// ---- trace ------------------------------------------------------------------------

inline void StartTrace() {
    if (TraceFile) std::fclose(TraceFile);
    TraceFile = std::tmpfile();
}

struct PresentCall {
    std::string kind;
    std::string who; // "null" when none
    int units = -1;
    int frame = -1;
};

inline std::string Field(const std::string &line, const std::string &key) {
    std::string k = "\"" + key + "\":";
    size_t at = line.find(k);
    if (at == std::string::npos) return "";
    at += k.size();
    if (line[at] == '"') {
        size_t end = line.find('"', at + 1);
        return line.substr(at + 1, end - at - 1);
    }
    size_t end = line.find_first_of(",}", at);
    return line.substr(at, end - at);
}

inline std::vector<PresentCall> ReadPresentCalls() {
    std::vector<PresentCall> calls;
    if (!TraceFile) return calls;
    std::fflush(TraceFile);
    std::rewind(TraceFile);
    char buf[4096];
    while (std::fgets(buf, sizeof buf, TraceFile)) {
        std::string line = buf;
        if (line.find("\"present\":") == std::string::npos) continue;
        PresentCall c;
        c.kind = Field(line, "present");
        c.who = Field(line, "who");
        c.units = std::stoi(Field(line, "units"));
        c.frame = std::stoi(Field(line, "frame"));
        calls.push_back(c);
    }
    return calls;
}

} // namespace probe
