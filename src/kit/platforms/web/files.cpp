// The player's files in the browser: the page keeps the settings and data
// folders in the site's storage (web.js), copied there after every change.
// Under Node the simulator writes the real disk and nothing is copied.
#include "kit/platform.h"

#include <emscripten.h>

namespace {
// clang-format off
EM_JS(void, WebKeepFiles, (), { if (Module.yishen.keepFiles) Module.yishen.keepFiles(); });
// clang-format on
} // namespace

void kit_platform::FilesChanged() { WebKeepFiles(); }
