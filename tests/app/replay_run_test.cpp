// The game binary records and replays: a drive driven by real X key presses in a window replays
// headless to the same results, a headless scripted record replays in a fresh data folder, and
// bad records are refused with their reason.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "../platform/engine/engine_test_util.h"
#include "blind_player.h"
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

TEST(ReplayRun, ADriveByRealKeyPressesInAWindowReplaysHeadlessToTheSameResults) {
  TempDir dir;
  XServer x(1280, 720);
  ASSERT_TRUE(x.up()) << "no X server on " << x.display();
  // The script only picks the level and lasts until the player pauses; the driving is the
  // keyboard's, each key typed once the game would take it (a script that waited a fixed time
  // could end before a busy machine had typed anything).
  const auto script = dir.write("drive.txt",
                                "store TrainSpeed 20\nstore TrainChosen 1\nselect classic 0\n"
                                "load \"Train simulation\"\n"
                                "wait-until /Canvas/PausePanel active 3600\n");
  const std::string rec = (dir.path / "window.rec").string();
  Child game(STEELWAY_BINARY,
             {"--data-dir", (dir.path / "data").string(), "--record", rec, "--script",
              script.string(), "--size", "800x600", "--queries"},
             {.timeoutSeconds = 240, .input = true});
  BlindPlayer player(game);
  ASSERT_FALSE(XServer::focusGameWindow().empty()) << game.output();
  ASSERT_TRUE(game.waitFor("scene 'Train simulation' loaded")) << game.output();
  const std::string throttle = "print field /Canvas/HUD/Throttle:Slider.value";
  const std::string steps = "slider_step /Canvas/HUD/Throttle";
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(player.press("w", {throttle}, steps));
  // The brake once the train rolls along, then the next camera, full throttle, and a pause once
  // it is fast: a drive of a few hundred frames with the brake's decay and a camera change in it.
  const std::string speed = "print text /Canvas/HUD/Driver/Speed/Figure";
  auto atLeast = [](int kmh) {
    return [kmh](const std::string& figure) {
      return !figure.empty() && std::isdigit(static_cast<unsigned char>(figure[0])) &&
             std::stoi(figure) >= kmh;
    };
  };
  ASSERT_TRUE(player.until(speed, atLeast(10), 120)) << "the train never rolled" << player.tail();
  ASSERT_TRUE(player.hold("space", "hold /Canvas/HUD/BrakeButton",
                          "print field BreakTrigger.buttonPressed", "true", 0.5));
  ASSERT_TRUE(player.press("c", {"print field CamManager.currentCamIndex"},
                           "click /Canvas/HUD/CameraControls/cam_btn"));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(player.press("w", {throttle}, steps));
  ASSERT_TRUE(player.until(speed, atLeast(20), 120)) << player.tail();
  // Pausing ends the script, and the run.
  ASSERT_TRUE(player.type("Escape", "click /Canvas/HUD/PauseButton"));
  const RunResult played = game.finish();
  ASSERT_EQ(played.exit, 0) << played.output;
  const std::string text = readText(rec);
  // The keys reached the game: the throttle's steps are in the record.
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
