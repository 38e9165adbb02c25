// The chase camera and its wall pull-in.
#include "cameras/camera_follow.h"

#include <algorithm>
#include <cmath>

#include "cameras/cameras.h"
#include "platform/physics/physics_world.h"

namespace sw {

// Places a chase camera each late update from the target's pose, a smoothed heading and its own
// previous position. The order matters: the signed angle is measured first, then the camera is
// moved, aimed and turned back by a share of that angle, and the wall check comes last so it
// corrects the final position. That check moves the camera without aiming it again.
float AngleSigned(const Vec3& a, const Vec3& b, const Vec3& n) {
  return std::atan2(glm::dot(n, glm::cross(a, b)), glm::dot(a, b)) * 57.29578f;
}

int CameraFollow::order() const {
  return kLateCameraOrder;
}

void CameraFollow::lateUpdate() {
  SceneObject& self = object();
  const SceneObject& t = *target;
  const Vec3 heading = t.forward();
  const float dt = static_cast<float>(engine().clock().deltaTime);
  // The smoothed heading lags the train, so a sharp turn swings the camera round over time.
  targetForward += (heading - targetForward) * std::min(dt, 1.0f);
  // Read before the move below, so the angle comes from where the camera stood after the last
  // frame, which is what the turn-back responds to.
  angle = AngleSigned(heading, t.position() - self.position(), kUp);
  self.setPosition(t.position() - targetForward * distance + kUp * height);
  self.lookAt(t.position() + kUp * targetUpOffset + heading * targetForwardOffset);
  self.setRotation(glm::angleAxis(glm::radians(-(angle * angleFollowStrength)), kUp) *
                   self.rotation());
  CheckWall();
}

namespace {
constexpr float kWallMargin = 0.6f;
}  // namespace

void CameraFollow::CheckWall() {
  SceneObject& self = object();
  const Vec3 from = target->position();
  const Vec3 v = self.position() - from;
  RaycastHit hit;
  if (!engine().service<PhysicsWorld>().lineCast(from, self.position(), hit,
                                                 static_cast<uint32_t>(wallLayer)))
    return;
  const float len = glm::length(v);
  if (len <= 0) return;
  // A little short of the wall: at the hit itself the near plane cut into the cutting's wall.
  self.setPosition(from + v / len * std::max(0.0f, hit.distance - kWallMargin));
  log::debug("InSide");
}

void CameraFollow::describe(TypeInfo<CameraFollow>& t) {
  t.field("target", &CameraFollow::target)
      .field("distance", &CameraFollow::distance)
      .field("height", &CameraFollow::height)
      .field("targetUpOffset", &CameraFollow::targetUpOffset)
      .field("targetForwardOffset", &CameraFollow::targetForwardOffset)
      .field("angle", &CameraFollow::angle)
      .field("angleFollowStrength", &CameraFollow::angleFollowStrength)
      .field("targetForward", &CameraFollow::targetForward)
      .field("wallLayer", &CameraFollow::wallLayer)
      .op("CheckWall", &CameraFollow::CheckWall);
}

}  // namespace sw
