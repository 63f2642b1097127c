// On Windows, the programs' outputs: telling two names of one file apart, cutting a file
// back to its whole lines, and the three standard streams kept on their numbers.
#include "kit/kit_internal.h"
#include "win32.h"

#include <io.h>

using kit_internal::SplitPath;

std::string KitFileIdentity(const char *path) {
    if (!path || !*path) return {};
    bool plain = false;
    std::string id = kit_win32::FileIdentity(path, &plain);
    if (!id.empty()) return plain ? id : std::string();
    std::string folder, name;
    SplitPath(path, &folder, &name);
    std::string there = kit_win32::FileIdentity(folder.c_str(), &plain);
    if (there.empty()) return {};
    // Names are not told apart by case on Windows.
    for (char &c : name)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return there + "/" + name;
}

bool KitCutFile(FILE *f, long long bytes) {
    return f && std::fflush(f) == 0 && _chsize_s(_fileno(f), bytes) == 0;
}

// Windows' standard streams are left as they are.
void KitOpenClosedStandardStreams() {}
