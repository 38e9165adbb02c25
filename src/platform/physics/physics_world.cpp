// Trigger contacts per fixed step (sorted sweep over collider boxes), body integration and line
// casts.
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace sw {
namespace {

glm::mat4 localMatrix(const SceneObject& o) {
  const glm::mat3 r = glm::mat3_cast(o.localRotation);
  glm::mat4 m(1);
  for (int i = 0; i < 3; ++i) m[i] = glm::vec4(r[i] * o.localScale[i], 0);
  m[3] = glm::vec4(o.localPosition, 1);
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
  colliders_.push_back({&c, c.worldShape(), nullptr});
  orderDirty_ = true;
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
  orderDirty_ = true;
  drain();
}

void PhysicsWorld::addBody(Rigidbody& b) {
  if (std::find(bodies_.begin(), bodies_.end(), &b) == bodies_.end()) bodies_.push_back(&b);
}

void PhysicsWorld::removeBody(Rigidbody& b) {
  std::erase(bodies_, &b);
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
  orderDirty_ = true;
}

// ---------------- the fixed step ----------------

SceneObject* PhysicsWorld::bodyObjectOf(const Collider& c) const {
  for (SceneObject* o = &c.object(); o; o = o->parent())
    if (std::binary_search(bodyObjects_.begin(), bodyObjects_.end(), o)) return o;
  return nullptr;
}

void PhysicsWorld::refreshShapes() {
  bodyObjects_.clear();
  for (Rigidbody* b : bodies_) bodyObjects_.push_back(&b->object());
  std::sort(bodyObjects_.begin(), bodyObjects_.end());
  // Zones are usually siblings under a level root: memoising parent matrices for the step
  // keeps a thousand of them from each walking the chain.
  matrixMemo_.clear();
  auto world = [&](auto& self, const SceneObject& o) -> glm::mat4 {
    if (auto it = matrixMemo_.find(&o); it != matrixMemo_.end()) return it->second;
    glm::mat4 m = localMatrix(o);
    if (o.parent()) m = self(self, *o.parent()) * m;
    matrixMemo_.emplace(&o, m);
    return m;
  };
  for (Slot& s : colliders_) {
    const SceneObject& o = s.c->object();
    const glm::mat4 m = o.parent() ? world(world, *o.parent()) * localMatrix(o) : localMatrix(o);
    s.shape = s.c->shapeAt(m);
    s.body = bodyObjectOf(*s.c);
  }
}

void PhysicsWorld::findOverlaps(std::vector<std::pair<uint32_t, uint32_t>>& out) {
  out.clear();
  const size_t n = colliders_.size();
  std::vector<uint32_t> bodied;
  for (uint32_t i = 0; i < n; ++i)
    if (colliders_[i].body) bodied.push_back(i);
  if (bodied.empty()) return;

  // Sweep along the axis where the boxes spread most: a track laid along z would put every
  // zone into the same x interval and turn an x sweep into a brute-force test.
  Vec3 lo(1e30f), hi(-1e30f);
  float meanExtent = 0;
  for (const Slot& s : colliders_) {
    lo = glm::min(lo, s.shape.bounds.center());
    hi = glm::max(hi, s.shape.bounds.center());
  }
  const Vec3 spread = hi - lo;
  int axis = axis_;
  for (int a = 0; a < 3; ++a)
    if (spread[a] > 1.5f * spread[axis]) axis = a;
  if (axis != axis_) {
    axis_ = axis;
    orderDirty_ = true;
  }
  keyMin_.resize(n);
  for (uint32_t i = 0; i < n; ++i) {
    const Bounds& b = colliders_[i].shape.bounds;
    keyMin_[i] = b.min[axis];
    meanExtent += b.max[axis] - b.min[axis];
  }
  meanExtent /= static_cast<float>(n);

  // Insertion sort keeps last step's order: zones do not move and bodies move a little.
  auto less = [&](uint32_t a, uint32_t b) { return keyMin_[a] < keyMin_[b]; };
  if (orderDirty_ || order_.size() != n) {
    order_.resize(n);
    std::iota(order_.begin(), order_.end(), 0u);
    std::sort(order_.begin(), order_.end(), less);
    orderDirty_ = false;
  } else {
    for (size_t i = 1; i < n; ++i) {
      const uint32_t v = order_[i];
      size_t j = i;
      while (j > 0 && keyMin_[order_[j - 1]] > keyMin_[v]) {
        order_[j] = order_[j - 1];
        --j;
      }
      order_[j] = v;
    }
  }

  // Few very long boxes (a ground plane, a tunnel) would widen every search window; they are
  // tested one by one instead.
  const float bigLimit = 8 * meanExtent + 1e-3f;
  std::vector<uint32_t> big;
  float maxSmall = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const Bounds& b = colliders_[i].shape.bounds;
    const float ext = b.max[axis] - b.min[axis];
    if (ext > bigLimit)
      big.push_back(i);
    else
      maxSmall = std::max(maxSmall, ext);
  }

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

  for (uint32_t bi : bodied) {
    const Bounds& b = colliders_[bi].shape.bounds;
    const float from = b.min[axis] - maxSmall;
    const float to = b.max[axis];
    auto first = std::lower_bound(order_.begin(), order_.end(), from,
                                  [&](uint32_t s, float v) { return keyMin_[s] < v; });
    for (auto it = first; it != order_.end() && keyMin_[*it] <= to; ++it) consider(bi, *it);
    for (uint32_t g : big) consider(bi, g);
  }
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
  std::vector<std::pair<uint32_t, uint32_t>> found;
  findOverlaps(found);

  // Opens are counted before closes so a body passing from one collider of a zone to another
  // within one step stays inside; the events still go out as all exits, then all enters, then
  // all stays. A stay goes to contacts that began in an earlier step: the step that opens a
  // contact reports only its enter.
  std::vector<Pair> opened;
  std::vector<Pair> closed;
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
    if (!b->isActiveAndEnabled()) continue;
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
  for (const Slot& s : colliders_) {
    const Collider& c = *s.c;
    if (c.isTrigger || !(layerBit(c.object().layer) & layerMask)) continue;
    // Casts run between steps (cameras cast after the train moved), so shapes come from the
    // transforms as they are now, not from the last step.
    const WorldShape shape = c.worldShape();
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
