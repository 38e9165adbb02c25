// Carrying an object along at an offset.
#include "cameras/stick_with_it1.h"

namespace sw {

// Rebuilds the position from the target's each time instead of adding movements, so no drift
// builds up. The offset is added in world axes and does not turn with the target.
void stickWithIt1::onEnable() {
  if (targetPosition) object().setPosition(targetPosition->position() + adjustPosition);
}

void stickWithIt1::update() {
  object().setPosition(targetPosition->position() + adjustPosition);
}

void stickWithIt1::describe(TypeInfo<stickWithIt1>& t) {
  t.field("targetPosition", &stickWithIt1::targetPosition)
      .field("adjustPosition", &stickWithIt1::adjustPosition);
}

}  // namespace sw
