// Junction sign: the selector's pending branch for the next junction on the front's path.
#include "driving/hud_junction_sign.h"

#include <cmath>

#include "driving/control_point_selector.h"
#include "platform/track/track_train.h"

namespace sw {

// Each late update asks junctionAhead for the next marked junction on the train's path, shows or
// hides the sign by its distance, and compares the selector's pending branch with the route laid
// out in start. The outcome, held in stays, picks both the wording and the colours: 1 stays, 0
// leaves, -1 unknown.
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
  if (sign && sign->activeSelf() != near) sign->setActive(near);
  // near already implies a selector, so sel needs no second check here.
  shown = near ? sel->selectedBranch : -1;
  if (!near) return;
  if (label) label->text = branchName(shown);
  if (figure) figure->text = std::to_string(std::lround(j.distance)) + " m";
  // Off the route (or on a level without one) the sign can only say that a junction comes.
  int stays = -1;
  // Comparing the branches object ties the junction ahead to its route entry. A routeWay of 2 with
  // shown at 0 gives 0, LEAVES ROUTE; a junction that has no entry keeps -1 and gets the neutral
  // JUNCTION text and a white arrow.
  for (const auto& rj : route_.junctions)
    if (rj.branches == j.branches) stays = rj.routeWay == shown ? 1 : 0;
  const Color green{0.18f, 0.77f, 0.43f, 1}, amber{1, 0.62f, 0.11f, 1};
  if (route) {
    route->text = stays == 1 ? "STAYS ON ROUTE" : stays == 0 ? "LEAVES ROUTE" : "JUNCTION";
    route->color = stays == 1 ? green : stays == 0 ? amber : Color{0.62f, 0.70f, 0.78f, 1};
  }
  if (!arrow) return;
  arrow->sprite = shown == 0 ? "icon:left" : shown == 2 ? "icon:right" : "icon:up";
  arrow->color = stays == 1 ? green : stays == 0 ? amber : Color{1, 1, 1, 1};
}

void HudJunctionSign::describe(TypeInfo<HudJunctionSign>& t) {
  t.field("sign", &HudJunctionSign::sign)
      .field("arrow", &HudJunctionSign::arrow)
      .field("label", &HudJunctionSign::label)
      .field("figure", &HudJunctionSign::figure)
      .field("route", &HudJunctionSign::route)
      .field("showWithin", &HudJunctionSign::showWithin)
      .field("shown", &HudJunctionSign::shown);
}

}  // namespace sw
