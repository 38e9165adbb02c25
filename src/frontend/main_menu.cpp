// The main menu controller.
#include "frontend/main_menu.h"

#include <cmath>
#include <limits>

#include "core/settings_keys.h"
#include "core/stored.h"
#include "frontend/menu_rules.h"
#include "frontend/splash_screen.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/listener.h"
#include "platform/device/device.h"
#include "platform/store/settings_store.h"
#include "platform/ui/focus_scope.h"
#include "services/ads_manager.h"

namespace sw {

// Drives the main menu by switching panel objects on and off as buttons are pressed. start
// restores the stored volumes and unlocks level buttons from the stored progress; update then
// carries the sliders to the audio sources and the store. The way to a level runs through
// MenuToModes, ClassicModeSel or SecondModeSel, and LevelSeleced, which depends on the mode flags
// set in the step before. The daily reward belongs to the same class and gets its turn at the end
// of each update.
Ref<MainMenu> MainMenu::instance;

namespace {
// The ads service's own code for "bottom right", where every menu pop-up keeps its banner.
constexpr int kBottomRight = 5;

void show(Ref<SceneObject>& o) {
  o->setActive(true);
}
void hide(Ref<SceneObject>& o) {
  o->setActive(false);
}
// Null when there is no ads service, so callers test the pointer and the menu works the same
// without ads.
AdsManager* ads() {
  return AdsManager::Instance.get();
}
void showRectBanner() {
  if (AdsManager* a = ads()) a->ShowRectBannerAd(kBottomRight);
}
void hideRectBanner() {
  if (AdsManager* a = ads()) a->HideRectBannerAd();
}
}  // namespace

void MainMenu::click() {
  btnSound->play();
}

void MainMenu::start() {
  instance = this;
  engine().clock().timeScale = 1;
  // Has to come before the slider reads below and before the first update; otherwise the scene's
  // slider positions would be played and then stored over the player's volumes.
  showStoredVolumes();
  bgMusic->setVolume(musicSlider->value);
  btnSound->setVolume(soundSlider->value);
  // This volume is shared by the whole program, so a value set by an earlier scene would otherwise
  // carry over into the menu.
  AudioListener::volume = 1;
  show(menu);
  UnlockNextLevel();
  sendEvent("main_menu");
  if (AdsManager* a = ads(); a && !a->once) invoke("waitfortwo", 2);
  if (AdsManager* a = ads()) a->ShowBannerAd();
}

void MainMenu::update() {
  const float music = musicSlider->value, sound = soundSlider->value;
  bgMusic->setVolume(music);
  btnSound->setVolume(sound);
  if (SettingsStore* s = SettingsStore::current()) {
    // NaN compares unequal to everything, so with nothing stored the first pass writes the
    // slider's value. After that the kept value equals the slider's, and a slider at rest costs no
    // write.
    if (sound != keptSound_) s->setFloat(keys::Sound, keptSound_ = sound);
    if (music != keptMusic_) s->setFloat(keys::Music, keptMusic_ = music);
  }
  // Read again on every update, so coins added by ClaimButton reach the labels without a refresh
  // call.
  const std::string coins = std::to_string(stored::getInt(keys::TotalScore));
  for (auto& label : totalScore1)
    if (label && label->isActiveAndEnabled()) label->text = coins;
  dailyRewardFrame();
}

// The sliders show the stored volumes, so the menu never writes its scene defaults over a
// player's choice; on a first run (nothing stored) the scene's values are stored on the first
// frame, as before.
void MainMenu::showStoredVolumes() {
  SettingsStore* s = SettingsStore::current();
  const float unset = std::numeric_limits<float>::quiet_NaN();
  keptMusic_ = s && s->has(keys::Music) ? s->getFloat(keys::Music) : unset;
  keptSound_ = s && s->has(keys::Sound) ? s->getFloat(keys::Sound) : unset;
  if (!std::isnan(keptMusic_)) musicSlider->setValueWithoutNotify(keptMusic_);
  if (!std::isnan(keptSound_)) soundSlider->setValueWithoutNotify(keptSound_);
  // A stored value outside the slider's range is shown clamped and left as it is stored.
  if (!std::isnan(keptMusic_)) keptMusic_ = musicSlider->value;
  // On a 0 to 1 slider a stored 1.4 shows as 1 and is kept as 1; update then sees no difference
  // and 1.4 stays in the store.
  if (!std::isnan(keptSound_)) keptSound_ = soundSlider->value;
}

// Only unlocks: buttons past the open count keep their scene look, so a second call with lower
// progress locks nothing again. With 10 buttons and a stored 3, four open: 0 to 2 take the
// completed colour and 3 the newest.
void MainMenu::unlock(SceneObject* container, int stored, const char* field) {
  if (!container) throw MissingReference(field);
  // Checked before a button is touched, because the loop indexes entries 0 and 1.
  if (btnColor.size() < 2)
    throw std::runtime_error("btnColor needs two colours (completed, newest)");
  const auto& kids = container->children();
  // A stored value past the buttons the scene has (a damaged or foreign store) unlocks what
  // exists instead of reading past the end.
  const int open = menu::unlockedCount(stored, static_cast<int>(kids.size()));
  // The level panel opens on the newest unlocked level, the one a player comes back to play.
  if (FocusScope* scope = container->parent() ? container->parent()->get<FocusScope>() : nullptr;
      scope && open > 0 && !kids[static_cast<size_t>(open - 1)]->children().empty())
    scope->first = kids[static_cast<size_t>(open - 1)]->children()[0].get();
  // A stored 12 with 10 buttons opens all ten, each of them in the completed colour, since every
  // index is below 12.
  for (int i = 0; i < open; ++i) {
    SceneObject& level = *kids[static_cast<size_t>(i)];
    const bool completed = menu::levelLook(i, stored) == menu::LevelLook::Completed;
    if (Image* img = level.get<Image>()) img->color = btnColor[completed ? 0 : 1];
    if (!level.children().empty())
      if (Button* b = level.children()[0]->get<Button>()) b->interactable = true;
    // LevelClicked ignores clicks while its lock overlay is active, so the overlay must go when
    // the Button becomes interactable.
    if (level.children().size() > 2) level.children()[2]->setActive(false);
  }
}

void MainMenu::UnlockNextLevel() {
  unlock(levels.get(), stored::getInt(keys::CurrentLevel), "levels");
  unlock(mode2levels.get(), stored::getInt(keys::CurrentLevelmode2), "mode2levels");
}

void MainMenu::MenuToModes() {
  click();
  hide(menu);
  show(modes);
  sendEvent("Mode_Selection");
}

void MainMenu::ModeToMainMenu() {
  click();
  show(menu);
  hide(modes);
}

// Sets both flags, so exactly one is 1 whichever mode was picked before. LevelSeleced branches on
// them, and a LevelGrade with mode 0 follows mode2.
void MainMenu::ClassicModeSel() {
  click();
  hide(modes);
  show(levelSel);
  mode1 = 1;
  mode2 = 0;
  sendEvent("classic_mode_selected");
}

void MainMenu::SecondModeSel() {
  click();
  hide(modes);
  show(levelSel2);
  mode1 = 0;
  mode2 = 1;
  sendEvent("cargo_mode_selected");
}

// Hides both level panels, so it needs no look at the mode; the flags keep their values until a
// mode is picked again.
void MainMenu::BackFromLvl() {
  click();
  hide(levelSel);
  hide(levelSel2);
  show(modes);
}

// The index is stored from 0 while the event counts from 1: classic index 4 raises
// "classic_mode_5_selected". If both flags were 1, classic would win.
void MainMenu::LevelSeleced(int number) {
  if (mode1 == 1) {
    currentLevelM1 = number;
    mode2 = 0;
    sendEvent(menu::levelSelectedEvent(menu::Mode::Classic, number));
  } else if (mode2 == 1) {
    curren_levelm2 = number;
    mode1 = 0;
    sendEvent(menu::levelSelectedEvent(menu::Mode::Cargo, number));
  }
  if (AdsManager* a = ads()) a->ShowInGameInterstitialAd();
  show(loading_Panel);
  // A delayed call dies with this component, so the fallback never fires once the scene changed.
  invoke("Delay_Scene", 4);
}

void MainMenu::LevelClickSound() {
  click();
}

void MainMenu::SettingsPanel() {
  click();
  hide(menu);
  show(settingsPanel);
  showRectBanner();
}

void MainMenu::BackFromSetting() {
  hide(settingsPanel);
  show(menu);
  hideRectBanner();
}

void MainMenu::RateUs() {
  click();
  show(rateUs);
  hide(menu);
  showRectBanner();
}

// All stars go dark first, so a lower rating after a higher one leaves none lit by mistake. Number
// 3 lights stars 0 to 3 and opens the store page; number 1 lights two and opens nothing. The count
// is capped by the stars the scene has.
void MainMenu::Stars(int number) {
  click();
  for (auto& star : brightStars) star->setActive(false);
  const int lit = std::min(menu::litStars(number), static_cast<int>(brightStars.size()));
  for (int i = 0; i < lit; ++i) brightStars[static_cast<size_t>(i)]->setActive(true);
  if (menu::ratingOpensStore(number)) Device::openUrl(rateUrl);
}

void MainMenu::BackFromRate() {
  hide(rateUs);
  show(menu);
  hideRectBanner();
}

void MainMenu::MoreGames() {
  click();
  Device::openUrl(moreGamesUrl);
}

void MainMenu::MainBak() {
  click();
  show(exitPanel);
  hide(menu);
  showRectBanner();
}

void MainMenu::Exit() {
  click();
  hide(exitPanel);
  show(menu);
  hideRectBanner();
}

void MainMenu::QuitApp() {
  click();
  engine().quit();
}

void MainMenu::closePopUp() {
  if (AdsManager* a = ads()) a->ShowSplashInterstitialAd();
}

void MainMenu::PlusAddCoins() {
  click();
}

void MainMenu::WatchVideoFreeCoins() {
  click();
}

// Tests the flag again, as it may have changed in the two seconds since start scheduled this call.
void MainMenu::waitfortwo() {
  if (AdsManager* a = ads(); a && !a->once) a->InitMainMenuAd();
}

// LevelSeleced schedules this by its name as a string, so a rename has to change that string as
// well.
void MainMenu::Delay_Scene() {
  loadNextInList(*this);
}

// The mode and level entries point straight at LevelSelection because MainMenu's own members are
// references to those same integers. Button wiring refers to ops by these strings, so their odd
// spellings have to stay in step with it.
void MainMenu::describe(TypeInfo<MainMenu>& t) {
  t.staticField("instance", &MainMenu::instance)
      .staticField("mode1", &LevelSelection::mode1)
      .staticField("mode2", &LevelSelection::mode2)
      .staticField("currentLevelM1", &LevelSelection::currentLevelM1)
      .staticField("curren_levelm2", &LevelSelection::curren_levelm2)
      .field("menu", &MainMenu::menu)
      .field("modes", &MainMenu::modes)
      .field("levelSel", &MainMenu::levelSel)
      .field("levelSel2", &MainMenu::levelSel2)
      .field("settingsPanel", &MainMenu::settingsPanel)
      .field("rateUs", &MainMenu::rateUs)
      .field("exitPanel", &MainMenu::exitPanel)
      .field("loading_Panel", &MainMenu::loading_Panel)
      .field("levels", &MainMenu::levels)
      .field("mode2levels", &MainMenu::mode2levels)
      .field("btnColor", &MainMenu::btnColor)
      .field("brightStars", &MainMenu::brightStars)
      .field("musicSlider", &MainMenu::musicSlider)
      .field("soundSlider", &MainMenu::soundSlider)
      .field("bgMusic", &MainMenu::bgMusic)
      .field("btnSound", &MainMenu::btnSound)
      .field("totalScore1", &MainMenu::totalScore1)
      .field("rateUrl", &MainMenu::rateUrl)
      .field("moreGamesUrl", &MainMenu::moreGamesUrl)
      .op("MenuToModes", &MainMenu::MenuToModes)
      .op("ModeToMainMenu", &MainMenu::ModeToMainMenu)
      .op("ClassicModeSel", &MainMenu::ClassicModeSel)
      .op("SecondModeSel", &MainMenu::SecondModeSel)
      .op("BackFromLvl", &MainMenu::BackFromLvl)
      .op("LevelSeleced", &MainMenu::LevelSeleced)
      .op("LevelClickSound", &MainMenu::LevelClickSound)
      .op("SettingsPanel", &MainMenu::SettingsPanel)
      .op("BackFromSetting", &MainMenu::BackFromSetting)
      .op("RateUs", &MainMenu::RateUs)
      .op("Stars", &MainMenu::Stars)
      .op("BackFromRate", &MainMenu::BackFromRate)
      .op("MoreGames", &MainMenu::MoreGames)
      .op("MainBak", &MainMenu::MainBak)
      .op("Exit", &MainMenu::Exit)
      .op("QuitApp", &MainMenu::QuitApp)
      .op("closePopUp", &MainMenu::closePopUp)
      .op("PlusAddCoins", &MainMenu::PlusAddCoins)
      .op("WatchVideoFreeCoins", &MainMenu::WatchVideoFreeCoins)
      .op("waitfortwo", &MainMenu::waitfortwo)
      .op("Delay_Scene", &MainMenu::Delay_Scene)
      .op("UnlockNextLevel", &MainMenu::UnlockNextLevel);
  // Adds the reward's fields and ops to the same table, keeping their list beside the code that
  // uses them.
  describeDailyReward(t);
}

}  // namespace sw
