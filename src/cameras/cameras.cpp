// Registration of the camera components.
#include "cameras/cameras.h"

#include "cameras/cam2_follow.h"
#include "cameras/cam_manager.h"
#include "cameras/camera_follow.h"
#include "cameras/custom_cam_orbit.h"
#include "cameras/lock_rotation.h"
#include "cameras/look_at.h"
#include "cameras/stick_with_it.h"
#include "cameras/stick_with_it1.h"
#include "cameras/switch_camera.h"

namespace sw {

// Enters the nine camera component types in the registry, each under a string that matches its
// class name, lower-case initials included. The strings are separate from the C++ names, so
// renaming a class does not change its registered name.
void registerCameraTypes(Registry& r) {
  r.add<CamManager>("CamManager");
  r.add<SwitchCamera>("SwitchCamera");
  r.add<CameraFollow>("CameraFollow");
  r.add<CustomCamOrbit>("CustomCamOrbit");
  r.add<Cam2Follow>("Cam2Follow");
  r.add<LookAt>("LookAt");
  r.add<stickWithIt>("stickWithIt");
  r.add<stickWithIt1>("stickWithIt1");
  r.add<LockRotation>("LockRotation");
}

}  // namespace sw
