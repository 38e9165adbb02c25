// The weather looks and the result formulas.
#include "level/level_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sw::level {
namespace {
// Scales 0-255 channels to the 0-1 range; the float divisor avoids integer division, so 128
// becomes about 0.502 rather than 0.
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
  // NaN, infinite and negative distances all read as zero.
  const float m = std::isfinite(metres) ? std::max(0.0f, metres) : 0.0f;
  char buf[32];
  // The rounded value picks the unit, so 999.6 prints as "1.00 km" and never as "1000 m".
  if (std::lround(m) < 1000)
    std::snprintf(buf, sizeof buf, "%ld m", std::lround(m));
  else
    std::snprintf(buf, sizeof buf, "%.2f km", m / 1000.0);
  return buf;
}

int gradeFor(const std::vector<float>& stops, float timeLeftShare, float secondsOver) {
  float near = 0;
  for (float s : stops) near += std::clamp(1.0f - std::abs(s) / 2.0f, 0.0f, 1.0f);
  if (!stops.empty()) near /= static_cast<float>(stops.size());
  const float time = std::clamp(timeLeftShare / 0.4f, 0.0f, 1.0f);
  const float limits = std::clamp(1.0f - secondsOver / 10.0f, 0.0f, 1.0f);
  const float points = 50 * near + 30 * time + 20 * limits;
  return points >= 85 ? 4 : points >= 70 ? 3 : points >= 50 ? 2 : 1;
}

std::string gradeLetter(int grade) {
  static const char* const letters[] = {"", "D", "C", "B", "A"};
  // The empty entry at index 0 lets the grade index the table directly; grades outside 1 to 4 give
  // an empty string.
  return grade >= 1 && grade <= 4 ? letters[grade] : "";
}

int timeBonusFor(int t) {
  // Upper bounds are inclusive: 60 gives 100, 61 gives 150.
  if (t <= 60) return 100;
  if (t <= 90) return 150;
  if (t <= 120) return 200;
  if (t <= 240) return 250;
  return 300;
}

}  // namespace sw::level
