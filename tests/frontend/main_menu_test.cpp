// Tests for the main menu scene: unlock colours, level choice, panels, stars, sliders, coins, quit.
#include "frontend/main_menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/settings_keys.h"
#include "frontend/level_clicked.h"
#include "frontend_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/ui/pointer_router.h"

namespace sw {
namespace {

using testing::FrontendTest;
using MainMenuTest = FrontendTest;

// Drives the MainMenu and Splash scenes frame by frame and checks what is visible, what the store
// holds and which scene comes next. Tests that depend on saved progress, volumes or coins write
// them to the store before loading the scene, then act through clicks, sliders or the menu
// component's own methods. The chosen mode and level are static values, so they are checked
// without a menu object and can outlive the scene.
const Color kCompleted{0x2E / 255.0f, 0xC4 / 255.0f, 0x6D / 255.0f, 1};
const Color kNewest{0xFF / 255.0f, 0x9F / 255.0f, 0x1C / 255.0f, 1};

// Turns an index from 0 into a scene path whose names count from 1: level(true, 9) gives
// /Canvas/LevelSel2/Mode2Levels/Level10.
std::string level(bool cargo, int i) {
  return std::string(cargo ? "/Canvas/LevelSel2/Mode2Levels/Level"
                           : "/Canvas/LevelSel/Levels/Level") +
         std::to_string(i + 1);
}

// Compares red, green and blue to within 0.001 and ignores alpha, so two colours that differ only
// in transparency count as equal.
bool near(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) < 1e-3 && std::abs(a.g - b.g) < 1e-3 && std::abs(a.b - b.b) < 1e-3;
}

TEST_F(MainMenuTest, UnlockColoursFollowTheStoredProgress) {
  struct Case {
    bool cargo;
    int stored;
  };
  // The stored number is the index of the newest open level. With 4, indexes 0 to 3 must look
  // completed, 4 newest and 5 to 9 locked; with 9, no level stays locked.
  for (const Case c :
       {Case{false, 0}, Case{false, 9}, Case{true, 0}, Case{true, 9}, Case{false, 4}}) {
    SCOPED_TRACE((c.cargo ? "cargo, stored " : "classic, stored ") + std::to_string(c.stored));
    // Both keys are written for every case because the cases share one store. The mode not under
    // test goes back to 0, which keeps its last level locked and lets it supply the reference
    // colour below.
    store().setInt(keys::CurrentLevel, c.cargo ? 0 : c.stored);
    store().setInt(keys::CurrentLevelmode2, c.cargo ? c.stored : 0);
    load("MainMenu");
    const Color locked =
        comp<Image>(level(!c.cargo, 9)).color;  // the other mode's last level keeps its look
    for (int i = 0; i < 10; ++i) {
      SCOPED_TRACE("level index " + std::to_string(i));
      const std::string p = level(c.cargo, i);
      const Color& got = comp<Image>(p).color;
      const bool open = i <= c.stored;
      EXPECT_EQ(comp<Button>(p + "/Button").interactable, open);
      EXPECT_EQ(at(p + "/Lock").activeSelf(), !open);
      if (i < c.stored) {
        EXPECT_TRUE(near(got, kCompleted));
      } else if (i == c.stored) {
        EXPECT_TRUE(near(got, kNewest));
      } else {
        EXPECT_TRUE(near(got, locked));
      }
    }
  }
}

TEST_F(MainMenuTest, ForeignProgressBeyondTheButtonsUnlocksWhatExists) {
  // The last button has index 9, so with 25 stored all ten must look completed and none newest.
  store().setInt(keys::CurrentLevel, 25);
  // Capturing starts before the load so that messages from the scene's first frame are counted
  // too.
  log::Capture logs;
  load("MainMenu");
  for (int i = 0; i < 10; ++i)
    EXPECT_TRUE(near(comp<Image>(level(false, i)).color, kCompleted)) << i;
  EXPECT_EQ(logs.count("MainMenu on"), 0);  // no failed callback
}

TEST_F(MainMenuTest, LevelButtonsRecordTheChoiceAndLoadTheTrainSelection) {
  struct Case {
    bool cargo;
    int index;
    // The event counts levels from 1 while index counts from 0, so index 2 expects
    // classic_mode_3_selected.
    const char* event;
  };
  for (const Case c :
       {Case{false, 2, "classic_mode_3_selected"}, Case{true, 9, "cargo_mode_10_selected"}}) {
    SCOPED_TRACE(c.event);
    // Both cases run in one session. The first chooses classic level 2 and the second expects the
    // classic level to be 0, so the selection is cleared in between.
    LevelSelection::reset();
    store().setInt(keys::CurrentLevel, 9);
    store().setInt(keys::CurrentLevelmode2, 9);
    load("MainMenu");
    log::Capture logs;
    comp<Button>("/Canvas/Menu/Play").click();
    comp<Button>(c.cargo ? "/Canvas/Modes/Cargo" : "/Canvas/Modes/Classic").click();
    EXPECT_TRUE(shown(c.cargo ? "/Canvas/LevelSel2" : "/Canvas/LevelSel"));
    sendPointerClick(at(level(c.cargo, c.index) + "/Button"));
    EXPECT_EQ(MainMenu::mode1, c.cargo ? 0 : 1);
    EXPECT_EQ(MainMenu::mode2, c.cargo ? 1 : 0);
    EXPECT_EQ(c.cargo ? MainMenu::curren_levelm2 : MainMenu::currentLevelM1, c.index);
    EXPECT_EQ(c.cargo ? MainMenu::currentLevelM1 : MainMenu::curren_levelm2, 0);
    EXPECT_EQ(logs.count(c.event), 1);
    EXPECT_TRUE(shown("/Canvas/Loading_Panel"));
    // The loading panel is up as soon as the click returns, but the scene change needs further
    // frames.
    frames(3);
    EXPECT_EQ(sceneName(), "Train Selection");
    // The record outlives the menu scene.
    EXPECT_FALSE(MainMenu::instance);
    EXPECT_EQ(c.cargo ? LevelSelection::curren_levelm2 : LevelSelection::currentLevelM1, c.index);
  }
}

TEST_F(MainMenuTest, ALockedLevelIgnoresTheClick) {
  load("MainMenu");
  comp<MainMenu>("/MainMenu").ClassicModeSel();
  sendPointerClick(at(level(false, 1) + "/Button"));
  // Five seconds is longer than the four-second fallback load, so a delayed scene change would be
  // caught as well as an immediate one.
  seconds(5);
  EXPECT_EQ(sceneName(), "MainMenu");
  EXPECT_FALSE(shown("/Canvas/Loading_Panel"));
  EXPECT_EQ(MainMenu::currentLevelM1, 0);
}

TEST_F(MainMenuTest, WithoutAModeTheFallbackStillLoadsAfterFourSeconds) {
  load("MainMenu");
  // A value that is neither 0 nor the 6 passed below shows that the call, with no mode chosen,
  // leaves the recorded level alone.
  MainMenu::currentLevelM1 = 3;
  comp<MainMenu>("/MainMenu").LevelSeleced(6);
  EXPECT_EQ(MainMenu::currentLevelM1, 3);
  EXPECT_EQ(MainMenu::curren_levelm2, 0);
  EXPECT_TRUE(shown("/Canvas/Loading_Panel"));
  // Together with the 0.2 s below this brackets the four-second delay: still in the menu at 3.9 s,
  // gone by 4.1 s.
  seconds(3.9);
  EXPECT_EQ(sceneName(), "MainMenu");
  seconds(0.2);
  EXPECT_EQ(sceneName(), "Train Selection");
}

TEST_F(MainMenuTest, PanelsOpenAndClose) {
  load("MainMenu");
  MainMenu& m = comp<MainMenu>("/MainMenu");
  struct Step {
    void (MainMenu::*op)();
    const char* visible;
    const char* hidden;
  };
  // The order matters. Each step starts from the panel that the step before it opened, so its
  // hidden path is the previous step's visible one. A new step has to keep this chain whole.
  const Step steps[] = {
      {&MainMenu::MenuToModes, "/Canvas/Modes", "/Canvas/Menu"},
      {&MainMenu::ModeToMainMenu, "/Canvas/Menu", "/Canvas/Modes"},
      {&MainMenu::MenuToModes, "/Canvas/Modes", "/Canvas/Menu"},
      {&MainMenu::SecondModeSel, "/Canvas/LevelSel2", "/Canvas/Modes"},
      {&MainMenu::BackFromLvl, "/Canvas/Modes", "/Canvas/LevelSel2"},
      {&MainMenu::ModeToMainMenu, "/Canvas/Menu", "/Canvas/Modes"},
      {&MainMenu::SettingsPanel, "/Canvas/SettingsPanel", "/Canvas/Menu"},
      {&MainMenu::BackFromSetting, "/Canvas/Menu", "/Canvas/SettingsPanel"},
      {&MainMenu::RateUs, "/Canvas/RateUs", "/Canvas/Menu"},
      {&MainMenu::BackFromRate, "/Canvas/Menu", "/Canvas/RateUs"},
      {&MainMenu::MainBak, "/Canvas/ExitPanel", "/Canvas/Menu"},
      {&MainMenu::Exit, "/Canvas/Menu", "/Canvas/ExitPanel"},
  };
  EXPECT_TRUE(shown("/Canvas/Menu"));
  for (const Step& s : steps) {
    (m.*s.op)();
    EXPECT_TRUE(shown(s.visible)) << s.visible;
    EXPECT_FALSE(shown(s.hidden)) << s.hidden;
  }
  // The mode picked by SecondModeSel must survive the way back and the visits to the other panels.
  EXPECT_EQ(MainMenu::mode1, 0);
  EXPECT_EQ(MainMenu::mode2, 1);
  // The last step, Exit, only closed the panel, so it is opened again here; quitting takes a click
  // on Yes.
  m.MainBak();
  sendPointerClick(at("/Canvas/ExitPanel/Yes"));
  EXPECT_TRUE(engine().quitRequested());
}

TEST_F(MainMenuTest, StarsLightUpAndFourOrFiveOpenTheStorePage) {
  load("MainMenu");
  MainMenu& m = comp<MainMenu>("/MainMenu");
  m.RateUs();
  struct Case {
    int number, lit;
    bool opens;
  };
  // Numbers count from 0, so 2 means Star3: three stars light up and no page opens. Going from 3
  // to 0 also checks that stars go dark again, from four lit down to one.
  for (const Case c : {Case{2, 3, false}, Case{3, 4, true}, Case{0, 1, false}, Case{4, 5, true}}) {
    SCOPED_TRACE("star " + std::to_string(c.number));
    // Opened pages add up over the cases, so each case compares with the count just before its
    // click.
    const size_t before = Device::openedUrls().size();
    sendPointerClick(at("/Canvas/RateUs/Stars/Star" + std::to_string(c.number + 1)));
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(shown("/Canvas/RateUs/Stars/Star" + std::to_string(i + 1) + "/Bright"), i < c.lit)
          << i;
    // A hard assert, because back() below must not be called on an empty list.
    ASSERT_EQ(Device::openedUrls().size(), before + (c.opens ? 1 : 0));
    if (c.opens) {
      EXPECT_EQ(Device::openedUrls().back(), m.rateUrl);
    }
  }
  m.BackFromRate();
  m.MoreGames();
  EXPECT_EQ(Device::openedUrls().back(), m.moreGamesUrl);
  // Without this, the check above could pass even if MoreGames opened the rating page.
  EXPECT_NE(m.rateUrl, m.moreGamesUrl);
}

TEST_F(MainMenuTest, SlidersSetTheVolumesAndTheStoreEveryFrame) {
  load("MainMenu");
  Slider& music = comp<Slider>("/Canvas/SettingsPanel/MusicRow/MusicSlider");
  Slider& sound = comp<Slider>("/Canvas/SettingsPanel/SoundRow/SoundSlider");
  // A fresh store gets the scene's slider values on the first frame.
  EXPECT_FLOAT_EQ(store().getFloat(keys::Music), music.value);
  EXPECT_FLOAT_EQ(store().getFloat(keys::Sound), sound.value);
  // Rules out a match above that holds only because the store and the slider are both 0.
  EXPECT_GT(music.value, 0);
  music.setValue(0.25f);
  sound.setValue(0.5f);
  frames(1);
  EXPECT_FLOAT_EQ(store().getFloat(keys::Music), 0.25f);
  EXPECT_FLOAT_EQ(store().getFloat(keys::Sound), 0.5f);
  EXPECT_FLOAT_EQ(comp<AudioSource>("/Audio/BgMusic").volume, 0.25f);
  EXPECT_FLOAT_EQ(comp<AudioSource>("/Audio/BtnSound").volume, 0.5f);
}

TEST_F(MainMenuTest, SlidersShowTheStoredVolumesAndOnlyAMoveChangesThem) {
  store().setFloat(keys::Music, 0.1f);
  store().setFloat(keys::Sound, 0.0f);  // a muted player stays muted
  load("MainMenu");
  frames(2);
  Slider& music = comp<Slider>("/Canvas/SettingsPanel/MusicRow/MusicSlider");
  EXPECT_FLOAT_EQ(music.value, 0.1f);
  EXPECT_FLOAT_EQ(comp<Slider>("/Canvas/SettingsPanel/SoundRow/SoundSlider").value, 0.0f);
  EXPECT_FLOAT_EQ(store().getFloat(keys::Music), 0.1f);
  EXPECT_FLOAT_EQ(store().getFloat(keys::Sound), 0.0f);
  EXPECT_FLOAT_EQ(comp<AudioSource>("/Audio/BgMusic").volume, 0.1f);
  // The slider still stands at 0.1 here. If the menu copied it to the store on every frame, the
  // next frame would overwrite 0.3 with 0.1.
  store().setFloat(keys::Music, 0.3f);  // another screen changes it while the menu is open
  frames(1);
  EXPECT_FLOAT_EQ(store().getFloat(keys::Music), 0.3f) << "an unmoved slider writes nothing";
  music.setValue(0.6f);
  frames(1);
  EXPECT_FLOAT_EQ(store().getFloat(keys::Music), 0.6f);
}

TEST_F(MainMenuTest, CoinLabelsShowTheBalance) {
  store().setInt(keys::TotalScore, 1234);
  load("MainMenu");
  EXPECT_EQ(comp<Text>("/Canvas/Menu/Coins/Value").text, "1234");
  comp<MainMenu>("/MainMenu").MenuToModes();
  frames(1);
  EXPECT_EQ(comp<Text>("/Canvas/Modes/Coins/Value").text, "1234");
}

TEST_F(MainMenuTest, SplashWaitsFiveSecondsThenShowsTheMenu) {
  load("Splash");
  // The two waits end at 4.9 s and 5.1 s, plus the one frame that load already ran, so they
  // bracket the five-second mark.
  seconds(4.9);
  EXPECT_EQ(sceneName(), "Splash");
  seconds(0.2);
  EXPECT_EQ(sceneName(), "MainMenu");
  EXPECT_TRUE(MainMenu::instance);
  EXPECT_TRUE(shown("/Canvas/Menu"));
}

TEST_F(MainMenuTest, LoadingBarFillsInFiveSecondsOfGameTime) {
  load("MainMenu");
  Slider& bar = comp<Slider>("/Canvas/Loading_Panel/Bar");
  comp<MainMenu>("/MainMenu").ClassicModeSel();
  at("/Canvas/Loading_Panel").setActive(true);
  // A load that never finishes in time shows how the bar grows: 0.2 of the bar per second.
  auto& clicked = comp<LevelClicked>(level(false, 0) + "/Button");
  // The test holds this load state itself, so no real scene change ends the measurement and isDone
  // can be switched by hand.
  clicked.asyncLoad = std::make_shared<AsyncLoad>();
  seconds(1);
  EXPECT_NEAR(bar.value, 0.2f, 0.01f);
  // A finished load stops the bar. If it kept growing, the next second would take it to about 0.4.
  clicked.asyncLoad->isDone = true;
  seconds(1);
  EXPECT_NEAR(bar.value, 0.2f, 0.01f);
}

}  // namespace
}  // namespace sw
