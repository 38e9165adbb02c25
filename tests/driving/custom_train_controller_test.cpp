// The drive control: speed model, branch slider, direction changes and the standstill check.
#include "driving/custom_train_controller.h"

#include <gtest/gtest.h>

#include "driving_fixture.h"

namespace sw {
namespace {

using test::DrivingTest;

// Later tests count on this top speed of 30: full throttle means a target of 30 and half throttle
// 15.
TEST_F(DrivingTest, TopSpeedComesFromTheStoreAtStart) {
  EXPECT_FLOAT_EQ(drive->speed, 30);
}

struct SpeedCase {
  const char* name;
  float speed;  // rig Speed before the frame
  float throttle;
  bool forward;    // forWardDirection
  // When forward is true the target is top speed times throttle, and this value is ignored.
  float required;  // requiredSpeed before (the target when not forward)
  float acceleration;
  float expected;
};

// Builds on the driving scene, so each case starts from a fresh train and overwrites the fields it
// depends on.
class SpeedModel : public DrivingTest, public ::testing::WithParamInterface<SpeedCase> {};

// Calls update directly instead of running a frame, so exactly one step is taken and no other
// component can change the speed. The slider is set without notifying for the same reason.
TEST_P(SpeedModel, OneFrameStep) {
  const SpeedCase& c = GetParam();
  rig->Speed = c.speed;
  drive->speedSlider->setValueWithoutNotify(c.throttle);
  drive->forWardDirection = c.forward;
  drive->requiredSpeed = c.required;
  drive->acceleration = c.acceleration;
  drive->update();
  EXPECT_NEAR(rig->Speed, c.expected, 1e-5f);
}

// The step is the acceleration plus a tenth of the acceleration times the gap to the target, added
// or subtracted toward it. A gap under 0.1 is closed at once. The step is not limited to the gap:
// from 29 with acceleration 1 it is 1 + 0.1, which lands on 30.1, past the target of 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpeedModel,
    ::testing::Values(
        // 0.05 + 30 * 0.05 / 10
        SpeedCase{"StandingToFullThrottle", 0, 1, true, 0, 0.05f, 0.2f},
        SpeedCase{"HalfThrottle", 0, 0.5f, true, 0, 0.05f, 0.05f + 15 * 0.005f},
        SpeedCase{"SlowingToIdle", 10, 0, true, 0, 0.05f, 10 - (0.05f + 10 * 0.005f)},
        SpeedCase{"GapBelowTenthSnaps", 29.95f, 1, true, 0, 0.05f, 30},
        SpeedCase{"GapOfATenthDoesNotSnap", 29.9f, 1, true, 0, 0.05f,
                  29.9f + 0.05f + 0.1f * 0.005f},
        SpeedCase{"StepIsNotClampedAtTheTarget", 29, 1, true, 0, 1, 29 + 1 + 0.1f},
        SpeedCase{"BackingTargetIgnoresTheThrottle", 0, 1, false, 8, 0.05f, 0.05f + 8 * 0.005f},
        SpeedCase{"NoAccelerationNoStep", 5, 1, true, 0, 0, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrivingTest, ClosesInMoreSlowlyAsTheGapShrinks) {
  rig->Speed = 0;
  drive->speedSlider->setValueWithoutNotify(1);
  float last = 0, lastStep = 1e9f;
  // The gap shrinks from 30 to below 0.1 in roughly 275 steps, so 400 leaves room. The bound keeps
  // a model that never arrives from looping forever.
  for (int i = 0; i < 400 && rig->Speed < 30; ++i) {
    drive->update();
    const float stepNow = rig->Speed - last;
    // The last step is left out because it is the snap. It can close almost 0.1 at once, more than
    // the normal step of about 0.05 before it.
    if (rig->Speed < 30) {
      EXPECT_LT(stepNow, lastStep + 1e-6f) << "frame " << i;
    }
    lastStep = stepNow;
    last = rig->Speed;
  }
  EXPECT_FLOAT_EQ(rig->Speed, 30) << "snapped onto the target";
}

struct SliderCase {
  float prior;
  float value;
  int expected;
};

class BranchSlider : public DrivingTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(BranchSlider, Thresholds) {
  // The earlier choice is set first so that the boundary cases can show it being kept: at 0.48
  // both 0 and 2 survive.
  selector->selectedBranch = static_cast<int>(GetParam().prior);
  drive->leftRightSlider->setValueWithoutNotify(GetParam().value);
  drive->goRightTrueFalse();
  EXPECT_EQ(selector->selectedBranch, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BranchSlider,
                         ::testing::Values(SliderCase{1, 0.0f, 0}, SliderCase{1, 0.4799f, 0},
                                           SliderCase{0, 0.48f, 0}, SliderCase{2, 0.48f, 2},
                                           SliderCase{0, 0.4801f, 1}, SliderCase{2, 0.5f, 1},
                                           SliderCase{0, 0.5199f, 1}, SliderCase{0, 0.52f, 0},
                                           SliderCase{1, 0.52f, 1}, SliderCase{1, 0.5201f, 2},
                                           SliderCase{0, 1.0f, 2}));

// setValue notifies its listeners, unlike the silent setter used in the threshold cases, so this
// also covers the link from the slider to the handler.
TEST_F(DrivingTest, BranchSliderIsWiredInTheScene) {
  drive->leftRightSlider->setValue(0.9f);
  EXPECT_EQ(selector->selectedBranch, 2);
  drive->leftRightSlider->setValue(0.1f);
  EXPECT_EQ(selector->selectedBranch, 0);
}

// Left and right each light their own indicator and put out the other. The middle choice changes
// the branch but not the lights, so the last side chosen stays lit.
TEST_F(DrivingTest, BranchButtonsSetTheChoiceAndTheIndicators) {
  drive->goLeftTrue();
  EXPECT_EQ(selector->selectedBranch, 0);
  EXPECT_TRUE(drive->leftimg->activeSelf());
  EXPECT_FALSE(drive->rightimg->activeSelf());
  drive->goRightTrue();
  EXPECT_EQ(selector->selectedBranch, 2);
  EXPECT_TRUE(drive->rightimg->activeSelf());
  EXPECT_FALSE(drive->leftimg->activeSelf());
  drive->wait();
  EXPECT_EQ(selector->selectedBranch, 1);
  EXPECT_TRUE(drive->rightimg->activeSelf()) << "wait leaves the indicators";
}

TEST_F(DrivingTest, DirectionChangesReachEveryFollowerUnderTheRig) {
  // The count guards the loops below, which would pass without checking anything if the list were
  // empty.
  ASSERT_EQ(followers().size(), 18u);
  drive->changeDirection(false);
  EXPECT_FALSE(drive->forWardDirection);
  for (PathFollower* f : followers()) EXPECT_EQ(f->direction, PathFollower::Backward);
  // One follower is put out of step to show that the flip inverts each follower's own direction.
  // Setting them all to one value would fail at index 4.
  followers()[4]->direction = PathFollower::Forward;
  drive->moveOppositeDirection();
  EXPECT_FALSE(drive->forWardDirection) << "flipping leaves forWardDirection";
  for (size_t i = 0; i < followers().size(); ++i)
    EXPECT_EQ(followers()[i]->direction, i == 4 ? PathFollower::Backward : PathFollower::Forward);
}

// With false the followers turn round but the throttle still sets the speed, so requiredSpeed
// keeps its 3 and the slider stays. With true the target becomes a fixed 8 and the slider is
// hidden.
TEST_F(DrivingTest, GoReverseBacksAtEightOrUnderTheThrottle) {
  drive->requiredSpeed = 3;
  drive->goReverse(false);
  EXPECT_TRUE(drive->forWardDirection);
  EXPECT_FLOAT_EQ(drive->requiredSpeed, 3);
  EXPECT_TRUE(drive->speedSlider->object().activeSelf());
  for (PathFollower* f : followers()) EXPECT_EQ(f->direction, PathFollower::Backward);

  drive->goReverse(true);
  EXPECT_FALSE(drive->forWardDirection);
  EXPECT_FLOAT_EQ(drive->requiredSpeed, 8);
  EXPECT_FALSE(drive->speedSlider->object().activeSelf());
  // Full throttle would pull toward 30 if it counted. At speed 8 the gap to the backing target is
  // zero, so the speed must not move.
  drive->speedSlider->setValueWithoutNotify(1);
  rig->Speed = 8;
  drive->update();
  EXPECT_FLOAT_EQ(rig->Speed, 8) << "the throttle has no say";
}

TEST_F(DrivingTest, StandstillShowsReverseAndTurnsForward) {
  // Backing first puts the direction, the flag and the slider in the opposite state, so each check
  // below sees a real change.
  drive->goReverse(true);
  rig->Speed = 0;
  drive->speedSlider->setValueWithoutNotify(0);
  drive->trainReverseCheckForUpdate();
  EXPECT_TRUE(drive->reverseButton->activeSelf());
  EXPECT_TRUE(drive->speedSlider->object().activeSelf());
  EXPECT_TRUE(drive->forWardDirection);
  for (PathFollower* f : followers()) EXPECT_EQ(f->direction, PathFollower::Forward);
  // Any throttle hides the button again, moving or not.
  drive->speedSlider->setValueWithoutNotify(0.1f);
  drive->trainReverseCheckForUpdate();
  EXPECT_FALSE(drive->reverseButton->activeSelf());
  // The button is shown again by hand, because the call above already hid it and the moving case
  // would otherwise prove nothing.
  drive->reverseButton->setActive(true);
  rig->Speed = 5;
  drive->trainReverseCheckForUpdate();
  EXPECT_FALSE(drive->reverseButton->activeSelf());
}

// With revive set, the slider comes back but the reverse button does not, and standing still no
// longer turns the followers forward.
TEST_F(DrivingTest, ReviveSuppressesTheStandstillCheck) {
  drive->goReverse(true);
  drive->revive = true;
  drive->trainReverseCheckForRevive();
  EXPECT_TRUE(drive->speedSlider->object().activeSelf());
  EXPECT_FALSE(drive->reverseButton->activeSelf());
  rig->Speed = 0;
  // The train is still in backing mode, so a required speed of 0 makes the target 0 and update
  // leaves it at rest, the state in which the standstill check would otherwise act.
  drive->requiredSpeed = 0;
  drive->update();
  EXPECT_FALSE(drive->reverseButton->activeSelf());
  for (PathFollower* f : followers()) EXPECT_EQ(f->direction, PathFollower::Backward);
}

TEST_F(DrivingTest, GaugeAndEngineSoundFollowTheSpeed) {
  rig->Speed = 15;
  drive->speedSlider->setValueWithoutNotify(0.5f);
  // Taking the target from requiredSpeed holds the speed at 15 through the update, so the gauge
  // reads exactly 15 / 30 = 0.5. That equals the throttle, and the brake sound is silent.
  drive->forWardDirection = false;
  drive->requiredSpeed = 15;
  drive->update();
  EXPECT_FLOAT_EQ(drive->sliderAccelerationImage->fillAmount, 0.5f);
  EXPECT_TRUE(drive->trainSound->isPlaying());
  EXPECT_TRUE(drive->brakeSound->isPlaying());
  EXPECT_TRUE(drive->airPressureSoundLoop->isPlaying());
  EXPECT_FLOAT_EQ(drive->trainSound->volume, 1.0f);
  EXPECT_FLOAT_EQ(drive->trainSound->pitch, 1.0f);
  EXPECT_FLOAT_EQ(drive->brakeSound->volume, 0);
  // Throttle far from the gauge: brake hiss and air, and the burst.
  drive->speedSlider->setValueWithoutNotify(1.0f);
  // The gauge now reads 3 / 30 = 0.1 against a throttle of 1, a difference of 0.9. Times 0.125
  // this gives a brake volume of 0.1125, and ten times that is 1.125, above the limit.
  rig->Speed = 3;
  drive->requiredSpeed = 3;
  drive->update();
  EXPECT_NEAR(drive->brakeSound->volume, 0.9f * 0.125f, 1e-5f);
  EXPECT_NEAR(drive->airPressureSoundLoop->volume, 1.0f, 1e-5f)
      << "10x the brake volume, limited to 1";
  EXPECT_TRUE(drive->airPressureSoundSingle->isPlaying());
}

// Speed over top speed would be 0 / 0 here, which is not a number in floating point. The gauge
// must read exactly 0 instead, and the engine sound stays off.
TEST_F(DrivingTest, ZeroTopSpeedGivesAnEmptyGaugeNotANumberError) {
  drive->speed = 0;
  rig->Speed = 0;
  drive->update();
  EXPECT_EQ(drive->sliderAccelerationImage->fillAmount, 0.0f);
  EXPECT_FALSE(drive->trainSound->isPlaying());
}

}  // namespace
}  // namespace sw
