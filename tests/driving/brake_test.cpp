// The two hold brakes: multiplicative decay, the stop at speed 1, the release and pointer input.
#include <gtest/gtest.h>

#include "driving/break_trigger.h"
#include "driving_fixture.h"
#include "platform/automation/script.h"

namespace sw {
namespace {

using test::DrivingTest;

// Both brake types behave the same; each test runs on the scene's BreakTrigger and on an
// OnPointerDownscript added next to it.
class BrakeTest : public DrivingTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    DrivingTest::SetUp();
    SceneObject& o = obj("/Canvas/Brake");
    if (GetParam()) {
      engine().destroy(*o.get<BreakTrigger>());
      auto* hold = o.add<OnPointerDownscript>();
      hold->brakeimg = obj("/Canvas/Brake/Lever").get<RectTransform>();
      brake = hold;
    } else {
      brake = o.get<BreakTrigger>();
    }
    engine().frame();  // start publishes the instance; frame time is 1/60 from here on
  }
  BrakeHold* brake = nullptr;
};

TEST_P(BrakeTest, InstanceIsPublishedAtStart) {
  if (GetParam())
    EXPECT_EQ(OnPointerDownscript::instance.get(), brake);
  else
    EXPECT_EQ(BreakTrigger::instance.get(), brake);
}

struct DecayCase {
  float strength;
  float speed;
  float expectedSpeed;
  float expectedAcceleration;  // from 0.05
};

TEST_P(BrakeTest, HeldBrakeDecaysSpeedAndAccelerationMultiplicatively) {
  const float dt = 1.0f / 60;
  const DecayCase cases[] = {
      {1, 30, 30 * (1 - dt), 0.05f * (1 - dt)},
      {5, 30, 30 * (1 - 5 * dt), 0.05f * (1 - 5 * dt)},
      {5, 1.01f, 1.01f * (1 - 5 * dt), 0.05f * (1 - 5 * dt)},
      {1, 1.0f, 0, 0},  // at 1 or below it stops in that frame
      {1, 0.4f, 0, 0},
      {200, 30, 0, 0},  // the fraction is clamped at 1: never below zero
  };
  for (const DecayCase& c : cases) {
    brake->BreakSpeedStrength = c.strength;
    brake->BreakAccelerationStrength = c.strength;
    drive->acceleration = 0.05f;
    drive->forWardDirection = true;
    rig->Speed = c.speed;
    brake->OnPointerDown();
    brake->update();
    EXPECT_NEAR(rig->Speed, c.expectedSpeed, 1e-5f) << c.strength << " " << c.speed;
    EXPECT_NEAR(drive->acceleration, c.expectedAcceleration, 1e-6f) << c.strength << " " << c.speed;
    EXPECT_FALSE(drive->forWardDirection);
    EXPECT_EQ(brake->brakeimg->anchoredPosition, kBrakeLeverDown);
  }
}

TEST_P(BrakeTest, ReleaseRestoresDrivingWhateverTheAccelerationWas) {
  brake->OnPointerDown();
  drive->acceleration = 0.7f;
  brake->OnPointerUp();
  EXPECT_FALSE(brake->buttonPressed);
  EXPECT_FLOAT_EQ(drive->acceleration, 0.05f);
  EXPECT_TRUE(drive->forWardDirection);
  EXPECT_EQ(brake->brakeimg->anchoredPosition, kBrakeLeverUp);
}

TEST_P(BrakeTest, HeldBrakeStopsTheTrainAndHoldsItAgainstTheThrottle) {
  drive->speedSlider->setValueWithoutNotify(1);
  frames(240);
  ASSERT_GT(rig->Speed, 10);
  brake->OnPointerDown();
  frames(400);
  EXPECT_EQ(rig->Speed, 0);
  EXPECT_EQ(drive->acceleration, 0);
  const float at = rig->follower(0, 0)->distance;
  frames(30);
  EXPECT_EQ(rig->follower(0, 0)->distance, at);
  // Release with the throttle still up: it pulls away at once.
  brake->OnPointerUp();
  frames(1);
  EXPECT_GT(rig->Speed, 0);
}

TEST_P(BrakeTest, StandstillCheckRunsWhileHeld) {
  drive->goReverse(true);
  rig->Speed = 0.5f;
  drive->speedSlider->setValueWithoutNotify(0);
  brake->OnPointerDown();
  frames(2);
  EXPECT_TRUE(drive->reverseButton->activeSelf());
  for (PathFollower* f : followers()) EXPECT_EQ(f->direction, PathFollower::Forward);
}

TEST_P(BrakeTest, PointerPressAndReleaseReachTheBrake) {
  ScriptRunner runner(engine());
  EXPECT_EQ(runner.runLine("press /Canvas/Brake"), "");
  EXPECT_TRUE(brake->buttonPressed);
  EXPECT_EQ(runner.runLine("release /Canvas/Brake"), "");
  EXPECT_FALSE(brake->buttonPressed);
}

INSTANTIATE_TEST_SUITE_P(Types, BrakeTest, ::testing::Values(false, true), [](const auto& info) {
  return info.param ? "OnPointerDownscript" : "BreakTrigger";
});

}  // namespace
}  // namespace sw
