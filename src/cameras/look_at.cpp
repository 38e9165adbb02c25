// Aiming at a target.
#include "cameras/look_at.h"

#include "cameras/cameras.h"

namespace sw {

// Aims by the target's position alone, in the late camera group, with an extra aim on enabling
// that is skipped while target is unset.
int LookAt::order() const {
  return kLateCameraOrder;
}

void LookAt::onEnable() {
  if (target) object().lookAt(target->position());
}

void LookAt::lateUpdate() {
  object().lookAt(target->position());
}

void LookAt::describe(TypeInfo<LookAt>& t) {
  t.field("target", &LookAt::target);
}

}  // namespace sw
