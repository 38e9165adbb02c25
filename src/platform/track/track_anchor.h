// Places an object on a track by distance along its path, as level files author them.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

/// Puts its object at `distance` along the path of `path`, shifted by `offset` in the track's
/// own frame (x right of the rails, y up, z along), turned by `yaw` degrees from the heading.
class TrackAnchor : public Behaviour {
 public:
  Ref<SceneObject> path;  ///< object carrying the SplinePath
  float distance = 0;     ///< path units from the path's start
  Vec3 offset{0, 0, 0};
  float yaw = 0;

  /// Places the object now; throws MissingReference when the path is gone.
  void place();
  void awake() override;
  void start() override;
  static void describe(TypeInfo<TrackAnchor>& t);
};

}  // namespace sw
