// What lies ahead of the player's train along the level's route: stop marks, junctions, the goal.
#pragma once
#include <vector>

#include "platform/engine/engine.h"

namespace sw {

class ConnectionBranches;
class ControlPoint;
class SplinePath;
class StopMark;
class TrackTrain;

/// The level's route laid out end to end: each path of the route from where the train enters it
/// to where it leaves for the next (the last one up to the goal), with the stops and junctions on
/// the way at their distance from the route's start.
struct RouteLayout {
  struct Leg {
    SplinePath* path = nullptr;
    float from = 0, to = 0;  ///< distances on the path
    float start = 0;         ///< route distance at `from`
  };
  struct Junction {
    ConnectionBranches* branches = nullptr;
    float at = 0;      ///< route distance
    int routeWay = 1;  ///< the branch that stays on the route: 0 left, 1 straight on, 2 right
  };
  struct Stop {
    StopMark* mark = nullptr;  ///< nullptr for the goal
    float at = 0;
  };
  std::vector<Leg> legs;
  std::vector<Junction> junctions;
  std::vector<Stop> stops;  ///< in route order; the goal last when it lies on the route
  float length = 0;
  /// Every stop mark of the scene when the route was laid out, shown or not (marksKnown: the
  /// scene was searched; a level's marks are built with it and live as long as it).
  std::vector<StopMark*> marks;
  bool marksKnown = false;
  /// The route distance of a point on a path of the route, or a negative number off the route.
  float locate(const SplinePath* path, float distance) const;
};

/// Lays out the route of the running level (its AutopilotRoute); empty when there is none.
RouteLayout layoutRoute(Engine& engine);

/// The train's front as the driver's HUD measures from it.
struct TrainFront {
  SplinePath* path = nullptr;
  float distance = 0;  ///< on path: the head car's front axle plus its inset
};
/// Where the front of a rig is now; path null before setup.
TrainFront trainFront(const TrackTrain& rig);

/// The first marked junction ahead of the front on its own path: its branches and how far.
struct JunctionAhead {
  ConnectionBranches* branches = nullptr;
  float distance = -1;
};
JunctionAhead junctionAhead(const TrainFront& front);

/// Path units from the front to the next stop mark along the route (the goal when no mark is
/// left), -1 when none lies ahead. Off the route, only the stop marks on the front's own path
/// count. A mark the front has just passed stays the next one for `passedSlack` units.
float distanceToNextStop(Engine& engine, const RouteLayout& route, const TrainFront& front,
                         float passedSlack = 5);

/// Where a train that left the route goes back onto it: the route junction it left by, the way
/// there that stays on the route, and a place `before` path units short of that junction.
struct RouteRejoin {
  ConnectionBranches* junction = nullptr;  ///< null: the front is on the route, or lost
  int routeWay = 1;
  SplinePath* path = nullptr;
  float distance = 0;
};
RouteRejoin rejoinRoute(const RouteLayout& route, const TrainFront& front, float before);

}  // namespace sw
