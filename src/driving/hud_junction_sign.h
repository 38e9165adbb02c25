// The sign that comes up before a junction: which way the train will take it, and how far.
#pragma once
#include "driving/route_ahead.h"
#include "platform/ui/controls.h"

namespace sw {

/// Shows `sign` while a marked junction lies within `showWithin` path units ahead of the train's
/// front: `label` and `arrow` give the branch the player has set (LEFT, AHEAD, RIGHT), `figure`
/// the distance. On the level's route the arrow is green when that branch stays on the route and
/// amber when it leaves it, and `route` says so in words ("STAYS ON ROUTE", "LEAVES ROUTE"): the
/// colour alone told nothing to a player who cannot tell green from amber.
class HudJunctionSign : public Behaviour {
 public:
  Ref<SceneObject> sign;
  Ref<Image> arrow;
  Ref<Text> label;
  Ref<Text> figure;
  Ref<Text> route;
  float showWithin = 250;
  /// The branch shown (0 left, 1 straight on, 2 right), -1 while no junction is near.
  int shown = -1;
  void start() override;
  void lateUpdate() override;
  /// After the rig has moved the train this frame (50), before the cameras (100).
  int order() const override { return 60; }
  static void describe(TypeInfo<HudJunctionSign>& t);

 private:
  RouteLayout route_;
};

/// "LEFT", "AHEAD" or "RIGHT" for branch 0, 1 or 2.
const char* branchName(int branch);

}  // namespace sw
