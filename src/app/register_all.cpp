// Type registration for every folder, and the game session bootstrap.
#include "app/register_all.h"

#include "app/sandbox_demo.h"
#include "cameras/cameras.h"
#include "core/core.h"
#include "core/stored_bindings.h"
#include "driving/driving.h"
#include "driving/zones.h"
#include "frontend/frontend.h"
#include "level/level.h"
#include "platform/audio/audio.h"
#include "platform/device/device_clock.h"
#include "platform/engine/content.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render.h"
#include "platform/sdk/sdk.h"
#include "platform/sdk/sdk_pump.h"
#include "platform/store/store_commit.h"
#include "platform/track/track.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_map.h"
#include "platform/ui/key_bindings.h"
#include "scripting/scripting.h"
#include "services/services.h"

namespace sw {

// Brings up a game session in dependency order and takes it down again. The constructor registers
// the types, opens the store and makes it current, builds the ad and analytics objects, then
// creates the engine and hands its pump raw pointers to them. The destructor therefore drops the
// engine first and keeps the store until last. A static flag lets several sessions in one process
// share a single registration pass.
void registerAllTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  Registry& r = registry();
  registerUiTypes(r);
  registerAudioTypes(r);
  registerPhysicsTypes(r);
  registerRenderTypes(r);
  registerTrackTypes(r);
  installCoreHooks();
  registerSdkTypes(r);
  registerServiceTypes(r);
  registerCameraTypes(r);
  registerFrontendTypes(r);
  registerDrivingTypes(r);
  registerZoneTypes(r);
  registerLevelTypes(r);
  registerScriptingTypes(r);
  registerSandboxTypes(r);
}

void installEngineSystems(Engine& engine) {
  engine.service<DeviceClock>();
  engine.service<StoreCommit>();
}

GameSession::GameSession(const std::filesystem::path& dataDir, const std::string& houseAdsOption) {
  registerAllTypes();
  store = std::make_unique<SettingsStore>(dataDir / "settings.db");
  SettingsStore::setCurrent(store.get());
  houseAds = std::make_unique<sdk::HouseAds>(sdk::loadHouseAdConfig(dataDir, houseAdsOption),
                                             contentDir() / "house_ads.json");
  analytics = std::make_unique<sdk::LocalAnalytics>(dataDir / "analytics.db");
  // These are non-owning pointers into houseAds and analytics, so the destructor clears the list
  // before it frees either object.
  sdk::installed() = {&houseAds->primary(), &houseAds->secondary(), analytics.get()};
  engine = std::make_unique<Engine>();
  installEngineSystems(*engine);
  auto& pump = engine->service<sdk::SdkPump>();
  pump.ads = houseAds.get();
  pump.analytics = analytics.get();
  engine->loadSceneList(contentDir() / "scenes" / "list.json");
  // One key table for every front end and script; the player's key choices hold in all of them
  // (the settings panel shows and saves them).
  try {
    engine->service<InputMap>().loadFile(contentDir() / "input_map.json");
    // Skipped when loadFile throws; the catch logs the error and the session still comes up.
    restoreKeyBindings(engine->service<KeyBindings>());
  } catch (const std::exception& e) {
    log::error(std::string("keys: ") + e.what());
  }
}

GameSession::~GameSession() {
  engine.reset();
  // The service that used them is gone with the engine; the networks' threads stop here.
  sdk::installed() = {};
  houseAds.reset();
  analytics.reset();
  // Runs after the engine and the SDK objects are gone, so anything they wrote to the store while
  // shutting down is included.
  if (store) store->commit();
  // Another session may have made its own store current since then; that one is left in place.
  if (SettingsStore::current() == store.get()) SettingsStore::setCurrent(nullptr);
}

}  // namespace sw
