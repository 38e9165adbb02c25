// The rival-train crossing zone: warning, launch, green light and freeze of a rival train.
#pragma once
#include <vector>

#include "core/tags.h"
#include "platform/engine/engine.h"

namespace sw {

/// A trigger zone that, when the player's train enters, warns with a red light and "TRAIN
/// CROSSING", launches `aiTrain` along its forward axis, turns the light green and freezes the
/// rival again. It runs once per level: the zone switches itself off.
class MoveAi : public Behaviour {
 public:
  Ref<SceneObject> aiTrain;   ///< the rival train; its Rigidbody must start non-kinematic
  Ref<SceneObject> redLight;  ///< optional: without it there is no light, sound or message
  Ref<SceneObject> greenLight;
  float timeToStop = 0;        ///< run time after the green light before the freeze
  float force = 0;             ///< launch speed along the rival's forward axis, units per second
  float greenLightOnTime = 0;  ///< run time from the launch to the green light
  float aiWaitTime = 0;        ///< delay from the warning to the launch
  std::vector<Ref<SceneObject>> trainTriggers;  ///< shown only while the crossing is closed
  bool isBreak = false;                         ///< fire eventSpeedZero when the crossing starts
  MEvent eventSpeedZero;
  /// The last MoveAi created.
  static Ref<MoveAi> instance;

  void awake() override;
  void onTriggerEnter(const TriggerContact& c) override;
  /// Hides the HUD message line, whatever it shows by then.
  void Close_msg();
  /// Starts the crossing sequence without the zone's other steps.
  void MoveAiTrain();
  /// The crossing: warning, launch, green light, freeze.
  Sequence AiFunction();
  static void describe(TypeInfo<MoveAi>& t);
};

}  // namespace sw
