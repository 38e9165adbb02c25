// A follower riding a spline path: distance, direction, route memory and control-point
// notifications.
#pragma once
#include <functional>
#include <vector>

#include "platform/track/spline_path.h"

namespace sw {

class PathFollower;
class TrackTrain;

/// Answers a follower's question at a marked junction (the game's junction selector implements it).
class JunctionSelector {
 public:
  virtual ~JunctionSelector() = default;
  /// The control point to continue on; nullptr or a point on the current path keeps the current
  /// path.
  virtual ControlPoint* SelectConnectedControlPoint(
      PathFollower& follower, const std::vector<Ref<ControlPoint>>& connection,
      ControlPoint& current) = 0;
  /// Called right after every answer.
  virtual void ResetControl() = 0;
};

/// Rides a path at a distance. The rig moves it; it remembers every path change so that moving
/// the other way retraces the route it came by, and it stops at a path end with no link.
class PathFollower : public Behaviour {
 public:
  enum Direction { Forward = 0, Backward = 1 };
  /// Which way the follower travels; Forward runs with increasing distance on the path it was
  /// placed on.
  Direction direction = Forward;
  /// The path it rides now.
  Ref<SplinePath> path;
  /// Distance along path.
  float distance = 0;

  using ControlPointReached = std::function<void(ControlPoint&)>;
  /// Subscribes to the control-point-reached notification (once per point passed); returns an id.
  int subscribeControlPointReached(ControlPointReached f);
  /// Drops a subscription by id.
  void unsubscribeControlPointReached(int id);
  int subscriberCount() const { return static_cast<int>(subscribers_.size()); }

  /// Places the follower on a path at a distance, travelling with the path, forgetting its route.
  void place(SplinePath& p, float d);
  /// Moves by a distance (not negative) in its direction; returns how far it really went (less at a
  /// buffer stop).
  float advance(float amount);
  /// World position and unit travel-forward direction (the direction Forward would move).
  Vec3 worldPosition() const;
  Vec3 forwardDirection() const;
  /// Both at once (one look-up on the path); `forward` here is not scaled to unit length.
  void pose(Vec3& position, Vec3& forward) const;
  /// Changes whenever where the follower stands can have changed (path, distance or way).
  struct Place {
    Handle path;
    uint64_t pathRevision = 0;
    float distance = 0;
    int sign = 0;
    bool operator==(const Place&) const = default;
  };
  Place where() const {
    const SplinePath* p = path.get();
    return {path.handle(), p ? p->revision() : 0, distance, pathSign_};
  }
  /// Path changes remembered for retracing.
  int routeDepth() const { return static_cast<int>(route_.size()); }
  /// The rig that drives this follower (set by the rig at setup), or nullptr.
  TrackTrain* rig() const;
  void setRig(TrackTrain* r);

  static void describe(TypeInfo<PathFollower>& t);

 private:
  struct Transition {
    Ref<SplinePath> from;
    float fromDistance = 0;
    int fromSign = 1;            // path sign on `from` when it left
    Ref<ControlPoint> junction;  // the point it left by (reported again when retracing)
    Ref<SplinePath> to;
    float toDistance = 0;
    int entryVelocity = 1;  // +1: entered moving with increasing distance on `to`
  };
  static constexpr size_t kMaxRoute = 256;
  void notify(ControlPoint& cp);
  ControlPoint* choose(ControlPoint& cp, bool ascending);
  bool enter(ControlPoint& from, ControlPoint& target);

  int pathSign_ = 1;  // +1 when Forward travel runs with increasing distance on the current path
  std::vector<Transition> route_;
  std::vector<std::pair<int, ControlPointReached>> subscribers_;
  int nextId_ = 1;
  Ref<TrackTrain> rig_;
  mutable int hint_ = 0;  // where on its path's arc-length table it last looked
  std::vector<std::pair<int, ControlPointReached>> passing_;  // subscribers of the pass under way
  bool notifying_ = false;
};
template <>
struct EnumNames<PathFollower::Direction> {
  static constexpr std::pair<PathFollower::Direction, const char*> values[] = {
      {PathFollower::Forward, "Forward"}, {PathFollower::Backward, "Backward"}};
};

/// The link a follower takes at a control point that is not a marked junction: followUp, else a
/// seeded random connection, else nullptr (stay).
ControlPoint* defaultLink(ControlPoint& cp);

}  // namespace sw
