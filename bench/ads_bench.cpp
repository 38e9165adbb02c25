// A main-menu frame with the ads service running: idle, and with ads loading on the house
// network's thread, whose every load reads and parses a large creatives file. The two figures
// match when the frame never waits for the network.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>

#include "app/register_all.h"
#include "platform/device/device_facts.h"
#include "platform/engine/log.h"
#include "platform/sdk/sdk_pump.h"
#include "services/ads_manager.h"

namespace sw {
namespace {

// A creatives file big enough that serving one ad costs the network thread real work.
std::filesystem::path heavyCreatives(const std::filesystem::path& dir) {
  const auto file = dir / "heavy_house_ads.json";
  json j;
  j["creatives"] = json::array();
  for (int i = 0; i < 20000; ++i)
    j["creatives"].push_back(
        {{"art", "art:train:" + std::to_string(i % 6)},
         {"headline", "TRAIN " + std::to_string(i)},
         {"line", "A line of copy long enough to weigh something when parsed."}});
  std::ofstream(file) << j.dump();
  return file;
}

struct MenuSession {
  std::filesystem::path dir;
  std::unique_ptr<GameSession> session;
  double serveMs = 0;  // what one load costs the network thread

  MenuSession() {
    log::setMinLevel(log::Level::Error);
    char tmpl[] = "/tmp/steelway-ads-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    deviceOverrides() = {4096, true};
    session = std::make_unique<GameSession>(dir);
    // The house network reads the heavy file at every load, with no latency to hide behind.
    sdk::HouseAdConfig cfg;
    cfg.latency = 0;
    cfg.initLatency = 0;
    const auto heavy = heavyCreatives(dir);
    const auto t0 = std::chrono::steady_clock::now();
    sdk::readHouseCreatives(heavy);
    serveMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    session->houseAds = std::make_unique<sdk::HouseAds>(cfg, heavy);
    sdk::installed().primary = &session->houseAds->primary();
    sdk::installed().secondary = &session->houseAds->secondary();
    session->engine->service<sdk::SdkPump>().ads = session->houseAds.get();
    Engine& e = *session->engine;
    e.loadSceneNow("Splash");
    e.run(8);  // the menu, its banner and its one-time ad start
    // From here on the network runs as in a player's window: frames never wait for it.
    session->houseAds->setPaced(false);
  }
  ~MenuSession() {
    session.reset();
    deviceOverrides() = {};
    std::filesystem::remove_all(dir);
  }
};

void BM_MenuFrame(benchmark::State& state) {
  const bool loading = state.range(0) != 0;
  MenuSession m;
  Engine& e = *m.session->engine;
  AdsManager* ads = AdsManager::Instance.get();
  int requests = 0;
  for (auto _ : state) {
    // A fresh interstitial request every frame keeps the network thread parsing without pause.
    if (loading) {
      ads->RequestInGameInterstitial();
      ++requests;
    }
    e.frame();
  }
  state.counters["serve_ms"] = m.serveMs;
  state.counters["requests"] = requests;
}
BENCHMARK(BM_MenuFrame)->Arg(0)->Arg(1)->ArgName("loading")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sw
