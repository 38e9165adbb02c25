// Stop distance from the route laid out once per level.
#include "driving/hud_stop_distance.h"

#include <cmath>

#include "platform/track/track_train.h"

namespace sw {

void HudStopDistance::start() {
  route_ = layoutRoute(engine());
}

void HudStopDistance::lateUpdate() {
  // A level whose route was not in yet when the HUD started is laid out a second later.
  if (route_.legs.empty() && ++retry_ % 60 == 0) route_ = layoutRoute(engine());
  const TrackTrain* rig = TrackTrain::instance.get();
  if (!rig) return;
  distance = distanceToNextStop(engine(), route_, trainFront(*rig));
  if (figure) figure->text = distance < 0 ? "--" : std::to_string(std::lround(distance)) + " m";
}

void HudStopDistance::describe(TypeInfo<HudStopDistance>& t) {
  t.field("figure", &HudStopDistance::figure).field("distance", &HudStopDistance::distance);
}

}  // namespace sw
