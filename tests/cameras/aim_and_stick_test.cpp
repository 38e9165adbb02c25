// Tests for SwitchCamera and the small aiming and placing components.
#include <gtest/gtest.h>

#include "app/register_all.h"
#include "cameras/cam2_follow.h"
#include "cameras/lock_rotation.h"
#include "cameras/look_at.h"
#include "cameras/stick_with_it.h"
#include "cameras/stick_with_it1.h"
#include "cameras/switch_camera.h"
#include "platform/engine/log.h"

namespace sw {
namespace {

// Each test builds a few objects in a bare engine, adds one of the small camera components, then
// steps a frame or calls the component directly and checks the resulting pose. Types are
// registered before each test, and the engine is a fixture member, so no objects carry over.
// Rotations are mostly compared by the absolute dot product of their quaternions, because q and -q
// are the same rotation.
class CameraPartsTest : public ::testing::Test {
 protected:
  void SetUp() override { registerAllTypes(); }
  SceneObject& at(const std::string& name, Vec3 p, Vec3 euler = {0, 0, 0}) {
    SceneObject& o = engine.createObject(name);
    o.setPosition(p);
    o.setEulerAngles(euler);
    return o;
  }
  static bool aimsAt(const SceneObject& o, Vec3 p) {
    // The dot of two unit vectors is the cosine of the angle between them, so 0.9999 allows about
    // 0.8 degrees. The point must differ from the object's position, or there is no direction to
    // normalize.
    return glm::dot(o.forward(), glm::normalize(p - o.position())) > 0.9999f;
  }
  Engine engine;
};

TEST_F(CameraPartsTest, SwitchCameraCyclesFourViewpointsAndWraps) {
  SceneObject& cam = engine.createObject("Cam");
  auto* sw = cam.add<SwitchCamera>();
  sw->cameraMain = &cam;
  // Viewpoint i stands at x = 10 * i and is turned 20 * i degrees, so position and rotation each
  // tell which one was taken.
  for (int i = 0; i < 4; ++i)
    sw->pos.push_back(&at("P" + std::to_string(i), Vec3(i * 10.0f, 0, 0), Vec3(0, i * 20.0f, 0)));
  engine.frame();
  EXPECT_NEAR(cam.position().x, 0, 1e-5);
  std::vector<int> seen;
  for (int press = 0; press < 4; ++press) {
    sw->Switch();
    engine.frame();
    seen.push_back(sw->x);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0}));
  EXPECT_NEAR(cam.position().x, 0, 1e-5);
  EXPECT_NEAR(std::abs(glm::dot(cam.rotation(), sw->pos[0]->rotation())), 1, 1e-5);

  // The index is written directly, without a press; the next frame must still move the camera to
  // viewpoint 3, at x = 30.
  sw->x = 3;
  engine.frame();
  EXPECT_NEAR(cam.position().x, 30, 1e-5);
  EXPECT_NEAR(std::abs(glm::dot(cam.rotation(), sw->pos[3]->rotation())), 1, 1e-5);
  // Wrapping at each press would go 3, 0, 1. The expected 0 means an index past the end goes back
  // to the first viewpoint and the extra step is dropped.
  sw->Switch();
  sw->Switch();  // two presses in one frame still land on viewpoint 0
  engine.frame();
  EXPECT_EQ(sw->x, 0);
  EXPECT_NEAR(cam.position().x, 0, 1e-5);
}

TEST_F(CameraPartsTest, SwitchCameraWithTooFewViewpointsNamesTheList) {
  SceneObject& cam = engine.createObject("Cam");
  auto* sw = cam.add<SwitchCamera>();
  sw->cameraMain = &cam;
  sw->pos.push_back(&at("P0", Vec3(1, 2, 3)));
  // Only entry 0 exists, so index 2 is past the end; the frame must log the list's name and the
  // index.
  sw->x = 2;
  log::Capture capture;
  engine.frame();
  EXPECT_EQ(capture.count("pos has no entry 2"), 1);
}

TEST_F(CameraPartsTest, StickWithItSnapsToEitherPose) {
  SceneObject& cam = at("Cam", Vec3(0, 0, 0));
  auto* stick = cam.add<stickWithIt>();
  stick->targetPosition = {&at("Normal", Vec3(1, 2, 3), Vec3(0, 45, 0)),
                           &at("Drop", Vec3(-4, 5, 6), Vec3(20, -90, 0))};
  // No frame is run here: the call itself must move the camera. Entry 1 is the drop pose and entry
  // 0 the normal one.
  stick->CameraPassengerDropPos();
  EXPECT_NEAR(glm::distance(cam.position(), Vec3(-4, 5, 6)), 0, 1e-5);
  EXPECT_NEAR(std::abs(glm::dot(cam.rotation(), stick->targetPosition[1]->rotation())), 1, 1e-5);
  stick->CameraNormalPos();
  EXPECT_NEAR(glm::distance(cam.position(), Vec3(1, 2, 3)), 0, 1e-5);
  EXPECT_NEAR(std::abs(glm::dot(cam.rotation(), stick->targetPosition[0]->rotation())), 1, 1e-5);

  // Leaves only the normal pose, so the drop pose at index 1 is missing. The inner catch checks
  // the message, then rethrows so that EXPECT_THROW still sees the exception.
  stick->targetPosition.resize(1);
  EXPECT_THROW(
      {
        try {
          stick->CameraPassengerDropPos();
        } catch (const std::out_of_range& e) {
          EXPECT_STREQ(e.what(), "targetPosition has no entry 1 (1 entries)");
          throw;
        }
      },
      std::out_of_range);
}

TEST_F(CameraPartsTest, StickWithIt1CarriesPositionOnlyAsOrdinaryWork) {
  SceneObject& train = at("Train", Vec3(5, 0, 0));
  // The camera is pitched and the train is not, so a copied rotation would show.
  SceneObject& cam = at("High", Vec3(0, 0, 0), Vec3(30, 0, 0));
  const Quat turned = cam.rotation();
  auto* stick = cam.add<stickWithIt1>();
  stick->targetPosition = &train;
  stick->adjustPosition = Vec3(0, 20, -5);
  engine.frame();
  EXPECT_NEAR(glm::distance(cam.position(), Vec3(5, 20, -5)), 0, 1e-5);
  EXPECT_EQ(cam.rotation(), turned);
  EXPECT_EQ(stick->order(), 0);
}

TEST_F(CameraPartsTest, LockRotationHoldsTheWorldRotationUnderATurningParent) {
  SceneObject& car = at("Car", Vec3(0, 0, 0));
  SceneObject& child = engine.createObject("Flag", &car);
  child.setEulerAngles(Vec3(0, 10, 0));
  // Taken before the parent turns. Without the lock, the 90 degree turn would carry the child from
  // a heading of 10 to 100 degrees.
  const Quat kept = child.rotation();
  child.add<LockRotation>();
  car.setEulerAngles(Vec3(0, 90, 0));
  engine.frame();
  EXPECT_NEAR(std::abs(glm::dot(child.rotation(), kept)), 1, 1e-5);
}

TEST_F(CameraPartsTest, LookAtAndCam2FollowAimAfterLateMovers) {
  // Moves its object in lateUpdate, after the camera's ordinary update would have run. The pointer
  // must be set before the first frame.
  struct LateMover : Behaviour {
    SceneObject* what = nullptr;
    void lateUpdate() override { what->setPosition(what->position() + Vec3(3, 0, 0)); }
  };
  SceneObject& target = at("Target", Vec3(0, 0, 20));
  SceneObject& rival = at("Rival", Vec3(-10, 0, 0));
  SceneObject& a = at("A", Vec3(0, 5, 0));
  SceneObject& b = at("B", Vec3(0, 5, 0));
  a.add<LookAt>()->target = &target;
  b.add<Cam2Follow>()->aiTrain = &rival;
  // The movers are created after the cameras. The target goes from (0, 0, 20) to (3, 0, 20), so
  // aiming at its old place would be about 8 degrees off and fail aimsAt.
  engine.createObject("M1").add<LateMover>()->what = &target;
  engine.createObject("M2").add<LateMover>()->what = &rival;
  engine.frame();
  EXPECT_TRUE(aimsAt(a, target.position()));
  EXPECT_TRUE(aimsAt(b, rival.position()));
}

}  // namespace
}  // namespace sw
