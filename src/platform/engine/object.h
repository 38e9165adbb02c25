// Scene objects with transforms and hierarchy, and the Behaviour base of every component.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace sw {

class Behaviour;
class Engine;
class SceneObject;
class Scene;
class Sequence;
struct TypeDesc;
template <class T>
constexpr uint8_t callbacksOf();

/// What a trigger callback learns about the other side of a contact.
struct TriggerContact {
  SceneObject* other = nullptr;  ///< the object carrying the other collider
  SceneObject* body = nullptr;  ///< the object of the other collider's body (or the collider's own)
  /// The tag of the other collider's object.
  const std::string& tag() const;
};

/// A node of a scene: name, tag, layer, active flag, transform, children and components.
class SceneObject final : public Entity {
 public:
  std::string name;
  std::string tag;
  int layer = 0;

  ~SceneObject() override;

  // --- hierarchy ---
  SceneObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  /// Moves this object under a new parent (nullptr: scene root), keeping the world pose if asked.
  void setParent(SceneObject* newParent, bool keepWorldPose = true);
  Scene* scene() const { return scene_; }
  /// Child by relative path "A/B/C", or nullptr.
  SceneObject* find(std::string_view relativePath) const;
  /// The absolute path "/Root/Child" used by scene data and the automation.
  std::string path() const;
  Engine& engine() const;

  // --- activity ---
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  /// Shows or hides this subtree; its behaviours get onEnable/onDisable at once.
  void setActive(bool active);
  bool destroyed() const { return destroyed_; }
  /// True while this object stands for a part of its scene not built yet (placed with
  /// "onDemand"): showing it, or Engine::buildPart, builds its contents.
  bool unbuilt() const { return unbuilt_; }

  // --- transform ---
  // The local pose is written only through these setters, so that whoever keeps something worked
  // out from a pose (the physics world's index of trigger zones) learns when it changes.
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    posed();
  }
  void setLocalRotation(const Quat& q) {
    localRotation_ = q;
    posed();
  }
  void setLocalScale(const Vec3& s) {
    localScale_ = s;
    posed();
  }
  /// A watched object counts every write of its pose, and its reparenting, in the process-wide
  /// watchedPoseWrites(); its watcher sets and clears the mark.
  void watchPose(bool watched) { poseWatched_ = watched; }
  bool poseWatched() const { return poseWatched_; }
  /// Pose writes and reparentings of watched objects so far: while it stays the same, no watched
  /// object has moved.
  static uint64_t watchedPoseWrites() { return watchedPoseWrites_; }
  Vec3 position() const;
  void setPosition(const Vec3& p);
  Quat rotation() const;
  void setRotation(const Quat& q);
  Vec3 lossyScale() const;
  Vec3 localEulerAngles() const { return toEulerDegrees(localRotation_); }
  void setLocalEulerAngles(const Vec3& e) { setLocalRotation(eulerDegrees(e)); }
  Vec3 eulerAngles() const { return toEulerDegrees(rotation()); }
  void setEulerAngles(const Vec3& e) { setRotation(eulerDegrees(e)); }
  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }
  glm::mat4 localToWorld() const;
  /// Translation × rotation × scale of the local pose (localToWorld is the parents' times this).
  glm::mat4 localMatrix() const;
  Vec3 transformPoint(const Vec3& p) const;
  Vec3 inverseTransformPoint(const Vec3& p) const;
  Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
  /// Turns the object so its forward axis points at a world point.
  void lookAt(const Vec3& target, const Vec3& up = kUp);

  // --- components ---
  const std::vector<std::unique_ptr<Behaviour>>& components() const { return components_; }
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (auto* t = as<T>(c.get()); t && !isDying(*c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getAll() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = as<T>(c.get()); t && !isDying(*c)) out.push_back(t);
    return out;
  }
  /// First component of type T on this object or its descendants (inactive ones too if asked).
  template <class T>
  T* getInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = get<T>()) return t;
    for (auto& c : children_)
      if (T* t = c->getInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  T* getInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->get<T>()) return t;
    return nullptr;
  }
  /// Adds a component; it is awakened and enabled at once when the object is active.
  template <class T>
  T* add() {
    auto owned = std::make_unique<T>();
    owned->takeCallbacks(callbacksOf<T>());
    T* raw = owned.get();
    attach(std::move(owned));
    return raw;
  }
  /// Adds an already-built component (used by the scene loader and the registry).
  Behaviour* attach(std::unique_ptr<Behaviour> b, bool runCallbacks = true);

 private:
  friend class Behaviour;
  friend class Engine;
  friend class Scene;
  friend class SceneLoader;
  SceneObject() = default;
  static bool isDying(const Behaviour& b);
  // Most lookups name a component's own type: comparing types finds those without walking the
  // class tree as a cast does.
  template <class T, class B>
  static T* as(B* b) {
    return typeid(*b) == typeid(T) ? static_cast<T*>(b) : dynamic_cast<T*>(b);
  }
  void collectBehaviours(std::vector<Behaviour*>& out, bool onlyEnabled);

  void posed() {
    if (poseWatched_) ++watchedPoseWrites_;
  }

  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  bool poseWatched_ = false;
  static inline uint64_t watchedPoseWrites_ = 0;
  SceneObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  Engine* engine_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Behaviour>> components_;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  bool unbuilt_ = false;
};

/// The per-step and trigger callbacks a component type overrides; the engine walks only the
/// components that take each one.
enum CallbackBits : uint8_t {
  kFixedUpdateCallback = 1,
  kUpdateCallback = 2,
  kLateUpdateCallback = 4,
  kTriggerEnterCallback = 8,
  kTriggerStayCallback = 16,
  kTriggerExitCallback = 32,
  kAllCallbacks = 63,
};

/// Base of every component. The engine calls the callbacks in the order of the design notes.
class Behaviour : public Entity {
 public:
  ~Behaviour() override;

  SceneObject& object() const { return *object_; }
  Engine& engine() const;
  bool enabled() const { return enabled_; }
  /// Enables or disables this one component (onEnable/onDisable when the object is active).
  void setEnabled(bool e);
  bool isActiveAndEnabled() const;
  bool destroyed() const { return destroyed_; }

  /// The registered type of this component (nullptr for unregistered test types).
  const TypeDesc* type() const;
  /// "Type" name for logs: the registered name or a demangled-ish fallback.
  std::string typeName() const;

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(const TriggerContact&) {}
  virtual void onTriggerStay(const TriggerContact&) {}
  virtual void onTriggerExit(const TriggerContact&) {}
  /// After a field was set by name while the game runs (a script's `set`, the inspector): a
  /// component that keeps something worked out from its fields learns of it here.
  virtual void fieldsEdited() {}
  /// Update group: lower groups run first each phase; rigs and cameras that move after all
  /// other per-frame work use a higher group.
  virtual int order() const { return 0; }

  /// Calls one of this component's named operations after the given scaled seconds.
  void invoke(std::string_view op, float seconds);
  /// Starts a sequence owned by this component; its first step runs inside this call.
  void startSequence(Sequence seq);
  /// Stops every sequence this component owns.
  void stopAllSequences();
  /// Stops this component's sequences of one group (Sequence::inGroup).
  void stopSequences(std::string_view group);
  /// Number of sequences of this component still running.
  int runningSequences() const;

  /// Which per-step and trigger callbacks the engine delivers (every one unless the type was seen
  /// at compile time by add<T>() or the registry).
  uint8_t callbacks() const { return callbacks_; }
  /// Set by add<T>() and the registry before the component is attached.
  void takeCallbacks(uint8_t bits) { callbacks_ = bits; }

 private:
  friend class SceneObject;
  friend class Engine;
  friend class SceneLoader;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool awakened_ = false;
  bool started_ = false;
  bool live_ = false;  // onEnable delivered and not yet matched by onDisable
  bool destroyed_ = false;
  bool registered_ = false;
  uint8_t callbacks_ = kAllCallbacks;
};

/// The callbacks T overrides (a type that inherits one from a component base that
/// overrides it counts as overriding it too).
template <class T>
constexpr uint8_t callbacksOf() {
  uint8_t bits = 0;
  if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Behaviour::*)()>)
    bits |= kFixedUpdateCallback;
  if constexpr (!std::is_same_v<decltype(&T::update), void (Behaviour::*)()>)
    bits |= kUpdateCallback;
  if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Behaviour::*)()>)
    bits |= kLateUpdateCallback;
  using TriggerFn = void (Behaviour::*)(const TriggerContact&);
  if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), TriggerFn>)
    bits |= kTriggerEnterCallback;
  if constexpr (!std::is_same_v<decltype(&T::onTriggerStay), TriggerFn>)
    bits |= kTriggerStayCallback;
  if constexpr (!std::is_same_v<decltype(&T::onTriggerExit), TriggerFn>)
    bits |= kTriggerExitCallback;
  return bits;
}

}  // namespace sw
