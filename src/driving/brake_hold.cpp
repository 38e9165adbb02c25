// The held brake's per-frame decay and its release.
#include "driving/brake_hold.h"

#include <algorithm>

#include "driving/custom_train_controller.h"
#include "platform/track/track_train.h"

namespace sw {

// Pointer events only set or clear a flag; the braking itself runs in update() on each frame while
// the flag is set. Release therefore puts back what those frames changed in the drive control.
void BrakeHold::OnPointerDown() {
  buttonPressed = true;
}

void BrakeHold::OnPointerUp() {
  buttonPressed = false;
  CustomTrainController& drive = *CustomTrainController::instance;
  drive.forWardDirection = true;
  drive.acceleration = 0.05f;
  brakeimg->anchoredPosition = kBrakeLeverUp;
}

void BrakeHold::update() {
  if (!buttonPressed) return;
  brakeimg->anchoredPosition = kBrakeLeverDown;
  TrackTrain& rig = *TrackTrain::instance;
  CustomTrainController& drive = *CustomTrainController::instance;
  if (rig.Speed <= 1) {
    rig.Speed = 0;
    drive.acceleration = 0;
  } else {
    const float dt = static_cast<float>(engine().clock().deltaTime);
    // At strength 1 and dt 0.02 this keeps 98 percent of the speed; the clamp stops a long frame
    // from making the factor negative.
    rig.Speed *= 1 - std::clamp(BreakSpeedStrength * dt, 0.0f, 1.0f);
    drive.acceleration *= 1 - std::clamp(BreakAccelerationStrength * dt, 0.0f, 1.0f);
  }
  drive.forWardDirection = false;
}

}  // namespace sw
