// The simulator's input scripts: any file is either events within their
// ranges or refused (with the line named on stderr), and the events apply.
#include "kit/host.h"
#include "replay/replay.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
char Dir[] = "/tmp/yishen-script-fuzz-XXXXXX";
std::string File;
void RemoveDir() {
    std::remove(File.c_str());
    rmdir(Dir);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (!mkdtemp(Dir)) std::abort();
    File = std::string(Dir) + "/s.txt";
    std::atexit(RemoveDir);
    KitSelectBackend(KitBackend::Headless);
    initgraph(800, 900);
    return 0;
}

namespace {

bool KnownKey(int vk) {
    for (int k : {(int)'Z', (int)'X', VK_SHIFT, VK_SPACE, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_ESCAPE})
        if (vk == k) return true;
    return false;
}

bool InRange(int v) { return v >= -32768 && v <= 32767; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FILE *f = std::fopen(File.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
    std::vector<ScriptEvent> events;
    if (!LoadScript(File, &events)) return 0;
    for (const ScriptEvent &e : events) {
        if (e.when < 0) std::abort();
        bool key = e.action == ScriptAction::Down || e.action == ScriptAction::Up;
        if (key ? !KnownKey(e.key) : !InRange(e.x) || !InRange(e.y)) std::abort();
        ApplyScriptEvent(e);
    }
    // Nothing stays held into the next input.
    for (int vk : {(int)'Z', (int)'X', VK_SHIFT, VK_SPACE, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_ESCAPE})
        KitInjectKey(vk, false);
    FlushMouseMsgBuffer();
    return 0;
}
