// Limits laid along the route from its platforms and junctions.
#include "driving/speed_limits.h"

#include <algorithm>
#include <cmath>

#include "core/level_link.h"
#include "platform/audio/audio_source.h"
#include "platform/render/mesh_shape.h"
#include "platform/track/spline_path.h"
#include "platform/track/track_train.h"

namespace sw {

// Turns the route's stop marks and junctions into limited stretches and checks the train's speed
// against them while it drives. The start step builds the stretches once from the route layout and
// stands boards at their starts; from then on update converts the cab's place to a route distance,
// looks up the limit there and sets the public current and over. Stretches and cab are both
// measured from the route's start, so they compare directly even when the route changes paths.
Ref<SpeedLimits> SpeedLimits::instance;

void SpeedLimits::awake() {
  instance = this;
  // Can still be null after this, so update tests it before playing.
  if (!warning) warning = object().get<AudioSource>();
}

void SpeedLimits::start() {
  layOut();
}

namespace {
// The path and distance of a route distance, or null past the route's end.
SplinePath* onRoute(const RouteLayout& r, float at, float& distance) {
  // Both ends of a leg count, so a distance on the seam of two legs goes to the earlier one. With
  // from 20, to 120 and start 300, route distance 350 gives path distance 20 + 50 = 70.
  for (const RouteLayout::Leg& l : r.legs)
    if (at >= l.start && at <= l.start + (l.to - l.from)) {
      distance = l.from + (at - l.start);
      return l.path;
    }
  return nullptr;
}
}  // namespace

void SpeedLimits::layOut() {
  route_ = layoutRoute(engine());
  stretches_.clear();
  // The goal has a null mark and gets no limit here. With the default values a mark at 500 limits
  // 350 to 510.
  for (const auto& s : route_.stops)
    if (s.mark) stretches_.push_back({s.at - platformBefore, s.at + 10, platformLimit});
  for (const auto& j : route_.junctions)
    stretches_.push_back({j.at - junctionBefore, j.at + junctionAfter, junctionLimit});
  // A mark at 100 would start its stretch at -50, where onRoute finds no leg and the board would
  // be left out.
  for (Stretch& s : stretches_) s.from = std::max(0.0f, s.from);
  std::sort(stretches_.begin(), stretches_.end(),
            [](const Stretch& a, const Stretch& b) { return a.from < b.from; });
  // Without a route update returns at once, and current and over keep their defaults.
  laidOut_ = !route_.legs.empty();
  // A board at the start of each stretch, on the driver's right.
  int n = 0;
  for (const Stretch& s : stretches_) {
    float d = 0;
    SplinePath* path = onRoute(route_, s.from, d);
    if (!path) continue;
    const Vec3 along = path->tangentAt(d);
    const Vec3 right = glm::normalize(glm::cross(kUp, along));
    SceneObject& board = engine().createObject("SpeedBoard" + std::to_string(++n), &object());
    board.setPosition(path->positionAt(d) - right * 3.2f);
    board.setRotation(lookRotation(-along, kUp));
    auto part = [&](const char* name, const char* shape, Vec3 size, Vec3 at, Color c) {
      SceneObject& o = engine().createObject(name, &board);
      o.setLocalPosition(at);
      MeshShape* m = o.add<MeshShape>();
      m->shape = shape;
      m->size = size;
      m->color = c;
    };
    part("Post", "pole", {0.12f, 2.4f, 0.12f}, {0, 0, 0}, {0.22f, 0.28f, 0.31f, 1});
    part("Ring", "box", {0.9f, 0.9f, 0.05f}, {0, 2.3f, 0}, {0.83f, 0.18f, 0.18f, 1});
    part("Face", "box", {0.7f, 0.7f, 0.06f}, {0, 2.3f, -0.01f}, {1, 1, 1, 1});
    // The limit in tens: one dark bar a ten, so a board reads at a glance from the cab.
    const int tens = static_cast<int>(std::lround(s.limit / 10));
    // The offset centres the row: a limit of 40 gives four bars at -0.21, -0.07, 0.07 and 0.21.
    for (int t = 0; t < tens; ++t)
      part("Bar", "box", {0.08f, 0.42f, 0.07f},
           {(static_cast<float>(t) - (tens - 1) / 2.0f) * 0.14f, 2.3f, -0.02f},
           {0.1f, 0.1f, 0.1f, 1});
  }
}

float SpeedLimits::limitAt(float at) const {
  float limit = 0;
  // Where stretches overlap the lowest limit holds. Zero means no limit yet, so the first match is
  // taken as it is instead of going through min.
  for (const Stretch& s : stretches_)
    if (at >= s.from && at <= s.to) limit = limit > 0 ? std::min(limit, s.limit) : s.limit;
  return limit;
}

const SpeedLimits::Stretch* SpeedLimits::stretchAhead(float at, float ahead) const {
  const Stretch* best = nullptr;
  // Picks the lowest limit among the stretches touching the range; on equal limits the strict
  // comparison keeps the one that starts first, as the list is sorted.
  for (const Stretch& s : stretches_)
    if (s.to >= at && s.from <= at + ahead && (!best || s.limit < best->limit)) best = &s;
  return best;
}

float SpeedLimits::cabAt() const {
  const TrackTrain* rig = TrackTrain::instance.get();
  if (!rig) return -1;
  const TrainFront f = trainFront(*rig);
  return f.path ? route_.locate(f.path, f.distance) : -1;
}

void SpeedLimits::update() {
  if (!laidOut_) return;
  const TrackTrain* rig = TrackTrain::instance.get();
  if (!rig) return;
  const float at = cabAt();
  current = at >= 0 ? limitAt(at) : 0;
  const float kmh = std::abs(rig->Speed) * kmhPerUnit;
  // With a limit of 30 and a tolerance of 1, 31 km/h is not over yet. The absolute speed makes
  // reversing count too.
  over = current > 0 && kmh > current + tolerance;
  if (!over) return;
  // A camera shot or cut scene takes the controls away with the HUD: its seconds are not the
  // driver's.
  LevelLink* gm = LevelLink::running.get();
  if (gm && gm->gamePlayPanel && gm->gamePlayPanel->activeInHierarchy())
    gm->secondsOverLimit += static_cast<float>(engine().clock().deltaTime);
  const double now = engine().clock().time;
  if (warning && now - lastWarn_ >= warnEvery) {
    lastWarn_ = now;
    warning->play();
  }
}

void SpeedLimits::describe(TypeInfo<SpeedLimits>& t) {
  t.field("platformLimit", &SpeedLimits::platformLimit)
      .field("platformBefore", &SpeedLimits::platformBefore)
      .field("junctionLimit", &SpeedLimits::junctionLimit)
      .field("junctionBefore", &SpeedLimits::junctionBefore)
      .field("junctionAfter", &SpeedLimits::junctionAfter)
      .field("kmhPerUnit", &SpeedLimits::kmhPerUnit)
      .field("tolerance", &SpeedLimits::tolerance)
      .field("warnEvery", &SpeedLimits::warnEvery)
      .field("warning", &SpeedLimits::warning)
      .field("current", &SpeedLimits::current)
      .field("over", &SpeedLimits::over)
      .staticField("instance", &SpeedLimits::instance);
}

}  // namespace sw
