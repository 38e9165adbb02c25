// Body integration: gathered forces, gravity, drag, spin and the kinematic switch.
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"

namespace sw {

// Steps a body's motion in two stages: forces and accelerations gather in pendingAcceleration_
// until integrate() spends them over the step, while impulses and velocity changes alter velocity
// at once. Enabling registers the body with the world; disabling or destroying it takes it out
// again. Kinematic bodies refuse forces and are not moved here.
void Rigidbody::addForce(const Vec3& v, ForceMode mode) {
  if (isKinematic) return;
  // Mass can be changed after awake() has checked it, so the division guards itself.
  const float m = mass > 0 ? mass : 1.0f;
  switch (mode) {
    case ForceMode::Force:
      pendingAcceleration_ += v / m;
      break;
    case ForceMode::Acceleration:
      pendingAcceleration_ += v;
      break;
    case ForceMode::Impulse:
      velocity += v / m;
      break;
    case ForceMode::VelocityChange:
      velocity += v;
      break;
  }
}

void Rigidbody::addRelativeForce(const Vec3& v, ForceMode mode) {
  addForce(object().rotation() * v, mode);
}

void Rigidbody::setKinematic(bool k) {
  isKinematic = k;
  if (k) {
    // A body switched to kinematic stops where it is; switching back does not resume the old
    // motion.
    velocity = Vec3(0);
    angularVelocity = Vec3(0);
    // Otherwise a force gathered before a quick on-and-off switch would still act on the next
    // step.
    pendingAcceleration_ = Vec3(0);
  }
}

void Rigidbody::integrate(float dt) {
  if (isKinematic) {
    // isKinematic can also be set directly, without setKinematic(), so leftover forces are dropped
    // here too.
    pendingAcceleration_ = Vec3(0);
    return;
  }
  if (useGravity && world_) velocity += world_->gravity * dt;
  velocity += pendingAcceleration_ * dt;
  pendingAcceleration_ = Vec3(0);
  // The clamp stops strong drag from reversing the motion: drag 60 at dt 0.02 gives 1 - 1.2, taken
  // as 0.
  velocity *= std::max(0.0f, 1.0f - drag * dt);
  SceneObject& o = object();
  if (velocity != Vec3(0)) o.setPosition(o.position() + velocity * dt);
  if (freezeRotation) {
    angularVelocity = Vec3(0);
    return;
  }
  angularVelocity *= std::max(0.0f, 1.0f - angularDrag * dt);
  const float w = glm::length(angularVelocity);
  // Skips the division by a near-zero length. The turn multiplies from the left, so it is about
  // world axes.
  if (w > 1e-9f)
    o.setRotation(glm::normalize(glm::angleAxis(w * dt, angularVelocity / w) * o.rotation()));
}

void Rigidbody::awake() {
  // Written as a negation so that NaN is caught as well as zero and negatives.
  if (!(mass > 0)) {
    log::error("Rigidbody on '" + object().path() + "': field 'mass' must be positive (got " +
               std::to_string(mass) + "); using 1");
    mass = 1;
  }
}

void Rigidbody::onEnable() {
  world_ = &engine().service<PhysicsWorld>();
  world_->addBody(*this);
}

void Rigidbody::onDisable() {
  if (world_) world_->removeBody(*this);
  world_ = nullptr;
}

Rigidbody::~Rigidbody() {
  if (world_) world_->removeBody(*this);
}

void Rigidbody::describe(TypeInfo<Rigidbody>& t) {
  t.field("isKinematic", &Rigidbody::isKinematic)
      .field("useGravity", &Rigidbody::useGravity)
      .field("freezeRotation", &Rigidbody::freezeRotation)
      .field("velocity", &Rigidbody::velocity)
      .field("angularVelocity", &Rigidbody::angularVelocity)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("mass", &Rigidbody::mass)
      .op("SetKinematic", &Rigidbody::SetKinematic);
}

}  // namespace sw
