// The per-level start layout rows, the weather presets and the result formulas.
#pragma once
#include <optional>
#include <string>

#include "core/clock_text.h"
#include "platform/engine/math.h"

namespace sw::level {

enum class Weather { None, Snow, Sand, RainClassic, RainCargo };

/// One row of the start layout: stations, HUD prefix, start position, track, weather.
struct LayoutRow {
  int stations;
  const char* prefix;  ///< text before the station count ("/ " or "/  ")
  int startPosition;   ///< index into posArray, or -1 to keep the scene's position
  int track;           ///< index into splineArray
  Weather weather;
};

/// The row for a mode (1 classic, 2 cargo) and level index; nullopt outside 0..kLastLevel or
/// modes 1, 2.
std::optional<LayoutRow> layoutRow(int mode, int index);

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
