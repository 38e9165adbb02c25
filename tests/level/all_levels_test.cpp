// Every classic and cargo level is driven by the autopilot from its start to the complete panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/level_record.h"
#include "driving/stations_check.h"
#include "level/autopilot.h"
#include "level_fixture.h"
#include "platform/engine/scene_loader.h"
#include "platform/physics/collider.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_shape.h"
#include "scripting/ai_lvl3.h"
#include "scripting/move_ai.h"
#include "scripting/sequence_families.h"

namespace sw::test {
namespace {

struct LevelCase {
  int mode;  // 1 classic, 2 cargo
  int index;
};

// The cut scenes, camera shots and camera tours each level plays on its way to the goal.
std::vector<std::string> sequencesOf(int mode, int index) {
  static const std::vector<std::vector<std::string>> classic = {
      {"CutScene01"},
      {"CutScene02", "CutScene002", "CamLvl2"},
      {"CutScene03", "CamLvl3"},
      {"CutScene04", "CamLvl4"},
      {"CutScene05", "CamLvl5"},
      {"CamLvl6", "Cam1Lvl6"},
      {"CamLvl7", "Cam1Lvl7"},
      {"CamLvl8", "Cam1Lvl8"},
      {"CamLvl9", "Cam1Lvl9"},
      {"CamLvl10", "Cam1Lvl10"}};
  static const std::vector<std::vector<std::string>> cargo = {
      {"CutScene2Mode01", "CamLvl11"},
      {"CutScene3Mode01", "CamLvl12"},
      {"CutScene4Mode01", "CamLvl13", "Cam1Lvl13"},
      {"CutScene5Mode01", "CamLvl14", "Cam2Lvl14"},
      {"CutScene6Mode01", "CutSceneCamPos"},
      {"CutScene7Mode01", "CutSceneCamPos"},
      {"CutScene8Mode01", "Cam1Lvl17", "Cam2Lvl17", "Cam3Lvl17"},
      {"CutScene9Mode01", "CamLvl18"},
      {"CutScene10Mode01", "CamLvl19", "Cam1Lvl19"},
      {"CutScene11Mode01", "CamLvl20", "Cam1Lvl20"}};
  std::vector<std::string> v = (mode == 1 ? classic : cargo)[static_cast<size_t>(index)];
  std::sort(v.begin(), v.end());
  return v;
}

// The camera work among the sequences a level ran (its events are checked zone by zone below).
std::vector<std::string> cameraWork(std::vector<std::string> v) {
  std::erase_if(v, [](const std::string& name) {
    const std::string& family = findSequence(name)->first->name;
    return family == "level event" || family == "rival launch";
  });
  std::sort(v.begin(), v.end());
  return v;
}

// A piece of scenery that could stand between a camera and the train: its box in its own frame.
struct Occluder {
  glm::mat4 toLocal;
  Vec3 lo, hi;
  std::string name;
};

std::vector<Occluder> sceneryOf(Engine& e) {
  static const std::vector<std::string> solid = {"building", "house", "station", "hill",
                                                 "tunnel",   "tree",  "pine",    "rock"};
  std::vector<Occluder> out;
  e.walk([&](SceneObject& o) {
    const MeshShape* m = o.get<MeshShape>();
    if (!m || !o.activeInHierarchy() ||
        std::find(solid.begin(), solid.end(), m->shape) == solid.end())
      return;
    // Shapes stand centred on their origin, except the tunnel: its tube runs from the portal
    // along +Z, inside a hill 6 m wider on each side.
    const bool tunnel = m->shape == "tunnel";
    const float hw = m->size.x / 2 + (tunnel ? 6 : 0);
    const float z0 = tunnel ? 0 : -m->size.z / 2, z1 = tunnel ? m->size.z : m->size.z / 2;
    out.push_back(
        {glm::inverse(o.localToWorld()), Vec3(-hw, 0, z0), Vec3(hw, m->size.y, z1), o.path()});
  });
  return out;
}

// True when the segment from a to b passes through the box (slab test in the box's frame).
bool crosses(const Vec3& wa, const Vec3& wb, const Occluder& box) {
  const Vec3 a = Vec3(box.toLocal * glm::vec4(wa, 1)), b = Vec3(box.toLocal * glm::vec4(wb, 1));
  float t0 = 0, t1 = 1;
  for (int k = 0; k < 3; ++k) {
    const float d = b[k] - a[k];
    if (std::abs(d) < 1e-6f) {
      if (a[k] < box.lo[k] || a[k] > box.hi[k]) return false;
      continue;
    }
    float ta = (box.lo[k] - a[k]) / d, tb = (box.hi[k] - a[k]) / d;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

// Half the size of a car body (half its width, height and length).
constexpr Vec3 kCarHalfSize{1.55f, 2.1f, 6.0f};

// Why a camera does not show each car of the train: behind it or its near plane, off a 16:9
// screen, or behind a piece of scenery. Empty when the whole train is in view.
std::vector<std::string> carsOutOfView(const Camera& cam, Engine& e,
                                       const std::vector<Occluder>& scenery) {
  const glm::mat4 vp = cam.projectionMatrix(16.0f / 9.0f) * cam.viewMatrix();
  const Vec3 eye = cam.object().position();
  std::vector<std::string> out;
  for (const char* car : {"/Train/Car0", "/Train/Car1", "/Train/Car2", "/Train/Car3"}) {
    const Vec3 centre = e.findObject(car)->position() + Vec3(0, 1.5f, 0);
    const glm::vec4 clip = vp * glm::vec4(centre, 1);
    if (clip.w <= cam.nearClipPlane || std::abs(clip.x) > clip.w || std::abs(clip.y) > clip.w) {
      out.push_back(std::string(car) + " off screen");
      continue;
    }
    // A car is in view when its middle and most of its body are: a piece of scenery that stops
    // just short of the middle can still hide the most of it. Its body's corners, of which two
    // may be hidden (a tree before one end).
    const SceneObject& body = *e.findObject(car);
    const glm::mat4 toWorld = body.localToWorld();
    std::vector<Vec3> points = {centre};
    for (float x : {-kCarHalfSize.x, kCarHalfSize.x})
      for (float y : {0.3f, 2 * kCarHalfSize.y})
        for (float z : {-kCarHalfSize.z, kCarHalfSize.z})
          points.push_back(Vec3(toWorld * glm::vec4(x, y, z, 1)));
    int hidden = 0;
    std::string by;
    for (size_t i = 0; i < points.size(); ++i) {
      const auto behind = std::find_if(scenery.begin(), scenery.end(), [&](const Occluder& o) {
        return crosses(eye, points[i], o);
      });
      if (behind == scenery.end()) continue;
      hidden += i == 0 ? 8 : 1;
      by = behind->name;
    }
    if (hidden > 2) out.push_back(std::string(car) + " behind " + by);
  }
  return out;
}

std::string caseName(const ::testing::TestParamInfo<LevelCase>& info) {
  return (info.param.mode == 1 ? "Classic" : "Cargo") + std::to_string(info.param.index);
}

class AllLevels : public LevelTest, public ::testing::WithParamInterface<LevelCase> {
 protected:
  // A camera of a cut scene, shot or the tour (not the gameplay, front or victory cameras).
  bool isSequenceCamera(const SceneObject& o) {
    for (const auto& [field, ref] : gm().sequenceObjects)
      if (ref.get() == &o) return true;
    for (int i = 0; i < 3; ++i)
      if (gm().cam[static_cast<size_t>(i)].get() == &o) return true;
    return false;
  }
};

// Hears which of a level's event zones the drive set off.
class EventProbe : public Behaviour {
 public:
  std::set<int> fired;
  void Fired(int zone) { fired.insert(zone); }
  static void describe(TypeInfo<EventProbe>& t) { t.op("Fired", &EventProbe::Fired); }
};

// Every event zone of a level (the zones under its Events node), and a way to tell that each
// one went off: event zones report to a probe, crossings switch their zone off, AiLvl3 zones
// leave their train's clip enabled.
struct LevelEvents {
  std::vector<std::string> names;
  std::vector<std::function<bool()>> played;
  EventProbe* probe = nullptr;

  void watch(Engine& e, SceneObject& events) {
    registry().add<EventProbe>("EventProbe");
    SceneObject& holder = e.createObject("EventProbe");
    probe = holder.add<EventProbe>();
    std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
      if (StationsCheck* zone = o.get<StationsCheck>()) {
        const int i = static_cast<int>(names.size());
        json calls = Codec<Event>::save(zone->attachedEvent);
        calls.push_back({{"target", "/EventProbe"}, {"op", "EventProbe.Fired"}, {"arg", i}});
        setFieldFromJson(*zone, *zone->type()->field("attachedEvent"), calls);
        names.push_back(o.path());
        played.push_back([this, i] { return probe->fired.count(i) != 0; });
      }
      if (o.get<MoveAi>()) {
        BoxCollider* volume = o.get<BoxCollider>();
        names.push_back(o.path());
        played.push_back([volume] { return !volume->enabled(); });
      }
      if (AiLvl3* zone = o.get<AiLvl3>()) {
        Animator* clip = zone->aiLvl3->get<Animator>();
        names.push_back(o.path());
        played.push_back([clip] { return clip->enabled(); });
      }
      for (auto& c : o.children()) visit(*c);
    };
    visit(events);
  }
};

// Train 0's top speed is what a new player drives with: its speed bar (0.67) times 30.
constexpr float kFirstTrainSpeed = 0.67f * 30.0f;

TEST_P(AllLevels, AutopilotCompletesTheLevelInsideItsTime) {
  const auto [mode, index] = GetParam();
  store().setFloat("TrainSpeed", kFirstTrainSpeed);
  store().setInt("TotalScore", 0);
  installAutopilot();
  resetAutopilotRoad();
  startLevel(mode, index);
  const LevelRecordResult record = levelRecord(mode, index);
  ASSERT_TRUE(record.record) << record.problem;
  const float levelTime = record.record->countdown;
  EXPECT_EQ(Timer::levelTime, levelTime);
  EXPECT_EQ(gm().noOfStations, record.record->stations);

  LevelEvents events;
  const std::string root = std::string(mode == 1 ? "/Levels/Classic" : "/Levels/Cargo") +
                           std::to_string(index) + "/Events";
  events.watch(engine(), obj(root));

  Automation::autopilot = true;
  // The completion sequence needs a few seconds after the goal before the panel shows.
  const double start = engine().clock().time;
  const double limit = levelTime + 10;
  double t = 0;
  int sequenceFrames = 0;
  std::vector<Occluder> scenery;
  std::vector<std::string> unseen;  // one line per camera that lost the train, first time only
  while (t < limit && !shown("/Canvas/CompletePanel") && !shown("/Canvas/FailedPanel") &&
         !shown("/Canvas/ReviveOffer")) {
    engine().frame();
    Automation::afterFrame(engine());
    t = engine().clock().time - start;
    // Every scene camera of a cut scene, shot or tour must show the whole train all along.
    Camera* cam = Camera::current();
    if (!cam || !isSequenceCamera(cam->object())) continue;
    if (sequenceFrames++ == 0) scenery = sceneryOf(engine());
    const std::vector<std::string> out = carsOutOfView(*cam, engine(), scenery);
    const std::string who = cam->object().name;
    if (!out.empty() && std::none_of(unseen.begin(), unseen.end(),
                                     [&](const std::string& u) { return u.rfind(who, 0) == 0; }))
      unseen.push_back(who + " at " + std::to_string(t) + " s: " + out.front() + " (" +
                       std::to_string(out.size()) + " cars)");
  }
  EXPECT_TRUE(unseen.empty()) << ::testing::PrintToString(unseen);
  EXPECT_GT(sequenceFrames, 0);
  // Every cut scene, shot and tour of the level played to its end: none was cut short.
  EXPECT_EQ(cameraWork(gm().sequencesFinished()), sequencesOf(mode, index));
  EXPECT_EQ(cameraWork(gm().sequencesStarted()), sequencesOf(mode, index));
  ASSERT_TRUE(shown("/Canvas/CompletePanel"))
      << "after " << t << " s: failed panel " << shown("/Canvas/FailedPanel") << ", revive offer "
      << shown("/Canvas/ReviveOffer") << ", stations " << gm().reached_Stations << " / "
      << gm().noOfStations << ", head on "
      << (rig().headFrontAxle() && rig().headFrontAxle()->path
              ? rig().headFrontAxle()->path->object().path()
              : "-")
      << " at " << (rig().headFrontAxle() ? rig().headFrontAxle()->distance : -1) << ", speed "
      << rig().Speed;
  EXPECT_EQ(gm().reached_Stations, gm().noOfStations);
  // Every station was a stop at its mark, doors opened and closed again.
  ASSERT_EQ(gm().stopAccuracy.size(), static_cast<size_t>(gm().noOfStations));
  for (size_t i = 0; i < gm().stopAccuracy.size(); ++i)
    EXPECT_LE(std::abs(gm().stopAccuracy[i]), 0.5f) << "station " << i + 1;
  std::printf("%s: %d of %d s taken (%.0f %%), stops", caseName({GetParam(), 0}).c_str(),
              gm().timeCompleted, static_cast<int>(levelTime),
              100.0 * gm().timeCompleted / levelTime);
  for (float a : gm().stopAccuracy) std::printf(" %+.2f", static_cast<double>(a));
  std::printf(" m, %.1f s over a limit, grade %d\n", static_cast<double>(gm().secondsOverLimit),
              gm().grade);
  // It keeps to every limit before the platforms and junctions.
  EXPECT_LT(gm().secondsOverLimit, 0.5f);
  // Every event the level stages along its route was played on the way.
  for (size_t i = 0; i < events.names.size(); ++i)
    EXPECT_TRUE(events.played[i]()) << events.names[i] << " never went off";
  // The route, its cut scenes and its shots must leave a player with train 0 a good margin on
  // the countdown.
  EXPECT_LE(gm().timeCompleted, 0.85 * levelTime);
  EXPECT_GT(store().getInt("TotalScore"), 0);
  const char* progress = mode == 1 ? "CurrentLevel" : "CurrentLevelmode2";
  if (index != 9)
    EXPECT_EQ(store().getInt(progress), index + 1);
  else
    EXPECT_EQ(store().getInt(progress), 0);
}

constexpr LevelCase kClassic[] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4},
                                  {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}};
constexpr LevelCase kCargo[] = {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4},
                                {2, 5}, {2, 6}, {2, 7}, {2, 8}, {2, 9}};
INSTANTIATE_TEST_SUITE_P(Classic, AllLevels, ::testing::ValuesIn(kClassic), caseName);
INSTANTIATE_TEST_SUITE_P(Cargo, AllLevels, ::testing::ValuesIn(kCargo), caseName);

}  // namespace
}  // namespace sw::test
