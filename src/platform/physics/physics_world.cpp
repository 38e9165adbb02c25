// Trigger contacts per fixed step (bodies searched against an index of the static zones), body
// integration and line casts.
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace sw {
namespace {

glm::mat4 localMatrix(const SceneObject& o) {
  const glm::mat3 r = glm::mat3_cast(o.localRotation());
  glm::mat4 m(1);
  for (int i = 0; i < 3; ++i) m[i] = glm::vec4(r[i] * o.localScale()[i], 0);
  m[3] = glm::vec4(o.localPosition(), 1);
  return m;
}

uint64_t keyOf(const Entity* e) {
  const Handle h = e->handle();
  return (static_cast<uint64_t>(h.index) << 32) | h.gen;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& e) : engine_(e) {}

PhysicsWorld::~PhysicsWorld() {
  for (Slot& s : colliders_) s.c->world_ = nullptr;
  for (Rigidbody* b : bodies_) b->world_ = nullptr;
}

// ---------------- registration ----------------

void PhysicsWorld::addCollider(Collider& c) {
  if (c.world_ == this) return;
  c.world_ = this;
  c.slot_ = static_cast<uint32_t>(colliders_.size());
  c.serial_ = nextSerial_++;
  Slot slot;
  slot.c = &c;
  slot.shape = c.worldShape();
  colliders_.push_back(slot);
  staticsDirty_ = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
  if (c.world_ != this) return;
  // Close every pair the collider takes part in; the exits go out now (or after the callback
  // that switched the collider off, when that happened during delivery).
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->second.a == &c || it->second.b == &c) {
      closePair(it->second);
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  const uint32_t slot = c.slot_;
  if (slot + 1 != colliders_.size()) {
    colliders_[slot] = colliders_.back();
    colliders_[slot].c->slot_ = slot;
  }
  colliders_.pop_back();
  c.world_ = nullptr;
  staticsDirty_ = true;
  drain();
}

void PhysicsWorld::addBody(Rigidbody& b) {
  if (std::find(bodies_.begin(), bodies_.end(), &b) == bodies_.end()) {
    bodies_.push_back(&b);
    ++bodiesVersion_;
  }
}

void PhysicsWorld::removeBody(Rigidbody& b) {
  if (std::erase(bodies_, &b)) ++bodiesVersion_;
  if (b.world_ == this) b.world_ = nullptr;
}

void PhysicsWorld::sceneUnloading(Scene& s) {
  // A scene going away ends its contacts without callbacks: its objects are being torn down,
  // and objects outside it must not be told about ones about to be freed.
  auto inScene = [&](const SceneObject* o) { return o && o->scene() == &s; };
  ++unloads_;
  lastUnloaded_ = &s;
  for (Event& e : queue_)
    if (inScene(e.receiver) || inScene(e.other) || inScene(e.body)) e.dead = true;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    const Pair& p = it->second;
    if (inScene(&p.a->object()) || inScene(&p.b->object())) {
      closePair(p, true);
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  for (size_t i = colliders_.size(); i-- > 0;) {
    Collider* c = colliders_[i].c;
    if (!inScene(&c->object())) continue;
    c->world_ = nullptr;
    colliders_[i] = colliders_.back();
    colliders_[i].c->slot_ = static_cast<uint32_t>(i);
    colliders_.pop_back();
  }
  std::erase_if(bodies_, [&](Rigidbody* b) {
    if (!inScene(&b->object())) return false;
    b->world_ = nullptr;
    return true;
  });
  ++bodiesVersion_;
  frames_.clear();  // the scene's objects are about to be freed
  ++framesGeneration_;
  staticsDirty_ = true;
}

// ---------------- the fixed step ----------------

PhysicsWorld::Frame& PhysicsWorld::frameOf(const SceneObject& o, Frame*& known,
                                           uint64_t& knownGeneration) {
  // Map entries keep their address until frames_ is cleared, so callers keep a pointer to the
  // one they use and look it up again only when the generation moved on.
  if (!known || knownGeneration != framesGeneration_ || known->self != &o) {
    known = &frames_[&o];
    known->self = &o;
    knownGeneration = framesGeneration_;
  }
  Frame& f = *known;
  if (f.version && f.checkedStep == step_) return f;
  f.checkedStep = step_;
  const SceneObject* parent = o.parent();
  if (parent != f.parent) f.parentFrame = nullptr;
  uint64_t parentGeneration = framesGeneration_;
  const Frame* pf = parent ? &frameOf(*parent, f.parentFrame, parentGeneration) : nullptr;
  const Pose pose{o.localPosition(), o.localRotation(), o.localScale()};
  const uint64_t pv = pf ? pf->version : 0;
  if (f.version && f.parent == parent && f.parentVersion == pv &&
      f.bodiesVersion == bodiesVersion_ && f.pose == pose)
    return f;
  f.parent = parent;
  f.parentVersion = pv;
  f.bodiesVersion = bodiesVersion_;
  f.pose = pose;
  f.world = pf ? pf->world * localMatrix(o) : localMatrix(o);
  SceneObject* self = const_cast<SceneObject*>(&o);
  f.body = std::binary_search(bodyObjects_.begin(), bodyObjects_.end(), self) ? self
           : pf                                                               ? pf->body
                                                                              : nullptr;
  f.version = nextFrameVersion_++;
  return f;
}

void PhysicsWorld::refreshSlot(Slot& s) {
  SceneObject& o = s.c->object();
  const SceneObject* parent = o.parent();
  const Frame* pf = parent ? &frameOf(*parent, s.frame, s.framesGeneration) : nullptr;
  const Pose pose{o.localPosition(), o.localRotation(), o.localScale()};
  const uint64_t pv = pf ? pf->version : 0;
  const glm::vec4 size = s.c->shapeSize();
  if (s.cached && s.parent == parent && s.parentVersion == pv &&
      s.bodiesVersion == bodiesVersion_ && s.pose == pose && s.center == s.c->center() &&
      s.size == size)
    return;
  if (s.cached && !s.body) staticsDirty_ = true;  // a zone moved or changed its size
  s.shape = s.c->shapeAt(pf ? pf->world * localMatrix(o) : localMatrix(o));
  s.body = std::binary_search(bodyObjects_.begin(), bodyObjects_.end(), &o) ? &o
           : pf                                                             ? pf->body
                                                                            : nullptr;
  if (!s.body) staticsDirty_ = true;
  s.cached = true;
  s.parent = parent;
  s.parentVersion = pv;
  s.bodiesVersion = bodiesVersion_;
  s.pose = pose;
  s.center = s.c->center();
  s.size = size;
}

bool PhysicsWorld::staticsCurrent() const {
  return !staticsDirty_ && seenPoseWrites_ == SceneObject::watchedPoseWrites() &&
         seenShapeEdits_ == shapeEdits_ && seenBodiesVersion_ == bodiesVersion_;
}

void PhysicsWorld::refreshShapes() {
  if (builtBodiesVersion_ != bodiesVersion_) {
    bodyObjects_.clear();
    for (Rigidbody* b : bodies_) bodyObjects_.push_back(&b->object());
    std::sort(bodyObjects_.begin(), bodyObjects_.end());
    builtBodiesVersion_ = bodiesVersion_;
  }
  // Frames of objects long gone are dropped now and then; a fresh frame never matches a slot.
  if (frames_.size() > 4 * colliders_.size() + 64) {
    frames_.clear();
    ++framesGeneration_;
  }
  if (staticsCurrent()) {
    // Nothing static can have changed: only bodies' colliders move. One that left its body
    // (its car put under a new parent) becomes a zone and is indexed this step.
    for (uint32_t i : bodiedSlots_) refreshSlot(colliders_[i]);
    return;
  }
  for (Slot& s : colliders_) refreshSlot(s);
  bodiedSlots_.clear();
  for (uint32_t i = 0; i < colliders_.size(); ++i)
    if (colliders_[i].body) bodiedSlots_.push_back(i);
  seenPoseWrites_ = SceneObject::watchedPoseWrites();
  seenShapeEdits_ = shapeEdits_;
  seenBodiesVersion_ = bodiesVersion_;
}

void PhysicsWorld::watchStatics() {
  for (Handle h : watched_)
    if (auto* o = static_cast<SceneObject*>(detail::lookup(h))) o->watchPose(false);
  watched_.clear();
  // Up from each zone until an object already watched: everything above that one is too.
  for (const Slot& s : colliders_) {
    if (s.body) continue;
    for (SceneObject* o = &s.c->object(); o && !o->poseWatched(); o = o->parent()) {
      o->watchPose(true);
      watched_.push_back(o->handle());
    }
  }
}

void PhysicsWorld::indexStatics() {
  staticsDirty_ = false;
  watchStatics();
  staticOrder_.clear();
  staticMin_.clear();
  staticBig_.clear();
  staticMaxSmall_ = 0;
  // Sweep along the axis where the boxes spread most: a track laid along z would put every
  // zone into the same x interval and turn an x sweep into a brute-force test.
  Vec3 lo(1e30f), hi(-1e30f);
  float meanExtent = 0;
  size_t statics = 0;
  for (const Slot& s : colliders_)
    if (!s.body) {
      lo = glm::min(lo, s.shape.bounds.center());
      hi = glm::max(hi, s.shape.bounds.center());
      ++statics;
    }
  if (statics == 0) return;
  const Vec3 spread = hi - lo;
  int axis = axis_;
  for (int a = 0; a < 3; ++a)
    if (spread[a] > 1.5f * spread[axis]) axis = a;
  axis_ = axis;
  for (const Slot& s : colliders_)
    if (!s.body) meanExtent += s.shape.bounds.max[axis] - s.shape.bounds.min[axis];
  meanExtent /= static_cast<float>(statics);
  // Few very long boxes (a ground plane, a tunnel) would widen every search window; they are
  // tested one by one instead.
  const float bigLimit = 8 * meanExtent + 1e-3f;
  for (uint32_t i = 0; i < colliders_.size(); ++i) {
    const Slot& s = colliders_[i];
    if (s.body) continue;
    const float ext = s.shape.bounds.max[axis] - s.shape.bounds.min[axis];
    if (ext > bigLimit) {
      staticBig_.push_back(i);
    } else {
      staticOrder_.push_back(i);
      staticMaxSmall_ = std::max(staticMaxSmall_, ext);
    }
  }
  std::sort(staticOrder_.begin(), staticOrder_.end(), [&](uint32_t a, uint32_t b) {
    return colliders_[a].shape.bounds.min[axis] < colliders_[b].shape.bounds.min[axis];
  });
  for (uint32_t i : staticOrder_) staticMin_.push_back(colliders_[i].shape.bounds.min[axis]);
}

void PhysicsWorld::findOverlaps(std::vector<std::pair<uint32_t, uint32_t>>& out) {
  out.clear();
  bodied_.clear();
  bodiedTriggers_.clear();
  if (staticsDirty_) indexStatics();
  for (uint32_t i : bodiedSlots_)
    if (colliders_[i].body) {
      bodied_.push_back(i);
      if (colliders_[i].c->isTrigger) bodiedTriggers_.push_back(i);
    }
  if (bodied_.empty()) return;

  auto consider = [&](uint32_t i, uint32_t j) {
    if (i == j) return;
    const Slot& a = colliders_[i];
    const Slot& b = colliders_[j];
    if (!a.c->isTrigger && !b.c->isTrigger) return;
    if (!a.shape.bounds.intersects(b.shape.bounds)) return;
    SceneObject* ba = a.body ? a.body : &a.c->object();
    SceneObject* bb = b.body ? b.body : &b.c->object();
    if (ba == bb) return;  // parts of one body never touch each other
    if (!a.shape.overlaps(b.shape)) return;
    out.emplace_back(std::min(i, j), std::max(i, j));
  };

  const int axis = axis_;
  for (uint32_t bi : bodied_) {
    const Bounds& b = colliders_[bi].shape.bounds;
    const float from = b.min[axis] - staticMaxSmall_;
    const float to = b.max[axis];
    const size_t first =
        std::lower_bound(staticMin_.begin(), staticMin_.end(), from) - staticMin_.begin();
    for (size_t k = first; k < staticOrder_.size() && staticMin_[k] <= to; ++k)
      consider(bi, staticOrder_[k]);
    for (uint32_t g : staticBig_) consider(bi, g);
  }
  // Bodies against bodies: a pair needs a trigger on one side.
  for (uint32_t ti : bodiedTriggers_)
    for (uint32_t bj : bodied_) consider(ti, bj);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

void PhysicsWorld::addContact(SceneObject* receiver, SceneObject* body, Collider* other) {
  const ContactKey key{keyOf(receiver), keyOf(body)};
  auto [it, fresh] = contacts_.try_emplace(key);
  Contact& c = it->second;
  if (fresh) {
    c.receiver = receiver;
    c.body = body;
    c.id = nextContactId_++;
    c.enteredStep = step_;
  }
  c.others.push_back(other);
}

void PhysicsWorld::dropContact(SceneObject* receiver, SceneObject* body, Collider* other,
                               bool silent) {
  const ContactKey key{keyOf(receiver), keyOf(body)};
  auto it = contacts_.find(key);
  if (it == contacts_.end()) return;
  Contact& c = it->second;
  auto o = std::find(c.others.begin(), c.others.end(), other);
  if (o != c.others.end()) c.others.erase(o);
  if (!c.others.empty()) return;
  if (!silent)
    queue_.push_back({EventKind::Exit, key, c.id, false, receiver, &other->object(), body});
  contacts_.erase(it);
}

// Each side of a pair hears the other on its collider's object and, when it differs, on the
// object carrying its body (the train hears a zone on its root as well as on the car).
void PhysicsWorld::openPair(const Pair& p) {
  addContact(&p.a->object(), p.bodyB, p.b);
  if (p.bodyA != &p.a->object()) addContact(p.bodyA, p.bodyB, p.b);
  addContact(&p.b->object(), p.bodyA, p.a);
  if (p.bodyB != &p.b->object()) addContact(p.bodyB, p.bodyA, p.a);
}

void PhysicsWorld::closePair(const Pair& p, bool silent) {
  dropContact(&p.a->object(), p.bodyB, p.b, silent);
  if (p.bodyA != &p.a->object()) dropContact(p.bodyA, p.bodyB, p.b, silent);
  dropContact(&p.b->object(), p.bodyA, p.a, silent);
  if (p.bodyB != &p.b->object()) dropContact(p.bodyB, p.bodyA, p.a, silent);
}

void PhysicsWorld::fixedStep() {
  ++step_;
  const float dt = static_cast<float>(engine_.clock().fixedDeltaTime);
  for (Rigidbody* b : bodies_) b->integrate(dt);

  refreshShapes();
  std::vector<std::pair<uint32_t, uint32_t>>& found = found_;
  findOverlaps(found);

  // Opens are counted before closes so a body passing from one collider of a zone to another
  // within one step stays inside; the events still go out as all exits, then all enters, then
  // all stays. A stay goes to contacts that began in an earlier step: the step that opens a
  // contact reports only its enter.
  std::vector<Pair>& opened = opened_;
  std::vector<Pair>& closed = closed_;
  opened.clear();
  closed.clear();
  for (auto [i, j] : found) {
    Collider* a = colliders_[i].c;
    Collider* b = colliders_[j].c;
    SceneObject* ba = colliders_[i].body;
    SceneObject* bb = colliders_[j].body;
    if (a->serial_ > b->serial_) {
      std::swap(a, b);
      std::swap(ba, bb);
    }
    Pair p{a, b, ba ? ba : &a->object(), bb ? bb : &b->object(), step_};
    auto it = pairs_.find({a->serial_, b->serial_});
    if (it != pairs_.end()) {
      if (it->second.bodyA == p.bodyA && it->second.bodyB == p.bodyB) {
        it->second.seenStep = step_;
        continue;
      }
      closed.push_back(it->second);  // reparented onto another body: a new contact
      it->second = p;
    } else {
      pairs_.emplace(std::pair{a->serial_, b->serial_}, p);
    }
    opened.push_back(p);
  }
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->second.seenStep != step_) {
      closed.push_back(it->second);
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  for (const Pair& p : opened) openPair(p);
  for (const Pair& p : closed) closePair(p);
  for (auto& [key, c] : contacts_)
    if (c.enteredStep == step_)
      queue_.push_back(
          {EventKind::Enter, key, c.id, false, c.receiver, &c.others.front()->object(), c.body});
  for (auto& [key, c] : contacts_)
    if (c.enteredStep < step_)
      queue_.push_back(
          {EventKind::Stay, key, c.id, false, c.receiver, &c.others.front()->object(), c.body});
  drain();
}

void PhysicsWorld::drain() {
  if (delivering_) return;
  delivering_ = true;
  while (queueHead_ < queue_.size()) {
    const Event e = queue_[queueHead_++];
    if (!e.dead) deliver(e);
  }
  queue_.clear();
  queueHead_ = 0;
  delivering_ = false;
}

void PhysicsWorld::deliver(const Event& e) {
  static constexpr uint8_t kBit[] = {kTriggerExitCallback, kTriggerEnterCallback,
                                     kTriggerStayCallback};  // by EventKind
  const uint8_t bit = kBit[static_cast<int>(e.kind)];
  // Most receivers (cars, train roots) take no trigger callback at all.
  bool listens = false;
  for (const auto& c : e.receiver->components()) listens |= (c->callbacks() & bit) != 0;
  if (!listens) return;
  if (e.kind == EventKind::Stay) {
    // A callback earlier in this step may have ended the contact.
    auto it = contacts_.find(e.key);
    if (it == contacts_.end() || it->second.id != e.id) return;
  }
  SceneObject* r = e.receiver;
  if (r->destroyed() || !r->activeInHierarchy()) return;
  const TriggerContact contact{e.other, e.body};
  const Scene* scene = r->scene();
  const uint64_t unloadsBefore = unloads_;
  const auto& comps = r->components();
  const size_t n = comps.size();  // components added by a callback hear the next contact
  for (size_t i = 0; i < n && i < comps.size(); ++i) {
    Behaviour* b = comps[i].get();
    if (!(b->callbacks() & bit) || !b->isActiveAndEnabled()) continue;
    switch (e.kind) {
      case EventKind::Exit:
        engine_.guarded(*b, "onTriggerExit", [&] { b->onTriggerExit(contact); });
        break;
      case EventKind::Enter:
        engine_.guarded(*b, "onTriggerEnter", [&] { b->onTriggerEnter(contact); });
        break;
      case EventKind::Stay:
        engine_.guarded(*b, "onTriggerStay", [&] { b->onTriggerStay(contact); });
        break;
    }
    // A callback that loads a scene on the spot frees the receiver with its scene.
    if (unloads_ != unloadsBefore && lastUnloaded_ == scene) return;
  }
}

// ---------------- casts ----------------

bool PhysicsWorld::castAll(const Vec3& origin, const Vec3& dir, float maxDistance, RaycastHit& hit,
                           uint32_t layerMask) const {
  bool any = false;
  float best = maxDistance;
  // Casts run between steps (cameras cast after the train moved), so shapes come from the
  // transforms as they are now, not from the last step; a zone's kept shape is one of those
  // while nothing static changed.
  const bool statics = staticsCurrent();
  for (const Slot& s : colliders_) {
    const Collider& c = *s.c;
    if (c.isTrigger || !(layerBit(c.object().layer) & layerMask)) continue;
    const WorldShape shape = statics && s.cached && !s.body ? s.shape : c.worldShape();
    float d = 0;
    if (shape.rayEntry(origin, dir, best, d) && (!any || d < best)) {
      any = true;
      best = d;
      hit.distance = d;
      hit.point = origin + dir * d;
      hit.object = &c.object();
    }
  }
  return any;
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& dir, float maxDistance, RaycastHit& hit,
                           uint32_t layerMask) const {
  const float len = glm::length(dir);
  if (len < 1e-12f || maxDistance < 0) return false;
  return castAll(origin, dir / len, maxDistance, hit, layerMask);
}

bool PhysicsWorld::lineCast(const Vec3& from, const Vec3& to, RaycastHit& hit,
                            uint32_t layerMask) const {
  const Vec3 d = to - from;
  const float len = glm::length(d);
  if (len < 1e-12f) return false;
  return castAll(from, d / len, len, hit, layerMask);
}

namespace Physics {
bool lineCast(const Vec3& from, const Vec3& to, RaycastHit& hit, uint32_t layerMask) {
  return Engine::current().service<PhysicsWorld>().lineCast(from, to, hit, layerMask);
}
bool raycast(const Vec3& origin, const Vec3& dir, float maxDistance, RaycastHit& hit,
             uint32_t layerMask) {
  return Engine::current().service<PhysicsWorld>().raycast(origin, dir, maxDistance, hit,
                                                           layerMask);
}
}  // namespace Physics

void registerPhysicsTypes(Registry& r) {
  r.add<Rigidbody>("Rigidbody");
  r.add<BoxCollider>("BoxCollider");
  r.add<SphereCollider>("SphereCollider");
}

}  // namespace sw
