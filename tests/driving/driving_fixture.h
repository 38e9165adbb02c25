// A loaded driving test scene with handles on the rig, the drive control and the selector.
#pragma once
#include <gtest/gtest.h>

#include "../platform/engine/engine_test_util.h"
#include "app/register_all.h"
#include "driving/break_trigger.h"
#include "driving/control_point_selector.h"
#include "driving/custom_train_controller.h"
#include "driving/follower.h"
#include "platform/track/track_train.h"

namespace sw::test {

// Runs each test on a loaded driving scene whose session lives in a temporary directory. Setup
// stores the speed, loads the scene, runs one frame and only then reads the three singletons,
// which become the handles tests use. The path helpers dereference what they find, so a path must
// exist in the scene.
class DrivingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = std::make_unique<GameSession>(dir.path);
    session->store->setFloat("TrainSpeed", 30);
    // The lock is static and outlives a session, so it is cleared before the load and again after
    // the test.
    Follower::reverseLock = false;
    session->engine->loadSceneNow("Driving Test");
    session->engine->frame();
    rig = TrackTrain::instance.get();
    drive = CustomTrainController::instance.get();
    selector = ControlPointSelector::instance.get();
    ASSERT_TRUE(rig && drive && selector);
  }
  void TearDown() override { Follower::reverseLock = false; }
  Engine& engine() { return *session->engine; }
  SceneObject& obj(const std::string& p) { return *engine().findObject(p); }
  ControlPoint* cp(const std::string& p) { return obj(p).get<ControlPoint>(); }
  SplinePath* path(const std::string& p) { return obj(p).get<SplinePath>(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine().frame();
  }
  std::vector<PathFollower*> followers() { return pathFollowersUnder(rig->object()); }

  // Declared before session, so it is destroyed after the session built on its path.
  TempDir dir;
  std::unique_ptr<GameSession> session;
  TrackTrain* rig = nullptr;
  CustomTrainController* drive = nullptr;
  ControlPointSelector* selector = nullptr;
};

}  // namespace sw::test
