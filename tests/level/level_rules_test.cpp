// The weather looks, time bonus bounds and the two clock formats.
#include "level/level_rules.h"

#include <gtest/gtest.h>

#include "driving/timer.h"

namespace sw {
namespace {

using level::Weather;

// Checks the level rules as plain functions of their arguments, with no engine, scene or fixture.
// Weather looks are compared field by field, while the bonus and countdown tables place inputs on
// both sides of the steps where the answer changes.
TEST(LevelRules, WeatherLooks) {
  const auto snow = level::weatherLook(Weather::Snow);
  EXPECT_TRUE(snow.overcastSky);
  EXPECT_TRUE(snow.lightOff);
  EXPECT_EQ(snow.effect, 0);
  EXPECT_FLOAT_EQ(snow.fogDensity, 0.003f);
  // Colour channels are fractions of one, so they are scaled by 255 before comparing; the
  // tolerance absorbs float rounding.
  EXPECT_NEAR(snow.fogColor.r * 255, 128, 1e-3);

  const auto sand = level::weatherLook(Weather::Sand);
  EXPECT_FALSE(sand.overcastSky);
  EXPECT_FALSE(sand.lightOff);
  EXPECT_EQ(sand.effect, 1);
  EXPECT_FLOAT_EQ(sand.fogDensity, 0.004f);
  EXPECT_NEAR(sand.fogColor.r * 255, 179, 1e-3);
  EXPECT_NEAR(sand.fogColor.g * 255, 169, 1e-3);
  EXPECT_NEAR(sand.fogColor.b * 255, 135, 1e-3);

  // Cargo rain keeps the scene's light; classic rain puts it out.
  EXPECT_TRUE(level::weatherLook(Weather::RainClassic).lightOff);
  EXPECT_FALSE(level::weatherLook(Weather::RainCargo).lightOff);
  EXPECT_EQ(level::weatherLook(Weather::RainCargo).effect, 2);
  EXPECT_TRUE(level::weatherLook(Weather::RainCargo).overcastSky);
}

TEST(LevelRules, TimeBonusBounds) {
  // Each band includes its upper bound: 60 s still earns 100 and 61 s earns 150. 140 and 240 share
  // the 250 band, and beyond 240 the bonus stays at 300.
  const std::pair<int, int> cases[] = {{0, 100},   {60, 100},  {61, 150},   {90, 150},
                                       {91, 200},  {120, 200}, {121, 250},  {140, 250},
                                       {240, 250}, {241, 300}, {10000, 300}};
  for (auto [taken, bonus] : cases) EXPECT_EQ(level::timeBonusFor(taken), bonus) << taken << " s";
}

TEST(LevelRules, ResultClockPadsToTwoDigits) {
  // Minutes come first, then seconds.
  EXPECT_EQ(level::twoDigitClock(2, 20), "02:20");
  EXPECT_EQ(level::twoDigitClock(0, 5), "00:05");
  EXPECT_EQ(level::twoDigitClock(12, 0), "12:00");
}

TEST(TimerRules, DisplayShowsTheTimeLeftPlusOneSecond) {
  // One second is added before the fraction is dropped: 58.99 becomes 59.99 and shows 00:59, while
  // 59.0 becomes 60 and shows 01:00. So 00:00 appears only once the time left is below zero, as
  // -0.01 gives 0.99.
  const std::pair<float, const char*> cases[] = {{180.0f - 1.0f / 60, "03:00"},
                                                 {0.5f, "00:01"},
                                                 {0.01f, "00:01"},
                                                 {-0.01f, "00:00"},
                                                 {59.0f, "01:00"},
                                                 {58.99f, "00:59"},
                                                 {119.5f, "02:00"}};
  for (auto [t, want] : cases) EXPECT_EQ(Timer::display(t), want) << t;
}

}  // namespace
}  // namespace sw
