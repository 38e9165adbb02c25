// The browser build's page ties. The JavaScript half is web/pre.js: it mounts IndexedDB at the data
// folder before main() runs and copies the folder back after each commit.
#include "platform/desktop/web_page.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdlib>

#include "platform/engine/log.h"
#include "platform/store/settings_store.h"

namespace sw::web {
namespace {
void commitNow() {
  if (SettingsStore* s = SettingsStore::current()) s->commit();
  EM_ASM(Module.steelwaySync && Module.steelwaySync());
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (e->hidden) commitNow();
  return EM_FALSE;
}

const char* onUnload(int, const void*, void*) {
  commitNow();
  return nullptr;  // no "leave this page?" question
}
}  // namespace

void startPage() {
  SettingsStore::afterCommit = [] { EM_ASM(Module.steelwaySync && Module.steelwaySync()); };
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
  emscripten_set_beforeunload_callback(nullptr, onUnload);
}

bool portraitNotice() {
  return EM_ASM_INT(return Module.steelwayPortrait ? Module.steelwayPortrait() : 0;) != 0;
}

std::string storageProblem() {
  static std::string last;
  char* text = reinterpret_cast<char*>(static_cast<intptr_t>(EM_ASM_INT({
    const e = Module.steelwayStorageError;
    if (!e) return 0;
    const n = lengthBytesUTF8(e) + 1;
    const p = _malloc(n);
    stringToUTF8(e, p, n);
    return p;
  })));
  std::string now = text ? text : "";
  std::free(text);
  if (now != last) {
    if (!now.empty())
      log::error("settings: the browser could not keep saved progress: " + now);
    else
      log::info("settings: the browser keeps saved progress again");
    last = now;
  }
  return now;
}

void firstFramePresented() {
  EM_ASM(if (!Module.steelwayFirstFrame) Module.steelwayFirstFrame = performance.now(););
}

void frameDrawn(double ms) {
  EM_ASM(Module.steelwayFrameMs = $0, ms);
}

}  // namespace sw::web

// The page's own questions, for its tests and for hosts that embed it.
extern "C" EMSCRIPTEN_KEEPALIVE void steelway_page_hidden() {
  sw::web::commitNow();
}

#else

namespace sw::web {
void startPage() {}
bool portraitNotice() {
  return false;
}
std::string storageProblem() {
  return {};
}
void firstFramePresented() {}
void frameDrawn(double) {}
}  // namespace sw::web

#endif
