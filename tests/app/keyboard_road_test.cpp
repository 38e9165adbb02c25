// The keyboard road in a real window: from the splash through a completed classic level 1 and
// into level 2 with Return and the arrow keys alone, typed as real X key events, each of them
// seen to change what the player would see. The driver is blind: it reads the game only through
// --queries, the words and figures of the screen (the junction sign's "LEAVES ROUTE", the metres
// to the next stop, the stop panel's prompt, the focus), and types each key once the game says it
// would take it.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <thread>

#include "../platform/engine/engine_test_util.h"
#include "blind_player.h"
#include "run_steelway.h"
#include "x_server.h"

namespace sw::test {
namespace {

using SteadyClock = std::chrono::steady_clock;

void pause(double s) {
  std::this_thread::sleep_for(std::chrono::duration<double>(s));
}

// The number a HUD text ends with ("/ 2" is 2); -1 when it ends with none.
int trailingNumber(const std::string& text) {
  size_t i = text.size();
  while (i > 0 && std::isdigit(static_cast<unsigned char>(text[i - 1]))) --i;
  return i == text.size() ? -1 : std::stoi(text.substr(i));
}

// Everything the driver reads while driving, one batch a look.
enum Look {
  Complete,
  Sign,
  SignRoute,
  SignWay,
  StopPanel,
  Prompt,
  Focus,
  NextStop,
  Speed,
  Throttle,
  Branch,
  DoorsOpen,
  StopsMade,
  StopsInAll,
  kLooks
};
const std::vector<std::string> kLookLines = {
    "expect /Canvas/CompletePanel active",
    "expect /Canvas/HUD/Driver/Junction active",
    "print text /Canvas/HUD/Driver/Junction/Caption",
    "print text /Canvas/HUD/Driver/Junction/Way",
    "expect /Canvas/HUD/Driver/StopPanel active",
    "print text /Canvas/HUD/Driver/StopPanel/Prompt",
    "print focus",
    "print text /Canvas/HUD/Driver/NextStop/Figure",
    "print text /Canvas/HUD/Driver/Speed/Figure",
    "print field /Canvas/HUD/Throttle:Slider.value",
    "print field ControlPointSelector.selectedBranch",
    "expect /Canvas/HUD/Driver/Doors/Open active",
    "print text /Canvas/HUD/Stations/StationNo",
    "print text /Canvas/HUD/Stations/TotalStations",
};

class KeyboardRoad : public ::testing::Test {
 protected:
  bool press(const std::string& key, const std::vector<std::string>& watched,
             const std::string& expect = {}) {
    return player->press(key, watched, expect);
  }
  std::vector<std::string> look() { return player->ask(kLookLines); }
  // Return on `path` once the focus has stayed there a moment (an interstitial may come up over
  // a panel just shown) and Return would press it, closing any interstitial that comes first
  // with Return on its close button (which takes the focus when it shows).
  bool confirm(const std::string& path, double seconds = 90) {
    const std::vector<std::string> menu = {"print scene", "print focus"};
    const auto until = SteadyClock::now() + std::chrono::duration<double>(seconds);
    std::string was;
    while (SteadyClock::now() < until) {
      const std::string f = player->one("print focus");
      const bool settled = f == was;
      was = f;
      if (settled && (f == "/AdsManager/HouseAds/Interstitial/Close" || f == path)) {
        if (!press("Return", menu, "confirm " + f)) return false;
        if (f == path) return true;
        was.clear();
      }
      pause(0.4);
    }
    ADD_FAILURE() << "the focus never came to " << path << "; it is on "
                  << player->one("print focus");
    return false;
  }
  // Up or Down until the throttle stands at `tenths`.
  bool throttleTo(int tenths) {
    for (;;) {
      const int now = static_cast<int>(std::lround(std::stof(look()[Throttle]) * 10));
      if (now == tenths) return true;
      if (!press(now < tenths ? "Up" : "Down", {kLookLines[Throttle]},
                 "slider_step /Canvas/HUD/Throttle"))
        return false;
    }
  }

  std::unique_ptr<BlindPlayer> player;
};

TEST_F(KeyboardRoad, FromTheSplashThroughClassicLevel1IntoLevel2WithReturnAndTheArrowsAlone) {
  TempDir dir;
  XServer x(1280, 720);
  ASSERT_TRUE(x.up()) << "no X server on " << x.display();
  Child game(STEELWAY_BINARY,
             {"--data-dir", (dir.path / "data").string(), "--queries", "--size", "1280x720"},
             {.timeoutSeconds = 600, .input = true});
  player = std::make_unique<BlindPlayer>(game);
  ASSERT_FALSE(XServer::focusGameWindow().empty()) << game.output();
  ASSERT_TRUE(game.waitFor("scene 'MainMenu' loaded")) << game.output();

  // The menus: each opens on its main choice, so Return alone walks them.
  ASSERT_TRUE(confirm("/Canvas/Menu/Play"));
  ASSERT_TRUE(confirm("/Canvas/Modes/Classic"));
  ASSERT_TRUE(confirm("/Canvas/LevelSel/Levels/Level1/Button"));
  ASSERT_TRUE(confirm("/Canvas/Deal/Choose"));
  const auto loaded = SteadyClock::now() + std::chrono::seconds(120);
  while (player->one("expect /Canvas/HUD active") != "ok" && SteadyClock::now() < loaded)
    pause(0.2);
  ASSERT_EQ(player->one("print scene"), "Train simulation") << game.output();
  // While driving, Return answers only a first-drive hint's OK (it used to pause the level).
  const std::string driving = player->one("print focus");
  EXPECT_TRUE(driving == "none" || driving == "/Canvas/HUD/Driver/Hint/Ok") << driving;

  // The drive: full throttle; at a junction whose sign says LEAVES ROUTE, the other branch;
  // near a stop down to a crawl and off at the mark; the doors by Return on DOORS.
  ASSERT_TRUE(throttleTo(10));
  bool leavingStop = false;
  int stops = 0, junctions = 0;
  const auto deadline = SteadyClock::now() + std::chrono::seconds(360);
  for (;;) {
    ASSERT_LT(SteadyClock::now(), deadline) << "the level was not completed";
    const auto s = look();
    ASSERT_EQ(s.size(), static_cast<size_t>(kLooks)) << game.output();
    if (s[Complete] == "ok") break;
    if (s[Sign] == "ok" && s[SignRoute] == "LEAVES ROUTE") {
      ASSERT_NE(s[SignWay], "RIGHT") << "set right and left, and still off the route";
      ASSERT_TRUE(press(s[SignWay] == "LEFT" ? "Right" : "Left", {kLookLines[Branch]}));
      ++junctions;
      continue;
    }
    const bool atDoors = s[Focus] == "/Canvas/HUD/Driver/Doors" && s[StopPanel] == "ok";
    if (atDoors &&
        (s[Prompt].starts_with("Open the doors") || s[Prompt].starts_with("Close the doors,"))) {
      const bool closing = s[Prompt].starts_with("Close");
      ASSERT_TRUE(press("Return", {kLookLines[Prompt], kLookLines[DoorsOpen]},
                        "confirm /Canvas/HUD/Driver/Doors"));
      if (closing) {
        ++stops;
        leavingStop = true;
        ASSERT_TRUE(throttleTo(10));
      }
      continue;
    }
    // Once every station is made the next stop is the goal, which stops the train itself.
    if (s[NextStop] != "--" && s[Speed] != "0" &&
        trailingNumber(s[StopsMade]) != trailingNumber(s[StopsInAll])) {
      const int metres = std::stoi(s[NextStop]);
      // The mark just left stays the next stop for a few metres.
      if (leavingStop && metres > 10) leavingStop = false;
      if (!leavingStop) {
        if (metres <= 1) {
          ASSERT_TRUE(throttleTo(0));
        } else if (metres < 12) {
          ASSERT_TRUE(throttleTo(1));
        } else if (metres < 80) {
          ASSERT_TRUE(throttleTo(3));
        }
      }
    }
    pause(0.04);
  }
  EXPECT_EQ(stops, 1) << "classic level 1 has one station";
  EXPECT_GE(junctions, 1) << "its first junction is set off the route";

  // The complete panel (under the completion's interstitial) opens on NEXT.
  ASSERT_TRUE(confirm("/Canvas/CompletePanel/Box/Next"));
  ASSERT_TRUE(game.waitFor("event classic_mode_2_Started")) << game.output();
  EXPECT_EQ(player->one("print field GameManger.currentLevel"), "1");
  EXPECT_EQ(player->one("expect store CurrentLevel 1"), "ok");
  kill(game.pid(), SIGTERM);
  game.finish();
}

}  // namespace
}  // namespace sw::test
