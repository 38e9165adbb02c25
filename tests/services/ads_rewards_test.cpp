// Rewarded videos end to end through the real menus, train selection and level: what each pays,
// skips that pay nothing, and offers whose video never played.
#include "ads_fixture.h"
#include "core/settings_keys.h"
#include "driving/custom_train_controller.h"
#include "driving/on_pointer_downscript.h"
#include "driving/timer.h"
#include "platform/ui/controls.h"

namespace sw::test {
namespace {

class AdsRewards : public AdsTest {
 protected:
  /// Splash, menu (and its one-time ad start), a level button, the train selection.
  void toTrainSelection(bool cargo = false, int index = 0, int memory = 2048,
                        const std::string& houseAds = kFast) {
    toMenu(memory, true, houseAds);
    seconds(2.5);
    chooseLevel(cargo, index);
  }
  /// On to the level with the first train.
  void toLevel(bool cargo = false, int index = 0) {
    toTrainSelection(cargo, index);
    script("click /Canvas/Deal/Choose");
    ASSERT_TRUE(until([&] { return scene() == "Train simulation"; }, 6));
    seconds(0.5);
  }
  GameManger& gm() { return *GameManger::instance; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine().frame();
  }
  template <class T>
  T& comp(const std::string& path) {
    SceneObject* o = engine().findObject(path);
    EXPECT_TRUE(o && o->get<T>()) << path;
    return *o->get<T>();
  }
  bool visible(const std::string& path) {
    SceneObject* o = engine().findObject(path);
    return o && o->activeInHierarchy();
  }
  /// Waits for the rewarded video to be on screen, then until it is gone.
  void watchVideo() {
    ASSERT_TRUE(until([&] { return shown().fullscreen.video; }, 1)) << "no video started";
    ASSERT_TRUE(until([&] { return !shown().fullscreen.visible; }, 3));
    seconds(0.2);
  }
};

TEST_F(AdsRewards, TheCoinsVideoPaysExactly200AndTwoShowsPay400) {
  toTrainSelection();
  const int before = store().getInt(keys::TotalScore);
  script("click /Canvas/TopBar/FreeCoins");
  EXPECT_EQ(ads().Option, 0);
  watchVideo();
  EXPECT_EQ(store().getInt(keys::TotalScore), before + 200);
  seconds(0.3);  // the placement loads again
  script("click /Canvas/TopBar/FreeCoins");
  watchVideo();
  EXPECT_EQ(store().getInt(keys::TotalScore), before + 400);
  EXPECT_TRUE(ads().onceaward);
}

// The script player skips as a player's finger would: the skip button of the video layer.
TEST_F(AdsRewards, ASkippedVideoPaysNothingAndItsPlacementLoadsAgain) {
  toTrainSelection();
  const int before = store().getInt(keys::TotalScore);
  script(
      "click /Canvas/TopBar/FreeCoins\nframes 2\nexpect /AdsManager/HouseAds/Video active\n"
      "click /AdsManager/HouseAds/Video/Skip\nframes 2\n"
      "expect /AdsManager/HouseAds/Video inactive");
  seconds(2);
  EXPECT_EQ(store().getInt(keys::TotalScore), before);
  // Loaded again: the next request plays at once and pays.
  script("click /Canvas/TopBar/FreeCoins");
  watchVideo();
  EXPECT_EQ(store().getInt(keys::TotalScore), before + 200);
}

// Only a rewarded video may promise a reward: the video played on pause used to count down
// "Reward in 6 s" and then paid nothing.
TEST_F(AdsRewards, OnlyTheRewardedVideoPromisesAReward) {
  toLevel();
  const int before = store().getInt(keys::TotalScore);
  script("call GameManger.Pause");
  ASSERT_TRUE(until([&] { return shown().fullscreen.video; }, 2)) << "the pause's video";
  frames(1);
  const std::string pause = comp<Text>("/AdsManager/HouseAds/Video/Countdown").text;
  EXPECT_EQ(pause.rfind("Video ends in ", 0), 0u) << pause;
  ASSERT_TRUE(until([&] { return !shown().fullscreen.visible; }, 8));
  EXPECT_EQ(store().getInt(keys::TotalScore), before);
  script("call GameManger.BackFromPause");
  seconds(1);
  engine().findObject("/Canvas/ReviveOffer")->setActive(true);
  script("click /Canvas/ReviveOffer/Box/WatchVideo");
  ASSERT_TRUE(until([&] { return shown().fullscreen.video; }, 2));
  frames(1);
  const std::string revive = comp<Text>("/AdsManager/HouseAds/Video/Countdown").text;
  EXPECT_EQ(revive.rfind("Reward in ", 0), 0u) << revive;
}

// The network's third completion state pays nothing either.
TEST_F(AdsRewards, AVideoEndingInTheUnknownStatePaysNothing) {
  toTrainSelection(false, 0, 2048,
                   R"({"latency": 0.1, "init_latency": 0.1, "video_end": "unknown"})");
  const int before = store().getInt(keys::TotalScore);
  script("click /Canvas/TopBar/FreeCoins");
  seconds(1);
  EXPECT_FALSE(shown().fullscreen.visible);
  EXPECT_EQ(store().getInt(keys::TotalScore), before);
}

TEST_F(AdsRewards, TheReviveVideoInALevelPays500AndRevives) {
  toLevel();
  engine().findObject("/Canvas/ReviveOffer")->setActive(true);
  const int before = store().getInt(keys::TotalScore);
  script("click /Canvas/ReviveOffer/Box/WatchVideo");
  const float left = Timer::timeRemaining;
  EXPECT_TRUE(ads().revive);
  EXPECT_TRUE(gm().oncereward);
  EXPECT_EQ(ads().Option, 1);
  EXPECT_TRUE(visible("/Canvas/ReviveOffer")) << "the offer stays until the video pays";
  watchVideo();
  // The countdown stood still under the offer and the video; it runs again after them.
  EXPECT_LT(left - Timer::timeRemaining, 0.3f);
  EXPECT_GT(left - Timer::timeRemaining, 0.0f);
  EXPECT_EQ(store().getInt(keys::TotalScore), before + 500);
  EXPECT_TRUE(gm().rewardcheck);
  EXPECT_FALSE(visible("/Canvas/ReviveOffer"));
  EXPECT_TRUE(visible("/Train/Car0/SnowCamera"));
  EXPECT_FALSE(ads().revive);
  EXPECT_FALSE(gm().oncereward);
}

// The complete panel's bonus: 500 coins, the label then shows the whole balance.
TEST_F(AdsRewards, TheBonusVideoOnTheCompletePanelPays500) {
  toLevel();
  gm().Complete();
  seconds(2.2);
  ASSERT_TRUE(visible("/Canvas/CompletePanel"));
  closeAnyAd();  // the completion's interstitial
  const int balance = store().getInt(keys::TotalScore);
  script("click /Canvas/CompletePanel/Box/DoubleReward");
  watchVideo();  // real time: the panel's time scale 0 does not hold the video
  EXPECT_EQ(store().getInt(keys::TotalScore), balance + 500);
  EXPECT_EQ(gm().rewardText->text, "+" + std::to_string(gm().levelScore));
  EXPECT_FALSE(gm().rewardcheck) << "a bonus never revives";
  // Paid once per completion: the button is spent and another click asks for no video.
  EXPECT_FALSE(gm().doubleRewardBtn->interactable);
  gm().Double_rewardAd();
  seconds(0.5);
  EXPECT_FALSE(visible("/AdsManager/HouseAds/Video"));
  EXPECT_EQ(store().getInt(keys::TotalScore), balance + 500);
}

// ---- the two mended faults ----

// A revive asked for while no video could play used to stay pending: a later bonus video on the
// complete panel then revived the train there. Declining the offer now clears it.
TEST_F(AdsRewards, ADeclinedReviveWhoseVideoNeverPlayedNeverRevivesLater) {
  toLevel();
  ads().isRewardedVideoLoaded = false;  // nothing to play
  engine().findObject("/Canvas/ReviveOffer")->setActive(true);
  script("click /Canvas/ReviveOffer/Box/WatchVideo");
  EXPECT_TRUE(ads().revive);  // the flags stay as the offer set them
  EXPECT_TRUE(gm().oncereward);
  script("click /Canvas/ReviveOffer/Box/NoThanks");
  EXPECT_FALSE(ads().revive);
  EXPECT_FALSE(gm().oncereward);

  // Declining fails the level; a stale revive would show on the next attempt's complete panel.
  const GameManger* failedAttempt = &gm();
  gm().BackFromFailed();
  ASSERT_TRUE(until([&] { return GameManger::instance.get() != failedAttempt; }, 6));
  seconds(0.5);
  ads().isRewardedVideoLoaded = true;
  gm().Complete();
  seconds(2.2);
  closeAnyAd();
  const int balance = store().getInt(keys::TotalScore);
  script("click /Canvas/CompletePanel/Box/DoubleReward");
  watchVideo();
  EXPECT_EQ(store().getInt(keys::TotalScore), balance + 500);
  EXPECT_FALSE(gm().rewardcheck);
  EXPECT_FALSE(visible("/Train/Car0/SnowCamera"));
}

// A bonus asked for on the complete panel whose video never played used to stay pending; closing
// the panel now clears it, so no later video of the level pays it.
TEST_F(AdsRewards, AClosedCompletePanelForgetsItsUnplayedBonus) {
  toLevel();
  gm().Complete();
  seconds(2.2);
  closeAnyAd();
  ads().isRewardedVideoLoaded = false;
  script("click /Canvas/CompletePanel/Box/DoubleReward");
  EXPECT_TRUE(gm().oncereward);
  script("click /Canvas/CompletePanel/Box/Back");
  EXPECT_FALSE(gm().oncereward);
  // A coins-style video completed later in this level (Option still 1) pays no bonus.
  ads().isRewardedVideoLoaded = true;
  const int balance = store().getInt(keys::TotalScore);
  ads().ShowSecondaryRewardedVideo();
  watchVideo();
  EXPECT_EQ(store().getInt(keys::TotalScore), balance);
}

// A revive video skipped while the offer stayed open used to leave the revive pending: a later
// bonus video on the complete panel paid 500 and revived the train there too. However the offer
// closes, the pending revive goes with it.
class SkippedRevive : public AdsRewards, public ::testing::WithParamInterface<const char*> {};

TEST_P(SkippedRevive, NeverRevivesOnceItsOfferCloses) {
  const std::string how = GetParam();
  toLevel();
  engine().findObject("/Canvas/ReviveOffer")->setActive(true);
  script(
      "click /Canvas/ReviveOffer/Box/WatchVideo\nframes 2\n"
      "click /AdsManager/HouseAds/Video/Skip\nframes 2\n");
  seconds(0.5);
  EXPECT_TRUE(visible("/Canvas/ReviveOffer")) << "the offer stays after a skip";
  EXPECT_FALSE(gm().rewardcheck);
  if (how == "hidden by the scene") {
    engine().findObject("/Canvas/ReviveOffer")->setActive(false);
    seconds(0.1);
    EXPECT_FALSE(ads().revive);
  }
  gm().Complete();
  seconds(2.2);
  ASSERT_TRUE(visible("/Canvas/CompletePanel"));
  EXPECT_FALSE(visible("/Canvas/ReviveOffer")) << "a won level offers no revive";
  EXPECT_FALSE(ads().revive);
  closeAnyAd();
  const int balance = store().getInt(keys::TotalScore);
  script("click /Canvas/CompletePanel/Box/DoubleReward");
  watchVideo();
  EXPECT_EQ(store().getInt(keys::TotalScore), balance + 500);
  EXPECT_FALSE(gm().rewardcheck) << "the complete panel's bonus revived the train";
  EXPECT_FALSE(CustomTrainController::instance->revive);
}

INSTANTIATE_TEST_SUITE_P(AdsRewards, SkippedRevive,
                         ::testing::Values("open until the level is won", "hidden by the scene"),
                         [](const auto& info) {
                           return std::string(info.index == 0 ? "OpenUntilWon" : "HiddenFirst");
                         });

// Leaving the level with an unplayed revive pending forgets it as well.
TEST_F(AdsRewards, LeavingTheLevelForgetsAPendingRevive) {
  toLevel();
  ads().isRewardedVideoLoaded = false;
  gm().option3();
  EXPECT_TRUE(ads().revive);
  gm().Home();
  ASSERT_TRUE(until([&] { return scene() == "Splash"; }, 2));
  EXPECT_FALSE(ads().revive);
}

// An offer whose video is not ready tells the player so, for a moment, instead of looking dead.
TEST_F(AdsRewards, AnOfferWithNoVideoReadyShowsNoVideoAvailableForAMoment) {
  toLevel();
  ads().isRewardedVideoLoaded = false;
  engine().findObject("/Canvas/ReviveOffer")->setActive(true);
  script(
      "click /Canvas/ReviveOffer/Box/WatchVideo\nframes 1\n"
      "expect /AdsManager/NoVideo active\n"
      "expect text /AdsManager/NoVideo/Box/Text \"no video available\"");
  EXPECT_TRUE(visible("/Canvas/ReviveOffer"));
  EXPECT_EQ(ads().Option, 1);
  seconds(2.1);
  EXPECT_FALSE(visible("/AdsManager/NoVideo"));
}

// A placement the network has no ad for any more (its reload found no fill) fails to show; the
// player is told as well.
TEST_F(AdsRewards, AVideoTheNetworkCannotShowAlsoSaysNoVideoAvailable) {
  toTrainSelection(false, 0, 2048,
                   R"({"latency": 0.6, "init_latency": 0.1, "video_seconds": 0.5})");
  script("click /Canvas/TopBar/FreeCoins");
  watchVideo();
  // The reload is still on its way: the flag says loaded, the network has nothing yet.
  script("click /Canvas/TopBar/FreeCoins");
  EXPECT_FALSE(shown().fullscreen.visible);
  seconds(0.05);
  EXPECT_TRUE(visible("/AdsManager/NoVideo"));
}

}  // namespace
}  // namespace sw::test
