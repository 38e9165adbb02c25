// The ghost's position between the samples of its trace.
#include "driving/ghost_run.h"

#include <algorithm>

namespace sw {
// Interpolates linearly between trace samples and holds the end values outside them.
std::vector<std::pair<float, float>> GhostRun::trace;
std::vector<float> GhostRun::stations;

float GhostRun::metresAt(float t) {
  if (trace.empty()) return -1;
  if (t <= trace.front().first) return trace.front().second;
  if (t >= trace.back().first) return trace.back().second;
  // The returns above leave t strictly inside the trace, so the result is neither begin nor end
  // and it - 1 exists.
  const auto it = std::lower_bound(trace.begin(), trace.end(), t,
                                   [](const auto& s, float v) { return s.first < v; });
  const auto& b = *it;
  const auto& a = *(it - 1);
  const float span = b.first - a.first;
  return span <= 0 ? b.second : a.second + (b.second - a.second) * (t - a.first) / span;
}
}  // namespace sw
