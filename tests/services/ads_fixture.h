// A game session whose device and house-ad network the test chooses, started at the splash.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../platform/engine/engine_test_util.h"
#include "app/register_all.h"
#include "core/level_selection.h"
#include "driving/timer.h"
#include "level/game_manger.h"
#include "platform/audio/listener.h"
#include "platform/automation/automation.h"
#include "platform/automation/script.h"
#include "platform/device/device_facts.h"
#include "platform/render/light.h"
#include "services/ads_manager.h"

namespace sw::test {

class AdsTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<GameSession> session;

  // Fast house ads: a tenth of a second per load, a close button after 1 s, 1.5 s videos.
  static constexpr const char* kFast =
      R"({"latency": 0.1, "init_latency": 0.1, "close_after": 1, "video_seconds": 1.5})";

  void TearDown() override {
    session.reset();
    deviceOverrides() = {};
    LevelSelection::reset();
    RenderSettings::resetCurrent();
    Automation::autopilot = false;
  }
  /// A session on a device of `memory` MB with the network on or off, house ads as `houseAds`.
  void boot(int memory, bool network, const std::string& houseAds = kFast) {
    deviceOverrides() = {memory, network};
    LevelSelection::reset();
    Timer::timeRemaining = Timer::levelTime = 0;
    Timer::timerIsRunning = false;
    AudioListener::volume = 1;
    session = std::make_unique<GameSession>(dir.path, houseAds);
  }
  /// boot(), then the splash until the main menu shows.
  void toMenu(int memory = 2048, bool network = true, const std::string& houseAds = kFast) {
    boot(memory, network, houseAds);
    engine().loadSceneNow("Splash");
    seconds(5.2);
    ASSERT_EQ(scene(), "MainMenu");
  }
  Engine& engine() { return *session->engine; }
  SettingsStore& store() { return *session->store; }
  AdsManager& ads() { return *AdsManager::Instance; }
  sdk::HouseAds& house() { return *session->houseAds; }
  sdk::HouseDisplay shown() { return house().display(); }
  void seconds(double s) { engine().run(s); }
  /// Frames until pred holds, at most `limit` game seconds; false when it never did.
  bool until(const std::function<bool()>& pred, double limit = 10) {
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      if (pred()) return true;
      engine().frame();
    }
    return pred();
  }
  std::string scene() { return engine().activeScene() ? engine().activeScene()->name : ""; }
  /// Plays automation lines; fails the test with the line when one fails.
  void script(const std::string& lines) {
    ScriptRunner runner(engine());
    auto f = runner.runText(lines, "test script");
    ASSERT_FALSE(f) << f->message;
  }
  /// Menu to the train selection of a level (its menu button, as a player presses it).
  void chooseLevel(bool cargo, int index) {
    script(std::string("call MainMenu.MenuToModes\ncall MainMenu.") +
           (cargo ? "SecondModeSel" : "ClassicModeSel") + "\ncall MainMenu.LevelSeleced " +
           std::to_string(index));
    closeAnyAd();
    ASSERT_TRUE(until([&] { return scene() == "Train Selection"; }, 6));
    seconds(0.2);
  }
  /// Ends a full-screen ad as a player would: waits for the close button, or skips a video.
  void closeAnyAd() {
    const auto d = shown().fullscreen;
    if (!d.visible) return;
    if (d.video) {
      house().skipVideo();
    } else {
      ASSERT_TRUE(until([&] { return shown().fullscreen.closable; }, 3));
      house().closeFullscreen();
    }
    seconds(0.1);
  }
};

}  // namespace sw::test
