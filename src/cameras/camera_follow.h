// The chase camera: behind and above the train, swinging round gradually, pulled in by walls.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

/// The angle in degrees from a to b about the axis n: atan2(n·(a×b), a·b).
float AngleSigned(const Vec3& a, const Vec3& b, const Vec3& n);

/// Chases target from behind; runs after all per-frame work so it sees the train's final pose.
class CameraFollow : public Behaviour {
 public:
  Ref<SceneObject> target;        ///< the object chased (the train)
  float distance = 0;             ///< distance behind the target
  float height = 0;               ///< height above the target
  float targetUpOffset = 0;       ///< the aim point lies this far above the target
  float targetForwardOffset = 0;  ///< and this far ahead of it
  float angle = 0;                ///< last signed angle between heading and line of sight, degrees
  float angleFollowStrength = 0;  ///< share of angle turned back each frame
  Vec3 targetForward{0, 0, 0};    ///< smoothed heading of the target
  int wallLayer = 0;              ///< layer mask of what counts as a wall

  int order() const override;
  void lateUpdate() override;
  /// Pulls the camera in along its line to the target when a wall lies between them ("InSide").
  void CheckWall();
  static void describe(TypeInfo<CameraFollow>& t);
};

}  // namespace sw
