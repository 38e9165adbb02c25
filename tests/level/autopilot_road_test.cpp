// Tests for the autopilot's road: a new player's way through the menus into a level and beyond.
#include <gtest/gtest.h>

#include <algorithm>

#include "level/autopilot.h"
#include "level_fixture.h"
#include "platform/engine/log.h"

namespace sw::test {
namespace {

class AutopilotRoadTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    resetAutopilotRoad();
    Automation::autopilot = true;
  }
  void TearDown() override {
    resetAutopilotRoad();
    LevelTest::TearDown();
  }
  // Index of the first milestone containing text, or -1.
  int milestone(const std::string& text) const {
    const auto& m = autopilotMilestones();
    for (size_t i = 0; i < m.size(); ++i)
      if (m[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  }
};

// From the first scene of the list, as `--headless --autopilot` starts, to classic level 2.
TEST_F(AutopilotRoadTest, FreshPlayerReachesTheSecondClassicLevelThroughTheRealControls) {
  engine().loadSceneNow(engine().sceneList().front().name);
  for (int s = 0; s < 400 && milestone("driving classic level 2") < 0; ++s)
    runHeadless(engine(), 1);

  const std::vector<std::string> road = {"scene 'Splash'",
                                         "scene 'MainMenu'",
                                         "main menu, play",
                                         "main menu, classic mode",
                                         "classic level 1 chosen",
                                         "scene 'Train Selection'",
                                         "train chosen",
                                         "driving classic level 1",
                                         "classic level 1 complete",
                                         "driving classic level 2"};
  int last = -1;
  for (const auto& step : road) {
    const int at = milestone(step);
    ASSERT_GT(at, last) << "milestone '" << step << "' missing or out of order";
    last = at;
  }
  EXPECT_EQ(store().getInt("CurrentLevel"), 1);
  EXPECT_EQ(store().getInt("TrainChosen"), 0);
  // The complete line carries the coins the level actually credited.
  const std::string done = autopilotMilestones()[milestone("classic level 1 complete")];
  EXPECT_NE(done.find("+" + std::to_string(store().getInt("TotalScore")) + " coins"),
            std::string::npos)
      << done;
}

// The road goes on to the cargo mode once classic level 10 is done, and ends after cargo level
// 10 (it used to replay classic level 10 for ever).
TEST_F(AutopilotRoadTest, AfterTheLastClassicLevelTheRoadTakesTheCargoModeAndEndsAfterItsLast) {
  store().setInt("CurrentLevel", 9);
  store().setInt("CurrentLevelmode2", 9);
  engine().loadSceneNow("Splash");
  for (int s = 0; s < 2000 && !engine().quitRequested(); ++s) runHeadless(engine(), 1);
  const AutopilotRoadOutcome road = autopilotRoadOutcome(engine());
  EXPECT_TRUE(road.finished) << road.reason;
  EXPECT_TRUE(engine().quitRequested()) << "the end of the road ends the run";
  EXPECT_EQ(road.levelsCompleted, 2);
  int last = -1;
  for (const char* step :
       {"classic level 10 chosen", "classic level 10 complete", "main menu, cargo mode",
        "cargo level 10 chosen", "cargo level 10 complete", "the whole road is driven"}) {
    const int at = milestone(step);
    ASSERT_GT(at, last) << "milestone '" << step << "' missing or out of order";
    last = at;
  }
}

// A road that stops short says where.
TEST_F(AutopilotRoadTest, AnUnfinishedRoadSaysWhereItStands) {
  engine().loadSceneNow("Splash");
  runHeadless(engine(), 2);
  const AutopilotRoadOutcome road = autopilotRoadOutcome(engine());
  EXPECT_FALSE(road.finished);
  EXPECT_EQ(road.reason, "the road ended in scene 'Splash' after 0 of 20 levels");
}

// A menu whose controls are missing leaves the road waiting with one clear line per control.
TEST_F(AutopilotRoadTest, MissingMenuControlIsNamedOnceAndNothingElseIsPressed) {
  log::Capture capture;
  engine().loadSceneJson(json::parse(R"({"objects": [{"name": "Canvas", "children": [
      {"name": "Menu"}]}]})"),
                         "MainMenu", "autopilot_road_test");
  runHeadless(engine(), 3);
  EXPECT_EQ(capture.count("no control at /Canvas/Menu/Play in scene 'MainMenu'"), 1);
  EXPECT_EQ(milestone("main menu, play"), -1);
  EXPECT_GE(milestone("scene 'MainMenu'"), 0);
}

// A locked level is never chosen, however high: the highest open one is.
TEST_F(AutopilotRoadTest, ChoosesTheHighestOpenLevelButton) {
  store().setInt("CurrentLevel", 2);  // levels 1 to 3 open
  engine().loadSceneNow("MainMenu");
  for (int s = 0; s < 20 && milestone("chosen") < 0; ++s) runHeadless(engine(), 0.5);
  ASSERT_GE(milestone("classic level 3 chosen"), 0);
  EXPECT_EQ(LevelSelection::currentLevelM1, 2);
}

// Started in the level itself (as the level scripts do), the road leaves the results showing.
TEST_F(AutopilotRoadTest, LevelStartedDirectlyKeepsItsCompletePanel) {
  startLevel(1, 0);
  for (int s = 0; s < 240 && milestone("complete") < 0; ++s) runHeadless(engine(), 1);
  ASSERT_GE(milestone("classic level 1 complete"), 0);
  runHeadless(engine(), 10);
  EXPECT_TRUE(shown("/Canvas/CompletePanel"));
  EXPECT_EQ(LevelSelection::currentLevelM1, 0);
}

}  // namespace
}  // namespace sw::test
