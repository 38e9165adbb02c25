// The content checker behind `steelway --check-content`: every scene builds, every level agrees.
#pragma once
#include <string>
#include <vector>

namespace sw {

/// What a content check found.
struct ContentReport {
  std::vector<std::string> problems;  ///< one line each: "file: /json/path: message"
  int scenes = 0;                     ///< scenes of the list that were built
  int levels = 0;                     ///< levels checked against the layout table
};

/// Builds every scene of content/scenes/list.json without running it and checks every level of
/// the gameplay scene: references and operation names resolve, station counts and starts agree
/// with the layout table, every branch a train can reach ends at a hurdle, a failure zone, a
/// buffer stop or the goal, and every zone other than hurdles and failure zones lies on the
/// level's route. Also checks the operations content/input_map.json calls. Needs every component
/// type registered.
ContentReport checkContent();

}  // namespace sw
