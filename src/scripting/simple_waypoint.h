// An object driven round a fixed list of points: boats, road cars in a town.
#pragma once
#include <vector>

#include "platform/engine/engine.h"

namespace sw {

/// Every frame moves its object toward waypoint `num` at `speed`, facing it; within `minDist`
/// of it the next point becomes the target (in order, or at random with `rand`).
class SimpleWaypoint : public Behaviour {
 public:
  std::vector<Ref<SceneObject>> waypoints;  ///< route points, at least one
  int num = 0;                              ///< index of the current target point
  float minDist = 0;                        ///< arrival distance
  float speed = 0;                          ///< units per second
  bool rand = false;                        ///< next target at random instead of in order
  bool go = true;                           ///< movement switched on

  void update() override;
  /// One movement step: face waypoint `num` (world up kept up) and move `speed` x frame time
  /// along the new forward direction, ending on the point when the step would pass it.
  void MovePlayer();
  static void describe(TypeInfo<SimpleWaypoint>& t);

 private:
  Vec3 target() const;
  bool warned_ = false;
};

}  // namespace sw
