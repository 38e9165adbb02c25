// Tests for the camera views wired into the gameplay scene: the HUD button, the tunnel, the walls.
#include <gtest/gtest.h>

#include "cameras/cam_manager.h"
#include "level/autopilot.h"
#include "level_fixture.h"
#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/ui/controls.h"

namespace sw::test {
namespace {

class GameplayCamerasTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    startLevel(1, 0);
    seconds(0.2);
    manager = CamManager::_instance.get();
    ASSERT_NE(manager, nullptr) << "no camera manager running in the gameplay scene";
  }
  std::string currentView() const {
    Camera* c = Camera::current();
    return c ? c->object().path() : "(none)";
  }
  float headZ() { return obj("/Train/Car0").position().z; }
  CamManager* manager = nullptr;
};

TEST_F(GameplayCamerasTest, ControllerRigIsTheCameraManagerAndTheHudButtonCyclesTheViews) {
  ASSERT_GE(gm().cam.size(), 4u);
  ASSERT_TRUE(gm().cam[3]);
  EXPECT_EQ(gm().cam[3].get(), &manager->object());
  EXPECT_EQ(manager->object().path(), "/CameraRig");
  EXPECT_TRUE(shown("/CameraRig"));
  EXPECT_EQ(currentView(), "/CameraRig/ChaseView");

  Button* button = obj("/Canvas/HUD/CameraControls/cam_btn").get<Button>();
  ASSERT_NE(button, nullptr);
  const std::vector<std::string> cycle = {
      "/Train/Car0/CameraMount/CabView", "/Train/Car0/CameraMount/OrbitView/Pivot/Eye",
      "/Train/Car0/CameraMount/CabSideView", "/CameraRig/HighView", "/CameraRig/ChaseView"};
  const std::vector<bool> driverShown = {true, false, true, false, false};
  for (size_t i = 0; i < cycle.size(); ++i) {
    ASSERT_TRUE(button->click());
    seconds(0.1);
    EXPECT_EQ(currentView(), cycle[i]) << "press " << i + 1;
    EXPECT_EQ(shown("/Train/Car0/CameraMount/Driver"), driverShown[i]) << "press " << i + 1;
  }
  // Only the walls are on the chase camera's layer: the train never pulls the camera in.
  for (const char* car : {"/Train/Car0", "/Train/Car1", "/Train/Car2", "/Train/Car3"})
    EXPECT_NE(obj(car).layer, 9) << car;
}

// The autopilot drives classic level 0 in the orbit view: it gives way to the cab view in the
// tunnel and comes back after it, and the level still completes.
TEST_F(GameplayCamerasTest, OrbitViewGivesWayInsideTheTunnelOfTheFirstClassicLevel) {
  ASSERT_NE(engine().findObject("/Levels/Classic0/Tunnel"), nullptr);
  Button* button = obj("/Canvas/HUD/CameraControls/cam_btn").get<Button>();
  button->click();
  button->click();
  seconds(0.1);
  ASSERT_EQ(currentView(), "/Train/Car0/CameraMount/OrbitView/Pivot/Eye");

  Automation::autopilot = true;
  bool sawTunnel = false, backAfter = false;
  for (int i = 0; i < 240 * 10 && !shown("/Canvas/CompletePanel"); ++i) {
    runHeadless(engine(), 0.1);
    if (manager->isTunnel) {
      sawTunnel = true;
      EXPECT_EQ(currentView(), "/Train/Car0/CameraMount/CabView");
    } else if (sawTunnel && !backAfter) {
      backAfter = true;
      EXPECT_EQ(currentView(), "/Train/Car0/CameraMount/OrbitView/Pivot/Eye");
    }
  }
  EXPECT_TRUE(sawTunnel);
  EXPECT_TRUE(backAfter);
  EXPECT_TRUE(shown("/Canvas/CompletePanel"));
  resetAutopilotRoad();
}

}  // namespace
}  // namespace sw::test
