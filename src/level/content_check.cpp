// The content checker: scenes built without running, then each level record read against its schema
// and the scene.
#include "level/content_check.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "core/level_record.h"
#include "core/level_selection.h"
#include "driving/failed.h"
#include "driving/level_complete.h"
#include "driving/station_stop.h"
#include "driving/stations_check.h"
#include "driving/trigger_detector.h"
#include "level/autopilot.h"
#include "level/game_manger.h"
#include "level/level_expander.h"
#include "platform/engine/content.h"
#include "platform/engine/content_cache.h"
#include "platform/engine/json_read.h"
#include "platform/engine/scene_loader.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_shape.h"
#include "platform/track/spline_path.h"
#include "platform/track/track_anchor.h"
#include "platform/ui/input_map.h"

namespace sw {
namespace {

// A train is about three metres wide: a zone whose box comes this close to the rails is met.
constexpr float kHalfTrain = 1.5f;
// Spacing of the rail points a zone is tested against; shorter than any zone.
constexpr float kSampleStep = 1.0f;

// isBufferStop compares this with the end of a source file's path, so it is relative to the
// content folder and written with forward slashes.
const char* kBufferStopPrefab = "prefabs/buffer_stop.json";

// Parents come before their children, and there is no active test, so switched-off objects are
// checked too.
void walk(SceneObject& o, const std::function<void(SceneObject&)>& f) {
  f(o);
  for (const auto& c : o.children()) walk(*c, f);
}

std::string stations(int n) {
  return std::to_string(n) + (n == 1 ? " station" : " stations");
}

std::string joinPaths(const std::vector<SceneObject*>& objects) {
  std::string out;
  for (SceneObject* o : objects) out += (out.empty() ? "" : ", ") + o->path();
  return out;
}

// The anchor that places an object: its own or its nearest placed ancestor's.
TrackAnchor* anchorOf(SceneObject& o, SceneObject& levelRoot) {
  // The climb stops below levelRoot, so an anchor on the level root itself does not count as
  // placing everything under it.
  for (SceneObject* p = &o; p && p != &levelRoot; p = p->parent())
    if (TrackAnchor* a = p->get<TrackAnchor>()) return a;
  return nullptr;
}

class Checker {
 public:
  Checker(ContentReport& report, const SceneLoader::BuildReport& build)
      : report_(report), sources_(build.sources), clean_(build.errors.empty()) {}

  SourceSpot spotOf(const Entity* e, const std::string& below = {}) const {
    auto it = sources_.find(e);
    if (it == sources_.end()) return {"(unknown file)", below, {}};
    SourceSpot s = it->second;
    s.pointer += below;
    return s;
  }
  // One line a problem: a record's faults are the scene build's errors too (a level refuses to
  // load with them), and the record's own check finds them again.
  void problem(const SourceSpot& s, const std::string& message) {
    std::string line =
        s.text() + ": " + message + (s.placedAt.empty() ? "" : " (placed at " + s.placedAt + ")");
    if (std::find(report_.problems.begin(), report_.problems.end(), line) == report_.problems.end())
      report_.problems.push_back(std::move(line));
  }

  void checkLevels(GameManger& gm) {
    for (int mode = 1; mode <= 2; ++mode)
      for (int index = 0; index <= kLastLevel; ++index) checkLevel(gm, mode, index);
  }

 private:
  void checkLevel(GameManger& gm, int mode, int index) {
    const std::string label = std::string(mode == 1 ? "classic" : "cargo") + " level " +
                              std::to_string(index + 1) + " (index " + std::to_string(index) + ")";
    const auto& roots = mode == 1 ? gm.levelsArray : gm.mode_2_leves;
    const char* rootsField = mode == 1 ? "/levelsArray" : "/mode_2_leves";
    if (index >= static_cast<int>(roots.size())) {
      problem(spotOf(&gm, rootsField), "has no entry " + std::to_string(index) + " for " + label);
      return;
    }
    SceneObject* root = roots[static_cast<size_t>(index)].get();
    if (!root) return;  // its reference error is reported already
    ++report_.levels;

    // The record: the schema first, each fault with its place in the file.
    const std::string rel = levelRecordFile(mode, index);
    const std::string fileName = LoadContext::contentFileName(rel);
    auto* route = root->get<AutopilotRoute>();
    // The level root must be built from its record, or the record would describe another level.
    const SourceSpot built = spotOf(route ? static_cast<const Entity*>(route) : root);
    const std::string placedAt = built.file == fileName ? built.placedAt : std::string();
    auto inRecord = [&](const std::string& pointer) {
      return SourceSpot{fileName, pointer, placedAt};
    };
    ContentCache::Result read = ContentCache::read(contentDir() / rel);
    if (!read.value) {
      problem(inRecord(read.errorPath),
              read.opened ? read.parseError : "cannot open the record of " + label);
      return;
    }
    std::vector<LevelRecordProblem> faults;
    const std::optional<LevelRecord> record = readLevelRecord(*read.value, faults);
    for (const LevelRecordProblem& f : faults) problem(inRecord(f.pointer), f.message);
    if (!record) return;
    const LevelRecord& row = *record;

    if (built.file != fileName)
      problem(spotOf(&gm, rootsField + std::string("/") + std::to_string(index)),
              label + " is built from '" + built.file + "', but its record is '" + fileName + "'");
    auto at = [&](const std::string& pointer) { return inRecord(pointer); };

    // The start: the track and position the record names.
    SceneObject* startPath = nullptr;
    const int trackIndex = gm.trackIndexOf(row.track);
    if (trackIndex < 0) {
      problem(at("/track"), "'" + row.track +
                                "' is not a path of any track of GameManger's "
                                "splineArray (the track " +
                                label + " starts on)");
    } else if (SceneObject* track = gm.splineArray[static_cast<size_t>(trackIndex)].get()) {
      for (const auto& c : track->children())
        if (c->path() == row.track && c->get<SplinePath>()) startPath = c.get();
      if (!startPath) problem(at("/track"), "'" + row.track + "' is no path object of " + label);
    }
    if (row.start >= static_cast<int>(gm.posArray.size()))
      problem(at("/start"), "GameManger's posArray has no entry " + std::to_string(row.start) +
                                " (it has " + std::to_string(gm.posArray.size()) + ")");
    std::vector<SceneObject*> routePaths;
    if (route) {
      for (size_t i = 0; i < route->paths.size(); ++i) {
        if (route->paths[i]) routePaths.push_back(route->paths[i].get());
      }
      // A broken link already reported would only be reported again as a route that jumps.
      if (clean_) checkRouteEnds(*root, routePaths, label, at);
    }
    checkStations(*root, row, label, at);
    checkFills(*root, rel, *read.value, label, placedAt);
    if (!startPath) return;
    const std::vector<SceneObject*> reachable = reachablePaths(*startPath);
    placeAnchors(*root);
    checkBranchEnds(*root, reachable, label);
    checkZones(*root, routePaths, reachable, label);
  }

  // Two items filling one field of GameManger leave it to whichever is built last: each field is
  // filled by one item of the level, in its record or in its events file.
  void checkFills(SceneObject& root, const std::string& rel, const json& record,
                  const std::string& label, const std::string& placedAt) {
    std::map<std::string, SourceSpot> filled;
    auto scan = [&](const std::string& fileRel, const json& level, const std::string& placed) {
      if (!level.is_object() || !level.contains("items") || !level["items"].is_array()) return;
      const std::string fileName = LoadContext::contentFileName(fileRel);
      const json& items = level["items"];
      for (size_t i = 0; i < items.size(); ++i)
        for (const auto& [field, pointer] : levelItemFills(items[i])) {
          const SourceSpot here{fileName, "/items/" + std::to_string(i) + pointer, placed};
          auto [first, fresh] = filled.try_emplace(field, here);
          if (!fresh)
            problem(here, "a second item of " + label + " fills GameManger." + field + ", which " +
                              first->second.text() + " fills already");
        }
    };
    scan(rel, record, placedAt);
    // The events file is placed under the root's "Events"; its items name where that is.
    const std::string events = "levels/events/" + std::filesystem::path(rel).filename().string();
    ContentCache::Result read = ContentCache::read(contentDir() / events);
    if (!read.value) return;
    std::string eventsPlacedAt;
    if (SceneObject* holder = root.find("Events"))
      for (const auto& c : holder->children())
        if (const SourceSpot s = spotOf(c.get()); s.file == LoadContext::contentFileName(events)) {
          eventsPlacedAt = s.placedAt;
          break;
        }
    scan(events, *read.value, eventsPlacedAt);
  }

  // A route runs from path to path along links or continuations and ends on the goal's path.
  void checkRouteEnds(SceneObject& root, const std::vector<SceneObject*>& route,
                      const std::string& label,
                      const std::function<SourceSpot(const std::string&)>& at) {
    for (size_t i = 0; i + 1 < route.size(); ++i)
      if (!linkOnto(*route[i], *route[i + 1]))
        problem(at("/route/" + std::to_string(i + 1)),
                "'" + route[i + 1]->path() + "' does not follow from '" + route[i]->path() +
                    "' in " + label + ": no junction or continuation leads onto it");
    if (route.empty()) return;
    bool goal = false;
    walk(root, [&](SceneObject& o) {
      if (!o.get<LevelComplete>()) return;
      if (TrackAnchor* a = anchorOf(o, root); a && a->path.get() == route.back()) goal = true;
    });
    if (!goal)
      problem(at("/route/" + std::to_string(route.size() - 1)),
              "the route of " + label + " ends on '" + route.back()->path() +
                  "', where no goal zone stands");
  }

  void checkStations(SceneObject& root, const LevelRecord& row, const std::string& label,
                     const std::function<SourceSpot(const std::string&)>& at) {
    std::set<int> found;
    walk(root, [&](SceneObject& o) {
      for (auto* s : o.getAll<StationStop>())
        for (const Binding& b : s->reached.calls)
          if (b.info && b.info->name == "StationReached" && std::holds_alternative<int>(b.arg)) {
            const int n = std::get<int>(b.arg);
            found.insert(n);
            if (n < 1 || n > row.stations)
              problem(spotOf(&o), "station zone " + std::to_string(n) + " of " + label +
                                      " is beyond the " + stations(row.stations) +
                                      " of its record");
          }
    });
    for (int n = 1; n <= row.stations; ++n)
      if (!found.count(n))
        problem(at("/items"), label + " has no station zone " + std::to_string(n) +
                                  " (its record counts " + stations(row.stations) + ")");
  }

  // The control points of a path object, in order.
  static std::vector<ControlPoint*> pointsOf(SceneObject& path) {
    std::vector<ControlPoint*> out;
    SplinePath* sp = path.get<SplinePath>();
    // An object without a SplinePath gives an empty list. Null points are left out, so an index
    // into the result may differ from the path's own.
    for (int k = 0; sp && k < sp->controlPointCount(); ++k)
      if (ControlPoint* cp = sp->controlPoint(k)) out.push_back(cp);
    return out;
  }
  // Where a train may go on from a point: its links and its designated continuation.
  static std::vector<ControlPoint*> onward(const ControlPoint& cp) {
    std::vector<ControlPoint*> out;
    for (const auto& c : cp.connections)
      if (c) out.push_back(c.get());
    // The continuation may also be among the links and then appears twice; the callers only search
    // the list, so a repeat changes nothing.
    if (cp.followUp) out.push_back(cp.followUp.get());
    return out;
  }

  // Paths a train can reach from the start path along links and designated continuations.
  static std::vector<SceneObject*> reachablePaths(SceneObject& start) {
    // Breadth-first search with `out` as both result and queue: size() is read anew each round, so
    // paths added on the way get their turn. If A links to B and C, and B back to A, the list ends
    // as A, B, C. The index is needed because push_back may move the elements and would invalidate
    // iterators.
    std::vector<SceneObject*> out = {&start};
    for (size_t i = 0; i < out.size(); ++i)
      for (ControlPoint* cp : pointsOf(*out[i]))
        for (ControlPoint* n : onward(*cp))
          if (SplinePath* p = n->path();
              p && std::find(out.begin(), out.end(), &p->object()) == out.end())
            out.push_back(&p->object());
    return out;
  }

  // Puts every placed item where the level will put it, so zone positions can be measured.
  void placeAnchors(SceneObject& root) {
    walk(root, [](SceneObject& o) {
      // Anchors without a usable path keep the pose they were built with. Since walk visits
      // parents first, a prop is placed before anything anchored inside it.
      if (TrackAnchor* a = o.get<TrackAnchor>(); a && a->path && a->path->get<SplinePath>())
        a->place();
    });
  }

  bool isBufferStop(SceneObject& o) const {
    const SourceSpot s = spotOf(&o);
    const std::string tail = std::string("/") + kBufferStopPrefab;
    // An empty pointer means the object is the prefab's root, not a part of it. The size test
    // keeps the subtraction from wrapping on short file names, and the leading slash in `tail`
    // makes the match begin at a folder name.
    return s.pointer.empty() && s.file.size() >= tail.size() &&
           s.file.compare(s.file.size() - tail.size(), tail.size(), tail) == 0;
  }
  // Used by both the branch and the zone check, so a change here alters what may end a branch and
  // also what may stand off the route.
  static bool isHurdleOrFailure(SceneObject& o) {
    auto* td = o.get<TriggerDetector>();
    return (td && td->IsHurdle) || o.get<Failed>();
  }

  // Collects the paths that carry something to end a run, then reports each reachable path whose
  // last control point leads nowhere and which is not among them. Links halfway along do not
  // excuse an open end. Where on the path the stopping object stands is not tested.
  void checkBranchEnds(SceneObject& root, const std::vector<SceneObject*>& reachable,
                       const std::string& label) {
    std::set<SceneObject*> stopped;
    walk(root, [&](SceneObject& o) {
      if (!isHurdleOrFailure(o) && !o.get<LevelComplete>() && !isBufferStop(o)) return;
      // Through anchorOf, a hurdle nested in a placed prop counts for the prop's path.
      if (TrackAnchor* a = anchorOf(o, root); a && a->path) stopped.insert(a->path.get());
    });
    for (SceneObject* p : reachable) {
      SplinePath* sp = p->get<SplinePath>();
      ControlPoint* last = sp ? sp->controlPoint(sp->controlPointCount() - 1) : nullptr;
      if (!last || !last->connections.empty() || last->followUp || stopped.count(p)) continue;
      problem(spotOf(p), "branch '" + p->path() + "' of " + label +
                             " ends in nothing: no hurdle, failure zone, buffer stop or goal "
                             "stands on it");
    }
  }

  // The part of a path a train drives: between the distances `from` and `to`.
  struct Stretch {
    SceneObject* path;
    float from, to;
  };

  // The point of `from` whose links lead onto `to`, or null.
  static ControlPoint* linkOnto(SceneObject& from, SceneObject& to) {
    // Points are tried in path order, so when several lead onto the same path the first one
    // decides.
    for (ControlPoint* cp : pointsOf(from))
      for (ControlPoint* n : onward(*cp))
        if (n->path() && &n->path()->object() == &to) return cp;
    return nullptr;
  }

  // What the route drives of each of its paths: from where the train comes onto a path to where
  // it leaves it for the next one (the goal's path to its end).
  static std::vector<Stretch> routeStretches(const std::vector<SceneObject*>& route) {
    // A middle path 300 long, entered at 40 and left at 220, gives 40 to 220. The first path
    // begins at 0 and the last runs to its length; where no link is found, that end keeps its
    // default. Paths without a SplinePath are skipped, so the result can be shorter than the
    // route.
    std::vector<Stretch> out;
    for (size_t i = 0; i < route.size(); ++i) {
      SplinePath* sp = route[i]->get<SplinePath>();
      if (!sp) continue;
      Stretch s{route[i], 0, sp->length()};
      // Only a direct connection gives an entry distance. When the way on is a followUp, `from`
      // stays 0.
      if (i > 0)
        if (ControlPoint* in = linkOnto(*route[i - 1], *route[i]))
          for (const auto& c : in->connections)
            if (c && c->path() == sp) s.from = c->distance();
      // This `out` is the exit point and hides the result vector within the statement.
      if (i + 1 < route.size())
        if (ControlPoint* out = linkOnto(*route[i], *route[i + 1])) s.to = out->distance();
      out.push_back(s);
    }
    return out;
  }
  // Serves hurdles and failure zones, which may stand beyond the point where the route leaves a
  // path.
  static std::vector<Stretch> wholePaths(const std::vector<SceneObject*>& paths) {
    std::vector<Stretch> out;
    for (SceneObject* p : paths)
      if (SplinePath* sp = p->get<SplinePath>()) out.push_back({p, 0, sp->length()});
    return out;
  }

  // True when a train on one of the stretches passes through the zone: some point of the rails
  // lies inside the zone's box, widened by half a train.
  static bool crossedBy(const Collider& zone, const std::vector<Stretch>& stretches) {
    // In the zone's own space its box is aligned with the axes however the zone is turned, so
    // three comparisons are enough. Spheres are compared in world space instead.
    const glm::mat4 toLocal = glm::inverse(zone.object().localToWorld());
    auto* box = dynamic_cast<const BoxCollider*>(&zone);
    auto* sphere = dynamic_cast<const SphereCollider*>(&zone);
    if (!box && !sphere) return true;  // a shape this check does not know is given the benefit
    const Vec3 half = box ? box->size() * 0.5f : Vec3(0);
    const Vec3 worldCentre = Vec3(zone.object().localToWorld() * glm::vec4(zone.center(), 1.0f));
    for (const Stretch& s : stretches) {
      SplinePath* sp = s.path->get<SplinePath>();
      // The loop has no condition because the end must be sampled before leaving: from 0 to 2.5 it
      // tests 0, 1, 2 and, clamped, 2.5. A stretch with no length still tests one point.
      for (float d = s.from;; d += kSampleStep) {
        const Vec3 at = sp->positionAt(std::min(d, s.to));
        if (box) {
          // A box 2 wide has half.x = 1 and is met by rail points up to 2.5 from its centre along
          // x.
          const Vec3 local = Vec3(toLocal * glm::vec4(at, 1.0f)) - zone.center();
          if (std::abs(local.x) <= half.x + kHalfTrain &&
              std::abs(local.y) <= half.y + kHalfTrain && std::abs(local.z) <= half.z + kHalfTrain)
            return true;
        } else if (glm::distance(at, worldCentre) <= sphere->radius() + kHalfTrain) {
          return true;
        }
        if (d >= s.to) break;
      }
    }
    return false;
  }

  void checkZones(SceneObject& root, const std::vector<SceneObject*>& routePaths,
                  const std::vector<SceneObject*>& reachable, const std::string& label) {
    // Both sets are worked out once per level, before the walk, as they are the same for every
    // zone.
    const std::vector<Stretch> route = routeStretches(routePaths);
    const std::vector<Stretch> track = wholePaths(reachable);
    walk(root, [&](SceneObject& o) {
      auto* zone = o.get<Collider>();
      if (!zone || !zone->isTrigger) return;
      // Hurdles and failure zones may stand on any branch; everything else is met on the way.
      const bool anyBranch = isHurdleOrFailure(o);
      const std::vector<Stretch>& allowed = anyBranch ? track : route;
      // An empty list means there are no rails to measure against, so the zone is passed over;
      // otherwise every zone of a level without a route would be reported.
      if (allowed.empty() || crossedBy(*zone, allowed)) return;
      std::string where;
      if (TrackAnchor* a = anchorOf(o, root); a && a->path)
        where = ", placed on '" + a->path->path() + "'";
      problem(spotOf(&o), "zone '" + o.name + "' of " + label + " is off its " +
                              (anyBranch ? "track" : "route") + ": no train on " +
                              joinPaths(anyBranch ? reachable : routePaths) + " passes through it" +
                              where);
    });
  }

  ContentReport& report_;
  const std::unordered_map<const Entity*, SourceSpot>& sources_;
  bool clean_;
};

// The key and pad table, read as the game reads it: keys, actions and the operations it calls by
// name ("~Type.Op" targets and "op" of a call).
void checkInputMap(ContentReport& report) {
  const auto file = contentDir() / "input_map.json";
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;  // a build without a window has no use for it
  try {
    for (auto& p : InputMap::problems(readJsonFile(file), file.string()))
      report.problems.push_back(std::move(p));
  } catch (const JsonReadError& e) {
    report.problems.push_back(e.what());
  }
}

}  // namespace

ContentReport checkContent() {
  ContentReport report;
  Engine engine;
  const auto list = contentDir() / "scenes" / "list.json";
  try {
    engine.loadSceneList(list);
  } catch (const std::exception& e) {
    report.problems.push_back(e.what());
    return report;
  }
  for (const SceneEntry& entry : engine.sceneList()) {
    const std::string file = entry.file.string();
    json data;
    try {
      data = readJsonFile(entry.file);
    } catch (const JsonReadError& e) {
      report.problems.push_back(e.what());
      continue;
    }
    SceneLoader::BuildReport build;
    std::unique_ptr<Scene> scene = SceneLoader(engine).build(data, entry.name, file, &build);
    ++report.scenes;
    for (auto& e : build.errors) report.problems.push_back(std::move(e));
    Checker checker(report, build);
    for (const auto& r : scene->roots())
      walk(*r, [&](SceneObject& o) {
        if (auto* gm = o.get<GameManger>()) checker.checkLevels(*gm);
        // A shape the renderer does not know only warns once drawn, as a box.
        for (auto& c : o.components())
          if (auto* m = dynamic_cast<MeshShape*>(c.get()); m && !MeshShape::knownShape(m->shape))
            checker.problem(checker.spotOf(m, "/shape"),
                            "unknown shape '" + m->shape + "' on '" + o.path() + "'");
      });
  }
  checkInputMap(report);
  return report;
}

}  // namespace sw
