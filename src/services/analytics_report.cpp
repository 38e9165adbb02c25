// Reading the event names back into a funnel: menu choice, start, pauses, failures, completion.
#include "services/analytics_report.h"

#include <cstdio>
#include <map>
#include <regex>
#include <set>

namespace sw {

// Turns recorded event names into per-level counts and prints them as a table. levelFunnels
// matches a name against one pattern and adds it to the row of its mode and number;
// analyticsReport counts events and distinct runs itself, then asks levelFunnels for the rows. An
// event that fits no level pattern still counts in the totals but adds no row.
std::vector<LevelFunnel> levelFunnels(const std::vector<sdk::RecordedEvent>& events) {
  // The menu writes "cargo_", the level "Cargo_": both are the cargo mode.
  static const std::regex name(
      R"((classic|[Cc]argo)_mode_([0-9]+)_(selected|Started|Paused|Failed|Completed))");
  // The pair sorts by mode first and then by number as an integer, so classic 2 comes before
  // classic 10, and both before cargo 1.
  std::map<std::pair<int, int>, LevelFunnel> byLevel;  // (mode, number)
  for (const auto& e : events) {
    std::smatch m;
    if (!std::regex_match(e.name, m, name)) continue;
    const bool cargo = m[1] != "classic";
    const int n = std::stoi(m[2]);
    LevelFunnel& f = byLevel[{cargo ? 2 : 1, n}];
    f.level = std::string(cargo ? "cargo " : "classic ") + std::to_string(n);
    const std::string stage = m[3];
    // The last branch needs no test because the pattern admits just these five stages; a sixth
    // added to the pattern alone would be counted as completed.
    int& count = stage == "selected"  ? f.selected
                 : stage == "Started" ? f.started
                 : stage == "Paused"  ? f.paused
                 : stage == "Failed"  ? f.failed
                                      : f.completed;
    ++count;
  }
  std::vector<LevelFunnel> out;
  for (auto& [key, f] : byLevel) out.push_back(f);
  return out;
}

std::string analyticsReport(const std::vector<sdk::RecordedEvent>& events) {
  std::set<std::string> runs;
  for (const auto& e : events) runs.insert(e.run);
  std::string out = std::to_string(events.size()) + " events in " + std::to_string(runs.size()) +
                    (runs.size() == 1 ? " run\n" : " runs\n");
  const auto funnels = levelFunnels(events);
  if (funnels.empty()) return out + "no level events recorded\n";
  char line[128];
  // Header and rows share the same column widths, so a width changed here has to change in the row
  // format too.
  std::snprintf(line, sizeof line, "%-12s %8s %8s %8s %8s %10s\n", "level", "selected", "started",
                "paused", "failed", "completed");
  out += line;
  for (const auto& f : funnels) {
    std::snprintf(line, sizeof line, "%-12s %8d %8d %8d %8d %10d\n", f.level.c_str(), f.selected,
                  f.started, f.paused, f.failed, f.completed);
    out += line;
  }
  return out;
}

}  // namespace sw
