// What a key would do if pressed now, as --queries tells a test that types real keys: the control
// it would act on, that control's refusal, or nothing; asking changes nothing.
#include "key_player.h"
#include "platform/automation/script.h"
#include "platform/store/settings_store.h"
#include "platform/ui/controls.h"

namespace sw {
namespace {
using test::KeyPlayer;

TEST(KeyAnswer, SaysWhatAKeyWouldActOnNowAndChangesNothing) {
  registerAllTypes();
  test::TempDir dir;
  KeyPlayer p(dir.path);
  SettingsStore::current()->setFloat("TrainSpeed", 20);
  LevelSelection::selectClassic(0);
  Engine& e = p.engine();
  e.loadSceneNow("Train simulation");
  auto ask = [&](const std::string& key) { return answerQuery(e, "print key " + key); };
  // Loaded but not yet started: the drive does not take keys, and one typed now is lost.
  EXPECT_EQ(ask("W"), "key W = none");
  p.frames(5);
  EXPECT_EQ(ask("W"), "key W = slider_step /Canvas/HUD/Throttle");
  EXPECT_EQ(ask("space"), "key space = hold /Canvas/HUD/BrakeButton");
  EXPECT_EQ(ask("Escape"), "key Escape = click /Canvas/HUD/PauseButton");
  Slider& throttle = *p.find("/Canvas/HUD/Throttle")->get<Slider>();
  EXPECT_EQ(throttle.value, 0) << "asking moved the throttle";
  throttle.interactable = false;
  EXPECT_EQ(ask("W"),
            "key W = slider_step /Canvas/HUD/Throttle (refused: '/Canvas/HUD/Throttle' is not "
            "interactable)");
  throttle.interactable = true;

  p.press("Escape");
  ASSERT_TRUE(p.shown("/Canvas/PausePanel"));
  EXPECT_EQ(ask("Return"), "key Return = confirm /Canvas/PausePanel/Box/Resume");
  EXPECT_EQ(ask("Down"), "key Down = focus down");
  EXPECT_EQ(ask("Wubble").rfind("FAILED unknown key 'Wubble'", 0), 0u) << ask("Wubble");
}

}  // namespace
}  // namespace sw
