// A revive that can be driven on: classic level 1 straight on into its dead end, the offer with
// the countdown and the train standing still under it, the revive setting the train back on the
// route before the junction, and the drive on to the station. The failed panel names its cause.
#include <functional>

#include "driving/control_point_selector.h"
#include "driving/route_ahead.h"
#include "driving/station_stop.h"
#include "level_fixture.h"

namespace sw::test {
namespace {

class ReviveRoute : public LevelTest {
 protected:
  std::string headPath() { return rig().headFrontAxle()->path->object().name; }
  float cab() { return trainFront(rig()).distance; }
};

TEST_F(ReviveRoute, ReviveSetsTheTrainBackBeforeTheJunctionAndItDrivesOnToTheStation) {
  startLevel(1, 0);
  // Full throttle, the junction left at its straight way: the branch off the route.
  drive().speedSlider->setValue(1);
  for (int i = 0; i < 90 * 60 && !shown("/Canvas/ReviveOffer"); ++i) engine().frame();
  ASSERT_TRUE(shown("/Canvas/ReviveOffer"));
  ASSERT_EQ(headPath(), "Path");
  // Under the offer the countdown, the train and the level stand still.
  const float left = Timer::timeRemaining;
  const float at = rig().headFrontAxle()->distance;
  seconds(5);
  EXPECT_EQ(Timer::timeRemaining, left);
  EXPECT_EQ(rig().headFrontAxle()->distance, at);
  EXPECT_EQ(timeScale(), 0);

  gm().option3();  // no ad service here: revived at once
  seconds(3.2);    // backing up, then set down on the route
  EXPECT_EQ(timeScale(), 1);
  EXPECT_LT(Timer::timeRemaining, left);
  SplinePath& path = *obj("/Tracks/Track0/Path").get<SplinePath>();
  const float junction = path.distanceOfControlPoint(4);
  EXPECT_EQ(headPath(), "Path");
  EXPECT_LT(cab(), junction);
  EXPECT_GT(cab(), junction - 60);
  EXPECT_EQ(rig().headFrontAxle()->direction, PathFollower::Forward);
  EXPECT_EQ(ControlPointSelector::instance->selectedBranch, 0) << "the junction set to the route";

  drive().speedSlider->setValue(1);
  StationStop& stop = *obj("/Levels/Classic0/Station1").get<StationStop>();
  for (int i = 0; i < 60 * 60 && !stop.inWindow(); ++i) engine().frame();
  EXPECT_TRUE(stop.inWindow()) << "on " << headPath() << " at " << cab();
  EXPECT_EQ(headPath(), "Left");
  EXPECT_FALSE(shown("/Canvas/PreFail"));
  EXPECT_FALSE(shown("/Canvas/ReviveOffer"));
}

TEST_F(ReviveRoute, TheFailedPanelSaysWhatEndedTheAttempt) {
  struct Case {
    const char* name;
    std::function<void()> end;
    const char* line;
  };
  const Case cases[] = {
      {"declined revive",
       [this] {
         obj("/Canvas/ReviveOffer").setActive(true);
         gm().skip();
       },
       "The train was stopped at a hurdle and not revived."},
      {"countdown", [] { Timer::timeRemaining = 0.01f; }, "The countdown ran out."},
      {"buffer stop",
       [this] {
         TriggerContact c{&obj("/Train/Car0"), &obj("/Train/Car0")};
         for (auto& b : obj("/Levels/Classic0/WrongWayEnd").components())
           if (b->typeName() == "Failed") b->onTriggerEnter(c);
       },
       "The train ran into a buffer stop on a branch off the route."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startLevel(1, 0);
    c.end();
    seconds(7.2);
    ASSERT_TRUE(shown("/Canvas/FailedPanel"));
    EXPECT_EQ(obj("/Canvas/FailedPanel/Box/Cause").get<Text>()->text, c.line);
  }
}

}  // namespace
}  // namespace sw::test
