// Tests for the camera prefabs: the five views, the tunnel zones and walls on a moving train.
#include <gtest/gtest.h>

#include "app/register_all.h"
#include "cameras/cam_manager.h"
#include "cameras/camera_follow.h"
#include "cameras/custom_cam_orbit.h"
#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/ui/controls.h"
#include "platform/ui/input.h"

namespace sw {
namespace {

// Drives the head car along +Z (heading `yaw`) as the train rig does, after ordinary work.
class TestDrive : public Behaviour {
 public:
  float speed = 0;
  void lateUpdate() override {
    SceneObject& car = object();
    // Moves along the car's own forward axis, so a test can steer by changing its rotation alone.
    // The step is speed times frame time: at 20 and 1/60 s, a third of a unit per frame.
    car.setPosition(car.position() +
                    car.forward() * speed * static_cast<float>(engine().clock().deltaTime));
  }
  int order() const override { return 50; }
  static void describe(TypeInfo<TestDrive>& t) { t.field("speed", &TestDrive::speed); }
};

// Builds the scene around one car starting at z = -60 and a tunnel placed at z = 100, leaving open
// track to run before the zones. The HUD objects are added only on request, as the other tests
// call the manager directly.
json sceneJson(bool withHud) {
  json objects = json::array();
  // The box is 20 long and centred on the car, so its front reaches 10 units ahead of the position
  // that driveTo() measures.
  objects.push_back(json::parse(R"({"name": "Train", "children": [
    {"name": "Car0", "tag": "SpeedLimiter", "position": [0, 0, -60], "components": [
      {"type": "TestDrive"},
      {"type": "Rigidbody", "isKinematic": true},
      {"type": "BoxCollider", "center": [0, 2, 0], "size": [3, 4, 20]}
    ], "children": [{"name": "CameraMount", "include": "prefabs/camera_mount.json"}]}
  ]})"));
  objects.push_back({{"name", "CameraRig"}, {"include", "prefabs/camera_rig.json"}});
  objects.push_back(
      {{"name", "Tunnel"}, {"position", {0, 0, 100}}, {"include", "prefabs/tunnel.json"}});
  if (withHud) {
    objects.push_back(json::parse(
        R"({"name": "GameManager", "components": [{"type": "GameManger", "enabled": false}]})"));
    objects.push_back(
        json::parse(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "CameraControls", "include": "prefabs/camera_hud.json"}]})"));
  }
  return {{"objects", objects}};
}

class CameraPrefabsTest : public ::testing::Test {
 protected:
  // TestDrive must be registered before load(), because the scene JSON names it as a component
  // type. RotateIt is static and outlives each engine, so it is cleared both before and after a
  // test.
  void SetUp() override {
    registerAllTypes();
    registry().add<TestDrive>("TestDrive");
    Input::reset();
    CustomCamOrbit::RotateIt = false;
  }
  void TearDown() override {
    Input::reset();
    CustomCamOrbit::RotateIt = false;
  }
  void load(bool withHud = false) {
    engine.loadSceneJson(sceneJson(withHud), "Cameras", "camera_prefabs_test");
    // The manager's instance is read only after this first frame has run.
    engine.frame();
    manager = CamManager::_instance.get();
    car = engine.findObject("/Train/Car0");
    ASSERT_NE(manager, nullptr);
  }
  std::string currentView() const {
    Camera* c = Camera::current();
    return c ? c->object().path() : "(none)";
  }
  // Runs frames until the car is at or past `z`, then zeroes its speed so later frames leave it
  // there. It gives up silently after 3600 frames; from -60 to 120 at 20 units a second takes
  // about 540.
  void driveTo(float z, float speed = 20) {
    car->get<TestDrive>()->speed = speed;
    for (int i = 0; i < 60 * 60 && car->position().z < z; ++i) engine.frame();
    car->get<TestDrive>()->speed = 0;
  }

  Engine engine;
  CamManager* manager = nullptr;
  SceneObject* car = nullptr;
};

TEST_F(CameraPrefabsTest, ButtonCyclesFiveViewsWithTheDriverInCabViews) {
  load();
  EXPECT_EQ(manager->currentCamIndex, 0);
  EXPECT_EQ(currentView(), "/CameraRig/ChaseView");
  // Entry i is the view after i + 1 switches, so the list starts at index 1 and ends with the wrap
  // back to the chase view at index 0.
  const char* want[] = {
      "/Train/Car0/CameraMount/CabView", "/Train/Car0/CameraMount/OrbitView/Pivot/Eye",
      "/Train/Car0/CameraMount/CabSideView", "/CameraRig/HighView", "/CameraRig/ChaseView"};
  for (int i = 0; i < 5; ++i) {
    manager->switchCam();
    engine.frame();
    EXPECT_EQ(manager->currentCamIndex, (i + 1) % 5);
    EXPECT_EQ(currentView(), want[i]);
    // i of 0 and 2 are camera indexes 1 and 3, the two cab views.
    EXPECT_EQ(manager->driverCharacter->activeSelf(), i == 0 || i == 2) << want[i];
  }
}

TEST_F(CameraPrefabsTest, TunnelZonesSwitchTheOrbitViewToTheCabAndBack) {
  load();
  manager->switchCam();
  manager->switchCam();
  ASSERT_EQ(manager->currentCamIndex, 2);
  driveTo(100 + 20);  // well inside the tube
  EXPECT_TRUE(manager->isTunnel);
  EXPECT_EQ(manager->currentCamIndex, 1);
  EXPECT_EQ(currentView(), "/Train/Car0/CameraMount/CabView");
  driveTo(100 + 90 + 40);
  EXPECT_FALSE(manager->isTunnel);
  EXPECT_EQ(manager->currentCamIndex, 2);
  EXPECT_EQ(currentView(), "/Train/Car0/CameraMount/OrbitView/Pivot/Eye");
}

TEST_F(CameraPrefabsTest, ChaseCameraStaysInsideTheTubeWhenTheTrainTurns) {
  load();
  driveTo(100 + 50);
  ASSERT_TRUE(manager->isTunnel);
  SceneObject& chase = *engine.findObject("/CameraRig/ChaseView");
  const float tubeX = chase.position().x;
  EXPECT_NEAR(tubeX, 0, 0.05);
  // Capturing starts after the drive, so only pull-ins caused by the kink are counted.
  log::Capture capture;
  // A sudden kink: the lagging heading would swing the camera out through the side wall.
  car->setLocalEulerAngles(Vec3(0, 25, 0));
  // The car stands still here and only the camera swings. Every frame is checked, since even one
  // frame outside the tube would show.
  for (int i = 0; i < 240; ++i) {
    engine.frame();
    const Vec3 p = chase.position();
    EXPECT_LE(std::abs(p.x), 2.9f + 1e-3f) << "frame " << i;
    EXPECT_LE(p.y, 6.0f + 1e-3f) << "frame " << i;
  }
  // Proves that the walls held the camera in; without this, the limits above would also pass if it
  // had barely swung.
  EXPECT_GT(capture.count("InSide"), 0);
  EXPECT_LT(std::abs(chase.position().x), 2.9f) << "pulled in short of the wall face";
  // The follow camera stops 0.6 short of a hit along its line of sight, so sideways it stays at
  // least 2.9 - 0.6 = 2.3 out.
  EXPECT_GT(std::abs(chase.position().x), 2.2f) << "pulled in to near the wall face";
}

TEST_F(CameraPrefabsTest, HudButtonAndDragPadReachTheManager) {
  load(true);
  SceneObject* btn = engine.findObject("/Canvas/CameraControls/cam_btn");
  ASSERT_NE(btn, nullptr);
  ASSERT_TRUE(btn->get<Button>()->click());
  EXPECT_EQ(manager->currentCamIndex, 1);
  auto* pad = engine.findObject("/Canvas/CameraControls/OrbitDrag")->get<PointerEvents>();
  // Calls the pad's handlers directly, which checks the prefab's wiring to the static flag without
  // simulating a pointer.
  pad->onPointerDown();
  EXPECT_TRUE(CustomCamOrbit::RotateIt);
  pad->onPointerUp();
  EXPECT_FALSE(CustomCamOrbit::RotateIt);
}

}  // namespace
}  // namespace sw
