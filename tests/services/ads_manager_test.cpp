// The ads service against the house networks: what each device state initialises, requests,
// shows and pays, and how callbacks from the networks' threads reach the game.
#include <thread>

#include "ads_fixture.h"
#include "core/settings_keys.h"
#include "platform/engine/log.h"

namespace sw::test {
namespace {

enum class Full { None, Interstitial, Video };

Full fullscreenOf(const sdk::HouseDisplay& d) {
  if (!d.fullscreen.visible) return Full::None;
  return d.fullscreen.video ? Full::Video : Full::Interstitial;
}

struct DeviceCase {
  int memory;
  bool network;
  bool compatible, compatibleSecondary, networkAvailable;
  bool banner;       // the top banner shows on the menu
  bool rectangle;    // the rectangle shows with the settings panel
  Full levelButton;  // a level button's ShowInGameInterstitialAd
  Full pause;        // the pause and failed panels' ShowSecondaryVideo
  int rewardPays;    // a completed coins video
};

const DeviceCase kDevices[] = {
    // memory network | flags: compatible secondary network | banner rect | level pause pays
    {500, true, false, true, true, false, false, Full::None, Full::Video, 0},
    {1000, true, true, false, true, false, false, Full::None, Full::None, 0},
    {1200, true, true, true, true, false, false, Full::None, Full::Video, 200},
    {1201, true, true, true, true, true, true, Full::Interstitial, Full::Video, 200},
    {2048, true, true, true, true, true, true, Full::Interstitial, Full::Video, 200},
    {2048, false, true, true, false, false, false, Full::None, Full::None, 0},
};

class AdsDevices : public AdsTest {};

TEST_F(AdsDevices, EachDeviceStateInitialisesRequestsShowsAndPaysAsItsThresholdsSay) {
  for (const DeviceCase& c : kDevices) {
    SCOPED_TRACE(std::to_string(c.memory) + " MB, network " + (c.network ? "on" : "off"));
    session.reset();
    toMenu(c.memory, c.network);
    EXPECT_EQ(ads().isCompatible, c.compatible);
    EXPECT_EQ(ads().isCompatibleSecondary, c.compatibleSecondary);
    EXPECT_EQ(ads().isNetworkAvailable, c.networkAvailable);
    EXPECT_EQ(shown().banner.visible, c.banner);
    EXPECT_EQ(shown().banner.position, sdk::AdPosition::Top);
    script("call MainMenu.SettingsPanel\nframes 2");
    EXPECT_EQ(shown().rectangle.visible, c.rectangle);
    if (c.rectangle) {
      EXPECT_EQ(shown().rectangle.position, sdk::AdPosition::BottomRight);
    }
    script("call MainMenu.BackFromSetting\nframes 2");
    EXPECT_FALSE(shown().rectangle.visible);

    // The menu's one-time initialisation runs 2 s after it starts; the loads follow.
    seconds(2.5);
    EXPECT_TRUE(ads().once);
    const bool secondaryUp = c.compatibleSecondary && c.networkAvailable;
    EXPECT_EQ(ads().isInitAd, secondaryUp);
    EXPECT_EQ(ads().isRewardedVideoLoaded, secondaryUp);

    script("call MainMenu.MenuToModes\ncall MainMenu.ClassicModeSel\ncall MainMenu.LevelSeleced 0");
    engine().frame();
    EXPECT_EQ(fullscreenOf(shown()), c.levelButton);
    closeAnyAd();
    ASSERT_TRUE(until([&] { return scene() == "Train Selection"; }, 6));
    seconds(0.5);  // the closed interstitial's successor loads

    ads().ShowSecondaryVideo();
    engine().frame();
    EXPECT_EQ(fullscreenOf(shown()), c.pause);
    closeAnyAd();
    seconds(0.5);

    const int before = store().getInt(keys::TotalScore);
    script("call CamTrainSel.Rewarded_ad");
    engine().frame();
    EXPECT_EQ(fullscreenOf(shown()), c.rewardPays ? Full::Video : Full::None);
    seconds(2);
    EXPECT_EQ(store().getInt(keys::TotalScore) - before, c.rewardPays);
  }
}

// A device too small for the primary network keeps the flags the skipped steps would have set.
TEST_F(AdsDevices, NoPrimaryInitialisationMeansNoStartUpChainAndNoAnalyticsStart) {
  toMenu(1200, true);
  seconds(3);
  EXPECT_FALSE(ads().myBannerView);
  EXPECT_FALSE(ads().mySplashIntertitialAd);
  EXPECT_EQ(ads().dependencyStatus, sdk::DependencyStatus::UnavailableOther);
  EXPECT_FALSE(session->analytics->collectionEnabled());
}

TEST_F(AdsDevices, APrimaryNetworkThatThrowsIsLoggedAndTheChainNeverRuns) {
  log::Capture logs;
  toMenu(2048, true, R"({"latency": 0.1, "init_latency": 0.1, "fail": "init"})");
  EXPECT_EQ(logs.count("Exception Generated house ads: the primary network refused to start"), 1);
  EXPECT_FALSE(ads().myBannerView);
  EXPECT_FALSE(shown().banner.visible);
  // The menu's own requests still go ahead.
  seconds(2.5);
  EXPECT_TRUE(ads().myInGameInterstitialAd);
  EXPECT_TRUE(ads().isRewardedVideoLoaded);
}

// The start-up chain spaces its requests 0.5, 1 and 1 s apart and starts analytics 0.5 s later.
TEST_F(AdsDevices, TheStartUpChainRequestsInItsOrderAndStartsAnalyticsLast) {
  boot(2048, true, R"({"latency": 0.05, "init_latency": 0.1})");
  engine().loadSceneNow("Splash");
  engine().frame();
  std::vector<std::pair<double, std::string>> seen;
  auto note = [&](bool now, const char* what) {
    if (now && std::none_of(seen.begin(), seen.end(), [&](auto& p) { return p.second == what; }))
      seen.emplace_back(engine().clock().time, what);
  };
  until(
      [&] {
        note(bool(ads().mySplashIntertitialAd), "splash interstitial");
        note(bool(ads().myBannerView), "banner");
        note(bool(ads().myRectBannerView), "rectangle");
        note(ads().dependencyStatus == sdk::DependencyStatus::Available, "analytics");
        return seen.size() == 4;
      },
      5);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].second, "splash interstitial");
  EXPECT_EQ(seen[1].second, "banner");
  EXPECT_EQ(seen[2].second, "rectangle");
  EXPECT_EQ(seen[3].second, "analytics");
  EXPECT_NEAR(seen[1].first - seen[0].first, 1.0, 0.05);
  EXPECT_NEAR(seen[2].first - seen[1].first, 1.0, 0.05);
  EXPECT_NEAR(seen[3].first - seen[2].first, 0.5, 0.05);
  EXPECT_TRUE(session->analytics->collectionEnabled());
}

// Going back through the splash makes a second service, which goes; the first keeps its state.
TEST_F(AdsDevices, ASecondServiceFromTheSplashDestroysItselfAndTheMenuInitRunsOnce) {
  toMenu();
  seconds(2.5);
  AdsManager* first = AdsManager::Instance.get();
  ASSERT_TRUE(first->once);
  const auto* interstitial = first->myInGameInterstitialAd.get();
  engine().loadSceneNow("Splash");
  seconds(5.2);
  ASSERT_EQ(scene(), "MainMenu");
  seconds(2.5);
  EXPECT_EQ(AdsManager::Instance.get(), first);
  int services = 0;
  engine().walk([&](SceneObject& o) { services += o.get<AdsManager>() ? 1 : 0; });
  EXPECT_EQ(services, 1);
  EXPECT_EQ(first->myInGameInterstitialAd.get(), interstitial) << "InitMainMenuAd ran again";
}

// ---- callbacks from other threads ----

// A secondary network the test drives by hand: it keeps the listener and reports on request.
class HandNetwork : public sdk::SecondaryAdNetwork {
 public:
  std::shared_ptr<sdk::SecondaryAdsListener> listener;
  int shows = 0;
  void initialize(const std::string&, bool, std::shared_ptr<sdk::SecondaryAdsListener> l) override {
    listener = std::move(l);
  }
  bool isInitialized() const override { return listener != nullptr; }
  void load(const std::string&, std::shared_ptr<sdk::SecondaryAdsListener>) override {}
  void show(const std::string&, std::shared_ptr<sdk::SecondaryAdsListener>) override { ++shows; }
};

TEST_F(AdsDevices, ACompletionFromAnotherThreadPaysOnlyWhenTheMainThreadRunsItAndOnlyOnce) {
  boot(2048, true);
  HandNetwork hand;
  sdk::installed().secondary = &hand;
  engine().loadSceneNow("Splash");
  seconds(5.2);
  seconds(2.5);  // InitMainMenuAd hands the listener over
  ASSERT_TRUE(hand.listener);
  // The network reports both placements loaded, from a thread of its own.
  std::thread([&] {
    hand.listener->OnAdLoaded(AdsManager::kRewardedPlacement);
    hand.listener->OnInitializationComplete();
  }).join();
  EXPECT_FALSE(ads().isRewardedVideoLoaded) << "changed before the main thread ran it";
  EXPECT_EQ(ads().pendingCallbacks(), 2u);
  engine().frame();
  EXPECT_TRUE(ads().isRewardedVideoLoaded);
  EXPECT_TRUE(ads().isInitAd);

  ads().Option = 0;
  ads().ShowSecondaryRewardedVideo();
  ASSERT_EQ(hand.shows, 1);
  const int before = store().getInt(keys::TotalScore);
  std::thread([&] {
    // The same completion delivered twice.
    hand.listener->OnShowComplete(AdsManager::kRewardedPlacement,
                                  sdk::ShowCompletionState::Completed);
    hand.listener->OnShowComplete(AdsManager::kRewardedPlacement,
                                  sdk::ShowCompletionState::Completed);
  }).join();
  EXPECT_EQ(store().getInt(keys::TotalScore), before);
  engine().frame();
  EXPECT_EQ(store().getInt(keys::TotalScore), before + 200);
  session.reset();  // before `hand`, which the service points at
}

// The house network's callbacks really come from its thread and wait in the service's mailbox.
TEST_F(AdsDevices, HouseCallbacksComeFromTheNetworkThreadAndWaitForAFrame) {
  toMenu();
  seconds(2.5);
  ads().Option = 0;
  ads().ShowSecondaryRewardedVideo();
  seconds(0.1);
  ASSERT_TRUE(shown().fullscreen.video);
  const int before = store().getInt(keys::TotalScore);
  house().advance(2.0);  // the video runs out and the network reports from its thread
  EXPECT_FALSE(shown().fullscreen.visible);
  EXPECT_GE(ads().pendingCallbacks(), 1u);
  EXPECT_EQ(store().getInt(keys::TotalScore), before);
  engine().frame();
  EXPECT_EQ(store().getInt(keys::TotalScore), before + 200);
}

TEST_F(AdsDevices, TheVideoBonusSaturatesTheBalance) {
  toMenu();
  store().setInt(keys::TotalScore, 2147483600);
  ads().Option = 0;
  ads().OnRewardedVideoComplete();
  EXPECT_EQ(store().getInt(keys::TotalScore), 2147483647);
}

}  // namespace
}  // namespace sw::test
