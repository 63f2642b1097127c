// The player's files, the half every platform shares (the rest is each
// platform's files.cpp: platforms/posix, platforms/win32). Each save goes
// through a temporary file in the target's own folder (a rename never crosses
// disks), flushed before the rename and the folder flushed after it.
#include "kit_files.h"
#include "files_platform.h"
#include "platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

std::string kit_files::Parent(const std::string &path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

using namespace kit_files;

std::string KitWriteFileAtomic(const std::string &link, const std::string &bytes) {
    // Through a link the file it names is replaced, beside itself, so the link
    // stays one; the file keeps its permissions (a private file stays private).
    const std::string path = Followed(link);
    std::string temporary, fault = WriteTemporary(path, bytes, &temporary);
    return fault.empty() ? MoveInto(temporary, path, true, nullptr) : fault;
}

std::string KitWriteFileNew(const std::string &path, const std::string &bytes, bool *taken) {
    *taken = false;
    std::string temporary, fault = WriteTemporary(path, bytes, &temporary);
    return fault.empty() ? MoveInto(temporary, path, false, taken) : fault;
}

std::string KitLocalStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    kit_files::LocalTime(now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

int KitRemoveStaleTemporaries(const std::string &folder) {
    int removed = 0;
    for (const std::string &name : KitListFolder(folder)) {
        // NAME.tmp-PID as KitWriteFileAtomic writes it: a process number of our own digits, never 0.
        size_t mark = name.rfind(".tmp-");
        if (mark == std::string::npos || mark == 0) continue;
        std::string digits = name.substr(mark + 5);
        if (digits.empty() || digits.size() > 9 || digits[0] == '0' ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (ProcessGone(std::stoul(digits)) && KitRemoveFile(folder + "/" + name)) ++removed;
    }
    return removed;
}

std::string KitSetAside(const std::string &path, bool copy) {
    std::string base = path + ".bad-" + KitLocalStamp();
    for (int n = 0; n < 1000; ++n) {
        std::string name = n == 0 ? base : base + "-" + std::to_string(n);
        if (Exists(name)) continue;
        if (MoveAside(path, name, copy)) {
            kit_platform::FilesChanged();
            return name;
        }
        if (!Exists(name)) return "";
    }
    return "";
}
