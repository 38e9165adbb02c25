// Junction sign: the selector's pending branch for the next junction on the front's path.
#include "driving/hud_junction_sign.h"

#include <cmath>

#include "driving/control_point_selector.h"
#include "platform/track/track_train.h"

namespace sw {

// Looks for the next junction ahead of the train's front in each late update, shows the sign while
// it is near enough, and fills it from the selector's pending branch. The arrow's colour comes
// from comparing that branch with the way the route takes there, as laid out once in start().
const char* branchName(int branch) {
  return branch == 0 ? "LEFT" : branch == 2 ? "RIGHT" : "AHEAD";
}

void HudJunctionSign::start() {
  route_ = layoutRoute(engine());
}

void HudJunctionSign::lateUpdate() {
  const TrackTrain* rig = TrackTrain::instance.get();
  const ControlPointSelector* sel = ControlPointSelector::instance.get();
  const JunctionAhead j = rig ? junctionAhead(trainFront(*rig)) : JunctionAhead{};
  const bool near = sel && j.branches && j.distance <= showWithin;
  // Switches the sign only when its state changes, not on every frame.
  if (sign && sign->activeSelf() != near) sign->setActive(near);
  shown = near ? sel->selectedBranch : -1;
  if (!near) return;
  if (label) label->text = branchName(shown);
  if (figure) figure->text = std::to_string(std::lround(j.distance)) + " m";
  if (!arrow) return;
  arrow->sprite = shown == 0 ? "icon:left" : shown == 2 ? "icon:right" : "icon:up";
  // White is what remains when the junction is not on the route; the loop below finds it there by
  // its branches and then picks green or amber.
  arrow->color = Color{1, 1, 1, 1};
  for (const auto& rj : route_.junctions)
    if (rj.branches == j.branches)
      arrow->color =
          rj.routeWay == shown ? Color{0.18f, 0.77f, 0.43f, 1} : Color{1, 0.62f, 0.11f, 1};
}

void HudJunctionSign::describe(TypeInfo<HudJunctionSign>& t) {
  t.field("sign", &HudJunctionSign::sign)
      .field("arrow", &HudJunctionSign::arrow)
      .field("label", &HudJunctionSign::label)
      .field("figure", &HudJunctionSign::figure)
      .field("showWithin", &HudJunctionSign::showWithin)
      .field("shown", &HudJunctionSign::shown);
}

}  // namespace sw
