// The rotator.
#include "frontend/simple_rotator.h"

namespace sw {

void SimpleRotator::update() {
  const float dt = static_cast<float>(engine().clock().deltaTime);
  if (dt == 0) return;
  SceneObject& o = object();
  // Multiplying on the right turns about the object's own axes; renormalising keeps hours of
  // small steps from shearing the rotation.
  o.setLocalRotation(
      glm::normalize(o.localRotation() * eulerDegrees(direction * (dt * rotationSpeed))));
}

void SimpleRotator::describe(TypeInfo<SimpleRotator>& t) {
  t.field("rotationSpeed", &SimpleRotator::rotationSpeed)
      .field("direction", &SimpleRotator::direction);
}

}  // namespace sw
