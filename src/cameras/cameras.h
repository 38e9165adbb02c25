// Registration of the camera manager and the follow, orbit and aiming cameras.
#pragma once
#include "platform/engine/reflection.h"

namespace sw {

/// Update group of the cameras that move after all per-frame work, the train rig's included.
inline constexpr int kLateCameraOrder = 100;

/// Registers CamManager, SwitchCamera, CameraFollow, CustomCamOrbit, Cam2Follow, LookAt,
/// stickWithIt, stickWithIt1 and LockRotation.
void registerCameraTypes(Registry& r);

}  // namespace sw
