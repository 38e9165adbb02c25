// The goal zone: stop dead and complete with every station counted; a passenger stop otherwise.
#include "driving/level_complete.h"

#include "core/level_link.h"
#include "core/tags.h"
#include "driving/custom_train_controller.h"
#include "platform/track/track_train.h"

namespace sw {
namespace {
// The passenger view of the level's last station; a level with no stations has none to show.
SceneObject* passengerView(LevelLink& gm) {
  const int i = gm.noOfStations - 1;
  if (i < 0 || i >= static_cast<int>(gm.train_passengers.size()))
    throw MissingReference("train_passengers[" + std::to_string(i) + "]");
  return gm.train_passengers[i].checked();
}

void hideDrivingView(LevelLink& gm) {
  if (gm.cam.size() < 4) throw MissingReference("cam[3]");
  gm.cam[3]->setActive(false);
  gm.gamePlayPanel->setActive(false);
  gm.messageBox->setActive(false);
}
}  // namespace

// Only the player's train finishes the level: a rival train or another car of the train driving
// in must not complete it again or stop the train.
void LevelComplete::onTriggerEnter(const TriggerContact& c) {
  if (c.tag() != tags::SpeedLimiter) return;
  LevelLink& gm = *LevelLink::running;
  if (gm.noOfStations != gm.reached_Stations) return;
  gm.trainManager->Speed = 0;
  gm.CustomTrainController->requiredSpeed = 0;
  gm.CustomTrainController->speedSlider->setValue(0);
  invoke("Complete_call", 4);
  hideDrivingView(gm);
  passengerView(gm)->setActive(true);
}

void LevelComplete::onTriggerStay(const TriggerContact& c) {
  if (c.tag() != tags::SpeedLimiter) return;
  LevelLink& gm = *LevelLink::running;
  if (gm.noOfStations == gm.reached_Stations || gm.trainManager->Speed != 0) return;
  SceneObject* view = passengerView(gm);
  hideDrivingView(gm);
  view->setActive(true);
  object().setActive(false);
  invoke("MOve_to_Next", 4);
}

void LevelComplete::Complete_call() {
  LevelLink::running->Complete();
}

void LevelComplete::MOve_to_Next() {
  LevelLink& gm = *LevelLink::running;
  if (gm.cam.size() < 4) throw MissingReference("cam[3]");
  gm.cam[3]->setActive(true);
  gm.gamePlayPanel->setActive(true);
  gm.messageBox->setActive(false);
  passengerView(gm)->setActive(false);
}

void LevelComplete::describe(TypeInfo<LevelComplete>& t) {
  t.op("Complete_call", &LevelComplete::Complete_call)
      .op("MOve_to_Next", &LevelComplete::MOve_to_Next);
}

}  // namespace sw
