// A full-screen ad takes every input for itself: keys, pad buttons, pointers and scripts reach
// its close and skip buttons and nothing of the game beneath.
#include "../../services/ads_fixture.h"
#include "platform/engine/content.h"
#include "platform/ui/input_map.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/ui_layout.h"

namespace sw::test {
namespace {

class AdInput : public AdsTest {
 protected:
  void tap(const char* key) {
    InputMap& keys = engine().service<InputMap>();
    keys.press(key);
    keys.release(key);
    engine().frame();
  }
};

TEST_F(AdInput, EscapeAndStartCloseTheInterstitialOnceOfferedAndNeverReachTheMenuBeneath) {
  toMenu();
  seconds(2.5);
  script(
      "call MainMenu.MenuToModes\ncall MainMenu.ClassicModeSel\ncall MainMenu.LevelSeleced 0\n"
      "frames 1\nexpect /AdsManager/HouseAds/Interstitial active");
  // Before its close button: Escape would have gone back from the level panel.
  tap("Escape");
  EXPECT_TRUE(shown().fullscreen.visible);
  script("expect /Canvas/LevelSel active");
  ScriptRunner runner(engine());
  EXPECT_NE(runner.runLine("click /Canvas/LevelSel/Back")
                .find("is covered by '/AdsManager/HouseAds/Interstitial'"),
            std::string::npos);
  // A pointer on the level panel's back button lands on the ad.
  UiLayout layout;
  layout.build(engine(), 1280, 720);
  const UiNode* back = layout.find(engine().findObject("/Canvas/LevelSel/Back"));
  ASSERT_TRUE(back);
  PointerRouter router;
  EXPECT_NE(router.hit(layout, back->rect.x + 5, back->rect.y + 5),
            engine().findObject("/Canvas/LevelSel/Back"));

  ASSERT_TRUE(until([&] { return shown().fullscreen.closable; }, 2));
  engine().frame();
  tap("pad:start");
  EXPECT_FALSE(shown().fullscreen.visible);
  script("expect /Canvas/LevelSel active");
}

TEST_F(AdInput, EscapeSkipsAVideoAndItPaysNothing) {
  toMenu();
  seconds(2.5);
  chooseLevel(false, 0);
  const int before = store().getInt("TotalScore");
  script("click /Canvas/TopBar/FreeCoins\nframes 1");
  ASSERT_TRUE(shown().fullscreen.video);
  tap("Escape");
  EXPECT_FALSE(shown().fullscreen.visible);
  seconds(2);
  EXPECT_EQ(store().getInt("TotalScore"), before);
  EXPECT_EQ(scene(), "Train Selection") << "Escape went back from the train selection too";
}

}  // namespace
}  // namespace sw::test
