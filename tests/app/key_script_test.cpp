// A headless script plays a level with keys alone, through the same key table as the window: the
// menus by the focus and Return, the drive by throttle, branch and brake keys. What the keys did
// is in the run's record as a player's input, and the record replays to the same results.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../platform/engine/engine_test_util.h"
#include "run_steelway.h"

namespace sw::test {
namespace {

TEST(KeyScript, AHeadlessScriptDrivesALevelWithKeysAndItsRecordReplays) {
  TempDir dir;
  const auto script = std::filesystem::path(STEELWAY_CONTENT_DIR).parent_path() / "tests" /
                      "scripts" / "key_drive.txt";
  const std::string rec = (dir.path / "keys.rec").string();
  const auto played = runSteelway({"--headless", "--data-dir", (dir.path / "data").string(),
                                   "--record", rec, "--script", script.string()},
                                  {.timeoutSeconds = 300});
  ASSERT_EQ(played.exit, 0) << played.output;
  std::ifstream in(rec);
  std::stringstream text;
  text << in.rdbuf();
  // Each key reached the control a finger would have: Return the focused menu buttons, W and S
  // the throttle, the branch keys their buttons, Space the brake held and let go.
  for (const char* input :
       {" confirm /Canvas/Menu/Play", " confirm /Canvas/Deal/Choose",
        " slider /Canvas/HUD/Throttle 1\n", " slider /Canvas/HUD/Throttle 0\n",
        " click /Canvas/HUD/LeftButton", " down /Canvas/HUD/BrakeButton",
        " up /Canvas/HUD/BrakeButton", " confirm /Canvas/PausePanel/Box/Resume"})
    EXPECT_NE(text.str().find(input), std::string::npos) << input << " is not in\n" << text.str();
  const auto replayed = runSteelway({"--headless", "--replay", rec}, {.timeoutSeconds = 300});
  EXPECT_EQ(replayed.exit, 0) << replayed.output;
  EXPECT_NE(replayed.output.find("the same results as the record"), std::string::npos)
      << replayed.output;
}

}  // namespace
}  // namespace sw::test
