// The orbit view: dragging turns it about its pivot, a view change puts it back at rest.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

/// Wraps an angle once into -360..360, then clamps it to min..max.
float ClampAngle(float angle, float min, float max);

/// Turns its object with the stepped pointer-movement axes while RotateIt is set.
class CustomCamOrbit : public Behaviour {
 public:
  Ref<SceneObject> defaultRotationReferance;  ///< its local rotation is the rest pose
  float xSpeed = 250;                         ///< yaw gain
  float ySpeed = 120;                         ///< pitch gain
  float yMinLimit = -20, yMaxLimit = 80;      ///< pitch limits, degrees
  float xMinLimit = -20, xMaxLimit = 80;      ///< yaw limits, degrees
  float x = 0, y = 0;                         ///< current yaw and pitch, degrees
  float xAxis = 0, yAxis = 0;                 ///< stepped drag inputs

  /// Dragging turns the orbit cameras; shared by all of them.
  static bool RotateIt;

  int order() const override;
  void start() override;
  void lateUpdate() override;
  /// Local rotation = the rest pose; x and y keep their values.
  void resetRotation();
  /// RotateIt = value.
  void rotateIt(bool value);
  static void describe(TypeInfo<CustomCamOrbit>& t);
};

}  // namespace sw
