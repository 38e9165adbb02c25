// Fuzz target: JSON text through the scene loader as a scene file, as an included prefab, as a
// menu prefab template and as a level file, then two frames of whatever loaded.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/register_all.h"
#include "platform/engine/content.h"
#include "platform/engine/json_read.h"
#include "platform/engine/log.h"

namespace {
namespace fs = std::filesystem;
using namespace sw;

// A content folder that is the shipped one plus prefabs/fuzz.json and levels/fuzz.json, which
// every input overwrites.
struct World {
  fs::path content;
  std::unique_ptr<SettingsStore> store;
  std::unique_ptr<Engine> engine;

  World() {
    registerAllTypes();
    log::setMinLevel(log::Level::Off);
    char tmpl[] = "/tmp/steelway-scene-fuzz-XXXXXX";
    content = mkdtemp(tmpl);
    const fs::path shipped = contentDir();
    for (const auto& e : fs::directory_iterator(shipped)) {
      const fs::path name = e.path().filename();
      if (name == "prefabs" || name == "levels") {
        fs::create_directory(content / name);
        for (const auto& f : fs::directory_iterator(e.path()))
          fs::create_symlink(f.path(), content / name / f.path().filename());
      } else {
        fs::create_symlink(e.path(), content / name);
      }
    }
    setContentDir(content);
    store = std::make_unique<SettingsStore>(content / "settings.db");
    SettingsStore::setCurrent(store.get());
    engine = std::make_unique<Engine>();
    engine->loadSceneList(content / "scenes" / "list.json");
  }

  void write(const fs::path& rel, const std::string& text) const {
    std::ofstream(content / rel, std::ios::binary | std::ios::trunc) << text;
  }

  // Load errors are the expected answer to most inputs; anything else escaping is a bug.
  void tryScene(const json& scene) {
    try {
      engine->loadSceneJson(scene, "Fuzz", "fuzz.json");
    } catch (const SceneLoadError&) {
      return;
    }
    engine->frame();
    engine->frame();
  }
};

// Never destroyed: the engine must not outlive the engine's own statics at exit.
World& world() {
  static World* w = new World;
  return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& w = world();
  const std::string text(reinterpret_cast<const char*>(data), size);
  w.write("prefabs/fuzz.json", text);
  w.write("levels/fuzz.json", text);
  try {
    w.tryScene(parseJson(text, "fuzz.json"));
  } catch (const JsonReadError&) {
  }
  w.tryScene(json::parse(R"({"objects": [{"name": "I", "include": "prefabs/fuzz.json"}]})"));
  w.tryScene(json::parse(
      R"({"objects": [{"name": "T", "expand": {"kind": "menuPrefab", "prefab": "fuzz"}}]})"));
  w.tryScene(json::parse(
      R"({"objects": [{"name": "L", "expand": {"kind": "level", "file": "levels/fuzz.json"}}]})"));
  return 0;
}
