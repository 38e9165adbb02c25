// The focus rule of every panel of every scene: a panel opens on its main choice, and a control
// that appears over the screen (an ad's close button, an offer) has the focus at once; but a
// rewarded video's SKIP waits for an arrow or Tab.
#include <sstream>

#include "key_player.h"
#include "level/game_manger.h"
#include "platform/automation/script.h"
#include "platform/device/device_facts.h"
#include "platform/store/settings_store.h"

namespace sw {
namespace {
using test::KeyPlayer;

// One row: script lines that open a panel (or make a control appear), and the control that must
// hold the focus once it shows.
struct Row {
  const char* name;
  const char* script;
  const char* focused;
};

const Row kMenuRows[] = {
    {"main panel", "frames 5", "/Canvas/Menu/Play"},
    {"mode panel", "call MainMenu.MenuToModes", "/Canvas/Modes/Classic"},
    {"classic levels: the newest unlocked", "call MainMenu.ClassicModeSel",
     "/Canvas/LevelSel/Levels/Level4/Button"},
    {"cargo levels: the newest unlocked", "call MainMenu.BackFromLvl\ncall MainMenu.SecondModeSel",
     "/Canvas/LevelSel2/Mode2Levels/Level2/Button"},
    {"settings", "call MainMenu.ModeToMainMenu\ncall MainMenu.SettingsPanel",
     "/Canvas/SettingsPanel/MusicRow/MusicSlider"},
    {"exit", "call MainMenu.BackFromSetting\ncall MainMenu.MainBak", "/Canvas/ExitPanel/No"},
    {"daily reward: today's tile", "call MainMenu.Exit\ncall MainMenu.GetDailyReward",
     "/Canvas/DailyRewardPanel/Card/Tiles/Day3"},
    {"daily reward claimed: OKAY", "click /Canvas/DailyRewardPanel/Card/Tiles/Day3",
     "/Canvas/DailyRewardPanel/Card/Okay"},
};

const Row kTrainRows[] = {
    {"an owned train: CHOOSE", "frames 5", "/Canvas/Deal/Choose"},
    {"a locked train: BUY", "call CamTrainSel.RightClick", "/Canvas/Deal/Buy"},
    {"the purchase question: BUY", "store TotalScore 5000\ncall CamTrainSel.BuyButton",
     "/Canvas/BuyConfirm/Card/Yes"},
};

const Row kLevelRows[] = {
    {"pause", "call GameManger.Pause", "/Canvas/PausePanel/Box/Resume"},
    {"the obstacle's offer", "show /Canvas/ReviveOffer", "/Canvas/ReviveOffer/Box/WatchVideo"},
};

void play(KeyPlayer& p, const Row* rows, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.name);
    ScriptRunner runner(p.engine());
    std::istringstream lines(r.script);
    for (std::string line; std::getline(lines, line);) {
      // Script waits run the window's frame, so the focus is settled as the window settles it.
      if (line.rfind("frames ", 0) == 0) {
        p.frames(std::stoi(line.substr(7)));
        continue;
      }
      if (line.rfind("show ", 0) == 0) {  // an offer the level makes on its own
        ASSERT_TRUE(p.find(line.substr(5))) << line;
        p.find(line.substr(5))->setActive(true);
        continue;
      }
      const std::string err = runner.runLine(line);
      ASSERT_TRUE(err.empty()) << line << ": " << err;
    }
    p.frames(3);
    SceneObject* f = p.focus().focused();
    EXPECT_EQ(f ? f->path() : std::string(), r.focused);
  }
}

TEST(FocusRule, EveryMenuPanelOpensOnItsMainChoice) {
  registerAllTypes();
  test::TempDir dir;
  KeyPlayer p(dir.path);
  SettingsStore& store = *SettingsStore::current();
  store.setInt("CurrentLevel", 3);
  store.setInt("CurrentLevelmode2", 1);
  store.setInt("Day", 2);
  p.engine().loadSceneNow("MainMenu");
  play(p, kMenuRows, std::size(kMenuRows));
}

TEST(FocusRule, TheTrainSelectionOpensOnTheDealOfTheTrainInView) {
  registerAllTypes();
  test::TempDir dir;
  KeyPlayer p(dir.path);
  p.engine().loadSceneNow("Train Selection");
  play(p, kTrainRows, std::size(kTrainRows));
}

TEST(FocusRule, LevelPanelsOpenOnTheirMainChoice) {
  registerAllTypes();
  test::TempDir dir;
  KeyPlayer p(dir.path);
  SettingsStore::current()->setFloat("TrainSpeed", 20);
  LevelSelection::selectClassic(0);
  p.engine().loadSceneNow("Train simulation");
  p.frames(5);
  play(p, kLevelRows, std::size(kLevelRows));
  // Escape on the offer used to mean "No thanks" and end the level.
  p.press("Escape");
  p.frames(10);
  EXPECT_TRUE(p.shown("/Canvas/ReviveOffer"));
  EXPECT_FALSE(p.shown("/Canvas/PreFail"));
  EXPECT_FALSE(p.shown("/Canvas/FailedPanel"));
}

// From the splash to classic level 1's button, on a device that shows ads: the interstitial that
// comes up as the level is chosen.
void chooseLevel1WithAds(KeyPlayer& p) {
  p.engine().loadSceneNow("Splash");
  ASSERT_TRUE(p.until([&] { return p.scene() == "MainMenu"; }, 8));
  p.frames(200);
  ScriptRunner runner(p.engine());
  for (const char* line : {"call MainMenu.MenuToModes", "call MainMenu.ClassicModeSel",
                           "call MainMenu.LevelSeleced 0"})
    ASSERT_EQ(runner.runLine(line), "");
  ASSERT_TRUE(p.until([&] { return p.shown("/AdsManager/HouseAds/Interstitial"); }, 2));
}

// An ad's close button shows a few seconds after the ad: the focus goes to it as it appears,
// so Return closes the ad.
TEST(FocusRule, TheInterstitialsCloseButtonTakesTheFocusWhenItAppears) {
  registerAllTypes();
  test::TempDir dir;
  deviceOverrides() = {4096, true};
  KeyPlayer p(dir.path);
  ASSERT_NO_FATAL_FAILURE(chooseLevel1WithAds(p));
  ASSERT_TRUE(p.until([&] { return p.shown("/AdsManager/HouseAds/Interstitial/Close"); }, 6));
  p.frames(1);
  SceneObject* f = p.focus().focused();
  ASSERT_EQ(f ? f->path() : std::string(), "/AdsManager/HouseAds/Interstitial/Close");
  p.press("Return");
  EXPECT_FALSE(p.shown("/AdsManager/HouseAds/Interstitial"));
  deviceOverrides() = {};
}

// A rewarded video's SKIP shows with the video, where the Return that asked for it was pressed: a
// second Return by reflex gave the reward up. Nothing has the focus while the video plays; an
// arrow brings it to SKIP, and only then does Return skip.
TEST(FocusRule, ARewardedVideosSkipTakesTheFocusOnlyByAnArrow) {
  registerAllTypes();
  test::TempDir dir;
  deviceOverrides() = {4096, true};
  KeyPlayer p(dir.path);
  ASSERT_NO_FATAL_FAILURE(chooseLevel1WithAds(p));
  ASSERT_TRUE(p.until([&] { return p.shown("/AdsManager/HouseAds/Interstitial/Close"); }, 8));
  p.frames(1);
  p.press("Return");
  ASSERT_TRUE(p.until([&] { return p.scene() == "Train Selection"; }, 8));
  p.frames(30);
  SettingsStore& store = *SettingsStore::current();
  const int coins = store.getInt("TotalScore");
  const char* video = "/AdsManager/HouseAds/Video";

  ASSERT_TRUE(p.choose(test::kKeyboard, "/Canvas/TopBar/FreeCoins"));
  ASSERT_TRUE(p.until([&] { return p.shown(video); }, 2)) << "no video";
  EXPECT_EQ(p.focus().focused(), nullptr);
  p.press("Return");
  EXPECT_TRUE(p.shown(video)) << "Return skipped the video";
  ASSERT_TRUE(p.until([&] { return !p.shown(video); }, 10));
  p.frames(10);
  EXPECT_EQ(store.getInt("TotalScore"), coins + 200) << "the video watched to its end pays";

  // The next video: Down brings the focus to SKIP, and Return there skips it, paying nothing.
  p.frames(60);  // its placement loads again
  ASSERT_TRUE(p.choose(test::kKeyboard, "/Canvas/TopBar/FreeCoins"));
  ASSERT_TRUE(p.until([&] { return p.shown(video); }, 2)) << "no second video";
  p.press("Down");
  SceneObject* f = p.focus().focused();
  EXPECT_EQ(f ? f->path() : std::string(), "/AdsManager/HouseAds/Video/Skip");
  p.press("Return");
  EXPECT_FALSE(p.shown(video));
  p.frames(400);
  EXPECT_EQ(store.getInt("TotalScore"), coins + 200);
  deviceOverrides() = {};
}

}  // namespace
}  // namespace sw
