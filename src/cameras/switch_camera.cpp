// The four-viewpoint switcher.
#include "cameras/switch_camera.h"

#include <stdexcept>

namespace sw {

// Copies the chosen viewpoint's pose to cameraMain each update, while Switch only raises the
// index. From 3, Switch gives 4, and the next update turns that into 0 before the list is read.
void SwitchCamera::update() {
  if (x < 0 || x > 3) x = 0;
  // The wrap allows 0 to 3 whatever the list's length, so a shorter list stops here instead of
  // being read past its end.
  if (x >= static_cast<int>(pos.size()))
    throw std::out_of_range("pos has no entry " + std::to_string(x) + " (" +
                            std::to_string(pos.size()) + " entries, four needed)");
  const SceneObject& view = *pos[static_cast<size_t>(x)];
  cameraMain->setPosition(view.position());
  cameraMain->setRotation(view.rotation());
}

void SwitchCamera::Switch() {
  x += 1;
}

void SwitchCamera::describe(TypeInfo<SwitchCamera>& t) {
  t.field("pos", &SwitchCamera::pos)
      .field("cameraMain", &SwitchCamera::cameraMain)
      .field("x", &SwitchCamera::x)
      .op("Switch", &SwitchCamera::Switch);
}

}  // namespace sw
