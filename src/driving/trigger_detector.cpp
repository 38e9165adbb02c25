// Hurdles, stay zones, detector zones and the door controls.
#include "driving/trigger_detector.h"

#include "core/level_link.h"
#include "driving/on_pointer_downscript.h"

namespace sw {

Ref<TriggerDetector> TriggerDetector::instance;

void TriggerDetector::awake() {
  instance = this;
  attachedEvent5.invoke();
}

// Hurdles, stay zones and detectors are there for the player's train: a rival train passing one
// must not brake the player, offer a revive or show the branch slider.
void TriggerDetector::onTriggerEnter(const TriggerContact& c) {
  if (!IsHurdle || is_Stay || c.tag() != tags::SpeedLimiter) return;
  // Each entering body makes its own offer 3 s later; the hold brake stops the train meanwhile.
  invoke("wait3sec", 3);
  OnPointerDownscript& hold = *OnPointerDownscript::instance;
  hold.buttonPressed = true;
  hold.BreakSpeedStrength = 5.0f;
  hold.BreakAccelerationStrength = 5.0f;
}

void TriggerDetector::wait3sec() {
  LevelLink::enabled->gotLifePop->setActive(true);
}

void TriggerDetector::onTriggerStay(const TriggerContact& c) {
  if (!is_Stay || IsHurdle || c.tag() != tags::SpeedLimiter) return;
  LevelLink::running->messageBox->setActive(false);
  event8.invoke();
}

void TriggerDetector::onTriggerExit(const TriggerContact& c) {
  if (object().tag == tags::SpeedDetector && c.tag() == tags::SpeedLimiter)
    startSequence(SliderActive().named("SliderActive"));
}

void TriggerDetector::revive_GameManager() {
  startSequence(SliderActive().named("SliderActive"));
}

Sequence TriggerDetector::SliderActive() {
  co_await seconds(5);
  sliderLeftRight->setActive(true);
  co_await seconds(1);
}

void TriggerDetector::DoorSwitchFunc() {
  doorSwitch = !doorSwitch;
  DoorFunc();
}

void TriggerDetector::DoorFunc() {
  if (doorSwitch) {
    doorOpen->object().setActive(true);
    doorClose->object().setActive(false);
    attachedEvent2.invoke();
  } else {
    doorOpen->object().setActive(false);
    doorClose->object().setActive(true);
    attachedEvent3.invoke();
  }
}

void TriggerDetector::describe(TypeInfo<TriggerDetector>& t) {
  t.field("IsHurdle", &TriggerDetector::IsHurdle)
      .field("is_Stay", &TriggerDetector::is_Stay)
      .field("attachedEvent2", &TriggerDetector::attachedEvent2)
      .field("attachedEvent3", &TriggerDetector::attachedEvent3)
      .field("attachedEvent5", &TriggerDetector::attachedEvent5)
      .field("event8", &TriggerDetector::event8)
      .field("doorOpen", &TriggerDetector::doorOpen)
      .field("doorClose", &TriggerDetector::doorClose)
      .field("sliderLeftRight", &TriggerDetector::sliderLeftRight)
      .field("doorSwitch", &TriggerDetector::doorSwitch)
      .staticField("instance", &TriggerDetector::instance)
      .op("DoorSwitchFunc", &TriggerDetector::DoorSwitchFunc)
      .op("DoorFunc", &TriggerDetector::DoorFunc)
      .op("revive_GameManager", &TriggerDetector::revive_GameManager)
      .op("wait3sec", &TriggerDetector::wait3sec)
      .op("SliderActive", &TriggerDetector::SliderActive);
}

}  // namespace sw
