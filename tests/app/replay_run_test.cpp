// The game binary records and replays: a drive driven by real X key presses in a window replays
// headless to the same results, a headless scripted record replays in a fresh data folder, and
// bad records are refused with their reason.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "../platform/engine/engine_test_util.h"
#include "run_steelway.h"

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
  // Xvfb and xdotool come from Debian (scripts/setup installs both).
  TempDir dir;
  // A killed X server leaves its lock and socket behind: a number that still has either would
  // pass the socket check below while this test's own server refuses to start.
  struct stat st {};
  int n = 200 + getpid() % 500;
  for (int tries = 0; tries < 500; ++tries, n = 200 + (n - 199) % 500) {
    const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
    if (stat(lock.c_str(), &st) != 0 && stat(sock.c_str(), &st) != 0) break;
  }
  const std::string display = ":" + std::to_string(n);
  Child xvfb("/usr/bin/Xvfb", {display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"},
             {.timeoutSeconds = 300});
  const std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
  for (int i = 0; i < 100 && stat(socket.c_str(), &st) != 0; ++i) pause(0.1);
  ASSERT_EQ(stat(socket.c_str(), &st), 0) << "no X server on " << display;
  const char* before = std::getenv("DISPLAY");
  const std::string saved = before ? before : "";
  setenv("DISPLAY", display.c_str(), 1);
  // The windowed game's X11, D-Bus and GL libraries keep allocations of their own to the end.
  const char* asanBefore = std::getenv("ASAN_OPTIONS");
  const std::string asanSaved = asanBefore ? asanBefore : "";
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  // The script only picks the level and waits; the driving is the keyboard's.
  const auto script = dir.write("drive.txt",
                                "store TrainSpeed 20\nstore TrainChosen 1\nselect classic 0\n"
                                "load \"Train simulation\"\nwait 25\n");
  const std::string rec = (dir.path / "window.rec").string();
  Child game(STEELWAY_BINARY,
             {"--data-dir", (dir.path / "data").string(), "--record", rec, "--script",
              script.string(), "--size", "800x600"},
             {.timeoutSeconds = 240});
  const auto win = runProgram("/usr/bin/xdotool", {"search", "--sync", "--name", "Steelway"},
                              {.timeoutSeconds = 60});
  ASSERT_EQ(win.exit, 0) << win.output;
  const std::string id = win.output.substr(0, win.output.find('\n'));
  runProgram("/usr/bin/xdotool", {"windowfocus", "--sync", id});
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
  if (saved.empty())
    unsetenv("DISPLAY");
  else
    setenv("DISPLAY", saved.c_str(), 1);
  if (asanSaved.empty())
    unsetenv("ASAN_OPTIONS");
  else
    setenv("ASAN_OPTIONS", asanSaved.c_str(), 1);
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
