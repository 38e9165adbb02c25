// Speed in km/h from the drive control's rig, after the frame's speed changes.
#include "driving/hud_speed.h"

#include <cmath>

#include "driving/custom_train_controller.h"
#include "platform/track/track_train.h"

namespace sw {

void HudSpeed::lateUpdate() {
  const CustomTrainController* drive = CustomTrainController::instance.get();
  if (!drive || !drive->trackTrain) return;
  shown = static_cast<int>(std::lround(std::abs(drive->trackTrain->Speed) * kmhPerUnit));
  if (figure) figure->text = std::to_string(shown);
  if (limit) limit->text = "MAX " + std::to_string(std::lround(drive->speed * kmhPerUnit));
}

void HudSpeed::describe(TypeInfo<HudSpeed>& t) {
  t.field("figure", &HudSpeed::figure)
      .field("limit", &HudSpeed::limit)
      .field("kmhPerUnit", &HudSpeed::kmhPerUnit)
      .field("shown", &HudSpeed::shown);
}

}  // namespace sw
