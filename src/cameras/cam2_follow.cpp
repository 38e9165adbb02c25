// Aiming at the rival train.
#include "cameras/cam2_follow.h"

#include "cameras/cameras.h"

namespace sw {

int Cam2Follow::order() const {
  return kLateCameraOrder;
}

void Cam2Follow::lateUpdate() {
  object().lookAt(aiTrain->position());
}

void Cam2Follow::describe(TypeInfo<Cam2Follow>& t) {
  t.field("aiTrain", &Cam2Follow::aiTrain);
}

}  // namespace sw
