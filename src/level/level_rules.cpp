// The weather looks and the result formulas.
#include "level/level_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sw::level {
namespace {
constexpr Color rgba8(int r, int g, int b, int a) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}
}  // namespace

WeatherLook weatherLook(Weather w) {
  switch (w) {
    case Weather::Snow:
      return {true, rgba8(128, 128, 128, 255), 0.003f, 0, true};
    case Weather::Sand:
      return {false, rgba8(179, 169, 135, 255), 0.004f, 1, false};
    case Weather::RainClassic:
      return {true, rgba8(128, 128, 128, 255), 0.003f, 2, true};
    case Weather::RainCargo:
      return {true, rgba8(128, 128, 128, 255), 0.003f, 2, false};
    case Weather::None:
      break;
  }
  return {false, {}, 0, -1, false};
}

std::string distanceText(float metres) {
  const float m = std::isfinite(metres) ? std::max(0.0f, metres) : 0.0f;
  char buf[32];
  if (std::lround(m) < 1000)
    std::snprintf(buf, sizeof buf, "%ld m", std::lround(m));
  else
    std::snprintf(buf, sizeof buf, "%.2f km", m / 1000.0);
  return buf;
}

int timeBonusFor(int t) {
  if (t <= 60) return 100;
  if (t <= 90) return 150;
  if (t <= 120) return 200;
  if (t <= 240) return 250;
  return 300;
}

}  // namespace sw::level
