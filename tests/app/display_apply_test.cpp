// The display page's window size applies at once in a real window (it used to wait for the next
// start), under Xvfb as a player's desktop would run it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../platform/engine/engine_test_util.h"
#include "run_steelway.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

TEST(DisplayApply, AWindowSizeChosenInTheGameAppliesAtOnce) {
  test::TempDir dir;
  {
    std::ofstream(dir.path / "display.txt")
        << "load MainMenu\nwait 0.5\nexpect-window-size 1280x720\ncall MainMenu.SettingsPanel\n"
           "click /Canvas/SettingsPanel/Display\nclick /Canvas/DisplayPanel/WindowSize/More\n"
           "wait 0.5\nexpect-window-size 1366x768\n"
           "click /Canvas/DisplayPanel/WindowSize/Less\nwait 0.5\nexpect-window-size 1280x720\n";
  }
  const test::RunResult r =
      test::runProgram("/usr/bin/env", {"xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", "env",
                                        "LP_NUM_THREADS=2", "ASAN_OPTIONS=detect_leaks=0",
                                        STEELWAY_BINARY, "--data-dir", (dir.path / "data").string(),
                                        "--script", (dir.path / "display.txt").string()});
  if (r.exit == 127 || r.output.find("no display") != std::string::npos)
    GTEST_SKIP() << "no X server could start here (xvfb-run, installed by scripts/setup):\n"
                 << r.output;
  EXPECT_EQ(r.exit, 0) << r.output;
}

}  // namespace
}  // namespace sw
