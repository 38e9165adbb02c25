// The autopilot's driving: route-following branch choice and throttle into stops.
#include "level/autopilot.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "core/level_record.h"
#include "driving/connection_branches.h"
#include "driving/control_point_selector.h"
#include "driving/custom_train_controller.h"
#include "driving/door_control.h"
#include "driving/level_complete.h"
#include "driving/route_ahead.h"
#include "driving/speed_limits.h"
#include "driving/station_stop.h"
#include "driving/stations_check.h"
#include "driving/stop_mark.h"
#include "driving/trigger_detector.h"
#include "level/game_manger.h"
#include "platform/automation/automation.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/sdk/house_ad_screen.h"
#include "platform/track/track_anchor.h"
#include "platform/track/track_train.h"
#include "platform/ui/controls.h"

namespace sw {
namespace {
AutopilotState g_state;
double g_reviveAsked = -1;  // real time the revive video was asked for in the open offer

// The house ads' screen stands in the persistent set from the splash on. Looking for it walks
// the whole scene, which cost more than the rest of a game frame, so it is looked for once per
// scene, and again if it goes. The scene is known by its first object's handle, which no later
// object shares, as an address could.
struct AdScreenCache {
  const Scene* scene = nullptr;
  Handle first;
  bool looked = false;
  Ref<HouseAdScreen> screen;
};
AdScreenCache g_adScreen;

const HouseAdScreen* adScreen(Engine& e) {
  AdScreenCache& c = g_adScreen;
  const Scene* scene = e.activeScene();
  const Handle first =
      scene && !scene->roots().empty() ? scene->roots().front()->handle() : Handle{};
  const bool gone = c.screen.handle() && !c.screen;
  if (!c.looked || gone || c.scene != scene || !(c.first == first)) {
    c = {scene, first, true, nullptr};
    e.walk([&](SceneObject& o) {
      if (!c.screen)
        if (HouseAdScreen* s = o.get<HouseAdScreen>()) c.screen = s;
    });
  }
  const HouseAdScreen* s = c.screen.get();
  return s && s->isActiveAndEnabled() ? s : nullptr;
}

bool adCovering(Engine& e) {
  const HouseAdScreen* s = adScreen(e);
  return s && s->covering();
}

bool showing(const Ref<SceneObject>& o) {
  return o && o->activeSelf();
}

// The branch (0 left, 1 straight, 2 right) of a junction that stays on the route.
int branchToward(const ConnectionBranches& cb, const SplinePath* next) {
  if (!next) return 1;
  const Ref<ControlPoint>* ways[3] = {&cb.leftControlPoint, &cb.currentControlPoint,
                                      &cb.rightControlPoint};
  for (int b = 0; b < 3; ++b)
    if (*ways[b] && (*ways[b])->path() == next) return b;
  return 1;
}

// A station is a stop with doors; other zones (tunnels, sequences) only fire events.
bool isStation(const SceneObject& o) {
  return o.get<StationStop>() != nullptr;
}

// The level's route, its stops (stations and the goal) and the junctions of each path, found once
// per level: looking them up in the scene every frame would cost more than the game's own frame.
struct Stop {
  Ref<TrackAnchor> anchor;
  Ref<SplinePath> path;
  Ref<StationStop> station;  // empty for the goal
};
// A hurdle zone and where its near edge lies along its anchor's path. A hurdle inside a prop (a
// crossing's obstacle) is placed by the prop's anchor and its own offset along the track.
// Where it lies is worked out the first time the train runs on its path: the tangent there needs
// the path's table, and most hurdles stand in other levels, on paths never built otherwise.
struct Hurdle {
  Ref<TriggerDetector> zone;
  Ref<SplinePath> path;
  float anchorAt = 0;  // the anchor's distance along path
  Vec3 offset{0};      // from the anchor to the zone, as they stood when the level began
  float halfDepth = 0;
  bool placed = false;
  float at = 0;
};
struct RouteCache {
  Ref<AutopilotRoute> route;
  std::vector<Ref<SplinePath>> paths;  // the route's, in order
  std::vector<Stop> stops;
  std::vector<Hurdle> hurdles;
  // Per path: the indices of its control points that carry branch signs, in path order.
  std::map<const SplinePath*, std::vector<std::pair<int, Ref<ConnectionBranches>>>> junctions;
};
RouteCache g_route;

const AutopilotRoute* currentRoute(Engine& e) {
  if (AutopilotRoute* r = g_route.route.get(); r && r->isActiveAndEnabled()) return r;
  g_route = {};
  AutopilotRoute* r = e.findFirst<AutopilotRoute>();
  if (!r) return nullptr;
  g_route.route = r;
  for (const auto& p : r->paths) g_route.paths.emplace_back(p ? p->get<SplinePath>() : nullptr);
  e.walk([&](SceneObject& o) {
    if (TrackAnchor* a = o.get<TrackAnchor>(); a && (o.get<LevelComplete>() || isStation(o)))
      g_route.stops.push_back(
          {a, a->path ? a->path->get<SplinePath>() : nullptr, o.get<StationStop>()});
    TriggerDetector* td = o.get<TriggerDetector>();
    if (!td || !td->IsHurdle || td->is_Stay) return;
    const TrackAnchor* a = o.getInParent<TrackAnchor>();
    SplinePath* path = a && a->path ? a->path->get<SplinePath>() : nullptr;
    if (!path) return;
    const BoxCollider* box = o.get<BoxCollider>();
    g_route.hurdles.push_back({td, path, a->distance, o.position() - a->object().position(),
                               box ? box->size().z * 0.5f : 0.0f});
  });
  return r;
}

const std::vector<std::pair<int, Ref<ConnectionBranches>>>& junctionsOf(const SplinePath& path) {
  auto [it, fresh] = g_route.junctions.try_emplace(&path);
  if (fresh)
    for (int i = 0; i < path.controlPointCount(); ++i)
      if (ControlPoint* cp = path.controlPoint(i))
        if (ConnectionBranches* cb = cp->object().get<ConnectionBranches>())
          it->second.emplace_back(i, cb);
  return it->second;
}

// The nearest stop ahead on the head's path: a station not yet counted (its mark, measured from
// the cab) or the goal zone (its anchor, measured from the head's front axle).
struct StopAhead {
  float distance = -1;
  StationStop* station = nullptr;
};
StopAhead nextStop(Engine& e, const SplinePath* path, float at, float cab) {
  StopAhead best;
  auto take = [&](float ahead, StationStop* st) {
    if (ahead < 0) return;
    if (best.distance < 0 || ahead < best.distance) best = {ahead, st};
  };
  auto consider = [&](TrackAnchor& a, StationStop* st) {
    if (!st) return take(a.distance - at, nullptr);
    if (st->counted) return;
    // A stop the train stands at is still the one ahead, however far past the mark it stood.
    const StopMark* m = st->mark();
    const float mark = m ? m->distance() : a.distance;
    take(st == StationStop::current.get() ? std::max(0.0f, mark - cab) : mark - cab, st);
  };
  if (g_route.route) {
    for (const Stop& s : g_route.stops) {
      // The path first: most stops are on other paths (and in other levels).
      if (!s.path || s.path.get() != path) continue;
      TrackAnchor* a = s.anchor.get();
      if (!a || a->object().destroyed() || !a->object().activeInHierarchy()) continue;
      consider(*a, s.station.get());
    }
    return best;
  }
  e.walk([&](SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    TrackAnchor* a = o.get<TrackAnchor>();
    if (!a || !(o.get<LevelComplete>() || isStation(o))) return;
    if (a->path && a->path->get<SplinePath>() == path) consider(*a, o.get<StationStop>());
  });
  return best;
}

// How far the train runs with the throttle closed from `speed`, by the drive control's own step
// (the step each frame, then the move by the new speed).
float coastDistance(float speed, float acceleration, float frame) {
  float run = 0;
  for (int i = 0; i < 100000 && speed > 0; ++i) {
    const float gap = speed;
    speed = gap < 0.1f ? 0.0f : speed - (acceleration + gap * acceleration / 10.0f);
    run += std::max(0.0f, speed) * frame;
  }
  return run;
}

// Distance ahead to the near edge of the first live hurdle on the head's path before `until`
// (where the route may leave the path), or -1.
float nextHurdle(const SplinePath* path, float at, float until) {
  float best = -1;
  for (Hurdle& h : g_route.hurdles) {
    const TriggerDetector* td = h.zone.get();
    if (!td || h.path.get() != path || !td->isActiveAndEnabled()) continue;
    if (!h.placed) {
      h.at = h.anchorAt + glm::dot(h.offset, path->tangentAt(h.anchorAt)) - h.halfDepth;
      h.placed = true;
    }
    if (h.at < at - 1 || h.at > until) continue;
    if (best < 0 || h.at - at < best) best = h.at - at;
  }
  return best;
}

// Room (path units) that a stop before a hurdle needs at the first train's top speed: the
// throttle falls from cruise at 57 m to nothing at 12 m, which leaves about 10 m to spare.
constexpr float kHurdleSafe = 3, kHurdleStopAt = 12, kHurdleSlowOver = 45;
// How near the mark a stop must be (metres) for the autopilot to open the doors.
constexpr float kMarkSlack = 0.5f;
// Game frames run at a fixed 60 Hz.
constexpr float kFrame = 1.0f / 60.0f;
}  // namespace

const AutopilotState& autopilotState() {
  return g_state;
}

void autopilotStep(Engine& e) {
  GameManger* gm = GameManger::gm.get();
  CustomTrainController* drive = CustomTrainController::instance.get();
  TrackTrain* rig = TrackTrain::instance.get();
  if (!gm || !drive || !rig || !rig->isSetUp()) return;
  if (showing(gm->CompletePanel) || showing(gm->failedPanel) || showing(gm->preFail) ||
      showing(gm->pausePanel))
    return;
  if (showing(gm->gotLifePop)) {
    // The revive video once per offer, watched to the end; with none playing a moment later the
    // offer is declined, as a player would.
    const double now = e.clock().realTime;
    if (adCovering(e)) {
      if (g_reviveAsked >= 0) g_reviveAsked = now;
    } else if (g_reviveAsked < 0) {
      g_reviveAsked = now;
      e.guarded(*gm, "autopilot revive", [&] { gm->option3(); });
    } else if (now - g_reviveAsked > 1.0) {
      g_reviveAsked = -1;
      e.guarded(*gm, "autopilot decline", [&] { gm->skip(); });
    }
    return;
  }
  g_reviveAsked = -1;
  PathFollower* head = rig->headFrontAxle();
  if (!head || !head->path) return;
  SplinePath* path = head->path.get();
  const float at = head->distance;

  const AutopilotRoute* route = currentRoute(e);
  const SplinePath* next = nullptr;
  if (route)
    for (size_t i = 0; i + 1 < g_route.paths.size(); ++i)
      if (g_route.paths[i] && g_route.paths[i].get() == path && route->paths[i + 1])
        next = g_route.paths[i + 1].get();

  // The first junction ahead decides the branch a good player sets up before reaching it.
  int branch = 1;
  float junction = path->length();
  for (const auto& [i, cb] : junctionsOf(*path)) {
    if (!cb || !path->controlPoint(i) || path->distanceOfControlPoint(i) < at - 0.5f) continue;
    branch = branchToward(*cb, next);
    junction = path->distanceOfControlPoint(i);
    break;
  }
  if (ControlPointSelector* sel = ControlPointSelector::instance.get();
      sel && sel->selectedBranch != branch) {
    e.guarded(*drive, "autopilot branch", [&] {
      if (branch == 0)
        drive->goLeftTrue();
      else if (branch == 2)
        drive->goRightTrue();
      else
        drive->wait();
    });
  }

  const float cruise = route ? route->cruise : 1.0f;
  const float approach = route ? route->approach : 0.2f;
  const float slow = route ? route->slowDistance : 160.0f;
  const TrainFront front = trainFront(*rig);
  const StopAhead ahead = nextStop(e, path, at, front.path == path ? front.distance : at);
  const float stop = ahead.distance;
  float throttle = cruise;
  if (stop >= 0 && stop < slow) throttle = std::max(approach, cruise * stop / slow);
  if (StationStop* st = ahead.station) {
    // Brake on the mark: the throttle closes once the train would coast to it; at the platform
    // the doors open, and close again when the passengers are aboard.
    if (coastDistance(rig->Speed, drive->acceleration, kFrame) >= stop) throttle = 0;
    // Held short of the mark (a camera shot's brake), it draws up before opening.
    if (st == StationStop::current.get() && st->atRest && st->accuracy >= -kMarkSlack) {
      throttle = 0;
      if (DoorControl* doors = DoorControl::instance.get(); doors && !st->doorsOpen())
        e.guarded(*doors, "autopilot doors", [&] { doors->Doors(); });
    }
  }
  if (StationStop* here = StationStop::current.get(); here && here->doorsOpen()) {
    throttle = 0;
    if (here->openFor() >= here->dwell)
      if (DoorControl* doors = DoorControl::instance.get())
        e.guarded(*doors, "autopilot doors", [&] { doors->Doors(); });
  }
  // Keep to the limits: slow for a limited stretch in time to be under it at its board.
  if (const SpeedLimits* limits = SpeedLimits::instance.get(); limits && drive->speed > 0) {
    const float cab = limits->cabAt();
    if (cab >= 0) {
      const float lookAhead = 12 + 2.5f * std::abs(rig->Speed);
      if (const SpeedLimits::Stretch* s = limits->stretchAhead(cab, lookAhead)) {
        const float allowed = (s->limit - 3) / limits->kmhPerUnit;
        throttle = std::min(throttle, std::max(0.0f, allowed / drive->speed));
      }
    }
  }
  // A closed crossing or a rival's line ahead: stand before it until it clears.
  const float hurdle = route ? nextHurdle(path, at, junction) : -1.0f;
  if (hurdle >= 0) {
    const float room = hurdle - kHurdleSafe;
    throttle = std::min(throttle,
                        cruise * std::clamp((room - kHurdleStopAt) / kHurdleSlowOver, 0.0f, 1.0f));
  }
  g_state = {throttle, branch, stop, hurdle};
  if (drive->speedSlider && drive->speedSlider->object().activeInHierarchy() &&
      std::abs(drive->speedSlider->value - throttle) > 1e-3f)
    e.guarded(*drive, "autopilot throttle", [&] { drive->speedSlider->setValue(throttle); });
}

namespace {

// How long a new player looks at a screen before pressing on (real seconds), and at the results.
constexpr double kLookTime = 0.6;
constexpr double kResultsTime = 3.0;

struct Road {
  std::vector<std::string> milestones;
  std::set<std::string> missingLogged;
  const Scene* scene = nullptr;
  double sceneSince = 0;    // real time the current scene was first seen
  double lastPress = -1e9;  // real time of the last press
  // Gameplay: the attempt being driven and what was already reported about it.
  const GameManger* attempt = nullptr;
  double attemptStart = 0;  // game time the attempt was first seen
  bool completeReported = false;
  double completeTime = 0;
  bool failedReported = false;
  double panelSince = -1;  // real time the complete or failed panel was first seen
  bool panelPressed = false;
  // The road came through the menus; only then does it leave a result panel on its own, so a
  // script that starts in the level and drives it still finds the panel where the level left it.
  bool throughMenus = false;
  // The whole road: the classic levels, then the cargo levels, each to its complete panel.
  std::set<std::string> completed;
  bool classicDone = false;  // classic level 10 completed on this road
  bool finished = false;     // cargo level 10 too
  std::string stopped;       // why the road gave up, empty while it goes on
  std::string lastFailed;
  int failsInRow = 0;
};
Road g_road;

// A level the autopilot cannot get through ends the road instead of restarting it for ever.
constexpr int kFailsBeforeGivingUp = 5;

void milestone(const std::string& line) {
  g_road.milestones.push_back(line);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

SceneObject* control(Engine& e, const std::string& path) {
  SceneObject* o = e.findObject(path);
  if (!o && g_road.missingLogged.insert(path).second)
    log::warn("autopilot: no control at " + path + " in scene '" +
              (e.activeScene() ? e.activeScene()->name : std::string()) + "'; waiting");
  return o;
}

bool shown(Engine& e, const std::string& path) {
  SceneObject* o = e.findObject(path);
  return o && o->activeInHierarchy();
}

// Presses the Button at path as a pointer would; false when it is missing, hidden or refused.
bool press(Engine& e, const std::string& path) {
  SceneObject* o = control(e, path);
  if (!o) return false;
  Button* b = o->get<Button>();
  if (!b) {
    if (g_road.missingLogged.insert(path + "#Button").second)
      log::warn("autopilot: " + path + " has no Button; waiting");
    return false;
  }
  // A control under a full-screen ad is out of reach, as it is for a finger.
  if (!pointerRefusal(*o).empty() || !b->interactable) return false;
  bool ok = false;
  e.guarded(*b, "autopilot press", [&] { ok = b->click(); });
  if (ok) g_road.lastPress = e.clock().realTime;
  return ok;
}

bool lookedLongEnough(Engine& e) {
  return e.clock().realTime - g_road.lastPress >= kLookTime;
}

std::string levelName(const GameManger& gm) {
  if (const auto level = currentLevel(); level && !level->classic())
    return "cargo level " + std::to_string(gm.currentLevelscnd + 1);
  return "classic level " + std::to_string(gm.currentLevel + 1);
}

std::string oneDecimal(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

void mainMenuStep(Engine& e) {
  if (shown(e, "/Canvas/Loading_Panel") || !lookedLongEnough(e)) return;
  for (const bool cargo : {false, true}) {
    const std::string panel = cargo ? "/Canvas/LevelSel2" : "/Canvas/LevelSel";
    const std::string levels = panel + (cargo ? "/Mode2Levels" : "/Levels");
    if (!shown(e, panel)) continue;
    // The highest level whose button is open: a new player goes on where they left off.
    for (int n = 10; n >= 1; --n) {
      const std::string level = levels + "/Level" + std::to_string(n);
      SceneObject* lock = e.findObject(level + "/Lock");
      SceneObject* button = e.findObject(level + "/Button");
      if (!button || (lock && lock->activeSelf())) continue;
      if (press(e, level + "/Button")) {
        milestone(std::string("autopilot: main menu, ") + (cargo ? "cargo" : "classic") +
                  " level " + std::to_string(n) + " chosen");
        return;
      }
    }
    if (g_road.missingLogged.insert(levels + "#open").second)
      log::warn("autopilot: no open level button under " + levels + "; waiting");
    return;
  }
  if (shown(e, "/Canvas/Modes")) {
    // The classic levels first; once the last of them is done, the cargo mode.
    if (!g_road.classicDone && press(e, "/Canvas/Modes/Classic"))
      milestone("autopilot: main menu, classic mode");
    else if (g_road.classicDone && press(e, "/Canvas/Modes/Cargo"))
      milestone("autopilot: main menu, cargo mode");
    return;
  }
  if (press(e, "/Canvas/Menu/Play")) milestone("autopilot: main menu, play");
}

void trainSelectionStep(Engine& e) {
  if (shown(e, "/Canvas/GameLoading") || !lookedLongEnough(e)) return;
  if (press(e, "/Canvas/Deal/Choose")) {
    g_road.throughMenus = true;
    milestone("autopilot: train selection, train chosen");
  }
}

void gameplayStep(Engine& e) {
  GameManger* gm = GameManger::gm.get();
  if (!gm) return;
  const double now = e.clock().time;
  // A pressed panel that is gone means a new attempt, even when the new controller reuses memory.
  if (g_road.panelPressed && !showing(gm->CompletePanel) && !showing(gm->failedPanel))
    g_road.attempt = nullptr;
  if (g_road.attempt != gm) {
    g_road.attempt = gm;
    g_road.attemptStart = now;
    g_road.completeReported = g_road.failedReported = false;
    g_road.panelSince = -1;
    g_road.panelPressed = false;
    milestone("autopilot: driving " + levelName(*gm));
  }
  // The reward is credited when the completion starts; the panel comes a few seconds later.
  if (gm->completionCredited() && !g_road.completeReported) {
    g_road.completeReported = true;
    g_road.completeTime = now - g_road.attemptStart;
  }
  const bool complete = showing(gm->CompletePanel);
  const bool failed = showing(gm->failedPanel);
  if (!complete && !failed) {
    g_road.panelSince = -1;
    g_road.panelPressed = false;
    autopilotStep(e);
    return;
  }
  const double real = e.clock().realTime;
  if (g_road.panelSince < 0) {
    g_road.panelSince = real;
    const std::string name = levelName(*gm);
    if (complete) {
      milestone("autopilot: " + name + " complete in " + oneDecimal(g_road.completeTime) + " s, +" +
                std::to_string(gm->levelScore) + " coins");
      g_road.failsInRow = 0;
      if (g_road.throughMenus) {
        g_road.completed.insert(name);
        if (name == "classic level 10") g_road.classicDone = true;
        if (name == "cargo level 10" && !g_road.finished) {
          g_road.finished = true;
          milestone("autopilot: the whole road is driven (" +
                    std::to_string(g_road.completed.size()) + " levels completed)");
          e.quit();
        }
      }
    } else if (!g_road.failedReported) {
      g_road.failedReported = true;
      g_road.failsInRow = g_road.lastFailed == name ? g_road.failsInRow + 1 : 1;
      g_road.lastFailed = name;
      const bool giveUp = g_road.throughMenus && g_road.failsInRow >= kFailsBeforeGivingUp;
      milestone("autopilot: " + name + " failed after " + oneDecimal(now - g_road.attemptStart) +
                (giveUp                ? " s, giving up"
                 : g_road.throughMenus ? " s, restarting"
                                       : " s"));
      if (giveUp) {
        g_road.stopped = name + " failed " + std::to_string(g_road.failsInRow) + " times in a row";
        e.quit();
      }
    }
  }
  // Read the results first: a script watching for the panel sees it before it goes.
  if (!g_road.throughMenus || g_road.panelPressed || real - g_road.panelSince < kResultsTime)
    return;
  const std::string box = complete ? "/Canvas/CompletePanel/Box/" : "/Canvas/FailedPanel/Box/";
  if (press(e, box + (complete ? "Next" : "Restart"))) g_road.panelPressed = true;
}

// A full-screen ad: closed once it offers its close button, a video watched to its end. True
// while one covers the game.
bool adStep(Engine& e) {
  const HouseAdScreen* s = adScreen(e);
  if (!s || !s->covering()) return false;
  if (s->interstitial && s->interstitial->activeSelf() && lookedLongEnough(e))
    if (SceneObject* close = s->interstitial->find("Close"); close && close->activeInHierarchy())
      press(e, close->path());
  return true;
}

}  // namespace

void autopilotRoadStep(Engine& e) {
  if (adStep(e)) return;
  const Scene* scene = e.activeScene();
  if (scene != g_road.scene) {
    g_road.scene = scene;
    g_road.sceneSince = e.clock().realTime;
    g_road.attempt = nullptr;
    if (scene) milestone("autopilot: scene '" + scene->name + "'");
  }
  if (!scene) return;
  if (scene->name == "Splash") return;  // the splash moves on by itself
  if (scene->name == "MainMenu") return mainMenuStep(e);
  if (scene->name == "Train Selection") return trainSelectionStep(e);
  if (GameManger::gm) return gameplayStep(e);
  autopilotStep(e);  // any other driving scene
}

const std::vector<std::string>& autopilotMilestones() {
  return g_road.milestones;
}

AutopilotRoadOutcome autopilotRoadOutcome(const Engine& e) {
  AutopilotRoadOutcome out;
  out.finished = g_road.finished;
  out.levelsCompleted = static_cast<int>(g_road.completed.size());
  if (out.finished) return out;
  if (!g_road.stopped.empty()) {
    out.reason = g_road.stopped;
    return out;
  }
  std::string where = e.activeScene() ? "in scene '" + e.activeScene()->name + "'" : "in no scene";
  if (const GameManger* gm = GameManger::gm.get();
      gm && e.activeScene() && e.activeScene()->name == "Train simulation")
    where = "driving " + levelName(*gm);
  out.reason =
      "the road ended " + where + " after " + std::to_string(out.levelsCompleted) + " of 20 levels";
  return out;
}

void resetAutopilotRoad() {
  g_road = Road{};
  g_adScreen = {};
  g_route = {};
}

void installAutopilot() {
  Automation::autopilotStep = autopilotRoadStep;
}

}  // namespace sw
