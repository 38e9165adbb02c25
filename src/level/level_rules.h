// What each weather changes at a level start, and the result formulas.
#pragma once
#include <string>
#include <vector>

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

/// The grade of a drive, 1 (D) to 4 (A): half from how near the marks the stops were (each full
/// on the mark, nothing 2 m off), three tenths from the share of the countdown left (full from
/// 40 %), a fifth from the seconds over a limit (nothing from 10 s).
int gradeFor(const std::vector<float>& stopOffsets, float timeLeftShare, float secondsOver);
/// "A" to "D" for grades 4 to 1; empty for 0 (no grade yet).
std::string gradeLetter(int grade);

/// Time bonus for whole seconds taken: 100, 150, 200, 250 or 300.
int timeBonusFor(int secondsTaken);
/// The distance a train ran, as the complete panel shows it: "828 m" below a kilometre,
/// "1.24 km" from there.
std::string distanceText(float metres);
/// "MM:SS" with at least two digits each (the countdown's clock text, kept in core).
using sw::twoDigitClock;

}  // namespace sw::level
