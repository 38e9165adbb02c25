// Strip map markers, made once per level from the route and moved every frame.
#include "driving/hud_strip_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/level_link.h"
#include "core/settings_keys.h"
#include "core/stored.h"
#include "driving/control_point_selector.h"
#include "driving/ghost_run.h"
#include "driving/stop_mark.h"
#include "driving/timer.h"
#include "platform/track/track_train.h"
#include "platform/ui/ui_build.h"

namespace sw {
namespace {
// Creates the strip map's markers from the laid-out route once, then moves and recolours them each
// late update. start restores the stored visibility and calls build; lateUpdate retries build
// until it succeeds, locates the train's front and derives progress, which places the train, the
// done line and the split between passed and coming junctions. raceGhost moves the ghost by the
// level timer. stopDots_ and junctionArrows_ are filled in route order, because lateUpdate pairs
// them by index with the station count and route_.junctions.
const Color kRoute{0.62f, 0.70f, 0.78f, 1};
const Color kDone{0.18f, 0.77f, 0.43f, 1};
const Color kAmber{1, 0.62f, 0.11f, 1};
const Color kGold{1, 0.78f, 0.24f, 1};
const Color kDark{0.04f, 0.07f, 0.13f, 1};
const Color kGhost{0.45f, 0.85f, 1, 0.8f};
// How long the time against the best run shows after a station, in game seconds.
constexpr float kDeltaSeconds = 5;

const char* arrowFor(int branch) {
  return branch == 0 ? "icon:left" : branch == 2 ? "icon:right" : "icon:up";
}
}  // namespace

void HudStripMap::Toggle() {
  if (!map) return;
  map->setActive(!map->activeSelf());
  // The stored flag is the inverse of the active state: hiding writes 1, and start shows the map
  // only when it reads 0.
  stored::setInt(keys::StripMapHidden, map->activeSelf() ? 0 : 1);
}

float HudStripMap::routeMetres = -1;

void HudStripMap::onDestroy() {
  routeMetres = -1;
}

void HudStripMap::start() {
  routeMetres = 0;
  if (map) map->setActive(stored::getInt(keys::StripMapHidden) == 0);
  build();
}

// at is a fraction of the track's width. Both anchors sit on that point, so the marker keeps its
// size and follows the track if that is resized.
SceneObject& HudStripMap::marker(const std::string& name, float at, Vec2 size,
                                 const std::string& sprite, const Color& color) {
  SceneObject& o = engine().createObject(name, track.checked());
  ui::rect(o, Vec2(at, 0.5f), Vec2(at, 0.5f), Vec2(0, 0), size);
  ui::image(o, sprite, color, false);
  return o;
}

// Without a track or a route length it returns before creating any object and leaves built_ false,
// so lateUpdate can call it again without doubling markers.
void HudStripMap::build() {
  route_ = layoutRoute(engine());
  if (!track || route_.length <= 0) return;
  built_ = true;
  const float len = route_.length;
  SceneObject& line = engine().createObject("Line", track.get());
  ui::rect(line, Vec2(0, 0.5f), Vec2(1, 0.5f), Vec2(0, 0), Vec2(0, 6));
  ui::image(line, "bar", kRoute, false);
  SceneObject& done = engine().createObject("Done", track.get());
  // Both anchors start at the left end, giving zero width; lateUpdate then moves only the right
  // one to progress.
  done_ = &ui::rect(done, Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(0, 0), Vec2(0, 6));
  ui::image(done, "bar", kDone, false);
  int station = 0;
  for (size_t k = 0; k < route_.stops.size(); ++k) {
    const auto& s = route_.stops[k];
    // layoutRoute cuts the length back to the goal, so a stop beyond the goal can have an at above
    // len; the clamp puts it on the right end.
    const float t = std::clamp(s.at / len, 0.0f, 1.0f);
    // A last platform that ends at the goal is the goal: one marker, not two on top of each other.
    const bool goalHere = !s.mark || (k + 1 < route_.stops.size() && !route_.stops[k + 1].mark &&
                                      route_.stops[k + 1].at - s.at < 10);
    // The merged platform uses up a station number but adds no entry to stopDots_.
    if (s.mark && goalHere) ++station;
    // Skips the goal entry when the mark just before it has already drawn the goal: with a mark at
    // 995 and the goal at 1000, the star stands at 0.995 and this entry adds nothing.
    if (!s.mark && k > 0 && route_.stops[k - 1].mark && s.at - route_.stops[k - 1].at < 10)
      continue;
    if (goalHere) {
      SceneObject& g = marker("Goal", t, Vec2(30, 30), "round", kGold);
      SceneObject& star = engine().createObject("Star", &g);
      ui::rect(star, Vec2(0.12f, 0.12f), Vec2(0.88f, 0.88f));
      ui::image(star, "icon:star", Color{1, 1, 1, 1}, false);
      continue;
    }
    SceneObject& m =
        marker("Stop" + std::to_string(++station), t, Vec2(24, 24), "round", Color{1, 1, 1, 1});
    stopDots_.push_back(m.get<Image>());
    ui::label(engine(), m, "Number", std::to_string(station), 15).color = kDark;
  }
  for (size_t i = 0; i < route_.junctions.size(); ++i) {
    const float t = std::clamp(route_.junctions[i].at / len, 0.0f, 1.0f);
    SceneObject& j = marker("Junction" + std::to_string(i + 1), t, Vec2(28, 28), "round", kDark);
    SceneObject& a = engine().createObject("Arrow", &j);
    ui::rect(a, Vec2(0.15f, 0.15f), Vec2(0.85f, 0.85f));
    junctionArrows_.push_back(&ui::image(a, "icon:up", Color{1, 1, 1, 1}, false));
  }
  // The best run's train is a ring on the line, under the player's marker that stands above it.
  if (!GhostRun::trace.empty()) {
    SceneObject& ghost = marker("Ghost", 0, Vec2(18, 18), "round", kGhost);
    ghost_ = ghost.get<RectTransform>();
    SceneObject& d = engine().createObject("GhostDelta", track.get());
    ui::rect(d, Vec2(0.1f, 1), Vec2(0.9f, 1), Vec2(0, 34), Vec2(0, 30)).pivot = Vec2(0.5f, 0);
    ui::image(d, "panel", Color{kDark.r, kDark.g, kDark.b, 0.85f}, false);
    delta_ = &ui::label(engine(), d, "Text", "", 17);
    delta_->color = kGhost;
    d.setActive(false);
  }
  SceneObject& train = marker("Train", 0, Vec2(22, 22), "icon:down", Color{1, 1, 1, 1});
  train_ = train.get<RectTransform>();
  train_->anchorMin = train_->anchorMax = Vec2(0, 1);
  train_->pivot = Vec2(0.5f, 0);
  trainLook_ = train.get<Image>();
}

void HudStripMap::lateUpdate() {
  // Each attempt lays out the whole route, so a failed build is repeated only on every 60th
  // update.
  if (!built_ && ++retry_ % 60 == 0) build();
  const TrackTrain* rig = TrackTrain::instance.get();
  if (!built_ || !rig) return;
  const TrainFront front = trainFront(*rig);
  const float at = route_.locate(front.path, front.distance);
  offRoute = at < 0;
  if (!offRoute) {
    progress = std::clamp(at / route_.length, 0.0f, 1.0f);
    // Taken from the clamped progress rather than from at, so it stays within the route: at 1010
    // on a length of 1000 gives 1000.
    along = progress * route_.length;
  }
  routeMetres = along;
  if (train_) train_->anchorMin = train_->anchorMax = Vec2(progress, 1);
  if (done_) done_->anchorMax = Vec2(progress, 0.5f);
  if (trainLook_) trainLook_->color = offRoute ? Color{0.9f, 0.28f, 0.3f, 1} : Color{1, 1, 1, 1};
  const LevelLink* gm = LevelLink::running.get();
  raceGhost(gm);
  for (size_t i = 0; i < stopDots_.size(); ++i)
    if (stopDots_[i])
      stopDots_[i]->color =
          gm && static_cast<int>(i) < gm->reached_Stations ? kDone : Color{1, 1, 1, 1};
  // The player's choice holds for the next junction only; the rig resets it after each.
  const ControlPointSelector* sel = ControlPointSelector::instance.get();
  const float here = progress * route_.length;
  bool next = true;
  for (size_t i = 0; i < junctionArrows_.size(); ++i) {
    Image* a = junctionArrows_[i].get();
    if (!a) continue;
    const auto& j = route_.junctions[i];
    // The half metre of slack keeps a junction the train is just crossing as the next one. Passed
    // junctions show the route's way, faded, not the branch that was actually taken.
    if (j.at < here - 0.5f) {
      a->sprite = arrowFor(j.routeWay);
      a->color = Color{1, 1, 1, 0.45f};
      continue;
    }
    const int way = next && sel ? sel->selectedBranch : 1;
    next = false;
    a->sprite = arrowFor(way);
    a->color = way == j.routeWay ? kDone : kAmber;
  }
}

void HudStripMap::raceGhost(const LevelLink* gm) {
  if (!ghost_) return;
  // Drive seconds are the level's time less what remains: 300 with 240 left gives 60, the same
  // scale as the trace.
  const float t = Timer::levelTime - Timer::timeRemaining;
  const float at = GhostRun::metresAt(t);
  const float len = route_.length;
  // If the trace was cleared after build, metresAt returns -1 and the clamp holds the ring at the
  // start.
  ghost_->anchorMin = ghost_->anchorMax = Vec2(std::clamp(at / len, 0.0f, 1.0f), 0.5f);
  if (!delta_ || !gm) return;
  // Each station reached says how the drive stands against the best run there.
  if (gm->reached_Stations > raced_) {
    // Remembering the count announces each value once, even when the best run has no time for it.
    // A jump from 1 to 3 reports station 3 only.
    raced_ = gm->reached_Stations;
    if (raced_ <= static_cast<int>(GhostRun::stations.size())) {
      // Station numbers start at 1 and the vector at 0, so raced_ 2 reads stations[1]. With t at
      // 95 against 97.5 the result is -2.5, shown as 2.5 s ahead of best.
      ghostDelta = t - GhostRun::stations[static_cast<size_t>(raced_ - 1)];
      char text[96];
      std::snprintf(text, sizeof text, "Station %d: %.1f s %s best", raced_, std::abs(ghostDelta),
                    ghostDelta <= 0 ? "ahead of" : "behind");
      delta_->text = text;
      // delta_ is the label inside the panel made by build, so its parent is what must be shown
      // and hidden.
      delta_->object().parent()->setActive(true);
      deltaUntil_ = engine().clock().time + kDeltaSeconds;
    }
  }
  SceneObject& box = *delta_->object().parent();
  if (box.activeSelf() && engine().clock().time >= deltaUntil_) box.setActive(false);
}

void HudStripMap::describe(TypeInfo<HudStripMap>& t) {
  t.field("map", &HudStripMap::map)
      .field("track", &HudStripMap::track)
      .field("progress", &HudStripMap::progress)
      .field("offRoute", &HudStripMap::offRoute)
      .field("along", &HudStripMap::along)
      .field("ghostDelta", &HudStripMap::ghostDelta)
      .op("Toggle", &HudStripMap::Toggle);
}

}  // namespace sw
