// Every panel of every scene is reached with keys alone, and left again with Escape.
#include "key_player.h"
#include "level/game_manger.h"

namespace sw {
namespace {
using test::KeyPlayer;

// One step of the tour: "choose PATH" walks the focus there and confirms it, "key NAME" presses
// a key, "call" runs a game event the player cannot cause at once (an obstacle, the goal); then
// `shows` must be on screen.
struct Step {
  // The verb picks the branch in tour; a word that matches none still runs the ten frames and the
  // check of `shows`.
  const char* what;
  // Read according to the verb: an object path, a key name, seconds as decimal text for "wait", or
  // "offer" or "complete" for "call".
  const char* arg;
  const char* shows;
};

// A failed ASSERT returns from this function only: the remaining steps are skipped, but the
// calling test goes on to its own checks.
void tour(KeyPlayer& p, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.what) + " " + s.arg);
    // Copied to a std::string so that == compares the text and not the pointers.
    const std::string what = s.what;
    if (what == "choose") {
      ASSERT_TRUE(p.choose(test::kKeyboard, s.arg)) << "focus never reached " << s.arg;
    } else if (what == "key") {
      p.press(s.arg);
    } else if (what == "wait") {
      // Seconds become frames at 60 a second, so "2.5" runs 150 frames.
      p.frames(static_cast<int>(std::stod(s.arg) * 60));
    } else if (what == "call") {
      // The pointer is dereferenced unchecked, so a "call" step is valid only once a level scene
      // has set it.
      GameManger& gm = *GameManger::gm;
      if (std::string(s.arg) == "offer") gm.gotLifePop->setActive(true);
      if (std::string(s.arg) == "complete") gm.Complete();
    }
    // These frames come on top of the step's own, so a "wait" of "2" is checked after 130 frames.
    p.frames(10);
    // An object under an inactive parent does not count as shown. Steps with no panel to expect
    // yet name "/Canvas", which holds while the canvas is active.
    ASSERT_TRUE(p.shown(s.shows)) << s.shows << " is not showing";
  }
}

TEST(KeyPanels, EveryMenuPanelIsReachedAndLeftWithKeys) {
  registerAllTypes();
  test::TempDir dir;
  KeyPlayer p(dir.path);
  p.engine().loadSceneNow("MainMenu");
  p.frames(5);
  // One unbroken walk: each step starts on the panel the last one left open, so steps cannot be
  // reordered or dropped alone. Escape goes back one panel, except on the menu itself, where it
  // opens the exit panel.
  tour(p, {{"choose", "/Canvas/Menu/Settings", "/Canvas/SettingsPanel"},
           {"choose", "/Canvas/SettingsPanel/Controls", "/Canvas/ControlsPanel"},
           {"key", "Escape", "/Canvas/SettingsPanel"},
           {"choose", "/Canvas/SettingsPanel/Display", "/Canvas/DisplayPanel"},
           {"choose", "/Canvas/DisplayPanel/UiScale/More", "/Canvas/DisplayPanel"},
           {"key", "Escape", "/Canvas/SettingsPanel"},
           {"key", "Escape", "/Canvas/Menu"},
           {"choose", "/Canvas/Menu/Rate", "/Canvas/RateUs"},
           {"choose", "/Canvas/RateUs/Stars/Star3", "/Canvas/RateUs/Stars/Star3/Bright"},
           {"key", "Escape", "/Canvas/Menu"},
           {"key", "Escape", "/Canvas/ExitPanel"},
           {"choose", "/Canvas/ExitPanel/No", "/Canvas/Menu"},
           {"choose", "/Canvas/Menu/Play", "/Canvas/Modes"},
           {"choose", "/Canvas/Modes/Cargo", "/Canvas/LevelSel2"},
           {"key", "Escape", "/Canvas/Modes"},
           {"choose", "/Canvas/Modes/Classic", "/Canvas/LevelSel"},
           {"key", "Escape", "/Canvas/Modes"},
           {"key", "Escape", "/Canvas/Menu"}});
  EXPECT_EQ(p.engine().service<UiFocus>().focused(), p.find("/Canvas/Menu/Play"))
      << "back on the menu, the focus is where the player left it";
}

TEST(KeyPanels, TheStationAndEveryLevelPanelAreReachedAndLeftWithKeys) {
  registerAllTypes();
  test::TempDir dir;
  KeyPlayer p(dir.path);
  p.engine().loadSceneNow("Train Selection");
  p.frames(5);
  tour(p, {{"key", "Right", "/Canvas/Deal/Buy"},
           {"choose", "/Canvas/Deal/Buy", "/Canvas/NotEnough_coins"},
           {"wait", "2", "/Canvas/Deal/Buy"},
           {"key", "Left", "/Canvas/Deal/Choose"},
           {"key", "Escape", "/Canvas/GameLoading"}});
  // Speed and level must be set before the scene loads, and after the player is built, because its
  // constructor resets LevelSelection.
  p.session.store->setFloat("TrainSpeed", 20);
  LevelSelection::selectClassic(0);
  p.engine().loadSceneNow("Train simulation");
  p.frames(5);
  tour(p, {{"key", "Escape", "/Canvas/PausePanel"},
           {"choose", "/Canvas/PausePanel/Box/SoundSlider", "/Canvas/PausePanel"},
           {"key", "Escape", "/Canvas/HUD"},
           {"key", "P", "/Canvas/PausePanel"},
           {"choose", "/Canvas/PausePanel/Box/Resume", "/Canvas/HUD"},
           {"call", "offer", "/Canvas/ReviveOffer"},
           {"choose", "/Canvas/ReviveOffer/Box/NoThanks", "/Canvas"},
           {"wait", "2.5", "/Canvas/PreFail"},
           {"wait", "5", "/Canvas/FailedPanel"},
           {"choose", "/Canvas/FailedPanel/Box/Back", "/Canvas/HUD"},
           {"call", "offer", "/Canvas/ReviveOffer"},
           {"key", "Return", "/Canvas/HUD"},
           {"call", "complete", "/Canvas"},
           {"wait", "3", "/Canvas/CompletePanel"},
           {"key", "Escape", "/Canvas/HUD"},
           {"key", "Escape", "/Canvas/PausePanel"}});
  // The accepted offer was only checked by the HUD showing, which does not prove that the offer
  // itself closed.
  EXPECT_FALSE(p.shown("/Canvas/ReviveOffer"));
  // And back: home passes the splash on its way to the menu.
  ASSERT_TRUE(p.choose(test::kKeyboard, "/Canvas/PausePanel/Box/Home"));
  // The waits run in order, so the splash must be seen before the menu counts.
  EXPECT_TRUE(p.until([&] { return p.scene() == "Splash"; }, 3));
  EXPECT_TRUE(p.until([&] { return p.scene() == "MainMenu"; }, 8));
}

}  // namespace
}  // namespace sw
