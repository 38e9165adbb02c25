// Fuzz target: automation script text played on the sandbox scene, with a frame budget and no
// file writes, on a fresh engine for every input.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/register_all.h"
#include "core/level_selection.h"
#include "platform/automation/automation.h"
#include "platform/automation/script.h"
#include "platform/engine/content.h"
#include "platform/engine/log.h"

namespace {
namespace fs = std::filesystem;
using namespace sw;

// Enough frames for a level to start and its completion wait to pass, few enough for quick
// inputs even in the gameplay scene.
constexpr long kFrameBudget = 240;

struct World {
  fs::path data;
  std::unique_ptr<SettingsStore> store;

  World() {
    registerAllTypes();
    log::setMinLevel(log::Level::Off);
    char tmpl[] = "/tmp/steelway-script-fuzz-XXXXXX";
    data = mkdtemp(tmpl);
    store = std::make_unique<SettingsStore>(data / "settings.db");
    SettingsStore::setCurrent(store.get());
  }
};

// Never destroyed: the store must not outlive the engine's own statics at exit.
World& world() {
  static World* w = new World;
  return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  world();
  LevelSelection::reset();
  Automation::autopilot = false;
  Engine engine;
  engine.loadSceneList(contentDir() / "scenes" / "list.json");
  engine.loadSceneNow("Sandbox");
  ScriptRunner runner(engine);
  runner.limits.maxFrames = kFrameBudget;
  runner.limits.writeFiles = false;
  runner.runText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.script");
  return 0;
}
