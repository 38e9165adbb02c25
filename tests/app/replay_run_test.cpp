// The game binary records and replays: a drive driven by real X key presses in a window replays
// headless to the same results, a headless scripted record replays in a fresh data folder, and
// bad records are refused with their reason.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "../platform/engine/engine_test_util.h"
#include "run_steelway.h"
#include "x_server.h"

namespace sw::test {
namespace {

std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void pause(double s) {
  std::this_thread::sleep_for(std::chrono::duration<double>(s));
}

TEST(ReplayRun, ADriveByRealKeyPressesInAWindowReplaysHeadlessToTheSameResults) {
  TempDir dir;
  XServer x(1280, 720);
  ASSERT_TRUE(x.up()) << "no X server on " << x.display();
  // The script only picks the level and waits; the driving is the keyboard's.
  const auto script = dir.write("drive.txt",
                                "store TrainSpeed 20\nstore TrainChosen 1\nselect classic 0\n"
                                "load \"Train simulation\"\nwait 25\n");
  const std::string rec = (dir.path / "window.rec").string();
  Child game(STEELWAY_BINARY,
             {"--data-dir", (dir.path / "data").string(), "--record", rec, "--script",
              script.string(), "--size", "800x600"},
             {.timeoutSeconds = 240});
  ASSERT_FALSE(XServer::focusGameWindow().empty()) << game.output();
  // Keys go in once the drive is on screen, however busy the machine is.
  ASSERT_TRUE(game.waitFor("scene 'Train simulation' loaded")) << game.output();
  pause(1.5);
  auto keys = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "--delay");
    args.insert(args.begin() + 1, "150");
    args.insert(args.begin(), "key");
    EXPECT_EQ(runProgram("/usr/bin/xdotool", args).exit, 0);
  };
  keys({"w", "w", "w", "w", "w", "w"});
  pause(3);
  runProgram("/usr/bin/xdotool", {"keydown", "space"});
  pause(0.8);
  runProgram("/usr/bin/xdotool", {"keyup", "space"});
  keys({"c", "w", "w", "w", "w"});
  const RunResult played = game.finish();
  ASSERT_EQ(played.exit, 0) << played.output;
  const std::string text = readText(rec);
  // The keys reached the game: the throttle's steps are in the record. (What C and Space did
  // depends on what showed at the moment they came, which a busy machine moves about.)
  EXPECT_NE(text.find(" slider /Canvas/HUD/Throttle "), std::string::npos) << text;
  const auto replayed = runSteelway({"--headless", "--replay", rec});
  EXPECT_EQ(replayed.exit, 0) << replayed.output;
  EXPECT_NE(replayed.output.find("the same results as the record"), std::string::npos)
      << replayed.output;
}

TEST(ReplayRun, AHeadlessScriptedRecordReplaysToItsCoinsAndProgressInAFreshFolder) {
  TempDir dir;
  const auto script = dir.write("drive.txt",
                                "store TrainSpeed 20\nstore TotalScore 40\nselect classic 0\n"
                                "load \"Train simulation\"\nframes 1\nautopilot on\n"
                                "wait-until /Canvas/CompletePanel active 120\nframes 2\n");
  const std::string rec = (dir.path / "run.rec").string();
  const auto made = runSteelway({"--headless", "--data-dir", (dir.path / "first").string(),
                                 "--script", script.string(), "--record", rec});
  ASSERT_EQ(made.exit, 0) << made.output;
  const std::string text = readText(rec);
  EXPECT_NE(text.find("outcome=completed"), std::string::npos) << text;
  // Played into a folder of its own, which ends with the coins and progress the drive made.
  const auto fresh = dir.path / "fresh";
  const auto replayed = runSteelway({"--headless", "--replay", rec, "--data-dir", fresh.string()});
  EXPECT_EQ(replayed.exit, 0) << replayed.output;
  EXPECT_NE(replayed.output.find("the same results as the record"), std::string::npos)
      << replayed.output;
  const auto check =
      dir.write("check.txt", "expect store CurrentLevel 1\nprint store TotalScore\n");
  const auto after =
      runSteelway({"--headless", "--data-dir", fresh.string(), "--script", check.string()});
  EXPECT_EQ(after.exit, 0) << after.output;
  const size_t coins = text.find("coins=");
  ASSERT_NE(coins, std::string::npos);
  const int earned = std::stoi(text.substr(coins + 6));
  EXPECT_NE(after.output.find("TotalScore = " + std::to_string(40 + earned)), std::string::npos)
      << after.output;
}

TEST(ReplayRun, BadRecordsAreRefusedWithTheirReason) {
  TempDir dir;
  const std::pair<const char*, const char*> cases[] = {
      {"foreign.rec", "GIF89a"},
      {"cut.rec", "steelway-record 1\nversion 0.1.0\n"},
      {"newer.rec", "steelway-record 9\n"},
  };
  const char* says[] = {"not a Steelway record", "cut short", "format 9"};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto f = dir.write(cases[i].first, cases[i].second);
    const auto r = runSteelway({"--headless", "--replay", f.string()});
    EXPECT_EQ(r.exit, 1) << r.output;
    EXPECT_NE(r.output.find("refused to replay"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(says[i]), std::string::npos) << r.output;
  }
}

}  // namespace
}  // namespace sw::test
