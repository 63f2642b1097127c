// Where a Windows program's pictures are: the package keeps image\ beside the
// executable, a build keeps it in the parent.
#include "kit/platform.h"
#include "win32.h"

#include <windows.h>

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

std::string kit_platform::SystemLocale() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) <= 0) return "";
    std::string out;
    for (const wchar_t *c = name; *c; ++c)
        out += (char)(*c < 128 ? *c : '?');
    return out;
}
