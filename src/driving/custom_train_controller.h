// The player's drive control: throttle to speed, direction, junction choice, engine sounds, gauge.
#pragma once
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/track/path_follower.h"
#include "platform/ui/controls.h"

namespace sw {

class TrackTrain;

/// Steps the rig's Speed toward the target once per frame, runs the standstill check, sets the
/// engine, brake and air sounds and the speed gauge. Reads "TrainSpeed" into speed when the scene
/// starts.
class CustomTrainController : public Behaviour {
 public:
  Ref<AudioSource> trainSound;
  Ref<AudioSource> brakeSound;
  Ref<AudioSource> airPressureSoundLoop;
  Ref<AudioSource> airPressureSoundSingle;
  Ref<Image> sliderAccelerationImage;
  Ref<TrackTrain> trackTrain;  ///< the rig it drives
  float speed = 0;             ///< top speed
  float acceleration = 0.05f;  ///< base of the per-frame speed step
  Ref<Slider> leftRightSlider;
  Ref<Slider> speedSlider;
  bool forWardDirection = true;
  float requiredSpeed = 0;
  Ref<SceneObject> reverseButton;
  Ref<SceneObject> rightimg;
  Ref<SceneObject> leftimg;
  static Ref<CustomTrainController>
      instance;  ///< the controller of the running scene, set on creation
  bool revive = false;

  /// Show leftimg, hide rightimg, choose the left branch.
  void goLeftTrue();
  /// Show rightimg, hide leftimg, choose the right branch.
  void goRightTrue();
  /// Choose straight on; indicators unchanged.
  void wait();
  /// Branch slider value to a choice: below 0.48 left, above 0.52 right, strictly between straight.
  void goRightTrueFalse();
  /// Sets forWardDirection and turns every PathFollower under the rig Forward (true) or Backward.
  void changeDirection(bool forward);
  /// Flips every PathFollower under the rig; forWardDirection unchanged.
  void moveOppositeDirection();
  /// Backs the train: at 8 with the throttle hidden (true), or under the throttle (false).
  void goReverse(bool reverse);
  /// The standstill check: reverse button, throttle and turning forward at a stop.
  void trainReverseCheckForUpdate();
  /// Shows the throttle and hides the reverse button.
  void trainReverseCheckForRevive();

  void awake() override;
  void start() override;
  void update() override;
  static void describe(TypeInfo<CustomTrainController>& t);

 private:
  void setBranch(int branch);
  /// The rig's axle followers, found once (the drive sets them every frame the train stands).
  const std::vector<Ref<PathFollower>>& followers();
  std::vector<Ref<PathFollower>> followers_;
};

}  // namespace sw
