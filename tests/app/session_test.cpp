// The game session: store and scene list wired up, every listed scene loads, the sandbox plays.
#include <gtest/gtest.h>

#include "../platform/engine/engine_test_util.h"
#include "app/register_all.h"
#include "app/sandbox_demo.h"
#include "platform/ui/controls.h"

namespace sw {
namespace {

// Each test opens a GameSession on its own temporary folder, since the fixture and its dir are
// built anew per test. The tests then work through the session's engine: they load scenes by name,
// step frames, and read components found by object path. Log output below errors is held back
// during a test, and the info level is put back afterwards.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override { log::setMinLevel(log::Level::Error); }
  void TearDown() override { log::setMinLevel(log::Level::Info); }
  test::TempDir dir;
};

TEST_F(SessionTest, OpensTheStoreInTheDataFolderAndReadsTheSceneList) {
  {
    // The inner scope destroys this session before the same folder is opened again, so 77 can only
    // come back from disk.
    GameSession s(dir.path);
    EXPECT_EQ(SettingsStore::current(), s.store.get());
    EXPECT_EQ(&Engine::current(), s.engine.get());
    EXPECT_FALSE(s.engine->sceneList().empty());
    s.store->setInt("TotalScore", 77);
  }
  EXPECT_EQ(SettingsStore::current(), nullptr);
  GameSession again(dir.path);
  EXPECT_EQ(again.store->getInt("TotalScore"), 77) << "closing the session commits the store";
}

TEST_F(SessionTest, EveryListedSceneLoadsWithoutErrors) {
  GameSession s(dir.path);
  for (const SceneEntry& e : s.engine->sceneList()) {
    SCOPED_TRACE(e.name);
    EXPECT_NO_THROW(s.engine->loadSceneNow(e.name));
    ASSERT_NE(s.engine->activeScene(), nullptr);
    EXPECT_EQ(s.engine->activeScene()->name, e.name);
  }
}

TEST_F(SessionTest, TheSandboxTicksCountsDownAndCountsPresses) {
  GameSession s(dir.path);
  s.engine->loadSceneNow("Sandbox");
  auto* demo = s.engine->findFirst<SandboxDemo>();
  ASSERT_NE(demo, nullptr);
  auto* status = s.engine->findObject("/Canvas/Status")->get<Text>();
  s.engine->frame();
  EXPECT_EQ(status->text, "3");
  // Slightly over three seconds, so the third one-second tick has surely fallen.
  s.engine->run(3.1);
  EXPECT_EQ(status->text, "Go");
  EXPECT_EQ(demo->ticks, 3);
  ASSERT_TRUE(s.engine->findObject("/Canvas/PressMe")->get<Button>()->click());
  EXPECT_EQ(s.engine->findObject("/Canvas/Label")->get<Text>()->text, "Pressed 1");
}

}  // namespace
}  // namespace sw
