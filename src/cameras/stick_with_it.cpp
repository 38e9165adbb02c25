// The two scene-chosen camera poses.
#include "cameras/stick_with_it.h"

#include <stdexcept>

namespace sw {

namespace {
// Copies a listed object's world rotation and position onto the camera once per call; the two
// scene-callable methods differ only in the index they pass. Nothing here runs per frame, so the
// camera does not follow a pose object that moves afterwards.
void snap(SceneObject& self, const std::vector<Ref<SceneObject>>& poses, size_t index) {
  const SceneObject& pose = *sceneEntry(poses, static_cast<int>(index), "targetPosition");
  self.setRotation(pose.rotation());
  self.setPosition(pose.position());
}
}  // namespace

void stickWithIt::CameraNormalPos() {
  snap(object(), targetPosition, 0);
}

void stickWithIt::CameraPassengerDropPos() {
  snap(object(), targetPosition, 1);
}

void stickWithIt::describe(TypeInfo<stickWithIt>& t) {
  t.field("targetPosition", &stickWithIt::targetPosition)
      .op("CameraNormalPos", &stickWithIt::CameraNormalPos)
      .op("CameraPassengerDropPos", &stickWithIt::CameraPassengerDropPos);
}

}  // namespace sw
