// The route laid end to end, and the front's view along it.
#include "driving/route_ahead.h"

#include <algorithm>
#include <unordered_map>

#include "driving/autopilot_route.h"
#include "driving/connection_branches.h"
#include "driving/level_complete.h"
#include "driving/stop_mark.h"
#include "platform/track/control_point.h"
#include "platform/track/track_anchor.h"
#include "platform/track/track_train.h"

namespace sw {
namespace {

// The control point of `from` that links onward to a point of `to`, and that point.
bool linkBetween(const SplinePath& from, const SplinePath& to, ControlPoint*& exit,
                 ControlPoint*& entry) {
  for (int i = 0; i < from.controlPointCount(); ++i) {
    ControlPoint* cp = from.controlPoint(i);
    if (!cp) continue;
    std::vector<ControlPoint*> ways;
    for (const auto& c : cp->connections) ways.push_back(c.get());
    ways.push_back(cp->followUp.get());
    if (const auto* cb = cp->object().get<ConnectionBranches>())
      for (const auto* w :
           {&cb->leftControlPoint, &cb->currentControlPoint, &cb->rightControlPoint})
        ways.push_back(w->get());
    for (ControlPoint* w : ways)
      if (w && w->path() == &to) {
        exit = cp;
        entry = w;
        return true;
      }
  }
  return false;
}

int wayTo(const ConnectionBranches& cb, const SplinePath* next) {
  const Ref<ControlPoint>* ways[3] = {&cb.leftControlPoint, &cb.currentControlPoint,
                                      &cb.rightControlPoint};
  for (int b = 0; b < 3; ++b)
    if (*ways[b] && (*ways[b])->path() == next) return b;
  return 1;
}

bool isJunction(const ControlPoint& cp) {
  const JunctionMarker* m = cp.object().get<JunctionMarker>();
  return m && m->UseJunction && cp.object().get<ConnectionBranches>();
}

// Where a zone or board stands: its anchor's path and distance.
bool anchored(const SceneObject& o, SplinePath*& path, float& distance) {
  const TrackAnchor* a = o.getInParent<TrackAnchor>();
  if (!a || !a->path) return false;
  path = a->path->get<SplinePath>();
  distance = a->distance;
  return path != nullptr;
}
}  // namespace

float RouteLayout::locate(const SplinePath* path, float distance) const {
  for (size_t i = 0; i < legs.size(); ++i) {
    const Leg& l = legs[i];
    // The train's front runs a few units ahead of the axle that decides the path: past a leg's
    // end it is already on the next leg, as far beyond as it is past the end.
    const float slack = i + 1 < legs.size() ? 10.0f : 0.5f;
    if (l.path == path && distance >= l.from - 0.5f && distance <= l.to + slack)
      return l.start + (distance - l.from);
  }
  return -1;
}

RouteLayout layoutRoute(Engine& engine) {
  RouteLayout r;
  const AutopilotRoute* route = engine.findFirst<AutopilotRoute>();
  if (!route) return r;
  std::vector<SplinePath*> paths;
  for (const auto& p : route->paths)
    if (SplinePath* sp = p ? p->get<SplinePath>() : nullptr) paths.push_back(sp);
  float entry = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    RouteLayout::Leg leg{paths[i], entry, paths[i]->length(), r.length};
    ControlPoint *exit = nullptr, *next = nullptr;
    if (i + 1 < paths.size() && linkBetween(*paths[i], *paths[i + 1], exit, next))
      leg.to = exit->distance();
    // Junctions on this leg, in order; the last may be where the route turns off.
    for (int c = 0; c < paths[i]->controlPointCount(); ++c) {
      ControlPoint* cp = paths[i]->controlPoint(c);
      if (!cp || !isJunction(*cp)) continue;
      const float d = cp->distance();
      if (d < leg.from - 0.5f || d > leg.to + 0.5f) continue;
      const auto* cb = cp->object().get<ConnectionBranches>();
      r.junctions.push_back({const_cast<ConnectionBranches*>(cb), r.length + d - leg.from,
                             cp == exit ? wayTo(*cb, paths[i + 1]) : 1});
    }
    r.legs.push_back(leg);
    r.length += std::max(0.0f, leg.to - leg.from);
    entry = next ? next->distance() : 0;
    if (i + 1 < paths.size() && !exit) break;  // the route is broken here; lay out what links
  }
  r.marksKnown = true;
  engine.walk([&](SceneObject& o) {
    StopMark* mark = o.get<StopMark>();
    if (mark) r.marks.push_back(mark);
    if (!o.activeInHierarchy()) return;
    SplinePath* path = nullptr;
    float d = 0;
    if (StopMark* m = mark; m && (path = m->path())) {
      if (const float at = r.locate(path, m->distance()); at >= 0) r.stops.push_back({m, at});
    } else if (o.get<LevelComplete>() && anchored(o, path, d)) {
      if (const float at = r.locate(path, d); at >= 0) {
        r.stops.push_back({nullptr, at});
        r.length = std::min(r.length, at);
      }
    }
  });
  std::stable_sort(r.stops.begin(), r.stops.end(),
                   [](const auto& a, const auto& b) { return a.at < b.at; });
  return r;
}

TrainFront trainFront(const TrackTrain& rig) {
  TrainFront f;
  const PathFollower* head = rig.headFrontAxle();
  if (!head || !head->path) return f;
  f.path = head->path.get();
  float inset = rig.AxleInset;
  if (!rig.Cars.empty() && rig.Cars.front())
    if (const TrackCar* car = rig.Cars.front()->get<TrackCar>()) inset = car->axleInset;
  f.distance = head->distance + inset;
  return f;
}

namespace {
// The control points of a path that carry a junction marker and branches, in path order. The HUD
// asks every frame, so they are found once per path (and again when the path is rebuilt); whether
// a marker is in use is read each time.
struct MarkedPoint {
  int index = 0;
  Ref<JunctionMarker> marker;
  Ref<ConnectionBranches> branches;
};
struct MarkedPoints {
  uint64_t revision = 0;
  std::vector<MarkedPoint> points;
};
const std::vector<MarkedPoint>& markedPoints(const SplinePath& path) {
  static std::unordered_map<uint64_t, MarkedPoints> known;
  if (known.size() > 1024) known.clear();  // paths of scenes long gone
  const Handle h = path.handle();
  MarkedPoints& m = known[(static_cast<uint64_t>(h.index) << 32) | h.gen];
  if (m.revision != path.revision()) {
    m.revision = path.revision();
    m.points.clear();
    for (int i = 0; i < path.controlPointCount(); ++i)
      if (ControlPoint* cp = path.controlPoint(i))
        if (auto* marker = cp->object().get<JunctionMarker>())
          if (auto* cb = cp->object().get<ConnectionBranches>())
            m.points.push_back({i, marker, cb});
  }
  return m.points;
}
}  // namespace

JunctionAhead junctionAhead(const TrainFront& front) {
  JunctionAhead j;
  if (!front.path) return j;
  for (const MarkedPoint& p : markedPoints(*front.path)) {
    const JunctionMarker* marker = p.marker.get();
    ConnectionBranches* cb = p.branches.get();
    if (!marker || !cb || !marker->UseJunction) continue;
    const float d = front.path->distanceOfControlPoint(p.index) - front.distance;
    if (d < 0) continue;
    j.branches = cb;
    j.distance = d;
    return j;
  }
  return j;
}

float distanceToNextStop(Engine& engine, const RouteLayout& route, const TrainFront& front,
                         float passedSlack) {
  if (!front.path) return -1;
  if (const float at = route.locate(front.path, front.distance); at >= 0) {
    for (const auto& s : route.stops)
      if (s.at > at - passedSlack) return std::max(0.0f, s.at - at);
    return -1;
  }
  float best = -1;
  auto consider = [&](const StopMark* m) {
    if (!m || m->path() != front.path || !m->object().activeInHierarchy()) return;
    const float d = m->distance() - front.distance;
    if (d > -passedSlack && (best < 0 || d < best)) best = std::max(0.0f, d);
  };
  // Off the route every frame: the marks found when the route was laid out, not a walk of the
  // whole scene (which was most of a headless drive's time once a train left its route).
  if (route.marksKnown) {
    for (const StopMark* m : route.marks) consider(m);
  } else {
    engine.walk([&](SceneObject& o) { consider(o.get<StopMark>()); });
  }
  return best;
}

RouteRejoin rejoinRoute(const RouteLayout& route, const TrainFront& front, float before) {
  RouteRejoin r;
  if (!front.path || route.locate(front.path, front.distance) >= 0) return r;
  // The last junction of the route with a way off it onto the front's path (or straight on along
  // its own path, past the point where the route turns off).
  for (const RouteLayout::Junction& j : route.junctions) {
    const ConnectionBranches* cb = j.branches;
    const ControlPoint* cp = cb ? cb->object().get<ControlPoint>() : nullptr;
    if (!cp || !cp->path()) continue;
    const Ref<ControlPoint>* ways[3] = {&cb->leftControlPoint, &cb->currentControlPoint,
                                        &cb->rightControlPoint};
    bool left = cp->path() == front.path && front.distance > cp->distance();
    for (int b = 0; b < 3; ++b)
      if (b != j.routeWay && *ways[b] && (*ways[b])->path() == front.path) left = true;
    if (!left) continue;
    r.junction = const_cast<ConnectionBranches*>(cb);
    r.routeWay = j.routeWay;
    r.path = cp->path();
    r.distance = std::max(0.0f, cp->distance() - before);
  }
  return r;
}

}  // namespace sw
