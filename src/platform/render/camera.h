// The camera component and the platform's list of enabled cameras.
#pragma once
#include <vector>

#include "platform/engine/engine.h"

namespace sw {

/// A perspective view from its object's pose (+Z forward, +Y up).
class Camera : public Behaviour {
 public:
  float fieldOfView = 60;  ///< vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1500;
  float depth =
      0;  ///< among enabled cameras the highest depth is drawn; ties go to the last enabled

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  /// The live cameras in the order they were enabled (the last one is the newest).
  static std::vector<Camera*> allCameras();
  /// The camera the screen shows: highest depth, and of those the last enabled; nullptr if none.
  static Camera* current();
  /// World-to-view matrix (right-handed GL view looking down -Z of view space).
  glm::mat4 viewMatrix() const;
  /// View-to-clip matrix for a width/height aspect.
  glm::mat4 projectionMatrix(float aspect) const;
  static void describe(TypeInfo<Camera>& t);
};

}  // namespace sw
