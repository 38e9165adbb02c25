// Every classic and cargo level is driven by the autopilot from its start to the complete panel.
#include <gtest/gtest.h>

#include <string>

#include "level/autopilot.h"
#include "level/level_tables.h"
#include "level_fixture.h"

namespace sw::test {
namespace {

struct LevelCase {
  int mode;  // 1 classic, 2 cargo
  int index;
};

std::string caseName(const ::testing::TestParamInfo<LevelCase>& info) {
  return (info.param.mode == 1 ? "Classic" : "Cargo") + std::to_string(info.param.index);
}

class AllLevels : public LevelTest, public ::testing::WithParamInterface<LevelCase> {};

// Train 0's top speed is what a new player drives with: its speed bar (0.67) times 30.
constexpr float kFirstTrainSpeed = 0.67f * 30.0f;

TEST_P(AllLevels, AutopilotCompletesTheLevelInsideItsTime) {
  const auto [mode, index] = GetParam();
  store().setFloat("TrainSpeed", kFirstTrainSpeed);
  store().setInt("TotalScore", 0);
  installAutopilot();
  resetAutopilotRoad();
  startLevel(mode, index);
  const float levelTime = Timer::levelTimeFor(mode, index);
  ASSERT_GT(levelTime, 0);
  EXPECT_EQ(gm().noOfStations, level::layoutRow(mode, index)->stations);

  Automation::autopilot = true;
  // The completion sequence needs a few seconds after the goal before the panel shows.
  // The completion sequence needs a few seconds after the goal before the panel shows.
  const double start = engine().clock().time;
  const double limit = levelTime + 10;
  double t = 0;
  while (t < limit && !shown("/Canvas/CompletePanel") && !shown("/Canvas/FailedPanel") &&
         !shown("/Canvas/ReviveOffer")) {
    engine().frame();
    Automation::afterFrame(engine());
    t = engine().clock().time - start;
  }
  ASSERT_TRUE(shown("/Canvas/CompletePanel"))
      << "after " << t << " s: failed panel " << shown("/Canvas/FailedPanel") << ", revive offer "
      << shown("/Canvas/ReviveOffer") << ", stations " << gm().reached_Stations << " / "
      << gm().noOfStations << ", head on "
      << (rig().headFrontAxle() && rig().headFrontAxle()->path
              ? rig().headFrontAxle()->path->object().path()
              : "-")
      << " at " << (rig().headFrontAxle() ? rig().headFrontAxle()->distance : -1) << ", speed "
      << rig().Speed;
  EXPECT_EQ(gm().reached_Stations, gm().noOfStations);
  // The route must leave a player with train 0 a good margin on the countdown.
  EXPECT_LT(gm().timeCompleted, 0.8 * levelTime);
  EXPECT_GT(store().getInt("TotalScore"), 0);
  const char* progress = mode == 1 ? "CurrentLevel" : "CurrentLevelmode2";
  if (index != 9)
    EXPECT_EQ(store().getInt(progress), index + 1);
  else
    EXPECT_EQ(store().getInt(progress), 0);
}

constexpr LevelCase kClassic[] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4},
                                  {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}};
constexpr LevelCase kCargo[] = {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4},
                                {2, 5}, {2, 6}, {2, 7}, {2, 8}, {2, 9}};
INSTANTIATE_TEST_SUITE_P(Classic, AllLevels, ::testing::ValuesIn(kClassic), caseName);
INSTANTIATE_TEST_SUITE_P(Cargo, AllLevels, ::testing::ValuesIn(kCargo), caseName);

}  // namespace
}  // namespace sw::test
