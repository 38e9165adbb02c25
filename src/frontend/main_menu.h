// The main menu controller: panels, mode and level choice, level unlocks, settings, rating, exit.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/level_selection.h"
#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/ui/controls.h"

namespace sw {

class AudioSource;

/// One per main menu scene. The level choice it writes lives in LevelSelection, so it outlives
/// the menu scene; its reflection table shows those values as MainMenu's own.
class MainMenu : public Behaviour {
 public:
  /// The menu controller once it has started; absent outside the menu scene.
  static Ref<MainMenu> instance;
  /// 1 after the classic mode button (the process-lifetime record, not the scene object).
  static inline int& mode1 = LevelSelection::mode1;
  /// 1 after the cargo mode button.
  static inline int& mode2 = LevelSelection::mode2;
  /// Classic level index 0..9 chosen last.
  static inline int& currentLevelM1 = LevelSelection::currentLevelM1;
  /// Cargo level index 0..9 chosen last.
  static inline int& curren_levelm2 = LevelSelection::curren_levelm2;

  // --- panels ---
  Ref<SceneObject> menu;
  Ref<SceneObject> modes;
  Ref<SceneObject> levelSel;
  Ref<SceneObject> levelSel2;
  Ref<SceneObject> settingsPanel;
  Ref<SceneObject> rateUs;
  Ref<SceneObject> exitPanel;
  Ref<SceneObject> loading_Panel;
  // --- level buttons: one child per level; its Image colour marks the state, child 0 holds the
  // Button, child 2 is the lock overlay ---
  Ref<SceneObject> levels;
  Ref<SceneObject> mode2levels;
  std::vector<Color> btnColor;  ///< 0: completed level, 1: newest unlocked level
  // --- rating, settings, sound, coins ---
  std::vector<Ref<SceneObject>> brightStars;
  Ref<Slider> musicSlider;
  Ref<Slider> soundSlider;
  Ref<AudioSource> bgMusic;
  Ref<AudioSource> btnSound;
  std::vector<Ref<Text>> totalScore1;
  // --- daily reward (main_menu_daily_reward.cpp) ---
  float rewardTimer = 86400;            ///< seconds in a day
  Ref<Text> rewardTimerText;            ///< the ready message or the countdown
  int DT_H = 0, DT_M = 0, DT_S = 0;     ///< local hour, minute, second of the last reading
  float currentTime = 0;                ///< seconds since local midnight at that reading
  float timeRemaining = 0;              ///< seconds until local midnight
  bool isRewardActive = false;          ///< a reward can be opened now; recomputed every frame
  int day = 0;                          ///< the stored streak day, refreshed before each use
  float dailyRewardCoins = 0;           ///< coins of the day being claimed
  std::vector<Ref<Button>> rewardBtns;  ///< the seven day tiles, day 1 first
  std::vector<Ref<SceneObject>> rewardClaimed;  ///< each tile's claimed mark, day 1 first
  Ref<SceneObject> dailyRewardBtn;              ///< the menu's daily reward button
  Ref<SceneObject> rewardPanel;                 ///< the panel with the tiles
  Ref<SceneObject> rewardNotReady;              ///< the message for a reward that is not ready
  // --- store pages (configuration with defaults; scene data may replace them) ---
  std::string rateUrl = "https://store.steelway-games.example/apps/steelway";
  std::string moreGamesUrl = "https://store.steelway-games.example/developer/steelway-games";

  void start() override;
  void update() override;

  /// Play: main panel to the mode panel.
  void MenuToModes();
  /// Mode panel back to the main panel.
  void ModeToMainMenu();
  /// Classic mode picked: classic level panel, mode1 = 1, mode2 = 0.
  void ClassicModeSel();
  /// Cargo mode picked: cargo level panel, mode1 = 0, mode2 = 1.
  void SecondModeSel();
  /// Level panels back to the mode panel.
  void BackFromLvl();
  /// A level button with its index 0..9: records the choice, loading panel, scene in 4 s.
  void LevelSeleced(int number);
  /// The click only.
  void LevelClickSound();
  void SettingsPanel();
  /// Leaves the settings panel (no click).
  void BackFromSetting();
  void RateUs();
  /// Star `number` 0..4: lights stars 0..number; four or five stars open the game's store page.
  void Stars(int number);
  /// Leaves the rating panel (no click).
  void BackFromRate();
  /// Opens the maker's page in the store.
  void MoreGames();
  /// Back on the main panel: the exit confirmation.
  void MainBak();
  /// Cancel on the exit confirmation.
  void Exit();
  /// Confirm on the exit confirmation: the game quits.
  void QuitApp();
  /// Closing a menu pop-up: the splash interstitial when the ads service exists.
  void closePopUp();
  void PlusAddCoins();
  void WatchVideoFreeCoins();
  /// The ads service's one-time menu initialisation (2 s after the menu starts).
  void waitfortwo();
  /// Loads the next scene of the list now.
  void Delay_Scene();
  /// Marks both level panels from the stored progress.
  void UnlockNextLevel();

  /// The daily reward button: a ready reward opens the panel and raises "Day"; else the message.
  void GetDailyReward();
  /// A day tile: grants the stored day's prize, once per opening.
  void ClaimButton();
  /// The panel's confirm button: closes it and starts SaveLastLoginTime.
  void RewardOkayBtn();
  /// The panel's close button.
  void BackFromDailyReward();
  /// Makes the tiles of days 1..Day interactable and marks the days already claimed.
  void DailyRewardsContainers();
  /// 3 s after it starts, writes today into "LastLogIn"; renews itself while no reward is ready.
  Sequence SaveLastLoginTime();
  /// Hides the not-ready message after 1.8 s.
  Sequence setActiveFalse();
  /// Writes the date of an opening whose SaveLastLoginTime has not run yet (the menu left early).
  void onDestroy() override;

  static void describe(TypeInfo<MainMenu>& t);

 private:
  void click();
  void unlock(SceneObject* container, int stored, const char* field);
  static void describeDailyReward(TypeInfo<MainMenu>& t);
  void dailyRewardFrame();
  LocalDateTime readLocalTime();
  void markClaims(bool claimedNow);
  void saveLastLogIn(const LocalDateTime& day);
  static LocalDateTime dateOf(int dateKey);
  int openedOn_ = 0;        // date of this visit's last opening: no second one that day
  bool unsaved_ = false;    // that opening is not in "LastLogIn" yet
  bool claimable_ = false;  // the opening on show has not paid its prize yet
  void showStoredVolumes();
  // The volumes as last stored or shown; only a slider that moves away from them is stored.
  float keptMusic_ = 0, keptSound_ = 0;
};

}  // namespace sw
