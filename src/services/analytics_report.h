// The per-level funnel of the recorded analytics events (steelway --analytics-report).
#pragma once
#include <string>
#include <vector>

#include "platform/sdk/local_analytics.h"

namespace sw {

/// How far players got in one level: events of each stage.
struct LevelFunnel {
  std::string level;  ///< "classic 3", "cargo 10"
  int selected = 0, started = 0, paused = 0, failed = 0, completed = 0;
};

/// The funnel of every level that has an event, classic levels first, by level number.
std::vector<LevelFunnel> levelFunnels(const std::vector<sdk::RecordedEvent>& events);
/// The printed report: totals, then one line per level.
std::string analyticsReport(const std::vector<sdk::RecordedEvent>& events);

}  // namespace sw
