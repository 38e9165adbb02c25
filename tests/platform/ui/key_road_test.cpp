// The whole road, splash to the next level, played with key events alone through the shipped
// key table, and again with gamepad buttons alone.
#include "driving/door_control.h"
#include "driving/hud_junction_sign.h"
#include "driving/hud_stop_distance.h"
#include "key_player.h"
#include "level/game_manger.h"
#include "platform/device/device_facts.h"
#include "platform/track/track_train.h"

namespace sw {
namespace {
using test::Device;
using test::KeyPlayer;

class KeyRoad : public ::testing::TestWithParam<const Device*> {};

// A driver who reads the HUD: full throttle, and while the junction sign's arrow says the set
// branch leaves the route (amber), tries the other branches. Near a stop the throttle comes down
// to a crawl and off a couple of metres before the mark; standing at the platform the doors open,
// and close again once the stop panel says so.
void drive(KeyPlayer& p, const Device& d, const std::string& straight) {
  int throttle = 0;
  auto setThrottle = [&](int tenths) {
    for (; throttle < tenths; ++throttle) p.press(d.throttleUp);
    for (; throttle > tenths; --throttle) p.press(d.throttleDown);
  };
  setThrottle(10);
  const std::string tries[] = {d.left, d.right, straight};
  int next = 0;
  for (int f = 0; f < 120 * 60 && !p.shown("/Canvas/CompletePanel"); ++f) {
    const HudJunctionSign* sign = p.engine().findFirst<HudJunctionSign>();
    if (sign && sign->shown >= 0 && sign->arrow && sign->arrow->color.r > 0.9f &&
        sign->arrow->color.b < 0.5f) {
      p.press(tries[next++ % 3]);
      continue;
    }
    const HudStopDistance* stop = p.engine().findFirst<HudStopDistance>();
    const DoorControl* doors = DoorControl::instance.get();
    const std::string prompt = doors ? doors->shownPrompt : "";
    if (prompt.rfind("Open the doors", 0) == 0 || prompt.rfind("Close the doors,", 0) == 0) {
      p.press(d.doors);
      if (prompt.rfind("Close", 0) == 0) setThrottle(10);
      continue;
    }
    if (stop && stop->distance >= 0 && TrackTrain::instance->Speed > 0) {
      if (stop->distance < 1.6f)
        setThrottle(0);
      else if (stop->distance < 150)
        setThrottle(2);
    }
    p.frame();
  }
}

TEST_P(KeyRoad, SplashMenuModeLevelTrainDriveCompleteAndNext) {
  const Device& d = *GetParam();
  registerAllTypes();
  test::TempDir dir;
  // A device the ads run on, so the road meets the completion's interstitial.
  deviceOverrides() = {4096, true};
  KeyPlayer p(dir.path);
  p.engine().loadSceneNow("Splash");
  ASSERT_TRUE(p.until([&] { return p.scene() == "MainMenu"; }, 8)) << "the splash moves on";
  p.frames(30);
  ASSERT_TRUE(p.choose(d, "/Canvas/Menu/Play"));
  ASSERT_TRUE(p.shown("/Canvas/Modes"));
  ASSERT_TRUE(p.choose(d, "/Canvas/Modes/Classic"));
  ASSERT_TRUE(p.shown("/Canvas/LevelSel"));
  ASSERT_TRUE(p.choose(d, "/Canvas/LevelSel/Levels/Level1/Button"));
  ASSERT_TRUE(p.until([&] { return p.scene() == "Train Selection"; }, 8));
  p.frames(30);
  ASSERT_TRUE(p.choose(d, "/Canvas/Deal/Choose"));
  ASSERT_TRUE(
      p.until([&] { return p.scene() == "Train simulation" && p.shown("/Canvas/HUD"); }, 8));
  const std::string straight = d.name == std::string("gamepad") ? "pad:leftshoulder" : "X";
  drive(p, d, straight);
  ASSERT_TRUE(p.until([&] { return p.shown("/Canvas/CompletePanel"); }, 15))
      << "the level is complete; the train stands at "
      << (TrackTrain::instance ? TrackTrain::instance->headFrontAxle()->distance : -1);
  // The interstitial over the complete panel goes with the back key once it offers its close.
  ASSERT_TRUE(p.until([&] { return p.shown("/AdsManager/HouseAds/Interstitial"); }, 1));
  ASSERT_TRUE(p.until([&] { return p.shown("/AdsManager/HouseAds/Interstitial/Close"); }, 5));
  p.press(d.back);
  ASSERT_FALSE(p.shown("/AdsManager/HouseAds/Interstitial"));
  p.frames(30);
  ASSERT_TRUE(p.choose(d, "/Canvas/CompletePanel/Box/Next"));
  ASSERT_TRUE(p.until([&] { return GameManger::gm && GameManger::gm->currentLevel == 1; }, 8))
      << "the next level is set up";
  EXPECT_EQ(LevelSelection::currentLevelM1, 1);
  deviceOverrides() = {};
}

INSTANTIATE_TEST_SUITE_P(Devices, KeyRoad, ::testing::Values(&test::kKeyboard, &test::kGamepad),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
}  // namespace sw
