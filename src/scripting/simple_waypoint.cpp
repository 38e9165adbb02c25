// SimpleWaypoint: move, arrive, pick the next point.
#include "scripting/simple_waypoint.h"

namespace sw {

Vec3 SimpleWaypoint::target() const {
  return sceneEntry(waypoints, num, "waypoints")->position();
}

void SimpleWaypoint::update() {
  if (waypoints.empty()) {
    // A mover without a route stands where the scene put it.
    if (!warned_) {
      warned_ = true;
      log::warn("SimpleWaypoint on '" + object().path() + "' has no waypoints; it stands still");
    }
    return;
  }
  const float d = glm::distance(object().position(), target());
  if (!go) return;
  if (d > minDist) {
    MovePlayer();
    return;
  }
  const int n = static_cast<int>(waypoints.size());
  num = rand ? engine().random().range(0, n) : (num + 1 >= n ? 0 : num + 1);
}

void SimpleWaypoint::MovePlayer() {
  if (waypoints.empty()) return;
  const Vec3 to = target();
  SceneObject& o = object();
  const Vec3 from = o.position();
  const float d = glm::distance(from, to);
  if (d <= 1e-6f) return;
  o.lookAt(to, kUp);
  const float step = speed * static_cast<float>(engine().clock().deltaTime);
  // A step that would pass the point ends on it, so a small minDist cannot make the mover
  // overshoot and turn back and forth around the point for ever.
  if (step >= d)
    o.setPosition(to);
  else
    o.setPosition(from + o.forward() * step);
}

void SimpleWaypoint::describe(TypeInfo<SimpleWaypoint>& t) {
  t.field("waypoints", &SimpleWaypoint::waypoints)
      .field("num", &SimpleWaypoint::num)
      .field("minDist", &SimpleWaypoint::minDist)
      .field("speed", &SimpleWaypoint::speed)
      .field("rand", &SimpleWaypoint::rand)
      .field("go", &SimpleWaypoint::go)
      .op("MovePlayer", &SimpleWaypoint::MovePlayer);
}

}  // namespace sw
