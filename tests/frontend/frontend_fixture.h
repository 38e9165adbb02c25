// A game session on a fresh data folder with helpers to reach the menu scenes' objects.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/register_all.h"
#include "core/level_selection.h"
#include "platform/engine/engine.h"
#include "platform/store/settings_store.h"
#include "platform/ui/controls.h"

namespace sw::testing {

// Gives each test its own game session on an empty data folder, with short helpers to run frames
// and reach scene objects by path. SetUp clears the folder and the static level selection before
// it builds the session; TearDown drops the session first and only then clears both again. The
// lookups throw on a wrong path or a missing component, so the test fails with a message instead
// of using a null pointer.
class FrontendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process ID and the test name keep parallel runs out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("steelway_frontend_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    LevelSelection::reset();
    session_ = std::make_unique<GameSession>(dir_);
  }
  void TearDown() override {
    session_.reset();
    LevelSelection::reset();
    std::filesystem::remove_all(dir_);
  }
  Engine& engine() { return *session_->engine; }
  SettingsStore& store() { return *session_->store; }
  /// Loads a scene of the list and runs its first frame.
  void load(const std::string& scene) {
    engine().loadSceneNow(scene);
    engine().frame();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine().frame();
  }
  // Adding 0.5 before the cast rounds to the nearest frame at 60 frames a second: 3.9 s gives 234
  // frames.
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
  SceneObject& at(const std::string& path) {
    SceneObject* o = engine().findObject(path);
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
  }
  bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
  template <class T>
  T& comp(const std::string& path) {
    T* t = at(path).get<T>();
    if (!t) throw std::runtime_error("no such component at " + path);
    return *t;
  }
  std::string sceneName() { return engine().activeScene() ? engine().activeScene()->name : ""; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<GameSession> session_;
};

}  // namespace sw::testing
