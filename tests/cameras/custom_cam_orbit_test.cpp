// Tests for CustomCamOrbit and ClampAngle: stepped drag axes, limits, freeze and rest pose.
#include "cameras/custom_cam_orbit.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/register_all.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/input.h"

namespace sw {
namespace {

// The wrap must come before the clamp: 400 becomes 40 and fits the limits -20 to 80, while
// clamping first would give 80. A single turn is added or taken off, so -800 ends at -440.
TEST(ClampAngle, WrapsOnceThenClamps) {
  struct Case {
    float angle, min, max, want;
  } cases[] = {
      {-400, -20, 80, -20},    // -400 becomes -40, then the limit
      {-400, -360, 360, -40},  // the wrap on its own
      {400, -20, 80, 40},        {370, 0, 360, 10},
      {-800, -1000, 1000, -440},  // one wrap only
      {10, -20, 80, 10},         {100, -20, 80, 80},
      {-360, -400, 400, -360},  // exactly -360 is not below it
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(ClampAngle(c.angle, c.min, c.max), c.want) << c.angle;
}

class OrbitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerAllTypes();
    Input::reset();
    CustomCamOrbit::RotateIt = false;
    // The rest pose has pitch 10 and yaw 30, and the yaw is the starting value in the sums below.
    // The reference and limits are set before the first frame because the component reads the rest
    // pose when it starts. Limits of 180 either way keep the short drags from being cut off.
    rest = &engine.createObject("Rest");
    rest->setLocalRotation(eulerDegrees(Vec3(10, 30, 0)));
    pivot = &engine.createObject("Pivot");
    orbit = pivot->add<CustomCamOrbit>();
    orbit->defaultRotationReferance = rest;
    orbit->xMinLimit = -180;
    orbit->xMaxLimit = 180;
  }
  void TearDown() override {
    Input::reset();
    CustomCamOrbit::RotateIt = false;
  }

  Engine engine;
  SceneObject* rest = nullptr;
  SceneObject* pivot = nullptr;
  CustomCamOrbit* orbit = nullptr;
};

TEST_F(OrbitTest, StartTakesTheRestPoseAndItsYaw) {
  // A yaw of 100 differs from the rest pose, so the test fails if start leaves the pivot as it
  // was.
  pivot->setLocalRotation(eulerDegrees(Vec3(0, 100, 0)));
  engine.frame();
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1.
  EXPECT_NEAR(std::abs(glm::dot(pivot->localRotation(), rest->localRotation())), 1, 1e-5);
  EXPECT_NEAR(orbit->x, 30, 1e-3);
  // Pitch starts at 0 although the rest pose is pitched by 10: start takes over the yaw alone.
  EXPECT_EQ(orbit->y, 0);
}

TEST_F(OrbitTest, StartFreezesTheBodyRotation) {
  auto* body = pivot->add<Rigidbody>();
  engine.frame();
  EXPECT_TRUE(body->freezeRotation);
}

TEST_F(OrbitTest, AxesStepByHalfTowardThePointerMotion) {
  // This frame runs start with the drag off, so the axes are still 0 when the pinned motion
  // begins.
  engine.frame();
  CustomCamOrbit::RotateIt = true;
  Input::pinAxis("Mouse X", 1.0f);
  Input::pinAxis("Mouse Y", -1.5f);
  std::vector<float> xs, ys;
  for (int i = 0; i < 4; ++i) {
    engine.frame();
    xs.push_back(orbit->xAxis);
    ys.push_back(orbit->yAxis);
  }
  // Exact comparison works because multiples of a half have exact float values. The vertical axis
  // needs three steps to reach -1.5 and then stays there.
  EXPECT_EQ(xs, (std::vector<float>{0.5f, 1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(ys, (std::vector<float>{-0.5f, -1.0f, -1.5f, -1.5f}));
  // Yaw gains 0.02 * xSpeed per unit of axis per frame, whatever the frame time.
  EXPECT_NEAR(orbit->x, 30 + (0.5f + 1 + 1 + 1) * 250 * 0.02f, 1e-3);
}

// The step is not shortened to meet the target: from 0 the axis rises to 0.5, which is above 0.25,
// so the next frame takes it back to 0.
TEST_F(OrbitTest, AValueBetweenStepsMakesTheAxisAlternate) {
  engine.frame();
  CustomCamOrbit::RotateIt = true;
  Input::pinAxis("Mouse X", 0.25f);
  std::vector<float> xs;
  for (int i = 0; i < 4; ++i) {
    engine.frame();
    xs.push_back(orbit->xAxis);
  }
  EXPECT_EQ(xs, (std::vector<float>{0.5f, 0.0f, 0.5f, 0.0f}));
}

// Yaw climbs from 30 by 2.5, 5, 7.5 and 10 to 55, and the fifth frame would give 65 but stops at
// 60. The pitch limit of -20 is the component's own default, as the fixture sets no pitch limits.
TEST_F(OrbitTest, DragUpLowersPitchToItsLimitAndYawStopsAtItsLimit) {
  orbit->xMaxLimit = 60;
  engine.frame();
  CustomCamOrbit::RotateIt = true;
  Input::pinAxis("Mouse X", 2.0f);
  Input::pinAxis("Mouse Y", 2.0f);
  for (int i = 0; i < 60; ++i) engine.frame();
  EXPECT_FLOAT_EQ(orbit->x, 60);
  EXPECT_FLOAT_EQ(orbit->y, -20);
}

// With no axis pinned the angles written here stay put, so the frame shows the easing alone. It
// covers 5/60 of the remaining turn, and 300 such frames leave a gap too small to measure.
TEST_F(OrbitTest, RotationEasesTowardTheTargetByFiveTimesTheFrameTime) {
  engine.frame();
  orbit->x = 60;
  orbit->y = 0;
  CustomCamOrbit::RotateIt = true;
  const Quat before = pivot->localRotation();
  const Quat wanted = eulerDegrees(Vec3(0, 60, 0));
  engine.frame();
  const Quat expect = glm::slerp(before, wanted, 5.0f / 60.0f);
  EXPECT_NEAR(std::abs(glm::dot(pivot->localRotation(), expect)), 1, 1e-5);
  for (int i = 0; i < 300; ++i) engine.frame();
  EXPECT_NEAR(std::abs(glm::dot(pivot->localRotation(), wanted)), 1, 1e-5);
}

TEST_F(OrbitTest, ReleaseFreezesAndResetKeepsTheStoredAngles) {
  engine.frame();
  CustomCamOrbit::RotateIt = true;
  Input::pinAxis("Mouse X", 1.0f);
  for (int i = 0; i < 10; ++i) engine.frame();
  CustomCamOrbit::RotateIt = false;
  // The eased rotation still lags behind the stored yaw at this point, so exact equality later
  // shows that release stops the easing as well as the input.
  const Quat held = pivot->localRotation();
  const float heldX = orbit->x;
  for (int i = 0; i < 10; ++i) engine.frame();
  EXPECT_EQ(pivot->localRotation(), held);
  EXPECT_EQ(orbit->x, heldX);

  // The pose changes within the call, with no frame needed, while x keeps the dragged yaw.
  orbit->resetRotation();
  EXPECT_NEAR(std::abs(glm::dot(pivot->localRotation(), rest->localRotation())), 1, 1e-5);
  EXPECT_EQ(orbit->x, heldX);
  // The next drag turns on from the stored yaw, not from the rest pose's.
  CustomCamOrbit::RotateIt = true;
  engine.frame();
  EXPECT_NEAR(orbit->x, heldX + orbit->xAxis * 250 * 0.02f, 1e-3);
}

// The flag is static: setting it through one component and clearing it through another acts on the
// same value.
TEST_F(OrbitTest, RotateItOperationSetsTheSharedFlag) {
  SceneObject& other = engine.createObject("Other");
  auto* second = other.add<CustomCamOrbit>();
  second->rotateIt(true);
  EXPECT_TRUE(CustomCamOrbit::RotateIt);
  orbit->rotateIt(false);
  EXPECT_FALSE(CustomCamOrbit::RotateIt);
}

}  // namespace
}  // namespace sw
