// Snaps a camera onto its normal pose or its passenger-drop pose when scene events ask.
#pragma once
#include <vector>

#include "platform/engine/engine.h"

namespace sw {

/// Two poses, chosen by scene events: entry 0 normal view, entry 1 passenger-drop view.
class stickWithIt : public Behaviour {
 public:
  std::vector<Ref<SceneObject>> targetPosition;  ///< normal view, passenger-drop view

  /// World rotation and position of targetPosition entry 0, at once.
  void CameraNormalPos();
  /// World rotation and position of targetPosition entry 1, at once.
  void CameraPassengerDropPos();
  static void describe(TypeInfo<stickWithIt>& t);
};

}  // namespace sw
