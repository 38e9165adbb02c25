// The start layout rows, weather looks, time bonus bounds and the two clock formats.
#include "level/level_tables.h"

#include <gtest/gtest.h>

#include "driving/timer.h"

namespace sw {
namespace {

using level::Weather;

// The mode and index pick the row to look up; the remaining fields are what that lookup must
// return. A start of -1 is a value the table itself holds, so it is compared like any other and
// does not mean a missing row.
struct RowCase {
  int mode, index, stations;
  const char* prefix;
  int start, track;
  Weather weather;
};

// The whole of both tables, so a typo in any row shows.
const RowCase kRows[] = {
    {1, 0, 1, "/  ", 0, 0, Weather::None},  {1, 1, 1, "/ ", 6, 1, Weather::None},
    {1, 2, 1, "/ ", 5, 10, Weather::None},  {1, 3, 1, "/ ", 3, 3, Weather::None},
    {1, 4, 1, "/ ", 5, 4, Weather::None},   {1, 5, 2, "/ ", 3, 5, Weather::None},
    {1, 6, 2, "/ ", 5, 6, Weather::None},   {1, 7, 3, "/ ", 2, 7, Weather::Snow},
    {1, 8, 3, "/ ", 5, 8, Weather::Sand},   {1, 9, 4, "/ ", 3, 9, Weather::RainClassic},
    {2, 0, 1, "/ ", 7, 11, Weather::None},  {2, 1, 2, "/ ", 8, 12, Weather::None},
    {2, 2, 3, "/ ", -1, 13, Weather::None}, {2, 3, 3, "/ ", -1, 14, Weather::None},
    {2, 4, 2, "/ ", -1, 15, Weather::Sand}, {2, 5, 3, "/ ", -1, 16, Weather::None},
    {2, 6, 4, "/ ", -1, 17, Weather::None}, {2, 7, 4, "/ ", -1, 18, Weather::None},
    {2, 8, 3, "/ ", -1, 19, Weather::None}, {2, 9, 5, "/ ", -1, 20, Weather::RainCargo},
};

TEST(LevelTables, EveryLayoutRow) {
  for (const RowCase& c : kRows) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " index " + std::to_string(c.index));
    auto row = level::layoutRow(c.mode, c.index);
    // The result can be empty, so this has to stop the test before the arrows below read through
    // it. It ends the whole loop: rows after a missing one go unchecked, and the trace names the
    // row that failed.
    ASSERT_TRUE(row);
    EXPECT_EQ(row->stations, c.stations);
    // Both prefixes are C strings, so their characters are compared; a plain equality check would
    // compare the pointers.
    EXPECT_STREQ(row->prefix, c.prefix);
    EXPECT_EQ(row->startPosition, c.start);
    EXPECT_EQ(row->track, c.track);
    EXPECT_EQ(row->weather, c.weather);
  }
}

// Valid modes are 1 and 2 and valid indices 0 to 9. Each call steps just past one of these limits
// and must get an empty result.
TEST(LevelTables, NoRowOutsideTheModesAndIndices) {
  EXPECT_FALSE(level::layoutRow(0, 0));
  EXPECT_FALSE(level::layoutRow(3, 0));
  EXPECT_FALSE(level::layoutRow(1, -1));
  EXPECT_FALSE(level::layoutRow(1, 10));
  EXPECT_FALSE(level::layoutRow(2, 10));
}

TEST(LevelTables, WeatherLooks) {
  const auto snow = level::weatherLook(Weather::Snow);
  EXPECT_TRUE(snow.overcastSky);
  EXPECT_TRUE(snow.lightOff);
  EXPECT_EQ(snow.effect, 0);
  EXPECT_FLOAT_EQ(snow.fogDensity, 0.003f);
  // Colours are stored as fractions of 1, so they are scaled back to 0..255. The small tolerance
  // absorbs float rounding, since 128 / 255 has no exact float value.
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

TEST(LevelTables, TimeBonusBounds) {
  // Each band includes its upper bound: 60 s still earns 100 and 61 s earns 150. The band for 250
  // is the wide one, from 121 to 240 s, and from 241 s the bonus stays at 300.
  const std::pair<int, int> cases[] = {{0, 100},   {60, 100},  {61, 150},   {90, 150},
                                       {91, 200},  {120, 200}, {121, 250},  {140, 250},
                                       {240, 250}, {241, 300}, {10000, 300}};
  for (auto [taken, bonus] : cases) EXPECT_EQ(level::timeBonusFor(taken), bonus) << taken << " s";
}

TEST(LevelTables, ResultClockPadsToTwoDigits) {
  EXPECT_EQ(level::twoDigitClock(2, 20), "02:20");
  EXPECT_EQ(level::twoDigitClock(0, 5), "00:05");
  EXPECT_EQ(level::twoDigitClock(12, 0), "12:00");
}

TEST(TimerTables, LevelTimesOfBothModes) {
  // Exact comparison works on these floats because whole seconds of this size have exact float
  // values.
  const float classic[10] = {180, 180, 180, 240, 240, 240, 330, 300, 220, 360};
  const float cargo[10] = {180, 240, 500, 500, 500, 600, 600, 600, 600, 600};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(Timer::levelTimeFor(1, i), classic[i]) << "classic " << i;
    EXPECT_EQ(Timer::levelTimeFor(2, i), cargo[i]) << "cargo " << i;
  }
  // A mode or index outside the tables gives a negative time, so a caller can tell it from a real
  // level time by its sign.
  EXPECT_LT(Timer::levelTimeFor(0, 0), 0);
  EXPECT_LT(Timer::levelTimeFor(1, 10), 0);
}

TEST(TimerTables, DisplayShowsTheTimeLeftPlusOneSecond) {
  // The time is rounded down to whole seconds before one is added: 58.99 gives 58 + 1 = 59, and
  // 59.0 gives 60, shown as 01:00. Just below zero the result must be 00:00; cutting -0.01 towards
  // zero first would give 00:01.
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
