// The start layout tables of both modes, the weather looks and the result formulas.
#include "level/level_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/level_selection.h"

namespace sw::level {
namespace {
// Classic level 2 runs on track 10 and track 2 is unused; level 0's prefix has two spaces.
constexpr LayoutRow kClassic[kLevelsPerMode] = {
    {1, "/  ", 0, 0, Weather::None}, {1, "/ ", 6, 1, Weather::None},
    {1, "/ ", 5, 10, Weather::None}, {1, "/ ", 3, 3, Weather::None},
    {1, "/ ", 5, 4, Weather::None},  {2, "/ ", 3, 5, Weather::None},
    {2, "/ ", 5, 6, Weather::None},  {3, "/ ", 2, 7, Weather::Snow},
    {3, "/ ", 5, 8, Weather::Sand},  {4, "/ ", 3, 9, Weather::RainClassic},
};
// Both tables are indexed directly by level index, so the order of rows is the order of levels.
// The array size is fixed, so a table left one row short would still compile, with a zeroed last
// row whose prefix is null. Index 0 here starts on track 11, index 9 on track 20.
constexpr LayoutRow kCargo[kLevelsPerMode] = {
    {1, "/ ", 7, 11, Weather::None},  {2, "/ ", 8, 12, Weather::None},
    {3, "/ ", -1, 13, Weather::None}, {3, "/ ", -1, 14, Weather::None},
    {2, "/ ", -1, 15, Weather::Sand}, {3, "/ ", -1, 16, Weather::None},
    {4, "/ ", -1, 17, Weather::None}, {4, "/ ", -1, 18, Weather::None},
    {3, "/ ", -1, 19, Weather::None}, {5, "/ ", -1, 20, Weather::RainCargo},
};

// Byte channels become 0 to 1 floats, so 128 gives about 0.502. The float divisor matters, as
// dividing by an integer 255 would turn 128 into 0.
constexpr Color rgba8(int r, int g, int b, int a) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}
}  // namespace

std::optional<LayoutRow> layoutRow(int mode, int index) {
  // Checked before the mode because neither table lookup below has a bounds check of its own.
  if (index < 0 || index > kLastLevel) return std::nullopt;
  if (mode == 1) return kClassic[index];
  if (mode == 2) return kCargo[index];
  return std::nullopt;
}

WeatherLook weatherLook(Weather w) {
  switch (w) {
    case Weather::Snow:
      return {true, rgba8(128, 128, 128, 255), 0.003f, 0, true};
    case Weather::Sand:
      return {false, rgba8(179, 169, 135, 255), 0.004f, 1, false};
    case Weather::RainClassic:
      return {true, rgba8(128, 128, 128, 255), 0.003f, 2, true};
    // Differs from RainClassic only in leaving the directional light on.
    case Weather::RainCargo:
      return {true, rgba8(128, 128, 128, 255), 0.003f, 2, false};
    case Weather::None:
      break;
  }
  // Effect -1 matches none of the effects 0 to 2.
  return {false, {}, 0, -1, false};
}

std::string distanceText(float metres) {
  // NaN and infinity count as 0 metres, and so do negative distances.
  const float m = std::isfinite(metres) ? std::max(0.0f, metres) : 0.0f;
  char buf[32];
  // The rounded value picks the unit: 999.4 gives "999 m", while 999.6 rounds to 1000 and gives
  // "1.00 km" instead of "1000 m".
  if (std::lround(m) < 1000)
    std::snprintf(buf, sizeof buf, "%ld m", std::lround(m));
  else
    std::snprintf(buf, sizeof buf, "%.2f km", m / 1000.0);
  return buf;
}

int timeBonusFor(int t) {
  // Upper bounds are inclusive: 60 seconds gives 100, 61 gives 150.
  if (t <= 60) return 100;
  if (t <= 90) return 150;
  if (t <= 120) return 200;
  if (t <= 240) return 250;
  return 300;
}

}  // namespace sw::level
