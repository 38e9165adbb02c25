// Speed in km/h from the drive control's rig, after the frame's speed changes.
#include "driving/hud_speed.h"

#include <cmath>

#include "driving/custom_train_controller.h"
#include "driving/speed_limits.h"
#include "platform/track/track_train.h"

namespace sw {

// Turns the rig's speed into a whole km/h figure each late update, red while the speed limits
// report over, and fills the second text with the current limit or, without one, the train's top
// speed.
void HudSpeed::lateUpdate() {
  const CustomTrainController* drive = CustomTrainController::instance.get();
  if (!drive || !drive->trackTrain) return;
  // abs drops the sign, so a Speed of -10 at the default 3.6 reads 36.
  shown = static_cast<int>(std::lround(std::abs(drive->trackTrain->Speed) * kmhPerUnit));
  const SpeedLimits* limits = SpeedLimits::instance.get();
  const bool over = limits && limits->over;
  if (figure) {
    figure->text = std::to_string(shown);
    figure->color = over ? Color{0.96f, 0.26f, 0.21f, 1} : Color{1, 1, 1, 1};
  }
  if (!limit) return;
  // current is printed unscaled, while drive->speed goes through kmhPerUnit first.
  if (limits && limits->current > 0)
    limit->text = "LIMIT " + std::to_string(std::lround(limits->current));
  else
    limit->text = "MAX " + std::to_string(std::lround(drive->speed * kmhPerUnit));
}

void HudSpeed::describe(TypeInfo<HudSpeed>& t) {
  t.field("figure", &HudSpeed::figure)
      .field("limit", &HudSpeed::limit)
      .field("kmhPerUnit", &HudSpeed::kmhPerUnit)
      .field("shown", &HudSpeed::shown);
}

}  // namespace sw
