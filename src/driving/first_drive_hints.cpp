// When each first-drive hint applies, and remembering that it was shown.
#include "driving/first_drive_hints.h"

#include "core/level_selection.h"
#include "core/settings_keys.h"
#include "core/stored.h"
#include "driving/custom_train_controller.h"
#include "driving/route_ahead.h"
#include "driving/station_stop.h"
#include "platform/track/track_train.h"

namespace sw {

// Picks at most one teaching line at a time from the state of the train and its surroundings.
// start decides whether this level teaches at all; after that lateUpdate first puts away a hint
// whose moment has passed, then looks for the next one that applies and hands it to show, which
// drops it if the store says it was seen before.
const char* FirstDriveHints::line(int hint) {
  switch (hint) {
    case Throttle:
      return "Push the THROTTLE up (W or Up) to pull away.";
    case Junction:
      return "Junction ahead. Its sign shows the way set: green stays on the route, amber leaves "
             "it. LEFT, AHEAD and RIGHT (A, X, D) set it.";
    case Braking:
      return "A station ahead: ease the throttle and BRAKE (Space) to stop the cab at the "
             "yellow board.";
    case Doors:
      return "Stopped at the platform: press DOORS (O or Return) to let the passengers on, again "
             "to close.";
    default:
      return "";
  }
}

void FirstDriveHints::start() {
  // Only the first level of the classic mode teaches.
  active_ = LevelSelection::mode1 == 1 && LevelSelection::currentLevelM1 == 0;
  if (panel) panel->setActive(false);
}

// Each hint owns the bit at its enum position: Throttle 1, Junction 2, Braking 4, Doors 8, so a
// stored 5 means Throttle and Braking were seen. Reordering the enum would change what stored
// values mean. The bit is written before the panel opens, so a hint counts as seen however soon it
// is dismissed.
void FirstDriveHints::show(int hint) {
  const int seen = stored::getInt(keys::HintsSeen);
  if (seen & (1 << hint)) return;
  stored::setInt(keys::HintsSeen, seen | (1 << hint));
  showing = hint;
  if (text) text->text = line(hint);
  if (panel) panel->setActive(true);
}

void FirstDriveHints::Dismiss() {
  showing = -1;
  if (panel) panel->setActive(false);
}

void FirstDriveHints::lateUpdate() {
  if (!active_) return;
  const TrackTrain* rig = TrackTrain::instance.get();
  const CustomTrainController* drive = CustomTrainController::instance.get();
  if (!rig || !drive || !drive->speedSlider) return;
  const TrainFront front = trainFront(*rig);
  const StationStop* here = StationStop::current.get();
  const JunctionAhead j = junctionAhead(front);
  const bool junctionNear = j.branches && j.distance <= junctionWithin;
  // A hint whose moment has passed goes by itself.
  if ((showing == Throttle && drive->speedSlider->value > 0.2f) ||
      (showing == Junction && !junctionNear) || (showing == Braking && rig->Speed == 0) ||
      (showing == Doors && (!here || here->counted)))
    Dismiss();
  if (showing >= 0) return;
  // The tests run in order of precedence and each match ends the frame, even when show finds the
  // hint already seen. So while a junction is near, the braking test below is not reached.
  if (here && here->atRest && !here->counted) return show(Doors);
  if (rig->Speed == 0 && drive->speedSlider->value == 0 && !here) return show(Throttle);
  if (junctionNear) return show(Junction);
  // The scene is walked once, on the first frame that gets this far, and the stops are kept as
  // references that may go null later.
  if (!collected_) {
    collected_ = true;
    engine().walk([&](SceneObject& o) {
      if (StationStop* st = o.get<StationStop>()) stops_.emplace_back(st);
    });
  }
  for (const Ref<StationStop>& ref : stops_) {
    const StationStop* st = ref.get();
    // Distances compare only along one path, so marks on other paths are skipped. With the mark at
    // 500 and the train's front at 300, ahead is 200 and within the default 260; at 510 it is -10
    // and the stop is behind.
    if (!st || st->counted || !st->mark() || st->mark()->path() != front.path) continue;
    const float ahead = st->mark()->distance() - front.distance;
    if (ahead > 0 && ahead <= stopWithin && rig->Speed > 0) return show(Braking);
  }
}

void FirstDriveHints::describe(TypeInfo<FirstDriveHints>& t) {
  t.field("panel", &FirstDriveHints::panel)
      .field("text", &FirstDriveHints::text)
      .field("junctionWithin", &FirstDriveHints::junctionWithin)
      .field("stopWithin", &FirstDriveHints::stopWithin)
      .field("showing", &FirstDriveHints::showing)
      .op("Dismiss", &FirstDriveHints::Dismiss);
}

}  // namespace sw
