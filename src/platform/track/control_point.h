// Control points of a spline path, the junction marker and the links between paths.
#pragma once
#include <vector>

#include "platform/engine/engine.h"

namespace sw {

class SplinePath;

/// One point a path runs through; the path is the SplinePath on its parent object.
/// A point with links (connections, followUp) is where a follower may move onto another path.
class ControlPoint : public Behaviour {
 public:
  /// Points on other paths a follower may continue on from here (a junction's branches, a path's
  /// next path).
  std::vector<Ref<ControlPoint>> connections;
  /// The designated continuation among the links; unset means a seeded random pick of connections.
  Ref<ControlPoint> followUp;

  /// The path this point belongs to (the SplinePath of the parent object), or nullptr.
  SplinePath* path() const;
  /// Position of this point in its path's list, or -1 when it is on no path.
  int index() const;
  /// Distance of this point along its path (0 when it is on no path).
  float distance() const;
  /// True when a follower leaving forward from here may change path.
  bool hasLinks() const;

  static void describe(TypeInfo<ControlPoint>& t);
};

/// Marks a control point as a player-chosen junction: with UseJunction on, the rig asks its
/// selector.
class JunctionMarker : public Behaviour {
 public:
  bool UseJunction = true;
  static void describe(TypeInfo<JunctionMarker>& t);
};

}  // namespace sw
