// Running the simulator and reading its JSON Lines trace back, field by field:
// every line is one flat record (the bullet list aside), so a field is found by
// its quoted name. Every test that reads a trace reads it through here.
#pragma once

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "play/trace.h"

namespace trace {

inline bool Has(const std::string &line, const char *name) {
    return line.find("\"" + std::string(name) + "\":") != std::string::npos;
}

// The number after "name":, or the fallback when the field is missing or null.
inline double Number(const std::string &line, const char *name, double fallback = -1e300) {
    std::string key = "\"" + std::string(name) + "\":";
    size_t at = line.find(key);
    if (at == std::string::npos) return fallback;
    const char *p = line.c_str() + at + key.size();
    char *end = nullptr;
    double v = std::strtod(p, &end);
    return end == p ? fallback : v;
}

// INT_MIN when the field is missing or null.
inline int Int(const std::string &line, const char *name) {
    double v = Number(line, name);
    return v < INT_MIN ? INT_MIN : (int)v;
}

// Whether the field is there and null, as "boss" is once the boss is gone.
inline bool Null(const std::string &line, const char *name) {
    return line.find("\"" + std::string(name) + "\":null") != std::string::npos;
}

// The string after "name":, empty when it is missing or null.
inline std::string Text(const std::string &line, const char *name) {
    std::string key = "\"" + std::string(name) + "\":\"";
    size_t at = line.find(key);
    if (at == std::string::npos) return "";
    size_t from = at + key.size();
    return line.substr(from, line.find('"', from) - from);
}

// The numbers of one array field, such as "skills" or "player".
inline std::vector<double> Numbers(const std::string &line, const char *name) {
    std::vector<double> out;
    std::string key = "\"" + std::string(name) + "\":[";
    size_t at = line.find(key);
    if (at == std::string::npos) return out;
    const char *p = line.c_str() + at + key.size();
    while (*p && *p != ']') {
        char *end = nullptr;
        out.push_back(std::strtod(p, &end));
        p = *end == ',' ? end + 1 : end;
    }
    return out;
}

// The text inside the brackets of an array field as written, such as "1.25,1";
// empty when it is missing.
inline std::string ArrayText(const std::string &line, const char *name) {
    std::string key = "\"" + std::string(name) + "\":[";
    size_t at = line.find(key);
    if (at == std::string::npos) return "";
    size_t from = at + key.size();
    return line.substr(from, line.find(']', from) - from);
}

// One bullet of a frame line's "bullets" list.
struct Shot {
    double x, y, speed, angle;
    int shape, size, colour, key;
};

inline std::vector<Shot> Bullets(const std::string &line) {
    std::vector<Shot> out;
    size_t at = line.find("\"bullets\":[");
    if (at == std::string::npos) return out;
    const char *p = line.c_str() + at + 11;
    while (*p == '[' || *p == ',') {
        if (*p == ',') ++p;
        ++p; // [
        double v[8] = {};
        for (double &f : v) {
            char *end = nullptr;
            f = std::strtod(p, &end);
            p = end + 1; // , or ]
        }
        out.push_back({v[0], v[1], v[2], v[3], (int)v[4], (int)v[5], (int)v[6], (int)v[7]});
    }
    return out;
}

// Hands every line of the file to visit, one at a time, for traces too long to keep.
template <class Visit> void EachLine(const std::string &path, Visit visit) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        visit(line);
}

inline std::vector<std::string> ReadLines(const std::string &path) {
    std::vector<std::string> out;
    EachLine(path, [&](const std::string &line) { out.push_back(line); });
    return out;
}

// A whole trace: every line, and which of them are operation frames.
struct Run {
    std::vector<std::string> lines;
    std::vector<size_t> ops; // indices of the operation frame lines

    const std::string &Op(size_t k) const { return lines[ops[k]]; }
    // The first line whose text field has this value, or null.
    const std::string *Find(const char *field, const std::string &value) const {
        for (const std::string &l : lines)
            if (Text(l, field) == value) return &l;
        return nullptr;
    }
    int Count(const char *field, const std::string &value) const {
        int n = 0;
        for (const std::string &l : lines)
            n += Text(l, field) == value;
        return n;
    }
};

// The trace a Simulate call of this name wrote.
inline Run Load(const std::string &name) {
    Run run;
    run.lines = ReadLines(name + ".jsonl");
    for (size_t i = 0; i < run.lines.size(); ++i)
        if (Has(run.lines[i], "op")) run.ops.push_back(i);
    return run;
}

// The trace of this process, kept in memory and read as it grows.
struct Tap {
    char *text = nullptr;
    size_t size = 0;
    size_t taken = 0;

    void Open() {
        TraceFile = open_memstream(&text, &size);
        taken = 0;
    }
    // The lines written since the last call.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        if (!TraceFile) return out;
        std::fflush(TraceFile);
        while (taken < size) {
            const char *from = text + taken;
            const char *nl = (const char *)std::memchr(from, '\n', size - taken);
            if (!nl) break;
            out.emplace_back(from, nl);
            taken = (size_t)(nl - text) + 1;
        }
        return out;
    }
    void Close() {
        if (TraceFile) std::fclose(TraceFile);
        TraceFile = nullptr;
        std::free(text);
        text = nullptr;
        size = taken = 0;
    }
};

inline std::string SimPath() {
    const char *bin = YISHEN_TEST_BIN;
    return std::string(bin ? bin : "bin") + "/yishen-sim";
}

// Runs the simulator with the options and, when given, an input script, tracing
// to NAME.jsonl and logging to NAME.log; false when it did not end with status 0.
inline bool Simulate(const std::string &name, const std::string &options, const std::string &script = "") {
    std::string command = SimPath() + " " + options + " --trace " + name + ".jsonl";
    if (!script.empty()) {
        std::ofstream(name + ".script") << script;
        command += " --script " + name + ".script";
    }
    command += " > " + name + ".log 2>&1";
    return std::system(command.c_str()) == 0;
}

} // namespace trace
