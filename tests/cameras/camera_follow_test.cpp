// Tests for CameraFollow: placement, the signed angle, the gradual swing and the wall pull-in.
#include "cameras/camera_follow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/register_all.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace sw {
namespace {

constexpr int kWallLayer = 8;

struct AngleCase {
  Vec3 a, b, n;
  float want;
};

TEST(AngleSigned, MeasuresFromAToBAboutTheAxis) {
  const AngleCase cases[] = {
      {{0, 0, 1}, {1, 0, 0}, kUp, 90},    // forward to right is a positive turn about up
      {{0, 0, 1}, {-1, 0, 0}, kUp, -90},  // forward to left is negative
      {{0, 0, 1}, {0, 0, 1}, kUp, 0},    {{0, 0, 1}, {1, 0, 1}, kUp, 45},
      {{0, 0, 1}, {1, 0, 0}, -kUp, -90},  // the axis decides the sign
      {{0, 0, 1}, {0, 0, -1}, kUp, 180},
  };
  for (const auto& c : cases) EXPECT_NEAR(AngleSigned(c.a, c.b, c.n), c.want, 1e-3) << c.want;
}

class CameraFollowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerAllTypes();
    train = &engine.createObject("Train");
    SceneObject& cam = engine.createObject("Chase");
    follow = cam.add<CameraFollow>();
    follow->target = train;
    follow->distance = 10;
    follow->height = 5;
    follow->targetUpOffset = 1;
    follow->targetForward = kForward;
    follow->wallLayer = static_cast<int>(layerBit(kWallLayer));
    cam.setPosition(Vec3(0, 5, -10));
  }

  SceneObject& wall(Vec3 at, Vec3 size, int layer) {
    SceneObject& w = engine.createObject("Wall");
    w.layer = layer;
    w.setPosition(at);
    w.add<BoxCollider>()->setSize(size);
    return w;
  }

  Vec3 camPos() const { return follow->object().position(); }
  // Compass heading of a horizontal direction, degrees clockwise from +Z.
  static float yawOf(Vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); }

  Engine engine;
  SceneObject* train = nullptr;
  CameraFollow* follow = nullptr;
};

TEST_F(CameraFollowTest, SitsBehindAndAboveAndAimsAtTheRaisedTarget) {
  train->setPosition(Vec3(3, 0, 4));
  engine.frame();
  EXPECT_NEAR(glm::distance(camPos(), Vec3(3, 5, -6)), 0, 1e-4);
  const Vec3 toAim = glm::normalize(Vec3(3, 1, 4) - camPos());
  EXPECT_NEAR(glm::dot(follow->object().forward(), toAim), 1, 1e-4);
}

TEST_F(CameraFollowTest, AimLeadsTheTargetByTheForwardOffset) {
  follow->targetUpOffset = 0;
  follow->targetForwardOffset = 6;
  engine.frame();
  const Vec3 toAim = glm::normalize(Vec3(0, 0, 6) - camPos());
  EXPECT_NEAR(glm::dot(follow->object().forward(), toAim), 1, 1e-4);
}

TEST_F(CameraFollowTest, SharpTurnSwingsTheCameraRoundGradually) {
  engine.frame();
  train->setLocalEulerAngles(Vec3(0, 90, 0));  // the train now heads +X
  engine.frame();
  // The line of sight from before the turn was 90 degrees left of the new heading.
  EXPECT_NEAR(follow->angle, -90, 1e-2);
  EXPECT_LT(yawOf(train->position() - camPos()), 1.5f) << "one frame barely moves it";

  float last = yawOf(train->position() - camPos());
  for (int i = 0; i < 120; ++i) {
    engine.frame();
    const float yaw = yawOf(train->position() - camPos());
    EXPECT_GE(yaw, last - 1e-3) << "frame " << i;
    last = yaw;
  }
  EXPECT_GT(last, 30);
  EXPECT_LT(last, 85) << "two seconds in it is still swinging";
  for (int i = 0; i < 600; ++i) engine.frame();
  EXPECT_NEAR(yawOf(train->position() - camPos()), 90, 0.5);
  EXPECT_NEAR(glm::distance(camPos(), Vec3(-10, 5, 0)), 0, 0.1);
}

TEST_F(CameraFollowTest, SwingRateFollowsTheFrameTime) {
  train->setLocalEulerAngles(Vec3(0, 90, 0));
  engine.frame(1.0 / 60);
  const Vec3 afterShort = follow->targetForward;
  follow->targetForward = kForward;
  engine.frame(1.0 / 30);
  const Vec3 afterLong = follow->targetForward;
  EXPECT_NEAR(afterShort.x, 1.0f / 60, 1e-4);
  EXPECT_NEAR(afterLong.x, 1.0f / 30, 1e-4);
  // A stall longer than a second snaps to the heading instead of overshooting it.
  follow->targetForward = kForward;
  engine.frame(2.5);
  EXPECT_NEAR(glm::distance(follow->targetForward, Vec3(1, 0, 0)), 0, 1e-5);
}

TEST_F(CameraFollowTest, TurnsBackAShareOfTheAngleAboutWorldUp) {
  follow->angleFollowStrength = 0.5f;
  follow->object().setPosition(Vec3(-10, 5, 0));  // left of the train: angle +90
  engine.frame();
  EXPECT_NEAR(follow->angle, 90, 1e-2);
  // After aiming at the train, the view is turned 45 degrees to the left about world up.
  const Vec3 toAim = Vec3(0, 1, 0) - camPos();
  const Vec3 f = follow->object().forward();
  EXPECT_NEAR(yawOf(f), yawOf(toAim) - 45, 1e-2);
  EXPECT_NEAR(f.y, glm::normalize(toAim).y, 1e-4) << "the pitch of the aim is kept";
}

// Pulled in to a little short of the wall, so the near plane never cuts into it.
TEST_F(CameraFollowTest, WallBetweenPullsTheCameraInToTheWall) {
  wall(Vec3(0, 0, -4), Vec3(20, 20, 1), kWallLayer);  // its near face at z = -3.5
  log::Capture capture;
  engine.frame();
  const Vec3 line = glm::normalize(Vec3(0, 5, -10));
  const float hitDistance = 3.5f / 10.0f * std::sqrt(125.0f);
  EXPECT_NEAR(glm::distance(camPos(), line * (hitDistance - 0.6f)), 0, 1e-3);
  EXPECT_EQ(capture.count("InSide"), 1);
}

TEST_F(CameraFollowTest, WallsOutsideTheMaskOrTheLineLeaveTheCamera) {
  wall(Vec3(0, 0, -4), Vec3(20, 20, 1), kWallLayer + 1);  // another layer
  wall(Vec3(0, 0, -20), Vec3(20, 20, 1), kWallLayer);     // behind the camera
  wall(Vec3(8, 0, -5), Vec3(1, 20, 20), kWallLayer);      // beside the line
  log::Capture capture;
  engine.frame();
  EXPECT_NEAR(glm::distance(camPos(), Vec3(0, 5, -10)), 0, 1e-4);
  EXPECT_EQ(capture.count("InSide"), 0);
}

TEST_F(CameraFollowTest, RunsAfterTheTrainMovedThisFrame) {
  // A rig that moves the train after ordinary per-frame work, as the train rig does.
  struct LateMover : Behaviour {
    SceneObject* train = nullptr;
    void lateUpdate() override { train->setPosition(train->position() + Vec3(0, 0, 1)); }
  };
  engine.createObject("Mover").add<LateMover>()->train = train;
  engine.frame();
  EXPECT_NEAR(camPos().z, 1 - 10, 1e-4);
}

}  // namespace
}  // namespace sw
