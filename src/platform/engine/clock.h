// The one game clock: frame time scaled and unscaled, fixed step and the global time scale.
#pragma once
#include <cstdint>

namespace sw {

/// Time as every component sees it; the engine advances it once per frame.
struct Clock {
  static constexpr double kFrame = 1.0 / 60.0;  ///< game frames run at 60 Hz on every display
  double fixedDeltaTime = 0.02;                 ///< fixed physics step, in scaled seconds
  double timeScale = 1.0;
  double deltaTime = 0;          ///< scaled seconds of this frame
  double unscaledDeltaTime = 0;  ///< real seconds of this frame
  double time = 0;               ///< scaled seconds since start
  double realTime = 0;           ///< unscaled seconds since start
  double fixedAccumulator = 0;
  uint64_t frameCount = 0;
  bool inFixedStep = false;

  /// Advances by one frame of the given real length.
  void advance(double unscaledDt) {
    unscaledDeltaTime = unscaledDt;
    deltaTime = unscaledDt * timeScale;
    time += deltaTime;
    realTime += unscaledDt;
    ++frameCount;
  }
};

}  // namespace sw
