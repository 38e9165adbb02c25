// A plain viewpoint switcher: one object hops between four fixed poses.
#pragma once
#include <vector>

#include "platform/engine/engine.h"

namespace sw {

/// Puts cameraMain on the pose of viewpoint x every frame; x past 3 wraps to 0.
class SwitchCamera : public Behaviour {
 public:
  std::vector<Ref<SceneObject>> pos;  ///< at least four viewpoint objects
  Ref<SceneObject> cameraMain;        ///< the object moved
  int x = 0;                          ///< current viewpoint

  void update() override;
  /// Next viewpoint (x += 1; the next frame wraps it).
  void Switch();
  static void describe(TypeInfo<SwitchCamera>& t);
};

}  // namespace sw
