// The goal zone and the countdown in the running gameplay scene, the train driven by the rig.
#include <gtest/gtest.h>

#include "../level/level_fixture.h"
#include "platform/engine/log.h"
#include "platform/track/spline_path.h"

namespace sw::test {
namespace {

class GoalZone : public LevelTest {
 protected:
  /// Puts the head car's front at a distance along the branch that leads to classic 0's goal.
  void placeOnBranch(float at) {
    rig().Position = at;
    rig().setSpline(obj("/Tracks/Track0/Left").get<SplinePath>());
  }
};

TEST_F(GoalZone, AllStationsCountedStopsTheTrainDeadAndCompletes) {
  startLevel(1, 0);
  gm().StationReached(1);
  placeOnBranch(498);
  drive().speedSlider->setValue(1);
  rig().Speed = 18;
  drive().requiredSpeed = 18;
  bool stopped = false;
  for (int i = 0; i < 120 && !stopped; ++i) {
    const float before = rig().Speed;
    engine().frame();
    if (shown("/Train/Car0/Passengers/Passenger0")) {
      stopped = true;
      EXPECT_GT(before, 10);  // no braking run-in: dead stop from speed
      EXPECT_EQ(rig().Speed, 0);
    }
  }
  ASSERT_TRUE(stopped);
  EXPECT_EQ(drive().speedSlider->value, 0);
  EXPECT_FALSE(shown("/Canvas/HUD"));
  EXPECT_FALSE(shown("/CameraRig"));
  seconds(3.9);
  EXPECT_FALSE(shown("/Train/Car0/WinCam"));
  seconds(0.15);
  EXPECT_TRUE(shown("/Train/Car0/WinCam"));  // Complete ran: the completion sequence began
  seconds(2.1);
  EXPECT_TRUE(shown("/Canvas/CompletePanel"));
}

TEST_F(GoalZone, OnlyTheHeadCarDrivingInCompletesAndPays) {
  store().setInt("TotalScore", 100);
  startLevel(1, 0);
  gm().StationReached(1);
  placeOnBranch(503);
  log::Capture logs;
  drive().speedSlider->setValue(0.5f);
  // Head in, dead stop, Complete 4 s later, the panel 2 s after that.
  for (int i = 0; i < 60 * 20 && timeScale() != 0; ++i) engine().frame();
  ASSERT_TRUE(shown("/Canvas/CompletePanel"));
  const int paid = store().getInt("TotalScore");
  EXPECT_EQ(paid, 100 + gm().levelScore);
  // Drive on through the goal: the following cars carry no tag and change nothing.
  gm().BackFromComplete();
  drive().speedSlider->setValue(0.5f);
  for (int i = 0; i < 60 * 20 && timeScale() != 0; ++i) engine().frame();
  EXPECT_FALSE(shown("/Canvas/CompletePanel"));
  EXPECT_GT(rig().Speed, 1);
  // A second completion of the same attempt (a scene wiring Complete twice) still pays once.
  gm().Complete();
  seconds(2.1);
  ASSERT_TRUE(shown("/Canvas/CompletePanel"));
  EXPECT_EQ(logs.count("already credited"), 1);
  EXPECT_EQ(store().getInt("TotalScore"), paid);
}

TEST_F(GoalZone, StandingInItBeforeTheStationsShowsPassengersAndRemovesIt) {
  startLevel(1, 0);
  placeOnBranch(519);
  engine().frame();
  engine().frame();
  EXPECT_TRUE(shown("/Train/Car0/Passengers/Passenger0"));
  EXPECT_FALSE(shown("/Levels/Classic0/Goal"));
  EXPECT_FALSE(shown("/Canvas/HUD"));
  seconds(3.9);
  EXPECT_TRUE(shown("/Train/Car0/Passengers/Passenger0"));
  seconds(0.2);  // the delayed call runs on the now inactive zone
  EXPECT_FALSE(shown("/Train/Car0/Passengers/Passenger0"));
  EXPECT_TRUE(shown("/Canvas/HUD"));
  EXPECT_TRUE(shown("/CameraRig"));
  EXPECT_FALSE(shown("/Canvas/HUD/MessageBox"));
}

TEST_F(GoalZone, DrivingThroughBeforeTheStationsChangesNothing) {
  startLevel(1, 0);
  placeOnBranch(498);
  drive().speedSlider->setValue(1);
  rig().Speed = 18;
  drive().requiredSpeed = 18;
  seconds(6);
  EXPECT_GT(rig().headFrontAxle()->distance, 568);
  EXPECT_TRUE(shown("/Levels/Classic0/Goal"));
  EXPECT_FALSE(shown("/Train/Car0/Passengers/Passenger0"));
  EXPECT_TRUE(shown("/Canvas/HUD"));
}

TEST_F(GoalZone, NoStationsAndNoPassengerViewStillCompletes) {
  // With no mode recorded the level needs 0 stations; the missing view is logged, not fatal.
  Timer::levelTime = Timer::timeRemaining = 100;
  startLevel(0, 0);
  engine().buildPart(obj("/Levels/Classic0"));  // no level is chosen, so none is built
  log::Capture logs;
  TriggerContact contact{&obj("/Train/Car0"), &obj("/Train/Car0")};
  Behaviour& goal = *obj("/Levels/Classic0/Goal").components().back();
  engine().guarded(goal, "onTriggerEnter", [&] { goal.onTriggerEnter(contact); });
  EXPECT_EQ(logs.count("train_passengers[-1]"), 1);
  EXPECT_EQ(rig().Speed, 0);
  seconds(4.1);
  EXPECT_TRUE(shown("/Train/Car0/WinCam"));
}

TEST(TimerCountdown, FirstFrameAndLastSecond) {
  TempDir dir;
  GameSession session(dir.path);
  LevelSelection::selectClassic(0);
  session.engine->loadSceneNow("Train simulation");
  session.engine->frame();
  Text* label = session.engine->findObject("/Canvas/HUD/Countdown/Time")->get<Text>();
  EXPECT_EQ(label->text, "03:00");
  EXPECT_FLOAT_EQ(Timer::levelTime, 180);
  Timer::timeRemaining = 0.5f;
  session.engine->frame();
  EXPECT_EQ(label->text, "00:01");
  LevelSelection::reset();
}

TEST(TimerCountdown, WithoutAModeThePreviousValuesRunOnAndZeroFailsAtOnce) {
  TempDir dir;
  GameSession session(dir.path);
  LevelSelection::reset();
  Timer::levelTime = 50;
  Timer::timeRemaining = 42;
  session.engine->loadSceneNow("Train simulation");
  session.engine->frame();
  EXPECT_FLOAT_EQ(Timer::levelTime, 50);
  EXPECT_NEAR(Timer::timeRemaining, 42 - 1.0 / 60, 1e-4);
  EXPECT_TRUE(Timer::timerIsRunning);

  Timer::levelTime = Timer::timeRemaining = 0;
  log::Capture logs;
  session.engine->loadSceneNow("Train simulation");
  session.engine->frame();
  EXPECT_EQ(logs.count("Time has run out!"), 1);
  EXPECT_FALSE(Timer::timerIsRunning);
  session.engine->run(2.3);
  EXPECT_TRUE(session.engine->findObject("/Canvas/PreFail")->activeInHierarchy());
}

}  // namespace
}  // namespace sw::test
