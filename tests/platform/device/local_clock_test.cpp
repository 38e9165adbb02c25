// The local date and time the game sees: parsing the automation's form and running on once set.
#include <gtest/gtest.h>

#include "app/register_all.h"
#include "platform/device/device.h"
#include "platform/engine/engine.h"

namespace sw {
namespace {

struct ParseCase {
  const char* text;
  bool ok;
};

const ParseCase kParse[] = {
    {"2024-03-05 10:20:30", true},
    {"2024-02-29 00:00:00", true},
    {"2023-02-29 00:00:00", false},
    {"1900-02-29 12:00:00", false},
    {"2000-02-29 12:00:00", true},
    {"2024-04-31 12:00:00", false},
    {"2024-12-31 23:59:59", true},
    {"2024-13-01 00:00:00", false},
    {"2024-00-10 00:00:00", false},
    {"2024-01-00 00:00:00", false},
    {"2024-01-01 24:00:00", false},
    {"2024-01-01 12:60:00", false},
    {"2024-01-01 12:00:60", false},
    {"2024/01/01 12:00:00", false},
    {"2024-01-01", false},
    {"2024-01-01 12:00:00 extra", false},
    {"", false},
};

TEST(LocalClockTest, ParsesOnlyRealDatesInTheScriptForm) {
  for (const ParseCase& c : kParse)
    EXPECT_EQ(LocalClock::parse(c.text).has_value(), c.ok) << c.text;
  const auto t = LocalClock::parse("2024-03-05 10:20:30");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->year, 2024);
  EXPECT_EQ(t->month, 3);
  EXPECT_EQ(t->day, 5);
  EXPECT_EQ(t->hour, 10);
  EXPECT_EQ(t->minute, 20);
  EXPECT_EQ(t->second, 30);
}

TEST(LocalClockTest, ASetClockRunsOnWithRealTimeAcrossEngines) {
  {
    Engine e;
    installEngineSystems(e);  // the clock moves as a system of the engine, as the game runs it
    e.clock().timeScale = 0;  // the local clock follows real time, not game time
    LocalClock::set(*LocalClock::parse("2024-01-31 23:59:00"), e.clock().realTime);
    e.run(61.0);
    const LocalDateTime t = LocalClock::now();
    EXPECT_EQ(t.month, 2);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.second, 1);
  }
  Engine next;  // a new engine starts its real time at zero; the date must not go back
  installEngineSystems(next);
  next.run(1.0);
  EXPECT_EQ(LocalClock::now().second, 2);
  LocalClock::reset();
}

}  // namespace
}  // namespace sw
