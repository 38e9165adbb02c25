// A gameplay-scene fixture: a fresh store, a chosen level and helpers to run and inspect it.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "../platform/engine/engine_test_util.h"
#include "app/register_all.h"
#include "core/level_selection.h"
#include "driving/brake_hold.h"
#include "driving/custom_train_controller.h"
#include "driving/timer.h"
#include "level/game_manger.h"
#include "platform/audio/listener.h"
#include "platform/automation/automation.h"
#include "platform/headless/frame_loop.h"
#include "platform/render/light.h"
#include "platform/track/spline_path.h"
#include "platform/track/track_train.h"

namespace sw::test {

// Gives each test its own GameSession over a temporary folder and puts the process-wide statics
// (level selection, timer, volume, autopilot, render settings) back to known values around it, so
// one test's level cannot leak into the next. A test picks and loads a level with startLevel(),
// advances time with seconds(), then inspects the scene by object path. gm(), rig() and drive()
// dereference static instances, so call them only once a level is loaded.
class LevelTest : public ::testing::Test {
 protected:
  // Declared before session, so the folder outlives the session opened on its path.
  TempDir dir;
  std::unique_ptr<GameSession> session;

  void SetUp() override {
    session = std::make_unique<GameSession>(dir.path);
    LevelSelection::reset();
    Timer::timeRemaining = Timer::levelTime = 0;
    Timer::timerIsRunning = false;
    AudioListener::volume = 1;
    Automation::autopilot = false;
    store().setFloat("TrainSpeed", 20);
  }
  void TearDown() override {
    Automation::autopilot = false;
    // The session goes first, so the resets below have the last word over anything its teardown
    // touches.
    session.reset();
    RenderSettings::resetCurrent();
    LevelSelection::reset();
  }

  Engine& engine() { return *session->engine; }
  SettingsStore& store() { return *session->store; }
  /// Loads "Train simulation" for a classic (mode 1) or cargo (mode 2) level and runs one frame.
  void startLevel(int mode, int index) {
    // Any other mode leaves the current selection as it was.
    if (mode == 1) LevelSelection::selectClassic(index);
    if (mode == 2) LevelSelection::selectCargo(index);
    engine().loadSceneNow("Train simulation");
    engine().frame();
  }
  void seconds(double s) { engine().run(s); }
  SceneObject& obj(const std::string& path) {
    SceneObject* o = engine().findObject(path);
    // Throwing makes a mistyped path fail the test by name; shown() therefore throws for a missing
    // object instead of returning false.
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  bool shown(const std::string& path) { return obj(path).activeInHierarchy(); }
  GameManger& gm() { return *GameManger::gm; }
  TrackTrain& rig() { return *TrackTrain::instance; }
  CustomTrainController& drive() { return *CustomTrainController::instance; }
  double timeScale() { return engine().clock().timeScale; }
};

}  // namespace sw::test
