// Builds small track networks and trains from JSON for the track and driving tests.
#pragma once
#include <string>

#include "app/register_all.h"
#include "platform/engine/scene_loader.h"
#include "platform/track/track_train.h"

namespace sw::test {

/// A straight main line along +z (points every 50 from 0 to `mainLength`) with a marked junction
/// at z = 100 whose branches Left and Right start there; `extra` is appended to the scene objects.
inline json junctionScene(const std::string& extraObjects = "", bool marked = true) {
  std::string s = R"({"objects": [
    {"name": "Track", "expand": {"kind": "track", "paths": [
      {"name": "Main", "points": [[0,0,0], [0,0,50],
        {"position": [0,0,100], "marker": )" +
                  std::string(marked ? "true" : "false") + R"(, "components": [
          {"type": "ConnectionBranches", "leftControlPoint": "@Left:0", "currentControlPoint": "@Main:2",
           "rightControlPoint": "@Right:0"}]},
        [0,0,150], [0,0,200], [0,0,300]]},
      {"name": "Left", "points": [[0,0,100], [-5,0,150], [-20,0,200], [-40,0,300]]},
      {"name": "Right", "points": [[0,0,100], [5,0,150], [20,0,200], [40,0,300]]}
    ]}})";
  if (!extraObjects.empty()) s += ", " + extraObjects;
  s += "]}";
  return json::parse(s);
}

/// A rig object "/Train" with `cars` cars of length 10 (axle inset 2), gap 1, head front at
/// `position` on `spline`, a ControlPointSelector when asked, and a Follower on every front axle
/// (isHead on car 0).
inline std::string trainObject(int cars, float position, bool selector = true,
                               bool followers = true, const std::string& spline = "/Track/Main") {
  std::string carList, children;
  for (int i = 0; i < cars; ++i) {
    const std::string n = "Car" + std::to_string(i);
    carList += (i ? ", " : "") + std::string("\"/Train/") + n + "\"";
    std::string front = R"({"type": "PathFollower"})";
    if (followers)
      front +=
          R"(, {"type": "Follower", "isHead": )" + std::string(i == 0 ? "true" : "false") + "}";
    children += (i ? ", " : "") + std::string(R"({"name": ")") + n + R"(", "children": [
      {"name": "Body", "components": [{"type": "PathFollower"}]},
      {"name": "FrontAxle", "components": [)" +
                front + R"(]},
      {"name": "BackAxle", "components": [{"type": "PathFollower"}]}]})";
  }
  return R"({"name": "Train", "components": [{"type": "TrackTrain", "Spline": ")" + spline +
         R"(", "Position": )" + std::to_string(position) +
         R"(, "CarGap": 1, "CarLength": 10, "AxleInset": 2, "Cars": [)" + carList + "]}" +
         (selector ? R"(, {"type": "ControlPointSelector"})" : "") + R"(], "children": [)" +
         children + "]}";
}

/// The SplinePath of an object path.
inline SplinePath& pathAt(Engine& e, const std::string& p) {
  return *e.findObject(p)->get<SplinePath>();
}

}  // namespace sw::test
