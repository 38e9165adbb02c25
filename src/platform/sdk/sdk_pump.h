// The local SDKs' tie to the frame loop.
#pragma once
#include "platform/engine/engine.h"
#include "platform/sdk/house_ads.h"
#include "platform/sdk/local_analytics.h"

namespace sw::sdk {

/// Hands the engine's real time to the house network at the end of every frame. Paced (headless
/// runs, tests, screenshots), it also waits until the analytics service has answered its
/// dependency checks, so every run sees their answers on the same frame.
class SdkPump : public System {
 public:
  explicit SdkPump(Engine& e) : engine_(e) {}
  HouseAds* ads = nullptr;
  LocalAnalytics* analytics = nullptr;
  void afterLateUpdate() override {
    if (analytics) analytics->pump();
    if (!ads) return;
    ads->advance(engine_.clock().unscaledDeltaTime);
    if (analytics && ads->paced()) analytics->settle();
  }

 private:
  Engine& engine_;
};

}  // namespace sw::sdk
