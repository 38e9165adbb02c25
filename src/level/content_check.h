// The content checker behind `steelway --check-content`: every scene builds, every level agrees.
#pragma once
#include <string>
#include <vector>

namespace sw {

/// What a content check found.
struct ContentReport {
  std::vector<std::string> problems;  ///< one line each: "file: /json/path: message"
  int scenes = 0;                     ///< scenes of the list that were built
  int levels = 0;                     ///< level records checked
};

/// Builds every scene of content/scenes/list.json without running it and checks every level of
/// the gameplay scene: its record (content/levels/<mode>_<i>.json) against the record schema
/// (types, ranges, known keys, the version), the level root built from that record, its start
/// track and position in the scene, station zones numbered 1..stations, a route that runs from
/// path to path and ends on the goal, every branch a train can reach ending at a hurdle, a failure
/// zone, a buffer stop or the goal, and every zone other than hurdles and failure zones lying on
/// the route; references and operation names resolve. Also checks the operations
/// content/input_map.json calls. Needs every component type registered.
ContentReport checkContent();

}  // namespace sw
