// Stops at the mark: the window around the platform's mark, the doors and the boarding.
#include "driving/station_stop.h"

#include <cmath>

#include "core/level_link.h"
#include "driving/door_control.h"
#include "driving/route_ahead.h"
#include "driving/stop_mark.h"
#include "driving/trigger_detector.h"
#include "platform/physics/collider.h"
#include "platform/track/spline_path.h"
#include "platform/track/track_anchor.h"
#include "platform/track/track_train.h"

namespace sw {

// Decides whether the train has stopped properly at a platform, and runs the boarding once its
// doors open. The zone's TriggerDetector drives it: stay reports keep lastStay_ fresh, and the
// door events start and end the boarding. In between, update combines the zone, the cab's offset
// from the mark and the train's speed into inWindow_, atRest and accuracy, which DoorsOpened
// relies on when it decides whether the station counts. The static current tells other code which
// stop the train is at.
Ref<StationStop> StationStop::current;

namespace {
// The stay zone reports every fixed step (0.02 s); a little longer without a report means the
// head car has left it.
constexpr double kStayLapse = 0.1;
}  // namespace

TriggerDetector* StationStop::detector() const {
  return object().get<TriggerDetector>();
}

void StationStop::awake() {
  // The zone's own door and stay events come here; the scene adds whatever else they start.
  TriggerDetector* td = detector();
  // Without a detector no stay report arrives, so the window never opens for this stop.
  if (!td) return;
  auto bind = [this](MyEvent& ev, const char* op) {
    Binding b;
    b.target = &object();
    b.component = this;
    b.op = std::string("StationStop.") + op;
    // The lookup goes by name, so these strings must match the ops registered in describe.
    b.info = findOp(*this, op);
    ev.calls.push_back(std::move(b));
  };
  bind(td->event8, "Staying");
  bind(td->attachedEvent2, "DoorsOpened");
  bind(td->attachedEvent3, "DoorsClosed");
}

void StationStop::start() {
  // A platform's doors show on the driver's door button unless the scene gave them their own.
  if (TriggerDetector* td = detector())
    if (const DoorControl* doors = DoorControl::instance.get()) {
      // DoorFunc uses both pictures without a null check, so gaps are filled before the doors are
      // first switched.
      if (!td->doorOpen) td->doorOpen = doors->openImage;
      if (!td->doorClose) td->doorClose = doors->closedImage;
    }
  findMark();
}

void StationStop::onDisable() {
  // Another stop may have taken over current already; only this stop's own entry is cleared.
  if (current.get() == this) current = nullptr;
}

// Meant to run once: it moves the anchor's distance, which the search itself measures from, so a
// second run would search from a different place.
void StationStop::findMark() {
  TrackAnchor* anchor = object().get<TrackAnchor>();
  SplinePath* path = anchor && anchor->path ? anchor->path->get<SplinePath>() : nullptr;
  if (!path) return;
  StopMark* best = nullptr;
  engine().walk([&](SceneObject& o) {
    StopMark* m = o.activeInHierarchy() ? o.get<StopMark>() : nullptr;
    if (!m || m->path() != path) return;
    const float d = m->distance() - anchor->distance;
    if (d < -5 || d > searchAhead) return;
    // The smallest signed distance wins, so a mark 3 units behind the anchor beats one 10 units
    // ahead.
    if (!best || d < best->distance() - anchor->distance) best = m;
  });
  if (!best) {
    log::warn("StationStop: " + object().path() + " finds no stop mark within " +
              std::to_string(static_cast<int>(searchAhead)) + " m; any stand in the zone counts");
    return;
  }
  mark_ = best;
  // The zone covers every place of the head car while its cab is inside the window.
  float head = 12;
  if (const TrackTrain* rig = TrackTrain::instance.get(); rig && rig->carCount() > 0)
    head = rig->carLength(0);
  // With the mark at 500, a 12 unit head car and the default window, the zone runs from 475 to
  // 509: centre 492, length 34.
  const float from = best->distance() - shortOfMark - head, to = best->distance() + pastMark;
  anchor->distance = (from + to) / 2;
  if (BoxCollider* box = object().get<BoxCollider>()) {
    Vec3 size = box->size();
    size.z = to - from;
    box->setSize(size);
  }
  anchor->place();
}

// Leaves offset untouched when it returns false. A front at 496 with the mark at 500 gives -4.
bool StationStop::cabOffset(float& offset) const {
  const TrackTrain* rig = TrackTrain::instance.get();
  const StopMark* m = mark_.get();
  if (!rig || !m) return false;
  const TrainFront front = trainFront(*rig);
  if (!front.path) return false;
  if (front.path == m->path()) {
    offset = front.distance - m->distance();
    return true;
  }
  return false;
}

bool StationStop::doorsOpen() const {
  const TriggerDetector* td = detector();
  return td && td->doorSwitch;
}

float StationStop::openFor() const {
  return openedAt_ < 0 ? 0.0f : static_cast<float>(engine().clock().time - openedAt_);
}

void StationStop::Staying() {
  lastStay_ = engine().clock().time;
}

void StationStop::update() {
  const TrackTrain* rig = TrackTrain::instance.get();
  if (!rig) return;
  const double now = engine().clock().time;
  const bool inZone = lastStay_ >= 0 && now - lastStay_ <= kStayLapse;
  float offset = 0;
  // Without a mark the zone alone decides, and offset stays 0, so accuracy is then recorded as 0.
  inWindow_ =
      inZone && (!mark_ || (cabOffset(offset) && offset >= -shortOfMark && offset <= pastMark));
  if (inWindow_)
    current = this;
  else if (current.get() == this && !doorsOpen())
    current = nullptr;
  const bool standing = rig->Speed == 0;
  if (inWindow_ && standing) {
    // Accuracy is taken only on the first update at rest, and the train must move again before a
    // new value is recorded.
    if (!atRest) {
      atRest = true;
      accuracy = offset;
    }
  } else if (!standing) {
    atRest = false;
  }
  if (openedAt_ >= 0 && doorsOpen()) boarding();
}

void StationStop::DoorsOpened() {
  // Set before the checks below, so openFor also runs for doors opened away from the platform.
  openedAt_ = engine().clock().time;
  if (!atRest || !inWindow_) {
    log::info("StationStop: doors of " + object().path() + " opened away from the platform");
    return;
  }
  // Opening the doors again after a counted stop neither fires reached nor gathers passengers a
  // second time.
  if (counted) return;
  LevelLink* gm = LevelLink::running.get();
  if (gm && gm->reached_Stations >= station) return;
  // Stations count strictly in order: at station 3 with only 1 reached, the driver is sent back to
  // station 2 and nothing is counted.
  if (gm && gm->reached_Stations != station - 1) {
    if (DoorControl* doors = DoorControl::instance.get())
      doors->say("Station " + std::to_string(gm->reached_Stations + 1) +
                 " was passed without a stop: back up to it");
    return;
  }
  counted = true;
  if (gm) {
    // Stations number from 1, so station 3 needs three entries and writes index 2; new entries in
    // between start at 0.
    if (static_cast<int>(gm->stopAccuracy.size()) < station)
      gm->stopAccuracy.resize(static_cast<size_t>(station), 0.0f);
    gm->stopAccuracy[static_cast<size_t>(station - 1)] = accuracy;
  }
  // The waiting passengers walk to the train's doors while they are open.
  walkers_.clear();
  if (const StopMark* m = mark_.get(); m && m->object().parent()) {
    SplinePath* path = m->path();
    const float at = m->distance();
    const Vec3 markOnTrack = path->positionAt(at);
    const Vec3 along = path->tangentAt(at);
    for (auto& child : m->object().parent()->children()) {
      if (!child->activeSelf() || !child->name.starts_with("Waiting")) continue;
      const Vec3 p = child->position();
      // Projects the figure onto the track's tangent at the mark to find the track point beside
      // it. The walk ends 1.7 units from that point on the figure's own side, at its own height.
      const Vec3 q = path->positionAt(at + glm::dot(p - markOnTrack, along));
      Vec3 side = p - q;
      side.y = 0;
      const float len = glm::length(side);
      // A figure on the track centre has no side to walk from, and dividing by its length would
      // fail.
      if (len < 1e-3f) continue;
      walkers_.push_back({child.get(), p, Vec3(q.x, p.y, q.z) + side / len * 1.7f});
    }
  }
  reached.invoke();
}

void StationStop::boarding() {
  // With a dwell of 2, half a second gives t = 0.25. A dwell of 0 skips the division and puts the
  // figures at the doors at once.
  const float t = dwell > 0 ? std::clamp(openFor() / dwell, 0.0f, 1.0f) : 1.0f;
  for (Walker& w : walkers_)
    if (SceneObject* f = w.figure.get()) f->setPosition(glm::mix(w.from, w.to, t));
}

void StationStop::DoorsClosed() {
  // Puts openFor back to 0 and stops update from moving the figures.
  openedAt_ = -1;
  // Whoever walked to the doors is aboard.
  for (Walker& w : walkers_)
    if (SceneObject* f = w.figure.get()) f->setActive(false);
  walkers_.clear();
}

void StationStop::describe(TypeInfo<StationStop>& t) {
  t.field("station", &StationStop::station)
      .field("dwell", &StationStop::dwell)
      .field("shortOfMark", &StationStop::shortOfMark)
      .field("pastMark", &StationStop::pastMark)
      .field("searchAhead", &StationStop::searchAhead)
      .field("reached", &StationStop::reached)
      .field("counted", &StationStop::counted)
      .field("accuracy", &StationStop::accuracy)
      .field("atRest", &StationStop::atRest)
      .staticField("current", &StationStop::current)
      .op("Staying", &StationStop::Staying)
      .op("DoorsOpened", &StationStop::DoorsOpened)
      .op("DoorsClosed", &StationStop::DoorsClosed);
}

}  // namespace sw
