// Speed limits laid along classic level 1's route: a stretch before its junction and before its
// platform, the red figure and the warning over a limit, the seconds counted for the grade.
#include "driving/speed_limits.h"

#include "../level/level_fixture.h"
#include "driving/hud_speed.h"
#include "platform/audio/audio_source.h"

namespace sw::test {
namespace {

class SpeedLimitsTest : public LevelTest {
 protected:
  SpeedLimits& limits() { return *SpeedLimits::instance; }
  const Text& figure() { return *obj("/Canvas/HUD/Driver/Speed/Figure").get<Text>(); }
  std::string limitText() { return obj("/Canvas/HUD/Driver/Speed/Limit").get<Text>()->text; }
};

TEST_F(SpeedLimitsTest, OneStretchBeforeEachJunctionAndPlatformWithABoardAtItsStart) {
  startLevel(1, 0);
  // One junction on the route, one platform: two stretches, two boards.
  ASSERT_EQ(limits().stretches().size(), 2u);
  EXPECT_FLOAT_EQ(limits().stretches()[0].limit, 40);
  EXPECT_FLOAT_EQ(limits().stretches()[1].limit, 30);
  EXPECT_TRUE(engine().findObject("/Levels/Classic0/SpeedLimits/SpeedBoard1/Face"));
  EXPECT_TRUE(engine().findObject("/Levels/Classic0/SpeedLimits/SpeedBoard2/Face"));
}

TEST_F(SpeedLimitsTest, OverALimitTheFigureTurnsRedAWarningSoundsAndTheSecondsCount) {
  store().setFloat("TrainSpeed", 25);
  startLevel(1, 0);
  const SpeedLimits::Stretch first = limits().stretches()[0];
  drive().speedSlider->setValue(1);
  // Open track: no limit, nothing counted, the top speed shown.
  seconds(2);
  EXPECT_EQ(limits().current, 0);
  EXPECT_EQ(gm().secondsOverLimit, 0);
  EXPECT_EQ(limitText(), "MAX 90");
  // Full throttle into the junction's stretch.
  for (int i = 0; i < 60 * 60 && limits().cabAt() < first.from + 20; ++i) engine().frame();
  EXPECT_EQ(limits().current, 40);
  EXPECT_TRUE(limits().over);
  EXPECT_EQ(limitText(), "LIMIT 40");
  EXPECT_GT(figure().color.r, 0.9f);
  EXPECT_LT(figure().color.g, 0.5f);
  EXPECT_TRUE(obj("/Levels/Classic0/SpeedLimits").get<AudioSource>()->isPlaying());
  const float counted = gm().secondsOverLimit;
  EXPECT_GT(counted, 0.5f);
  // Under the limit the figure is white again and the count stands.
  drive().speedSlider->setValue(0.3f);
  seconds(4);
  EXPECT_FALSE(limits().over);
  EXPECT_EQ(figure().color.g, 1);
  const float after = gm().secondsOverLimit;
  seconds(1);
  EXPECT_EQ(gm().secondsOverLimit, after);
  EXPECT_LT(after, counted + 3);
  EXPECT_FALSE(shown("/Canvas/PreFail"));  // no limit ends a level
}

}  // namespace
}  // namespace sw::test
