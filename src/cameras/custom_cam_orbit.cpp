// The drag-turned orbit view.
#include "cameras/custom_cam_orbit.h"

#include <algorithm>

#include "cameras/cameras.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/input.h"

namespace sw {

bool CustomCamOrbit::RotateIt = false;

float ClampAngle(float angle, float min, float max) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return std::clamp(angle, min, max);
}

namespace {
// One half-unit step a frame: a quick flick reaches full speed over a few frames, and a value
// between two steps makes the input alternate around it.
void stepToward(float& value, float wanted) {
  if (value != wanted) value += value < wanted ? 0.5f : -0.5f;
}
}  // namespace

int CustomCamOrbit::order() const {
  return kLateCameraOrder;
}

void CustomCamOrbit::start() {
  resetRotation();
  x = object().localEulerAngles().y;
  // Contacts must never spin the view; only the drag turns it.
  if (auto* body = object().get<Rigidbody>()) body->freezeRotation = true;
}

void CustomCamOrbit::lateUpdate() {
  if (!RotateIt) return;
  stepToward(xAxis, Input::axis("Mouse X"));
  stepToward(yAxis, Input::axis("Mouse Y"));
  // The gain uses a fixed 0.02 rather than the frame time, so a drag turns per frame.
  x += xAxis * xSpeed * 0.02f;
  y -= yAxis * ySpeed * 0.02f;
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  x = ClampAngle(x, xMinLimit, xMaxLimit);
  const Quat wanted = eulerDegrees(Vec3(y, x, 0));
  const float t = std::clamp(static_cast<float>(engine().clock().deltaTime) * 5.0f, 0.0f, 1.0f);
  object().setLocalRotation(glm::normalize(glm::slerp(object().localRotation(), wanted, t)));
}

void CustomCamOrbit::resetRotation() {
  object().setLocalRotation(defaultRotationReferance->localRotation());
}

void CustomCamOrbit::rotateIt(bool value) {
  RotateIt = value;
}

void CustomCamOrbit::describe(TypeInfo<CustomCamOrbit>& t) {
  t.field("defaultRotationReferance", &CustomCamOrbit::defaultRotationReferance)
      .staticField("RotateIt", &CustomCamOrbit::RotateIt)
      .field("xSpeed", &CustomCamOrbit::xSpeed)
      .field("ySpeed", &CustomCamOrbit::ySpeed)
      .field("yMinLimit", &CustomCamOrbit::yMinLimit)
      .field("yMaxLimit", &CustomCamOrbit::yMaxLimit)
      .field("xMinLimit", &CustomCamOrbit::xMinLimit)
      .field("xMaxLimit", &CustomCamOrbit::xMaxLimit)
      .field("x", &CustomCamOrbit::x)
      .field("y", &CustomCamOrbit::y)
      .field("xAxis", &CustomCamOrbit::xAxis)
      .field("yAxis", &CustomCamOrbit::yAxis)
      .op("resetRotation", &CustomCamOrbit::resetRotation)
      .op("rotateIt", &CustomCamOrbit::rotateIt);
}

}  // namespace sw
