// What each weather changes at a level start, and the result formulas.
#pragma once
#include <string>

#include "core/clock_text.h"
#include "core/level_record.h"
#include "platform/engine/math.h"

namespace sw::level {

using sw::Weather;

/// What a weather setting changes; unset optionals keep the scene's value.
struct WeatherLook {
  bool overcastSky;  ///< sky set to skyboxRainy
  Color fogColor;    ///< fog is switched on with this colour
  float fogDensity;
  int effect;     ///< 0 snowfall, 1 sand, 2 rain
  bool lightOff;  ///< directional light intensity 0
};
/// The look of a weather other than None.
WeatherLook weatherLook(Weather w);

/// Time bonus for whole seconds taken: 100, 150, 200, 250 or 300.
int timeBonusFor(int secondsTaken);
/// The distance a train ran, as the complete panel shows it: "828 m" below a kilometre,
/// "1.24 km" from there.
std::string distanceText(float metres);
/// "MM:SS" with at least two digits each (the countdown's clock text, kept in core).
using sw::twoDigitClock;

}  // namespace sw::level
