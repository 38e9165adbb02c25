// The keyboard road in a real window: from the splash through a completed classic level 1 and
// into level 2 with Return and the arrow keys alone, typed as real X key events, each of them
// seen to change what the player would see. The driver is blind: it reads the game only through
// --queries, the words and figures of the screen (the junction sign's "LEAVES ROUTE", the metres
// to the next stop, the stop panel's prompt, the focus).
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <thread>

#include "../platform/engine/engine_test_util.h"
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

// What the screen says, asked of the running game a batch at a time.
class Reader {
 public:
  explicit Reader(Child& game) : game_(game) {}

  /// The answers to look-only lines, in order; empty when the game is gone.
  std::vector<std::string> ask(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    if (!game_.send(text)) return {};
    std::vector<std::string> out;
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string rest;
      if (!game_.lineAfter("answer " + std::to_string(++asked_) + ": ", from_, rest)) return {};
      // "X = value" for print lines, "ok" or "FAILED ..." for expectations.
      const size_t eq = rest.find(" = ");
      out.push_back(eq == std::string::npos ? rest : rest.substr(eq + 3));
    }
    return out;
  }
  std::string one(const std::string& line) {
    const auto a = ask({line});
    return a.empty() ? "(gone)" : a[0];
  }

 private:
  Child& game_;
  int asked_ = 0;
  size_t from_ = 0;
};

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
  // Types one key and waits for one of the `watched` answers to change: a key that changes
  // nothing the player can see is a fault of the road (or of the driver), and fails the test.
  bool press(const std::string& key, const std::vector<std::string>& watched) {
    const auto before = reader->ask(watched);
    runProgram("/usr/bin/xdotool", {"key", key});
    const auto until = SteadyClock::now() + std::chrono::seconds(8);
    while (SteadyClock::now() < until) {
      const auto now = reader->ask(watched);
      if (now.empty()) break;
      if (now != before) return true;
      pause(0.03);
    }
    std::string was;
    for (size_t i = 0; i < watched.size(); ++i)
      was += "\n  " + watched[i] + " -> " + (i < before.size() ? before[i] : "?");
    const std::string& out = game->output();
    ADD_FAILURE() << "the key " << key << " changed nothing:" << was << "\n"
                  << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    return false;
  }
  std::vector<std::string> look() { return reader->ask(kLookLines); }
  // Return on `path` once the focus has stayed there a moment (an interstitial may come up over
  // a panel just shown), closing any interstitial that comes first with Return on its close
  // button (which takes the focus when it shows).
  bool confirm(const std::string& path, double seconds = 90) {
    const std::vector<std::string> menu = {"print scene", "print focus"};
    const auto until = SteadyClock::now() + std::chrono::duration<double>(seconds);
    std::string was;
    while (SteadyClock::now() < until) {
      const std::string f = reader->one("print focus");
      const bool settled = f == was;
      was = f;
      if (settled && (f == "/AdsManager/HouseAds/Interstitial/Close" || f == path)) {
        if (!press("Return", menu)) return false;
        if (f == path) return true;
        was.clear();
      }
      pause(0.4);
    }
    ADD_FAILURE() << "the focus never came to " << path << "; it is on "
                  << reader->one("print focus");
    return false;
  }
  // Up or Down until the throttle stands at `tenths`.
  bool throttleTo(int tenths) {
    for (;;) {
      const int now = static_cast<int>(std::lround(std::stof(look()[Throttle]) * 10));
      if (now == tenths) return true;
      if (!press(now < tenths ? "Up" : "Down", {kLookLines[Throttle]})) return false;
    }
  }

  Child* game = nullptr;
  std::unique_ptr<Reader> reader;
};

TEST_F(KeyboardRoad, FromTheSplashThroughClassicLevel1IntoLevel2WithReturnAndTheArrowsAlone) {
  TempDir dir;
  XServer x(1280, 720);
  ASSERT_TRUE(x.up()) << "no X server on " << x.display();
  Child game(STEELWAY_BINARY,
             {"--data-dir", (dir.path / "data").string(), "--queries", "--size", "1280x720"},
             {.timeoutSeconds = 600, .input = true});
  this->game = &game;
  reader = std::make_unique<Reader>(game);
  ASSERT_FALSE(XServer::focusGameWindow().empty()) << game.output();
  ASSERT_TRUE(game.waitFor("scene 'MainMenu' loaded")) << game.output();
  pause(1.5);  // the window's keyboard focus settles

  // The menus: each opens on its main choice, so Return alone walks them.
  ASSERT_TRUE(confirm("/Canvas/Menu/Play"));
  ASSERT_TRUE(confirm("/Canvas/Modes/Classic"));
  ASSERT_TRUE(confirm("/Canvas/LevelSel/Levels/Level1/Button"));
  ASSERT_TRUE(confirm("/Canvas/Deal/Choose"));
  const auto loaded = SteadyClock::now() + std::chrono::seconds(120);
  while (reader->one("expect /Canvas/HUD active") != "ok" && SteadyClock::now() < loaded)
    pause(0.2);
  ASSERT_EQ(reader->one("print scene"), "Train simulation") << game.output();
  // While driving, Return answers only a first-drive hint's OK (it used to pause the level).
  const std::string driving = reader->one("print focus");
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
      ASSERT_TRUE(press("Return", {kLookLines[Prompt], kLookLines[DoorsOpen]}));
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
  EXPECT_EQ(reader->one("print field GameManger.currentLevel"), "1");
  EXPECT_EQ(reader->one("expect store CurrentLevel 1"), "ok");
  kill(game.pid(), SIGTERM);
  game.finish();
}

}  // namespace
}  // namespace sw::test
