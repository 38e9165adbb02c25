// The physics world: integrates bodies, finds trigger contacts each fixed step, answers line casts.
#pragma once
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace sw {

/// Bit for a layer in a layer mask (layers 0..31; anything else is in no mask).
inline uint32_t layerBit(int layer) {
  return layer >= 0 && layer < 32 ? (1u << layer) : 0u;
}

/// A map kept as a vector sorted by key, for the few hundred contacts a step walks in key order
/// (the order their events go out in): the walks and look-ups stay in a few cache lines, and an
/// entry is inserted or erased only when a contact begins or ends.
template <class K, class V>
class SortedVectorMap {
 public:
  using value_type = std::pair<K, V>;
  using iterator = typename std::vector<value_type>::iterator;
  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  size_t size() const { return items_.size(); }
  iterator find(const K& k) {
    const iterator it = lower(k);
    return it != items_.end() && it->first == k ? it : items_.end();
  }
  std::pair<iterator, bool> try_emplace(const K& k) {
    iterator it = lower(k);
    if (it != items_.end() && it->first == k) return {it, false};
    return {items_.insert(it, value_type{k, V{}}), true};
  }
  std::pair<iterator, bool> emplace(const K& k, const V& v) {
    auto [it, fresh] = try_emplace(k);
    if (fresh) it->second = v;
    return {it, fresh};
  }
  iterator erase(iterator it) { return items_.erase(it); }

 private:
  iterator lower(const K& k) {
    return std::lower_bound(items_.begin(), items_.end(), k,
                            [](const value_type& e, const K& key) { return e.first < key; });
  }
  std::vector<value_type> items_;
};

/// What a line cast or ray cast hit.
struct RaycastHit {
  float distance = 0;  ///< from the start of the cast to the hit point
  Vec3 point{0};
  SceneObject* object = nullptr;  ///< the object carrying the collider hit
};

/// Colliders and bodies of one engine; obtain it as engine.service<PhysicsWorld>().
class PhysicsWorld : public System {
 public:
  explicit PhysicsWorld(Engine& e);
  ~PhysicsWorld() override;

  /// First solid (non-trigger) collider hit on the segment from→to whose object's layer is in
  /// layerMask (bit per layer).
  bool lineCast(const Vec3& from, const Vec3& to, RaycastHit& hit,
                uint32_t layerMask = 0xFFFFFFFFu) const;
  /// First solid collider hit along dir (need not be unit) within maxDistance, filtered like
  /// lineCast.
  bool raycast(const Vec3& origin, const Vec3& dir, float maxDistance, RaycastHit& hit,
               uint32_t layerMask = 0xFFFFFFFFu) const;

  /// Gravity applied to bodies with useGravity.
  Vec3 gravity{0, -9.81f, 0};

  /// Integrates bodies, then detects trigger contacts and delivers exits, enters and stays.
  void fixedStep() override;
  void sceneUnloading(Scene& s) override;

  /// Number of colliders taking part (enabled and active).
  size_t colliderCount() const { return colliders_.size(); }
  /// Number of (receiving object, other body) contacts currently open.
  size_t contactCount() const { return contacts_.size(); }

  // internal (Collider, Rigidbody)
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void addBody(Rigidbody& b);
  void removeBody(Rigidbody& b);
  void shapeEdited() { ++shapeEdits_; }

 private:
  // A local pose as scene objects hold it; shapes are kept while the poses they came from stay.
  struct Pose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    bool operator==(const Pose& o) const {
      return position == o.position && rotation == o.rotation && scale == o.scale;
    }
  };
  // An object above colliders: its world matrix and the body it belongs to, checked once a step.
  struct Frame {
    const SceneObject* self = nullptr;
    const SceneObject* parent = nullptr;
    Frame* parentFrame = nullptr;  // frames_ entry of parent, once looked up
    Pose pose;
    glm::mat4 world{1};
    SceneObject* body = nullptr;
    uint64_t version = 0;  // changes whenever world or body change
    uint64_t parentVersion = 0;
    uint64_t bodiesVersion = 0;
    uint64_t checkedStep = 0;
  };
  struct Slot {
    Collider* c = nullptr;
    WorldShape shape;
    SceneObject* body = nullptr;  // object of the attached Rigidbody, or null
    // What `shape` and `body` were worked out from.
    bool cached = false;
    const SceneObject* parent = nullptr;
    Frame* frame = nullptr;  // frames_ entry of parent, once looked up
    uint64_t framesGeneration = 0;
    uint64_t parentVersion = 0;
    uint64_t bodiesVersion = 0;
    Pose pose;
    Vec3 center{0};
    glm::vec4 size{0};
  };
  // One overlapping collider pair (a registered before b).
  struct Pair {
    Collider* a = nullptr;
    Collider* b = nullptr;
    SceneObject* bodyA = nullptr;  // body object, or the collider's own object
    SceneObject* bodyB = nullptr;
    uint64_t seenStep = 0;
  };
  // What one receiving object knows of one other body: the colliders of that body it touches.
  struct Contact {
    SceneObject* receiver = nullptr;
    SceneObject* body = nullptr;
    std::vector<Collider*> others;  // one entry per overlapping pair; the first is reported
    uint64_t id = 0;
    uint64_t enteredStep = 0;
  };
  enum class EventKind { Exit, Enter, Stay };
  struct Event {
    EventKind kind;
    std::pair<uint64_t, uint64_t> key;
    uint64_t id;
    bool dead;  // dropped by a scene unload while queued
    SceneObject* receiver;
    SceneObject* other;
    SceneObject* body;
  };
  using ContactKey = std::pair<uint64_t, uint64_t>;

  void refreshShapes();
  void refreshSlot(Slot& s);
  bool staticsCurrent() const;
  void watchStatics();
  Frame& frameOf(const SceneObject& o, Frame*& known, uint64_t& knownGeneration);
  void indexStatics();
  void findOverlaps(std::vector<std::pair<uint32_t, uint32_t>>& out);
  void openPair(const Pair& p);
  void closePair(const Pair& p, bool silent = false);
  void addContact(SceneObject* receiver, SceneObject* body, Collider* other);
  void dropContact(SceneObject* receiver, SceneObject* body, Collider* other, bool silent);
  void drain();
  void deliver(const Event& e);
  bool castAll(const Vec3& origin, const Vec3& dir, float maxDistance, RaycastHit& hit,
               uint32_t layerMask) const;

  Engine& engine_;
  std::vector<Slot> colliders_;
  std::vector<Rigidbody*> bodies_;
  SortedVectorMap<std::pair<uint64_t, uint64_t>, Pair> pairs_;  // key: the two serials, lower first
  SortedVectorMap<ContactKey, Contact> contacts_;
  std::vector<Event> queue_;
  size_t queueHead_ = 0;
  bool delivering_ = false;
  uint64_t unloads_ = 0;                 // scenes unloaded so far
  const Scene* lastUnloaded_ = nullptr;  // compared, never dereferenced
  uint64_t step_ = 0;
  uint64_t nextSerial_ = 1;
  uint64_t nextContactId_ = 1;
  // Zones do not move: colliders without a body are indexed once, sorted by their box minimum on
  // the axis they spread along most, and only the few colliders of bodies search that index. A
  // static collider that moves all the same just rebuilds the index on that step.
  std::vector<uint32_t> staticOrder_;  // static slots by box minimum on axis_
  std::vector<float> staticMin_;       // their minima, in the same order
  std::vector<uint32_t> staticBig_;    // very long static boxes, tested one by one
  float staticMaxSmall_ = 0;
  bool staticsDirty_ = true;
  int axis_ = 0;
  std::vector<uint32_t> bodied_, bodiedTriggers_;  // reused each step
  std::vector<std::pair<uint32_t, uint32_t>> found_;
  std::vector<Pair> opened_, closed_;
  std::vector<SceneObject*> bodyObjects_;  // sorted
  uint64_t bodiesVersion_ = 1;             // raised whenever the set of bodies changes
  uint64_t builtBodiesVersion_ = 0;
  uint64_t nextFrameVersion_ = 1;
  std::unordered_map<const SceneObject*, Frame> frames_;
  uint64_t framesGeneration_ = 1;  // raised whenever frames_ is cleared
  // Static colliders' objects and everything above them are watched: while no watched pose was
  // written, no shape field edited and no body came or went, the static shapes are still right
  // and only the colliders of bodies are looked at.
  std::vector<Handle> watched_;
  std::vector<uint32_t> bodiedSlots_;  // slots with a body as of the last full look
  uint64_t seenPoseWrites_ = ~0ull;
  uint64_t shapeEdits_ = 0, seenShapeEdits_ = ~0ull;
  uint64_t seenBodiesVersion_ = 0;
};

namespace Physics {
/// lineCast on the running engine's physics world.
bool lineCast(const Vec3& from, const Vec3& to, RaycastHit& hit, uint32_t layerMask = 0xFFFFFFFFu);
/// raycast on the running engine's physics world.
bool raycast(const Vec3& origin, const Vec3& dir, float maxDistance, RaycastHit& hit,
             uint32_t layerMask = 0xFFFFFFFFu);
}  // namespace Physics

/// Registers Rigidbody, BoxCollider and SphereCollider.
void registerPhysicsTypes(Registry& r);

}  // namespace sw
