// The driver's HUD against the level it shows: speed, distance to the stop mark, the junction's
// set branch and the strip map, frame by frame while the train is driven.
#include <cmath>

#include "../level/level_fixture.h"
#include "driving/control_point_selector.h"
#include "driving/hud_junction_sign.h"
#include "driving/hud_speed.h"
#include "driving/hud_stop_distance.h"
#include "driving/hud_strip_map.h"
#include "level/autopilot.h"
#include "platform/track/control_point.h"

namespace sw {
namespace {

struct HudTest : test::LevelTest {
  // The HUD's components all sit on one object, found once.
  template <class T>
  T& hud() {
    if (!driver) driver = &obj("/Canvas/HUD/Driver");
    T* t = driver->get<T>();
    if (!t) throw std::runtime_error("no HUD component");
    return *t;
  }
  SceneObject* driver = nullptr;
  // The front of the train: the head car's front axle plus its inset, where a driver sits.
  float front() {
    const TrackCar* car = rig().Cars.front()->get<TrackCar>();
    return rig().headFrontAxle()->distance + (car ? car->axleInset : rig().AxleInset);
  }
  std::string headPath() { return rig().headFrontAxle()->path->object().name; }
  std::string text(const std::string& p) { return obj(p).get<Text>()->text; }
};

// Classic level 1 runs on Track0: straight on Path to the junction at P4, left onto Left, whose
// one platform stands at 462 with its stop mark 26 further on.
TEST_F(HudTest, FiguresFollowTheTrainAlongTheRouteAndTheJunctionSignShowsTheSetBranch) {
  store().setFloat("TrainSpeed", 25);
  startLevel(1, 0);
  SplinePath& path = *obj("/Tracks/Track0/Path").get<SplinePath>();
  const float junction = path.distanceOfControlPoint(4);
  const float stop = 462 + 26;
  drive().speedSlider->setValue(1);
  bool sawAhead = false, sawLeft = false, choseLeft = false, sawSpeed = false;
  float lastProgress = 0;
  // Through the platform without a stop, up to where the mark just passed gives way to the goal.
  for (int f = 0; f < 60 * 60 && !(headPath() == "Left" && front() > stop + 4); ++f) {
    engine().frame();
    if (!shown("/Canvas/HUD")) continue;  // a cut scene hides the HUD
    const HudSpeed& speed = hud<HudSpeed>();
    ASSERT_EQ(speed.shown, std::lround(std::abs(rig().Speed) * 3.6f)) << "frame " << f;
    ASSERT_EQ(text("/Canvas/HUD/Driver/Speed/Figure"), std::to_string(speed.shown));
    sawSpeed = sawSpeed || speed.shown > 50;
    const bool onPath = headPath() == "Path";
    const float expected = onPath ? (junction - front()) + stop : stop - front();
    const float shownDistance = hud<HudStopDistance>().distance;
    ASSERT_NEAR(shownDistance, std::max(0.0f, expected), 0.05f)
        << "frame " << f << " on " << headPath() << " at " << front();
    ASSERT_EQ(text("/Canvas/HUD/Driver/NextStop/Figure"),
              std::to_string(std::lround(shownDistance)) + " m");
    const HudJunctionSign& sign = hud<HudJunctionSign>();
    const bool near = onPath && junction - front() >= 0 && junction - front() <= sign.showWithin;
    ASSERT_EQ(shown("/Canvas/HUD/Driver/Junction"), near) << "frame " << f;
    if (near) {
      ASSERT_EQ(sign.shown, ControlPointSelector::instance->selectedBranch);
      ASSERT_EQ(text("/Canvas/HUD/Driver/Junction/Way"), branchName(sign.shown));
      // The route turns left here; the sign says so in words as well as in colour.
      ASSERT_EQ(text("/Canvas/HUD/Driver/Junction/Caption"),
                sign.shown == 0 ? "STAYS ON ROUTE" : "LEAVES ROUTE");
      sawAhead = sawAhead || sign.shown == 1;
      sawLeft = sawLeft || sign.shown == 0;
      // Halfway to the junction the driver sets the branch the route takes.
      if (!choseLeft && junction - front() < sign.showWithin / 2) {
        drive().goLeftTrue();
        choseLeft = true;
      }
    }
    const HudStripMap& map = hud<HudStripMap>();
    ASSERT_FALSE(map.offRoute);
    ASSERT_GE(map.progress, lastProgress);
    lastProgress = map.progress;
  }
  EXPECT_TRUE(sawSpeed && sawAhead && sawLeft);
  EXPECT_GT(lastProgress, 0.9f);
  // Run through without a stop, the station is not counted.
  EXPECT_EQ(gm().reached_Stations, 0);
}

TEST_F(HudTest, OffTheRouteTheStopIsGoneAndTheMapSaysSo) {
  store().setFloat("TrainSpeed", 25);
  startLevel(1, 0);
  drive().speedSlider->setValue(1);
  // Straight on at the junction: the route turned left.
  for (int f = 0; f < 40 * 60 && !(headPath() == "Path" && front() > 430); ++f) engine().frame();
  ASSERT_EQ(headPath(), "Path");
  ASSERT_GT(front(), 430);
  engine().frame();
  EXPECT_EQ(hud<HudStopDistance>().distance, -1);
  EXPECT_EQ(text("/Canvas/HUD/Driver/NextStop/Figure"), "--");
  EXPECT_TRUE(hud<HudStripMap>().offRoute);
}

// On a level of several legs and stations the figure counts down by what the train covers and
// jumps up once per stop passed; at the start it reads the way along the legs to stop 1.
TEST_F(HudTest, TheStopDistanceCountsDownLegByLegThroughEveryStation) {
  store().setFloat("TrainSpeed", 30);
  installAutopilot();
  resetAutopilotRoad();
  startLevel(2, 3);  // Track14: Path, right onto Right, then Yard2
  engine().frame();
  SplinePath& path = *obj("/Tracks/Track14/Path").get<SplinePath>();
  // Where Path hands over to Right, and where Right starts.
  float link = -1, entry = 0;
  for (int i = 0; i < path.controlPointCount(); ++i)
    for (const auto& c : path.controlPoint(i)->connections)
      if (c && c->path() && c->path()->object().name == "Right") {
        link = path.distanceOfControlPoint(i);
        entry = c->distance();
      }
  ASSERT_GT(link, 0);
  EXPECT_NEAR(hud<HudStopDistance>().distance, (link - front()) + (162 + 26 - entry), 0.05f);
  Automation::autopilot = true;
  float last = hud<HudStopDistance>().distance;
  int jumps = 0, hidden = 0;
  for (int f = 0; f < 300 * 60 && !shown("/Canvas/CompletePanel"); ++f) {
    const float speed = std::abs(rig().Speed);
    engine().frame();
    Automation::afterFrame(engine());
    // While a cut scene or camera shot hides the HUD the figure rests; it catches up on return.
    if (!shown("/Canvas/HUD")) hidden = 2;
    if (hidden > 0) {
      --hidden;
      last = hud<HudStopDistance>().distance;
      continue;
    }
    const float now = hud<HudStopDistance>().distance;
    if (now > last + 1) {
      ++jumps;                         // a stop mark went by: the next one counts now
    } else if (last > 0 && now > 0) {  // at a mark the figure rests at 0 until it is passed
      ASSERT_NEAR(last - now, speed * Clock::kFrame, 0.05f)
          << "frame " << f << " on " << headPath() << " at " << front();
    }
    last = now;
  }
  EXPECT_TRUE(shown("/Canvas/CompletePanel"));
  EXPECT_EQ(jumps, 3) << "three stations, then the goal";
}

}  // namespace
}  // namespace sw
