// A fresh folder for a test of the player's files, removed after it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "kit/kit_files.h"

// Makes a uniquely named folder when constructed and deletes it with its contents when destroyed;
// Write and Read take names inside it.
struct Folder {
    std::string path;
    Folder() {
        // mkdtemp writes the unique name over the six X's, so this must be a writable array.
        char name[] = "/tmp/yishen-keep-XXXXXX";
        path = mkdtemp(name);
    }
    ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }
    void Write(const std::string &name, const std::string &text) const {
        FILE *f = std::fopen((path + "/" + name).c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    std::string Read(const std::string &name) const {
        std::string text;
        KitReadWholeFile(path + "/" + name, 1 << 24, &text);
        return text;
    }
};
