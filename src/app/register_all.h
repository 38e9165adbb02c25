// One place that registers every component type and automation hook of the game.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/store/settings_store.h"

namespace sw {

/// Registers all types once per process.
void registerAllTypes();

/// A ready engine with the store opened in a data folder and the scene list read.
struct GameSession {
  std::unique_ptr<SettingsStore> store;
  std::unique_ptr<Engine> engine;
  /// Opens the store in dataDir and reads content/scenes/list.json.
  explicit GameSession(const std::filesystem::path& dataDir);
  ~GameSession();
};

}  // namespace sw
