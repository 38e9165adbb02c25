// The door button's rules and the stop panel's lines.
#include "driving/door_control.h"

#include <cmath>
#include <cstdio>

#include "driving/station_stop.h"
#include "driving/trigger_detector.h"
#include "platform/track/track_train.h"

namespace sw {

// Works the doors of the stop in StationStop::current and keeps the stop panel up to date. Doors
// either passes the press on to the stop's TriggerDetector or refuses it through say, and
// lateUpdate rebuilds the panel each frame from the stop's state, with a line from say taking
// precedence until its time runs out. CustomTrainController asks doorsOpen before it accepts any
// throttle.
Ref<DoorControl> DoorControl::instance;

void DoorControl::awake() {
  instance = this;
}

std::string DoorControl::accuracyText(float offset) {
  const float m = std::abs(offset);
  // Anything smaller would be printed as 0.00 m, so it counts as on the mark. Otherwise the sign
  // picks the wording: 0.42 is past the mark, -1.3 is short of it.
  if (m < 0.005f) return "on the mark";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f m %s the mark", static_cast<double>(m),
                offset > 0 ? "past" : "short of");
  return buf;
}

void DoorControl::say(const std::string& line) {
  said_ = line;
  saidUntil_ = engine().clock().realTime + sayFor;
}

bool DoorControl::doorsOpen() const {
  const StationStop* st = StationStop::current.get();
  return st && st->doorsOpen();
}

void DoorControl::refuseThrottle() {
  say("Close the doors before you drive on");
}

void DoorControl::Doors() {
  StationStop* st = StationStop::current.get();
  const TrackTrain* rig = TrackTrain::instance.get();
  const bool moving = rig && rig->Speed != 0;
  if (!st) {
    say(moving ? "Stop at a platform to open the doors" : "No platform here: the doors stay shut");
    return;
  }
  if (moving) {
    say("Stand still to open the doors");
    return;
  }
  TriggerDetector* td = st->detector();
  if (!td) return;
  // The dwell holds back closing only: with doorSwitch set and a dwell of 5, a press after 3
  // seconds is refused. With doorSwitch clear the press goes straight through to open.
  if (td->doorSwitch && st->openFor() < st->dwell) {
    say("Passengers are boarding");
    return;
  }
  td->DoorSwitchFunc();
}

void DoorControl::lateUpdate() {
  const StationStop* st = StationStop::current.get();
  std::string line, acc;
  if (st && st->atRest) {
    if (st->mark()) acc = accuracyText(st->accuracy);
    if (st->doorsOpen())
      line = st->openFor() < st->dwell ? "Passengers boarding" : "Close the doors, then drive on";
    else if (!st->counted)
      line = "Open the doors: press DOORS";
  }
  // A line from say hides the guidance until its time is up; then saidUntil_ returns to -1, which
  // means nothing is pending.
  if (saidUntil_ >= 0 && engine().clock().realTime < saidUntil_)
    line = said_;
  else
    saidUntil_ = -1;
  shownPrompt = line;
  shownAccuracy = acc;
  // Switched only on a change, since turning the scope on takes the focus. Open doors keep it on
  // even if atRest is false, so they can still be closed.
  if (const bool reachable = st && (st->atRest || st->doorsOpen());
      keysFocus && keysFocus->enabled() != reachable)
    keysFocus->setEnabled(reachable);
  if (prompt) prompt->text = line;
  if (accuracy) accuracy->text = acc;
  const bool show = !line.empty() || !acc.empty();
  if (panel && panel->activeSelf() != show) panel->setActive(show);
}

void DoorControl::describe(TypeInfo<DoorControl>& t) {
  t.field("panel", &DoorControl::panel)
      .field("prompt", &DoorControl::prompt)
      .field("accuracy", &DoorControl::accuracy)
      .field("openImage", &DoorControl::openImage)
      .field("closedImage", &DoorControl::closedImage)
      .field("keysFocus", &DoorControl::keysFocus)
      .field("sayFor", &DoorControl::sayFor)
      .field("shownPrompt", &DoorControl::shownPrompt)
      .field("shownAccuracy", &DoorControl::shownAccuracy)
      .staticField("instance", &DoorControl::instance)
      .op("Doors", &DoorControl::Doors);
}

}  // namespace sw
