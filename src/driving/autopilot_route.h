// The way to the goal of a level, as a good player drives it.
#pragma once
#include <vector>

#include "platform/engine/engine.h"

namespace sw {

/// On a level root: the paths a good player drives through, in order (the way to the goal).
class AutopilotRoute : public Behaviour {
 public:
  std::vector<Ref<SceneObject>> paths;  ///< objects carrying the SplinePaths of the route
  float cruise = 1.0f;                  ///< throttle on open track
  float approach = 0.2f;                ///< throttle when running into a station or the goal
  float slowDistance = 160;             ///< path units before a stop where slowing starts
  static void describe(TypeInfo<AutopilotRoute>& t);
};

}  // namespace sw
