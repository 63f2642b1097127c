// --memory-report N:FILE: at the end of each pass of the main sequence (the
// first frame of operation 2 after operation 4) one JSON line with the bytes
// the heap holds and the resident set; after the Nth pass the run stops. Two
// passes of a long run must end with no more in use than one.
#include "sim.h"

#include "play/game_state.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define YISHEN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define YISHEN_ASAN 1
#endif
#endif
#ifdef YISHEN_ASAN
// The sanitizer runtime's own count (its header comes with clang, not gcc).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

FILE *Report = nullptr;
std::string ReportPath;
int PassesWanted = 0;
int PassesSeen = 0;
int LastOperation = 0;

// Bytes handed out by the allocator and not yet freed; -1 where it cannot be asked.
long long InUseBytes() {
#ifdef YISHEN_ASAN
    return (long long)__sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
    struct mallinfo2 m = mallinfo2();
    return (long long)(m.uordblks + m.hblkhd);
#else
    return -1;
#endif
}

long long ResidentKilobytes() {
    FILE *status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long long kb = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atoll(line + 6);
    std::fclose(status);
    return kb;
}

} // namespace

std::string SetMemoryReport(const char *value) {
    const char *colon = std::strchr(value, ':');
    int passes = 0;
    const char *end = colon ? colon : value + std::strlen(value);
    auto [p, ec] = std::from_chars(value, end, passes);
    if (!colon || colon[1] == '\0' || ec != std::errc() || p != end || passes < 1)
        return std::string("--memory-report takes PASSES:FILE, such as 2:memory.jsonl (got '") + value + "')";
    if (!ReportPath.empty()) return "--memory-report is given twice";
    ReportPath = colon + 1;
    PassesWanted = passes;
    return "";
}

const std::string &MemoryReportPath() { return ReportPath; }

std::string OpenMemoryReport() {
    if (ReportPath.empty()) return "";
    Report = std::fopen(ReportPath.c_str(), "w");
    if (!Report) return "cannot write the memory report " + ReportPath + ": " + std::strerror(errno);
    // Unbuffered: a buffer taken at the first line would count against the second pass.
    std::setvbuf(Report, nullptr, _IONBF, 0);
    return "";
}

std::string CloseMemoryReport() {
    if (!Report) return "";
    bool ok = std::fclose(Report) == 0;
    Report = nullptr;
    return ok ? "" : "cannot write the memory report " + ReportPath + ": " + std::strerror(errno);
}

bool MemoryReportFlush() {
    if (!Report) return false;
    int operation = Game.OperationNumber;
    bool passEnded = LastOperation == 4 && operation == 2;
    LastOperation = operation;
    if (!passEnded) return false;
    ++PassesSeen;
    errno = 0;
    if (std::fprintf(Report, "{\"pass\":%d,\"frame\":%d,\"inUse\":%lld,\"rssKb\":%lld}\n", PassesSeen,
                     Pacing.frameCount, InUseBytes(), ResidentKilobytes()) < 0 ||
        std::fflush(Report) != 0) {
        std::string why = std::strerror(errno ? errno : EIO);
        std::fclose(Report);
        Report = nullptr;
        OutputFailed("the memory report " + ReportPath, why);
    }
    return PassesSeen >= PassesWanted;
}
