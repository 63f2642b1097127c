// Where a Windows program's pictures are: the package keeps image\ beside the
// executable, a build keeps it in the parent.
#include "kit/platform.h"
#include "win32.h"

std::vector<std::string> kit_platform::FoldersBesideProgram() {
    std::string dir = kit_win32::ExeDir();
    if (dir.empty()) return {};
    return {dir, dir + "/.."};
}

std::string kit_platform::CannotRead(const std::string &place) {
    // Wide paths: a folder named in Chinese opens too.
    if (!kit_win32::IsFile(place)) return "no such file";
    return kit_win32::CanRead(place) ? "" : "cannot be read";
}
