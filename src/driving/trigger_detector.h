// The general track zone: hurdles, stay zones, detector zones and the door controls.
#pragma once
#include "core/tags.h"
#include "platform/engine/engine.h"
#include "platform/ui/controls.h"

namespace sw {

/// A zone along the track; what it does depends on IsHurdle, is_Stay and its own tag.
class TriggerDetector : public Behaviour {
 public:
  bool IsHurdle = false;
  bool is_Stay = true;
  MyEvent attachedEvent2;  ///< doors opened
  MyEvent attachedEvent3;  ///< doors closed
  MyEvent attachedEvent5;  ///< the zone was created
  MyEvent event8;          ///< every physics step while a body stays in a stay zone
  Ref<Image> doorOpen;
  Ref<Image> doorClose;
  Ref<SceneObject> sliderLeftRight;
  bool doorSwitch = false;

  /// The most recently created detector of the running scene.
  static Ref<TriggerDetector> instance;

  void awake() override;
  void onTriggerEnter(const TriggerContact& c) override;
  void onTriggerStay(const TriggerContact& c) override;
  void onTriggerExit(const TriggerContact& c) override;
  /// Toggles the doors and applies them.
  void DoorSwitchFunc();
  /// Shows the door pictures for doorSwitch and fires the open or close event.
  void DoorFunc();
  /// Runs the slider sequence when a revive resumes the drive.
  void revive_GameManager();
  /// Shows the revive offer (3 s after a hurdle contact).
  void wait3sec();
  /// 5 s, show the branch slider, 1 s.
  Sequence SliderActive();
  static void describe(TypeInfo<TriggerDetector>& t);
};

}  // namespace sw
