// Every classic and cargo level is driven by the autopilot from its start to the complete panel.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "driving/stations_check.h"
#include "level/autopilot.h"
#include "level/level_tables.h"
#include "level_fixture.h"
#include "platform/engine/scene_loader.h"
#include "platform/physics/collider.h"
#include "platform/render/animator.h"
#include "scripting/ai_lvl3.h"
#include "scripting/move_ai.h"

namespace sw::test {
namespace {

struct LevelCase {
  int mode;  // 1 classic, 2 cargo
  int index;
};

std::string caseName(const ::testing::TestParamInfo<LevelCase>& info) {
  return (info.param.mode == 1 ? "Classic" : "Cargo") + std::to_string(info.param.index);
}

class AllLevels : public LevelTest, public ::testing::WithParamInterface<LevelCase> {};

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
  const float levelTime = Timer::levelTimeFor(mode, index);
  ASSERT_GT(levelTime, 0);
  EXPECT_EQ(gm().noOfStations, level::layoutRow(mode, index)->stations);

  LevelEvents events;
  const std::string root = std::string(mode == 1 ? "/Levels/Classic" : "/Levels/Cargo") +
                           std::to_string(index) + "/Events";
  events.watch(engine(), obj(root));

  Automation::autopilot = true;
  // The completion sequence needs a few seconds after the goal before the panel shows.
  const double start = engine().clock().time;
  const double limit = levelTime + 10;
  double t = 0;
  while (t < limit && !shown("/Canvas/CompletePanel") && !shown("/Canvas/FailedPanel") &&
         !shown("/Canvas/ReviveOffer")) {
    engine().frame();
    Automation::afterFrame(engine());
    t = engine().clock().time - start;
  }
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
  // Every event the level stages along its route was played on the way.
  for (size_t i = 0; i < events.names.size(); ++i)
    EXPECT_TRUE(events.played[i]()) << events.names[i] << " never went off";
  // The route must leave a player with train 0 a good margin on the countdown.
  EXPECT_LT(gm().timeCompleted, 0.8 * levelTime);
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
