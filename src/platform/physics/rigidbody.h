// A physics body: velocity, drag, optional gravity and the kinematic switch the zones and rival
// trains use.
#pragma once
#include "platform/engine/reflection.h"

namespace sw {

class PhysicsWorld;

/// How addForce reads its vector: a force or acceleration acts over the step, the others at once.
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

/// A body moved by the fixed step unless kinematic; kinematic bodies move only by their transform.
class Rigidbody : public Behaviour {
 public:
  bool isKinematic = false;
  bool useGravity = false;
  bool freezeRotation = false;
  Vec3 velocity{0};         ///< world units per second
  Vec3 angularVelocity{0};  ///< radians per second about world axes
  float drag = 0;
  float angularDrag = 0.05f;
  float mass = 1;

  /// Adds a force in world axes; ignored while kinematic.
  void addForce(const Vec3& v, ForceMode mode = ForceMode::Force);
  /// Adds a force in the body's own axes (its object's world rotation); ignored while kinematic.
  void addRelativeForce(const Vec3& v, ForceMode mode = ForceMode::Force);
  /// Switches kinematic on (the body stops where it is) or off (the fixed step moves it again).
  void setKinematic(bool k);
  /// Scene-data spelling of setKinematic.
  void SetKinematic(bool k) { setKinematic(k); }

  /// One fixed step of integration (called by the world; does nothing while kinematic).
  void integrate(float dt);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  ~Rigidbody() override;

  static void describe(TypeInfo<Rigidbody>& t);

 private:
  friend class PhysicsWorld;
  Vec3 pendingAcceleration_{0};  // forces and accelerations gathered since the last step
  PhysicsWorld* world_ = nullptr;
};

}  // namespace sw
