// The two scene-chosen camera poses.
#include "cameras/stick_with_it.h"

#include <stdexcept>

namespace sw {

namespace {
void snap(SceneObject& self, const std::vector<Ref<SceneObject>>& poses, size_t index) {
  if (index >= poses.size())
    throw std::out_of_range("targetPosition has no entry " + std::to_string(index) + " (" +
                            std::to_string(poses.size()) + " entries)");
  const SceneObject& pose = *poses[index];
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
