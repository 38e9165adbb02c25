// The best run of the level being driven, as the strip map races it.
#pragma once
#include <utility>
#include <vector>

namespace sw {

/// Where the best run's train stood through its drive, and when it reached each station; empty
/// when the level has no best run (or a replay is being watched).
struct GhostRun {
  /// (drive seconds, metres along the route), in time order.
  static std::vector<std::pair<float, float>> trace;
  /// Drive seconds at which the best run reached station 1, 2, ...
  static std::vector<float> stations;
  /// The metres along the route at drive second `t`; negative when there is no ghost.
  static float metresAt(float t);
  static void clear() {
    trace.clear();
    stations.clear();
  }
};

}  // namespace sw
