// Type registration for every folder, and the game session bootstrap.
#include "app/register_all.h"

#include "app/sandbox_demo.h"
#include "core/core.h"
#include "platform/engine/content.h"
#include "platform/ui/controls.h"

namespace sw {

void registerAllTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  Registry& r = registry();
  registerUiTypes(r);
  registerCoreTypes(r);
  registerSandboxTypes(r);
}

GameSession::GameSession(const std::filesystem::path& dataDir) {
  registerAllTypes();
  store = std::make_unique<SettingsStore>(dataDir / "settings.db");
  SettingsStore::setCurrent(store.get());
  engine = std::make_unique<Engine>();
  engine->loadSceneList(contentDir() / "scenes" / "list.json");
}

GameSession::~GameSession() {
  engine.reset();
  if (store) store->commit();
  if (SettingsStore::current() == store.get()) SettingsStore::setCurrent(nullptr);
}

}  // namespace sw
