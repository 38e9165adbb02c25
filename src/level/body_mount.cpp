// Train body poses follow their rig cars.
#include "level/body_mount.h"

namespace sw {

void BodyMount::onEnable() {
  if (car) follow();
}

void BodyMount::lateUpdate() {
  follow();
}

void BodyMount::follow() {
  object().setPosition(car->position());
  object().setRotation(car->rotation());
}

void BodyMount::describe(TypeInfo<BodyMount>& t) {
  t.field("car", &BodyMount::car);
}

}  // namespace sw
