// yishen-artgen <out dir>: draws the game's whole image set, and a contact sheet
// for review, into <out dir>. The same bytes on every run.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "art.h"
#include "text.h"

namespace {

using DrawRoutine = void (*)(std::vector<Picture> &);

// Heaviest first; two workers take every other routine, so the split is fixed.
const DrawRoutine Routines[] = {
    DrawBackgrounds12, DrawBackgrounds34, DrawSettings,      DrawKami,    DrawDoctor, DrawAssistant,
    DrawTitleSheets,   DrawCover,         DrawStartPictures, DrawOrbs,    DrawBlood,  DrawBoss,
    DrawFocusMarker,   DrawPlayer,        DrawPlainPictures, DrawPlagues,
};
constexpr int RoutineCount = sizeof Routines / sizeof Routines[0];

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: yishen-artgen <output directory>\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    std::filesystem::path outDir = argv[1];
    LoadFaces();

    std::vector<std::vector<Picture>> results(RoutineCount);
    auto work = [&](int first) {
        for (int i = first; i < RoutineCount; i += 2)
            Routines[i](results[i]);
    };
    std::thread second(work, 1);
    work(0);
    second.join();

    std::vector<Picture> set;
    for (auto &r : results)
        for (auto &p : r)
            set.push_back(std::move(p));
    bool ok = true;
    for (const Picture &p : set) {
        std::filesystem::path file = outDir / p.path;
        std::filesystem::create_directories(file.parent_path());
        if (!WritePng(file.string(), p)) {
            fprintf(stderr, "yishen-artgen: could not write %s\n", file.string().c_str());
            ok = false;
        }
    }
    if (!WritePng((outDir / "contact_sheet.png").string(), ContactSheet(set))) ok = false;
    CloseFaces();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("yishen-artgen: %zu pictures in %s (%.1f s)\n", set.size(), outDir.string().c_str(), seconds);
    return ok ? 0 : 1;
}
