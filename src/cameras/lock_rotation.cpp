// Holding a world rotation.
#include "cameras/lock_rotation.h"

#include "cameras/cameras.h"

namespace sw {

int LockRotation::order() const {
  return kLateCameraOrder;
}

void LockRotation::awake() {
  rotation = object().rotation();
}

void LockRotation::lateUpdate() {
  object().setRotation(rotation);
}

// The kept rotation is taken from the object when it is created, so scene data has nothing to set.
void LockRotation::describe(TypeInfo<LockRotation>&) {}

}  // namespace sw
