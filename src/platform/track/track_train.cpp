// The train rig: setup along the start path, lead-first moves, one decision per junction pass.
#include "platform/track/track_train.h"

#include <algorithm>
#include <cmath>

namespace sw {
namespace {
uint64_t keyOf(const Entity& e) {
  const Handle h = e.handle();
  return (static_cast<uint64_t>(h.gen) << 32) | h.index;
}

// lookRotation(forward) with the world's up, for a forward of any length: the turn about up and
// then the tilt about the turned right axis, each from its half-angle vector, with three square
// roots instead of a normalised basis and its conversion. Equal to lookRotation within rounding,
// sign included (largest component positive).
Quat facingAlong(const Vec3& f) {
  const float h2 = f.x * f.x + f.z * f.z;
  const float h = std::sqrt(h2);
  const float len = std::sqrt(h2 + f.y * f.y);
  if (h < 1e-4f * len || len < 1e-6f) return lookRotation(f);
  // Yaw ψ: cos ψ = f.z / h, sin ψ = f.x / h; pitch θ: cos θ = h / len, sin θ = -f.y / len. Each
  // half-angle quaternion is (1 + cos, sin) scaled to unit length, or (sin, 1 - cos) near a
  // half turn.
  float yw, yy;
  if (f.z >= 0) {
    yw = h + f.z;
    yy = f.x;
  } else {
    yw = std::abs(f.x);
    yy = f.x >= 0 ? h - f.z : f.z - h;
  }
  const float pw = len + h, px = -f.y;
  // Both halves scaled at once: |yaw| × |pitch| is the product's length.
  const float scale = 1.0f / std::sqrt((yw * yw + yy * yy) * (pw * pw + px * px));
  const Quat q(yw * pw * scale, yw * px * scale, yy * pw * scale,
               -yy * px * scale);  // (yw, 0, yy, 0) × (pw, px, 0, 0)
  const float big[4] = {std::abs(q.w), std::abs(q.x), std::abs(q.y), std::abs(q.z)};
  int m = 0;
  for (int i = 1; i < 4; ++i)
    if (big[i] > big[m]) m = i;
  const float lead = m == 0 ? q.w : m == 1 ? q.x : m == 2 ? q.y : q.z;
  return lead < 0 ? -q : q;
}

void collect(SceneObject& o, std::vector<PathFollower*>& out) {
  for (PathFollower* f : o.getAll<PathFollower>()) out.push_back(f);
  for (const auto& c : o.children()) collect(*c, out);
}
}  // namespace

Ref<TrackTrain> TrackTrain::instance;

std::vector<PathFollower*> pathFollowersUnder(SceneObject& root) {
  std::vector<PathFollower*> out;
  collect(root, out);
  return out;
}

void TrackCar::describe(TypeInfo<TrackCar>& t) {
  t.field("length", &TrackCar::length).field("axleInset", &TrackCar::axleInset);
}

void TrackTrain::start() {
  instance = this;
  setup();
}

void TrackTrain::onDisable() {
  setUp_ = false;
}

void TrackTrain::setSpline(SplinePath* p) {
  Spline = p;
  setup();
}

float TrackTrain::carLength(int car) const {
  if (car < 0 || car >= static_cast<int>(Cars.size()) || !Cars[car]) return CarLength;
  if (TrackCar* c = Cars[car]->get<TrackCar>()) return c->length;
  return CarLength;
}

void TrackTrain::setup() {
  SplinePath* spline = Spline.get();
  if (!spline) {
    if (!warnedNoSpline_)
      log::error("TrackTrain on " + object().path() +
                 ": Spline is not set; the cars stay where they are");
    warnedNoSpline_ = true;
    return;
  }
  warnedNoSpline_ = false;
  spline->refresh();
  followers_.clear();
  posed_.clear();
  decisions_.clear();
  static const char* kRoles[] = {"Body", "FrontAxle", "BackAxle"};
  const float len = spline->length();
  float centre = 0;
  float prevLength = 0;
  for (size_t i = 0; i < Cars.size(); ++i) {
    SceneObject* car = Cars[i].get();
    if (!car) {
      log::error("TrackTrain on " + object().path() + ": Cars[" + std::to_string(i) +
                 "] is missing");
      continue;
    }
    std::vector<Ref<PathFollower>> fs;
    for (const auto& child : car->children())
      if (PathFollower* f = child->get<PathFollower>(); f && fs.size() < 3) fs.emplace_back(f);
    while (fs.size() < 3)
      fs.emplace_back(engine().createObject(kRoles[fs.size()], car).add<PathFollower>());

    float length = CarLength;
    float inset = AxleInset;
    if (TrackCar* tc = car->get<TrackCar>()) {
      length = tc->length;
      inset = tc->axleInset;
    }
    // Centre to centre is half of each car plus the gap, so cars of any lengths never overlap.
    centre = followers_.empty() ? Position - length / 2
                                : centre - (prevLength / 2 + CarGap + length / 2);
    prevLength = length;
    const float axle = std::max(0.0f, length / 2 - inset);
    const float at[3] = {centre, centre + axle, centre - axle};
    for (int k = 0; k < 3; ++k) {
      if (at[k] < 0 || at[k] > len)
        log::warn("TrackTrain on " + object().path() + ": " + car->name + " does not fit on " +
                  spline->object().path() + " (needs distance " + std::to_string(at[k]) + " of " +
                  std::to_string(len) + ")");
      fs[k]->place(*spline, at[k]);
      fs[k]->setRig(this);
    }
    followers_.push_back(std::move(fs));
  }
  setUp_ = true;
  poseCars();
}

PathFollower* TrackTrain::follower(int car, int which) const {
  if (car < 0 || car >= static_cast<int>(followers_.size()) || which < 0 || which > 2)
    return nullptr;
  return followers_[car][which].get();
}

PathFollower* TrackTrain::headFrontAxle() const {
  return follower(0, 1);
}

SplinePath* TrackTrain::headPath() const {
  PathFollower* f = headFrontAxle();
  return f ? f->path.get() : nullptr;
}

void TrackTrain::lateUpdate() {
  if (!setUp_) setup();
  if (!setUp_) return;
  step(std::abs(Speed) * static_cast<float>(engine().clock().deltaTime));
}

void TrackTrain::step(float amount) {
  moveOrder_.clear();
  for (auto& car : followers_)
    for (auto& f : car)
      if (f) moveOrder_.push_back(f);
  if (moveOrder_.empty()) return;
  PathFollower* head = headFrontAxle();
  const bool backing = head ? head->direction == PathFollower::Backward
                            : moveOrder_.front()->direction == PathFollower::Backward;
  if (backing) {
    std::reverse(moveOrder_.begin(), moveOrder_.end());
  } else if (head) {
    // Forward the front axle of the head car leads, ahead of the head's body.
    auto it = std::find(moveOrder_.begin(), moveOrder_.end(), Ref<PathFollower>(head));
    if (it != moveOrder_.end()) std::rotate(moveOrder_.begin(), it, it + 1);
  }
  if (amount > 0) {
    // Everyone goes as far as the leader could, so a buffer stop halts the whole train in step.
    const float moved = moveOrder_.front()->advance(amount);
    for (size_t i = 1; i < moveOrder_.size(); ++i)
      if (PathFollower* f = moveOrder_[i].get()) f->advance(moved);
  }
  poseCars();
}

ControlPoint* TrackTrain::chooseAt(PathFollower& f, ControlPoint& cp, bool ascending) {
  ControlPoint* pick = nullptr;
  JunctionMarker* marker = cp.object().get<JunctionMarker>();
  if (ascending && marker && marker->UseJunction) {
    JunctionSelector* sel = nullptr;
    Behaviour* selBehaviour = nullptr;
    for (const auto& c : object().components())
      if (auto* s = dynamic_cast<JunctionSelector*>(c.get()); s && c->isActiveAndEnabled()) {
        sel = s;
        selBehaviour = c.get();
        break;
      }
    if (sel) {
      // A broken selector must not stop the cars halfway through a move: its error is logged
      // and the follower stays on its path.
      engine().guarded(*selBehaviour, "SelectConnectedControlPoint",
                       [&] { pick = sel->SelectConnectedControlPoint(f, cp.connections, cp); });
      engine().guarded(*selBehaviour, "ResetControl", [&] { sel->ResetControl(); });
    } else {
      pick = defaultLink(cp);
    }
  } else {
    pick = defaultLink(cp);
  }
  if (pick && pick->path() == cp.path()) pick = nullptr;

  const uint64_t key = keyOf(cp);
  if (!moveOrder_.empty() && moveOrder_.front().get() == &f) {
    decisions_[key] = Decision{pick, pick == nullptr};
  } else if (auto it = decisions_.find(key); it != decisions_.end()) {
    if (it->second.stay)
      pick = nullptr;
    else if (it->second.to)
      pick = it->second.to.get();
  }
  return pick;
}

void TrackTrain::poseCars() {
  // The cars usually share one parent that no car moves: its inverse is worked out once per call.
  // Followers are children of their car, so their local poses come from the car's own local pose
  // without a matrix inverse per car.
  struct Frame {
    const SceneObject* object = nullptr;
    glm::mat4 world{1}, toLocal{1};
    Quat toLocalRotation{1, 0, 0, 0};
  };
  auto frameOf = [](const SceneObject* o) {
    const glm::mat4 world = o->localToWorld();
    return Frame{o, world, glm::inverse(world), glm::inverse(o->rotation())};
  };
  auto movedHere = [&](const SceneObject* o) {
    for (const auto& c : Cars)
      if (c.get() == o) return true;
    for (const auto& car : followers_)
      for (const auto& f : car)
        if (f && &f->object() == o) return true;
    return false;
  };
  Frame shared;
  bool sharedMoves = false;  // the shared parent is itself a car or follower moved in this loop
  posed_.resize(followers_.size());
  for (size_t i = 0; i < followers_.size() && i < Cars.size(); ++i) {
    SceneObject* car = Cars[i].get();
    auto& fs = followers_[i];
    PathFollower* f[3] = {fs[0].get(), fs[1].get(), fs[2].get()};
    if (!car || !f[0] || !f[1] || !f[2]) continue;
    SceneObject* o[3] = {&f[0]->object(), &f[1]->object(), &f[2]->object()};
    const SceneObject* parent = car->parent();
    if (parent && (shared.object != parent || sharedMoves)) {
      if (shared.object != parent) sharedMoves = movedHere(parent);
      shared = frameOf(parent);
    }
    Posed& kept = posed_[i];
    const PathFollower::Place places[3] = {f[0]->where(), f[1]->where(), f[2]->where()};
    const bool children = o[0]->parent() == car && o[1]->parent() == car && o[2]->parent() == car;
    if (children && !sharedMoves && kept.parent == parent &&
        (!parent || kept.parentWorld == shared.world) && kept.scale == car->localScale() &&
        kept.places[0] == places[0] && kept.places[1] == places[1] && kept.places[2] == places[2] &&
        kept.position[0] == car->localPosition() && kept.rotation[0] == car->localRotation() &&
        kept.position[1] == o[0]->localPosition() && kept.rotation[1] == o[0]->localRotation() &&
        kept.position[2] == o[1]->localPosition() && kept.rotation[2] == o[1]->localRotation() &&
        kept.position[3] == o[2]->localPosition() && kept.rotation[3] == o[2]->localRotation())
      continue;

    Vec3 at[3], forward[3];
    for (int k = 0; k < 3; ++k) f[k]->pose(at[k], forward[k]);
    Vec3 along = at[1] - at[2];
    if (glm::dot(along, along) < 1e-10f) along = forward[0];
    const Quat facing = facingAlong(along);
    // Points and turns in the cars' parent space.
    auto local = [&](const Vec3& p) { return parent ? Vec3(shared.toLocal * glm::vec4(p, 1)) : p; };
    auto localTurn = [&](const Quat& q) {
      return parent ? glm::normalize(shared.toLocalRotation * q) : q;
    };
    const Vec3 carPosition = local(at[0]);
    const Quat carRotation = localTurn(facing);
    car->setLocalPosition(carPosition);
    car->setLocalRotation(carRotation);
    const Quat carInverse = glm::conjugate(carRotation);
    const Quat toCar = parent ? carInverse * shared.toLocalRotation : carInverse;
    const Vec3 carScale = car->localScale();
    const Vec3 unscale = 1.0f / carScale;
    for (int k = 0; k < 3; ++k) {
      const Quat heading = facingAlong(forward[k]);
      if (o[k]->parent() == car) {
        o[k]->setLocalPosition((carInverse * (local(at[k]) - carPosition)) * unscale);
        o[k]->setLocalRotation(toCar * heading);  // unit turns, made afresh each time
      } else {
        o[k]->setPosition(at[k]);
        o[k]->setRotation(heading);
      }
    }
    kept.parent = parent;
    kept.parentWorld = parent ? shared.world : glm::mat4(0);
    kept.scale = carScale;
    kept.position[0] = car->localPosition();
    kept.rotation[0] = car->localRotation();
    for (int k = 0; k < 3; ++k) {
      kept.places[k] = places[k];
      kept.position[k + 1] = o[k]->localPosition();
      kept.rotation[k + 1] = o[k]->localRotation();
    }
  }
}

void TrackTrain::describe(TypeInfo<TrackTrain>& t) {
  t.field("Speed", &TrackTrain::Speed)
      .field("Spline", &TrackTrain::Spline)
      .field("Position", &TrackTrain::Position)
      .field("Cars", &TrackTrain::Cars)
      .field("CarGap", &TrackTrain::CarGap)
      .field("CarLength", &TrackTrain::CarLength)
      .field("AxleInset", &TrackTrain::AxleInset)
      .op("setup", &TrackTrain::setup)
      .staticField("instance", &TrackTrain::instance);
}

}  // namespace sw
