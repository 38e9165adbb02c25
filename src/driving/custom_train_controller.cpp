// The per-frame speed model, the standstill check, the branch choice and the engine sounds.
#include "driving/custom_train_controller.h"

#include <algorithm>
#include <cmath>

#include "core/settings_keys.h"
#include "core/stored.h"
#include "driving/control_point_selector.h"
#include "driving/door_control.h"
#include "driving/follower.h"
#include "platform/track/track_train.h"

namespace sw {

// Turns the throttle into train motion once a frame: update works out a target, moves the rig's
// Speed one step toward it, lets the standstill check react to the result, then sets the gauge and
// the sounds. forWardDirection decides where the target comes from: while it is true the throttle
// sets requiredSpeed, while it is false requiredSpeed keeps its last value, which is how the train
// backs at a fixed speed. Branch choices go to ControlPointSelector, which keeps the pending one
// until ResetControl or a new choice, so its instance must be set before a branch is chosen.
Ref<CustomTrainController> CustomTrainController::instance;

void CustomTrainController::awake() {
  instance = this;
}

void CustomTrainController::start() {
  speed = stored::getFloat(keys::TrainSpeed);
}

void CustomTrainController::setBranch(int branch) {
  ControlPointSelector::instance->selectedBranch = branch;
}

void CustomTrainController::goLeftTrue() {
  leftimg->setActive(true);
  rightimg->setActive(false);
  setBranch(0);
}

void CustomTrainController::goRightTrue() {
  rightimg->setActive(true);
  leftimg->setActive(false);
  setBranch(2);
}

void CustomTrainController::wait() {
  setBranch(1);
}

// The ends of the middle band belong to no case: at exactly 0.48 or 0.52 the pending branch stays
// as it was. So 0.47 picks left, 0.5 straight on and 0.53 right. Unlike goLeftTrue and goRightTrue
// this leaves the indicator pictures alone.
void CustomTrainController::goRightTrueFalse() {
  const float v = leftRightSlider->value;
  if (v < 0.48f)
    setBranch(0);
  else if (v > 0.52f)
    setBranch(2);
  else if (v > 0.48f && v < 0.52f)
    setBranch(1);
}

const std::vector<Ref<PathFollower>>& CustomTrainController::followers() {
  // One dead reference makes the whole list stale, so it is rebuilt after a follower is destroyed.
  // An empty list counts as stale too, so a rig without followers is searched again on each call.
  const bool stale = followers_.empty() || std::any_of(followers_.begin(), followers_.end(),
                                                       [](const auto& f) { return !f; });
  if (stale) {
    followers_.clear();
    for (PathFollower* f : pathFollowersUnder(trackTrain->object())) followers_.emplace_back(f);
  }
  return followers_;
}

void CustomTrainController::changeDirection(bool forward) {
  forWardDirection = forward;
  for (const Ref<PathFollower>& f : followers())
    f->direction = forward ? PathFollower::Forward : PathFollower::Backward;
}

void CustomTrainController::moveOppositeDirection() {
  for (const Ref<PathFollower>& f : followers())
    f->direction =
        f->direction == PathFollower::Forward ? PathFollower::Backward : PathFollower::Forward;
}

// changeDirection(false) also clears forWardDirection, so the flag has to be set again after that
// call, not before. Left clear, update heads for 8 whatever the throttle says; set again, the
// followers still run Backward but requiredSpeed follows the throttle.
void CustomTrainController::goReverse(bool reverse) {
  changeDirection(false);
  if (reverse) {
    requiredSpeed = 8;
    speedSlider->object().setActive(false);
  } else {
    forWardDirection = true;
  }
}

// update calls this after stepping Speed, and that order lets backing start: from rest, with
// target 8 and acceleration 0.05, the first step is 0.05 + 8 × 0.05 / 10 = 0.09, so Speed is
// already above zero here and the followers are not turned forward again.
void CustomTrainController::trainReverseCheckForUpdate() {
  TrackTrain& rig = *trackTrain;
  SceneObject& reverse = *reverseButton;
  bool showReverse = reverse.activeSelf();
  if (rig.Speed <= 0) {
    if (!Follower::reverseLock) {
      showReverse = true;
      speedSlider->object().setActive(true);
      changeDirection(true);
    } else if (!speedSlider->object().activeSelf()) {
      // Backing at 8 hides the throttle; stopped astride a junction the train would have no
      // control left, so the throttle comes back to back it off under the player's hand.
      speedSlider->object().setActive(true);
    }
  }
  // Standing with the throttle open the button stays hidden, rather than showing and hiding
  // again within the frame (each of which woke or put to sleep all of its components).
  if (speedSlider->value > 0) showReverse = false;
  reverse.setActive(showReverse);
}

void CustomTrainController::trainReverseCheckForRevive() {
  speedSlider->object().setActive(true);
  reverseButton->setActive(false);
}

void CustomTrainController::update() {
  TrackTrain& rig = *trackTrain;
  // Open doors hold the train: the throttle goes back to nothing, and the driver is told why.
  if (DoorControl* doors = DoorControl::instance.get();
      doors && speedSlider->value > 0 && doors->doorsOpen()) {
    // Has to come before the throttle is read below, so that a forward train already gets target 0
    // in this frame.
    speedSlider->setValueWithoutNotify(0);
    doors->refuseThrottle();
  }
  const float throttle = speedSlider->value;
  if (forWardDirection) requiredSpeed = speed * throttle;
  const float target = requiredSpeed;
  const float d = std::abs(target - rig.Speed);
  // The step grows with the gap and is taken per frame, not scaled by frame time. With
  // acceleration 0.05 a gap of 20 gives 0.05 + 0.1 = 0.15, and close to the target it shrinks to
  // about 0.05.
  const float step = acceleration + d * acceleration / 10.0f;
  if (rig.Speed < target)
    rig.Speed += step;
  else if (rig.Speed > target)
    rig.Speed -= step;
  // d is the gap before the step. Without this snap Speed would hop back and forth across the
  // target and seldom equal it, while DoorControl and FirstDriveHints compare Speed with exactly 0
  // to tell a standing train.
  if (d < 0.1f) rig.Speed = requiredSpeed;
  if (!revive) trainReverseCheckForUpdate();

  // A zero top speed would divide by zero; a train that moves anyway shows a full gauge.
  const float fill =
      speed > 0 ? std::clamp(rig.Speed / speed, 0.0f, 1.0f) : (rig.Speed > 0 ? 1.0f : 0.0f);
  sliderAccelerationImage->fillAmount = fill;
  // From here on the train is moving; at an empty gauge the sources are left as they were last
  // set.
  if (fill == 0) return;
  if (!trainSound->isPlaying()) trainSound->play();
  if (!brakeSound->isPlaying()) brakeSound->play();
  if (!airPressureSoundLoop->isPlaying()) airPressureSoundLoop->play();
  trainSound->setVolume(2 * fill);
  trainSound->pitch = 0.5f * fill + 0.75f;
  // The gap between what the driver asks for and what the train does drives the brake and air
  // sounds. Throttle 1 at fill 0.2 gives 0.8, so the brake gets volume 0.1 and the air loop, taken
  // from the brake's volume, ten times that; the brake must therefore be set first.
  const float gap = std::abs(throttle - fill);
  brakeSound->setVolume(gap * 0.125f);
  airPressureSoundLoop->setVolume(brakeSound->volume * 10);
  if (gap > 0.5f) airPressureSoundSingle->play();
}

// followers_ stays out of the table because it is only a cache, rebuilt on demand.
void CustomTrainController::describe(TypeInfo<CustomTrainController>& t) {
  t.field("trainSound", &CustomTrainController::trainSound)
      .field("brakeSound", &CustomTrainController::brakeSound)
      .field("airPressureSoundLoop", &CustomTrainController::airPressureSoundLoop)
      .field("airPressureSoundSingle", &CustomTrainController::airPressureSoundSingle)
      .field("sliderAccelerationImage", &CustomTrainController::sliderAccelerationImage)
      .field("trackTrain", &CustomTrainController::trackTrain)
      .field("speed", &CustomTrainController::speed)
      .field("acceleration", &CustomTrainController::acceleration)
      .field("leftRightSlider", &CustomTrainController::leftRightSlider)
      .field("speedSlider", &CustomTrainController::speedSlider)
      .field("forWardDirection", &CustomTrainController::forWardDirection)
      .field("requiredSpeed", &CustomTrainController::requiredSpeed)
      .field("reverseButton", &CustomTrainController::reverseButton)
      .field("rightimg", &CustomTrainController::rightimg)
      .field("leftimg", &CustomTrainController::leftimg)
      .field("revive", &CustomTrainController::revive)
      .staticField("instance", &CustomTrainController::instance)
      .op("goLeftTrue", &CustomTrainController::goLeftTrue)
      .op("goRightTrue", &CustomTrainController::goRightTrue)
      .op("wait", &CustomTrainController::wait)
      .op("goRightTrueFalse", &CustomTrainController::goRightTrueFalse)
      .op("changeDirection", &CustomTrainController::changeDirection)
      .op("moveOppositeDirection", &CustomTrainController::moveOppositeDirection)
      .op("goReverse", &CustomTrainController::goReverse)
      .op("trainReverseCheckForUpdate", &CustomTrainController::trainReverseCheckForUpdate)
      .op("trainReverseCheckForRevive", &CustomTrainController::trainReverseCheckForRevive);
}

}  // namespace sw
