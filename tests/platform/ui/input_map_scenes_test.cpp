// Every key of the shipped table reaches a control in the real scenes where that key means
// something.
#include <gtest/gtest.h>

#include <algorithm>

#include "../engine/engine_test_util.h"
#include "app/register_all.h"
#include "driving/follower.h"
#include "platform/automation/script.h"
#include "platform/engine/content.h"
#include "platform/ui/input_map.h"
#include "platform/ui/ui_focus.h"

namespace sw {
namespace {

struct SceneCase {
  const char* what;
  const char* setup;              ///< automation lines that bring the scene to the state
  std::vector<std::string> keys;  ///< keys that must reach a control there
};

TEST(InputMapScenes, EveryKeyReachesAControlWhereItMeansSomething) {
  registerAllTypes();
  const std::vector<SceneCase> cases = {
      {"Driving Test",
       "store TrainSpeed 30\nload \"Driving Test\"\nframes 2",
       {"W", "S", "Space", "A", "D", "R"}},
      {"Train simulation, classic level 0 while driving",
       "store TrainSpeed 20\nselect classic 0\nload \"Train simulation\"\nframes 2",
       {"W", "S", "Space", "B", "A", "X", "D", "R", "H", "C", "Escape"}},
      {"Train simulation, paused",
       "store TrainSpeed 20\nselect classic 0\nload \"Train simulation\"\nframes 2\nclick "
       "/Canvas/HUD/PauseButton\nframes 2",
       {"Escape", "Return"}},
      {"Train simulation, a cut scene",
       "store TrainSpeed 20\nselect classic 0\nload \"Train simulation\"\nframes 2\ncall "
       "GameManger.CutScene01\nframes 130",
       {"K"}},
      {"MainMenu", "load \"MainMenu\"\nframes 5", {"Return", "Escape"}},
      {"Train Selection",
       "store TotalScore 0\nload \"Train Selection\"\nframes 5",
       {"A", "D", "Return", "Escape"}},
  };
  for (const SceneCase& c : cases) {
    test::TempDir dir;
    GameSession session(dir.path);
    Follower::reverseLock = false;
    InputMap& map = session.engine->service<InputMap>();
    ScriptRunner runner(*session.engine);
    auto fail = runner.runText(c.setup, c.what);
    ASSERT_FALSE(fail) << c.what << ":" << fail->line << ": " << fail->message;
    UiLayout layout;
    layout.build(*session.engine, 1280, 720);
    session.engine->service<UiFocus>().refresh(layout);
    map.setLayout(&layout);
    std::string missing;
    for (const std::string& key : c.keys)
      if (!map.answering(key)) missing += " " + key;
    map.setLayout(nullptr);
    EXPECT_TRUE(missing.empty()) << c.what << ": these keys reach nothing:" << missing;
  }
}

// The skip key and the left stick press the cut scene's skip button, and only once it shows;
// the F2 help lists the key.
TEST(InputMapScenes, TheSkipKeyAndTheLeftStickSkipACutScene) {
  registerAllTypes();
  {
    Engine engine;
    InputMap& map = engine.service<InputMap>();
    map.loadFile(contentDir() / "input_map.json");
    const std::vector<std::string> help = map.helpLines();
    EXPECT_TRUE(std::any_of(help.begin(), help.end(), [](const std::string& l) {
      return l.rfind("K\t", 0) == 0 && l.find("skip the cut scene") != std::string::npos;
    })) << ::testing::PrintToString(help);
  }
  for (const char* press : {"K", "pad:leftstick"}) {
    test::TempDir dir;
    GameSession session(dir.path);
    InputMap& map = session.engine->service<InputMap>();
    ScriptRunner runner(*session.engine);
    auto fail = runner.runText(
        "store TrainSpeed 20\nselect classic 0\nload \"Train simulation\"\nframes 2\ncall "
        "GameManger.CutScene01\nframes 30",
        "cut scene");
    ASSERT_FALSE(fail) << fail->line << ": " << fail->message;
    Engine& e = *session.engine;
    SceneObject& hud = *e.findObject("/Canvas/HUD");
    map.press(press);  // the skip button is not up yet: nothing happens
    EXPECT_FALSE(hud.activeSelf());
    map.releaseAll();
    runner.frames(120);
    map.press(press);
    EXPECT_TRUE(hud.activeSelf());
    EXPECT_FALSE(e.findObject("/Canvas/SkipBtn")->activeSelf());
    map.releaseAll();
  }
}

}  // namespace
}  // namespace sw
