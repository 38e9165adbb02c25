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
  // The cars usually share one parent that no car moves: its pose is worked out once per call,
  // and each car's once for its three followers. The sums are the ones setPosition and
  // setRotation do, so the poses come out the same to the bit.
  struct Frame {
    const SceneObject* object = nullptr;
    glm::mat4 world{1}, toLocal{1};
    Quat rotation{1, 0, 0, 0}, toLocalRotation{1, 0, 0, 0};
  };
  auto frameOf = [](const SceneObject* o, const glm::mat4& world, const Quat& rotation) {
    return Frame{o, world, glm::inverse(world), rotation, glm::inverse(rotation)};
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
  for (size_t i = 0; i < followers_.size() && i < Cars.size(); ++i) {
    SceneObject* car = Cars[i].get();
    auto& fs = followers_[i];
    PathFollower* f[3] = {fs[0].get(), fs[1].get(), fs[2].get()};
    if (!car || !f[0] || !f[1] || !f[2]) continue;
    const Vec3 at[3] = {f[0]->worldPosition(), f[1]->worldPosition(), f[2]->worldPosition()};
    Vec3 along = at[1] - at[2];
    if (glm::length(along) < 1e-5f) along = f[0]->forwardDirection();
    const Quat facing = lookRotation(glm::normalize(along));
    glm::mat4 carWorld;
    Quat carRotation;
    if (const SceneObject* parent = car->parent()) {
      if (shared.object != parent) {
        shared = frameOf(parent, parent->localToWorld(), parent->rotation());
        sharedMoves = movedHere(parent);
      } else if (sharedMoves) {
        shared = frameOf(parent, parent->localToWorld(), parent->rotation());
      }
      car->localPosition = Vec3(shared.toLocal * glm::vec4(at[0], 1));
      car->localRotation = glm::normalize(shared.toLocalRotation * facing);
      carWorld = shared.world * car->localMatrix();
      carRotation = shared.rotation * car->localRotation;
    } else {
      car->localPosition = at[0];
      car->localRotation = facing;
      carWorld = car->localMatrix();
      carRotation = car->localRotation;
    }
    const Frame carFrame = frameOf(car, carWorld, carRotation);
    for (int k = 0; k < 3; ++k) {
      SceneObject& o = f[k]->object();
      const Quat heading = lookRotation(f[k]->forwardDirection());
      if (o.parent() == car) {
        o.localPosition = Vec3(carFrame.toLocal * glm::vec4(at[k], 1));
        o.localRotation = glm::normalize(carFrame.toLocalRotation * heading);
      } else {
        o.setPosition(at[k]);
        o.setRotation(heading);
      }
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
