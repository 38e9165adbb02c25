// Junction answers by the head's choice, and the reset after each answer.
#include "driving/control_point_selector.h"

#include "driving/connection_branches.h"
#include "driving/custom_train_controller.h"
#include "driving/follower.h"
#include "platform/track/track_train.h"

namespace sw {

// Answers the rig's junction queries in two stages: the head car's query copies the pending choice
// into selectedBranchForFollowers, and the other cars' queries reuse that copy. The whole train so
// takes one way, even though ResetControl() puts the pending choice back to straight on after an
// answer.
Ref<ControlPointSelector> ControlPointSelector::instance;

void ControlPointSelector::awake() {
  instance = this;
}

ControlPoint* ControlPointSelector::SelectConnectedControlPoint(
    PathFollower& follower, const std::vector<Ref<ControlPoint>>&, ControlPoint& current) {
  ConnectionBranches* branches = current.object().get<ConnectionBranches>();
  if (Follower* f = follower.object().get<Follower>(); f && f->isHead)
    selectedBranchForFollowers = selectedBranch;
  // Without a branch table on the point, 0 to 2 return the current point; with one, an unset entry
  // comes back as nullptr.
  switch (selectedBranchForFollowers) {
    case 2:
      return branches ? branches->rightControlPoint.get() : &current;
    case 1:
      return branches ? branches->currentControlPoint.get() : &current;
    case 0:
      return branches ? branches->leftControlPoint.get() : &current;
    default:
      // Reached with the initial -1, when a car asks before the head has answered at any junction.
      return getPathOfHead();
  }
}

void ControlPointSelector::ResetControl() {
  selectedBranch = 1;
  CustomTrainController& drive = *CustomTrainController::instance;
  drive.rightimg->setActive(false);
  drive.leftimg->setActive(false);
  // The branch slider would still show the spent choice, and the next small nudge of it would
  // pick that branch again at a junction it was never meant for.
  if (Slider* s = drive.leftRightSlider.get()) s->setValueWithoutNotify(0.5f);
}

ControlPoint* ControlPointSelector::getPathOfHead() {
  TrackTrain* rig = object().get<TrackTrain>();
  if (!rig) rig = TrackTrain::instance.get();
  SplinePath* path = rig ? rig->headPath() : nullptr;
  return path ? path->controlPoint(0) : nullptr;
}

void ControlPointSelector::describe(TypeInfo<ControlPointSelector>& t) {
  t.field("selectedBranch", &ControlPointSelector::selectedBranch)
      .field("selectedBranchForFollowers", &ControlPointSelector::selectedBranchForFollowers)
      .op("ResetControl", &ControlPointSelector::ResetControl)
      .staticField("instance", &ControlPointSelector::instance);
}

}  // namespace sw
