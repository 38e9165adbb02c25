// Path following: events along the way in order, path changes remembered, buffer stops.
#include "platform/track/path_follower.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/track/track_train.h"

namespace sw {
namespace {
constexpr float kSame = 1e-4f;  // distances closer than this are one place on a path
}

ControlPoint* defaultLink(ControlPoint& cp) {
  if (cp.followUp) return cp.followUp.get();
  std::vector<ControlPoint*> live;
  for (const auto& c : cp.connections)
    if (c) live.push_back(c.get());
  if (live.empty()) return nullptr;
  return live[cp.engine().random().range(0, static_cast<int>(live.size()))];
}

int PathFollower::subscribeControlPointReached(ControlPointReached f) {
  subscribers_.emplace_back(nextId_, std::move(f));
  return nextId_++;
}

void PathFollower::unsubscribeControlPointReached(int id) {
  std::erase_if(subscribers_, [id](const auto& s) { return s.first == id; });
}

TrackTrain* PathFollower::rig() const {
  return rig_.get();
}
void PathFollower::setRig(TrackTrain* r) {
  rig_ = r;
}

void PathFollower::place(SplinePath& p, float d) {
  path = &p;
  distance = std::clamp(d, 0.0f, p.length());
  pathSign_ = 1;
  route_.clear();
}

Vec3 PathFollower::worldPosition() const {
  Vec3 at, forward;
  pose(at, forward);
  return at;
}

Vec3 PathFollower::forwardDirection() const {
  Vec3 at, forward;
  pose(at, forward);
  return glm::normalize(forward);
}

void PathFollower::pose(Vec3& position, Vec3& forward) const {
  SplinePath* p = path.get();
  if (!p) {
    position = object().position();
    forward = object().forward();
    return;
  }
  p->sampleAt(distance, hint_, position, forward);
  forward *= static_cast<float>(pathSign_);
}

void PathFollower::notify(ControlPoint& cp) {
  if (subscribers_.empty()) return;
  // A handler may subscribe or drop subscriptions; it sees this pass either way. The copy goes to
  // a kept buffer so passing a point allocates nothing, except when a handler moves this follower
  // on and it reports again from inside.
  if (notifying_) {
    auto subs = subscribers_;
    for (auto& s : subs) s.second(cp);
    return;
  }
  notifying_ = true;
  passing_.assign(subscribers_.begin(), subscribers_.end());
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{notifying_};
  for (auto& s : passing_) s.second(cp);
}

ControlPoint* PathFollower::choose(ControlPoint& cp, bool ascending) {
  if (TrackTrain* r = rig_.get()) return r->chooseAt(*this, cp, ascending);
  ControlPoint* pick = defaultLink(cp);
  return pick && pick->path() != cp.path() ? pick : nullptr;
}

bool PathFollower::enter(ControlPoint& from, ControlPoint& target) {
  SplinePath* tp = target.path();
  if (!tp || tp == path.get()) return false;
  const int ti = tp->indexOf(target);
  const int count = tp->controlPointCount();
  if (ti < 0) return false;
  const int travel = direction == Forward ? 1 : -1;
  Transition t;
  t.from = path;
  t.fromDistance = distance;
  t.fromSign = pathSign_;
  t.junction = &from;
  t.to = tp;
  t.toDistance = tp->distanceOfControlPoint(ti);
  // Entering at a path's last point can only run down that path.
  t.entryVelocity = (ti == count - 1 && count > 1) ? -1 : 1;
  route_.push_back(t);
  if (route_.size() > kMaxRoute) route_.erase(route_.begin());
  path = tp;
  distance = t.toDistance;
  pathSign_ = t.entryVelocity * travel;
  return true;
}

float PathFollower::advance(float amount) {
  if (!(amount > 0) || !path) return 0;
  const int travel = direction == Forward ? 1 : -1;
  float left = amount;
  float moved = 0;
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // Each pass handles one event; a bound keeps a degenerate network from spinning.
  for (int guard = 0; left > 0 && guard < 4096; ++guard) {
    SplinePath* p = path.get();
    if (!p) break;
    const int vel = travel * pathSign_;
    const float len = p->length();
    const Transition* back = nullptr;
    if (!route_.empty() && route_.back().to.get() == p && vel == -route_.back().entryVelocity)
      back = &route_.back();

    const int idx = p->nextControlPoint(distance, vel);
    float sc = kInf;
    if (idx >= 0) sc = static_cast<float>(vel) * (p->distanceOfControlPoint(idx) - distance);
    if (back) {
      const float sb = std::max(0.0f, static_cast<float>(vel) * (back->toDistance - distance));
      // The entry point itself is never reported when retracing: the point it left by is.
      if (sb < left && sb <= sc + kSame) {
        Transition t = *back;
        route_.pop_back();
        moved += sb;
        left -= sb;
        path = t.from;
        distance = t.fromDistance;
        pathSign_ = t.fromSign;
        if (ControlPoint* j = t.junction.get()) notify(*j);
        continue;
      }
      if (std::abs(sc - sb) <= kSame) sc = kInf;  // the entry point, reached but not crossed
    }
    if (sc <= left) {
      distance = p->distanceOfControlPoint(idx);
      moved += sc;
      left -= sc;
      ControlPoint* cp = p->controlPoint(idx);
      const int n = p->controlPointCount();
      const bool atEnd = (vel > 0 && idx == n - 1) || (vel < 0 && idx == 0);
      if (cp) {
        notify(*cp);
        // Branches leave a junction going up the path; going down only a path's first point links
        // on.
        JunctionMarker* m = cp->object().get<JunctionMarker>();
        const bool junction =
            vel > 0 ? ((m && m->UseJunction) || cp->hasLinks()) : (idx == 0 && cp->hasLinks());
        if (junction && path.get() == p) {
          ControlPoint* target = choose(*cp, vel > 0);
          if (target && enter(*cp, *target)) continue;
        }
      }
      if (atEnd && path.get() == p) break;  // buffer stop
      continue;
    }
    const float room = vel > 0 ? len - distance : distance;
    const float step = std::min(left, std::max(0.0f, room));
    distance += static_cast<float>(vel) * step;
    moved += step;
    left = 0;
  }
  return moved;
}

void PathFollower::describe(TypeInfo<PathFollower>& t) {
  t.field("direction", &PathFollower::direction)
      .field("path", &PathFollower::path)
      .field("distance", &PathFollower::distance);
}

}  // namespace sw
