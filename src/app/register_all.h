// One place that registers every component type and automation hook of the game.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/sdk/house_ads.h"
#include "platform/sdk/local_analytics.h"
#include "platform/store/settings_store.h"

namespace sw {

/// Registers all types once per process.
void registerAllTypes();

/// Gives an engine the platform systems that keep step with its frames: the local clock moves
/// with real time, and the current store commits at every frame end and before a scene swap.
void installEngineSystems(Engine& engine);

/// A ready engine with the store opened in a data folder and the scene list read.
struct GameSession {
  std::unique_ptr<SettingsStore> store;
  /// The house-ad network and the local analytics service, installed as the run's SDKs.
  std::unique_ptr<sdk::HouseAds> houseAds;
  std::unique_ptr<sdk::LocalAnalytics> analytics;
  std::unique_ptr<Engine> engine;
  /// Opens the store in dataDir and reads content/scenes/list.json; the house network behaves as
  /// dataDir/house_ads.json and then `houseAdsOption` (JSON or a file) say.
  explicit GameSession(const std::filesystem::path& dataDir,
                       const std::string& houseAdsOption = {});
  ~GameSession();
};

}  // namespace sw
