// The train selection controller.
#include "frontend/cam_train_sel.h"

#include <algorithm>

#include "core/settings_keys.h"
#include "frontend/menu_rules.h"
#include "platform/audio/audio_source.h"
#include "platform/render/animator.h"
#include "platform/store/settings_store.h"
#include "services/ads_manager.h"

namespace sw {

namespace {
// Drives the train selection screen from one index, activeObjectIndex: browsing changes it and
// redraws the bars, buttons and camera target, while update glides the camera and rewrites the
// price and coin labels. Coins, ownership and the choice live in the settings store and are read
// again at each use, so a purchase needs no coin label refresh of its own. Leaving the screen
// shows the loading panel first and starts the scene load through a delayed call by name.
SettingsStore& store() {
  SettingsStore* s = SettingsStore::current();
  if (!s) throw std::runtime_error("no settings store is open");
  return *s;
}
// Scene-set arrays are indexed by the train in view; a short array is named in the log line.
template <class V>
V& entry(std::vector<V>& v, int i, const char* field) {
  return sceneEntry(v, i, std::string("CamTrainSel.") + field);
}
}  // namespace

void CamTrainSel::click() {
  btnSound->play();
}

void CamTrainSel::onEnable() {
  // The smaller of the two counts bounds the pick, so a short list is not indexed by the full
  // constant. An empty list throws, as there is no clip to pick.
  const int choices = std::min<int>(trains::kMusicChoices, static_cast<int>(bgMusicArray.size()));
  if (choices <= 0) throw MissingReference("bgMusicArray");
  const int pick = engine().random().range(0, choices);
  bgMusic->clip = bgMusicArray[static_cast<size_t>(pick)]->name;
}

void CamTrainSel::start() {
  engine().clock().timeScale = 1;
  // The visit opens on the train bought or chosen last (it used to open on the first train
  // whatever the player drove), when that train is the player's.
  const int last = store().getInt(keys::TrainChosen);
  const bool remembered = store().has(keys::TrainChosen) && last != activeObjectIndex &&
                          last >= 0 && last < trains::kCount &&
                          store().getInt(keys::unlockedTrain(last)) == 1;
  if (remembered) activeObjectIndex = last;
  setCamPos = entry(camPositions, activeObjectIndex, "camPositions").get();
  if (cam && setCamPos) cam->setPosition(setCamPos->position());
  if (remembered) showTrain(trains::Step::Right);
  store().setInt(keys::unlockedTrain(activeObjectIndex), 1);
  bgMusic->setVolume(store().getFloat(keys::Music));
  btnSound->setVolume(store().getFloat(keys::Sound));
  bgMusic->play();
  const size_t people = std::min<size_t>(mainPeople.size(), trains::kCharacters);
  for (size_t i = 0; i < people; ++i) {
    // A missing figure or one without an animator stands still; the rest of the crowd still moves.
    SceneObject* person = mainPeople[i].get();
    Animator* anim = person ? person->getInChildren<Animator>(true) : nullptr;
    if (!anim) {
      log::warn("CamTrainSel.mainPeople[" + std::to_string(i) + "] has no Animator");
      continue;
    }
    anim->Play(trains::idleAnimation(static_cast<int>(i)));
  }
}

void CamTrainSel::update() {
  if (setCamPos && cam) {
    const Vec3 from = cam->position(), to = setCamPos->position();
    if (from != to) {
      const float t =
          std::clamp(static_cast<float>(engine().clock().deltaTime) * camLerpSpeed, 0.0f, 1.0f);
      cam->setPosition(from + (to - from) * t);
    }
  }
  // An owned train has no price to pay: it says so instead of showing one.
  const bool owned = store().getInt(keys::unlockedTrain(activeObjectIndex)) == 1;
  train_Price->text = owned ? "OWNED" : std::to_string(entry(price, activeObjectIndex, "price"));
  if (priceCoin && priceCoin->activeSelf() == owned) priceCoin->setActive(!owned);
  coinsText->text = std::to_string(store().getInt(keys::TotalScore));
}

void CamTrainSel::showOwnership(bool owned) {
  lockImage->setActive(!owned);
  buyBtn->setActive(!owned);
  chooseBtn->setActive(owned);
}

void CamTrainSel::browse(int step) {
  click();
  if (buyConfirm && buyConfirm->activeSelf()) return;  // the question is about the train in view
  const auto dir = step > 0 ? trains::Step::Right : trains::Step::Left;
  activeObjectIndex = trains::browse(activeObjectIndex, dir);
  showTrain(dir);
}

void CamTrainSel::showTrain(trains::Step dir) {
  const trains::TrainRow& row = trains::kTrains[static_cast<size_t>(activeObjectIndex)];
  trainTag->text = row.tag;
  power->fillAmount = row.power;
  capacity->fillAmount = row.capacity;
  speed->fillAmount = trains::speedBar(activeObjectIndex, dir);
  setCamPos = entry(camPositions, activeObjectIndex, "camPositions").get();
  showOwnership(store().getInt(keys::unlockedTrain(activeObjectIndex)) == 1);
}

void CamTrainSel::RightClick() {
  browse(+1);
}

void CamTrainSel::LeftClick() {
  browse(-1);
}

void CamTrainSel::BuyButton() {
  click();
  SettingsStore& s = store();
  const std::string key = keys::unlockedTrain(activeObjectIndex);
  const int total = s.getInt(keys::TotalScore);
  const int cost = entry(price, activeObjectIndex, "price");
  const bool owned = s.getInt(key) == 1;
  // A buy of an owned train (a double tap, a key press) is no failed purchase: it shows the
  // train as the owned one it is, without the "not enough coins" message.
  if (owned) {
    showOwnership(true);
    return;
  }
  if (trains::canBuy(owned, total, cost)) {
    // One click used to spend the coins: the player is asked first, with the train and the cost.
    if (buyConfirm) {
      if (buyQuestion)
        buyQuestion->text = std::string("Buy the") +
                            trains::kTrains[static_cast<size_t>(activeObjectIndex)].tag + " for " +
                            std::to_string(cost) + " coins?";
      buyConfirm->setActive(true);
      return;
    }
    buyNow();
    return;
  }
  notEnough_coins->setActive(true);
  invoke("close_panel", 1.5f);
}

void CamTrainSel::buyNow() {
  SettingsStore& s = store();
  const std::string key = keys::unlockedTrain(activeObjectIndex);
  const int total = s.getInt(keys::TotalScore);
  const int cost = entry(price, activeObjectIndex, "price");
  if (!trains::canBuy(s.getInt(key) == 1, total, cost)) return;  // spent elsewhere meanwhile
  s.setInt(keys::TotalScore, total - cost);
  s.setInt(key, 1);
  // The train bought is the one shown on the next visit, and the one a level drives until
  // another is chosen.
  s.setInt(keys::TrainChosen, activeObjectIndex);
  s.setFloat(keys::TrainSpeed, trains::topSpeed(speed->fillAmount));
  showOwnership(true);
}

void CamTrainSel::ConfirmBuy() {
  click();
  if (buyConfirm) buyConfirm->setActive(false);
  buyNow();
}

void CamTrainSel::CancelBuy() {
  click();
  if (buyConfirm) buyConfirm->setActive(false);
}

void CamTrainSel::close_panel() {
  notEnough_coins->setActive(false);
}

void CamTrainSel::ChooseBtn() {
  click();
  bgMusic->stop();
  SettingsStore& s = store();
  // The choice and the speed are stored before the delayed load is requested, so both are in the
  // store when the level scene starts.
  s.setInt(keys::TrainChosen, activeObjectIndex);
  // Without an ads service no event is attempted, so sendEvent's "skipped" log line does not come
  // from here.
  if (AdsManager::Instance) sendEvent(trains::trainSelectedEvent(s.getInt(keys::TrainChosen)));
  s.setFloat(keys::TrainSpeed, trains::topSpeed(speed->fillAmount));
  gameLoading->setActive(true);
  invoke("Delay_Scene", 4);
}

void CamTrainSel::BackFromTrainSel() {
  click();
  if (buyConfirm && buyConfirm->activeSelf()) return CancelBuy();
  gameLoading->setActive(true);
  invoke("Delay_mainBack", 4);
}

void CamTrainSel::Delay_Scene() {
  asyncLoad = engine().loadSceneAsync("Train simulation");
}

void CamTrainSel::Delay_mainBack() {
  asyncLoad = engine().loadSceneAsync("MainMenu");
}

void CamTrainSel::Rewarded_ad() {
  AdsManager* a = AdsManager::Instance.get();
  if (!a) return;
  // Option is set before the show call, so the service already holds it when the video is
  // requested.
  a->Option = 0;
  a->ShowSecondaryRewardedVideo();
}

void CamTrainSel::PlusCoins() {
  click();
}

void CamTrainSel::WatchVideoFreeCoins() {
  click();
}

void CamTrainSel::closePopUp() {
  if (AdsManager* a = AdsManager::Instance.get()) a->ShowSplashInterstitialAd();
}

void CamTrainSel::describe(TypeInfo<CamTrainSel>& t) {
  t.field("activeObjectIndex", &CamTrainSel::activeObjectIndex)
      .field("camPositions", &CamTrainSel::camPositions)
      .field("setCamPos", &CamTrainSel::setCamPos)
      .field("cam", &CamTrainSel::cam)
      .field("camLerpSpeed", &CamTrainSel::camLerpSpeed)
      .field("trainTag", &CamTrainSel::trainTag)
      .field("train_Price", &CamTrainSel::train_Price)
      .field("coinsText", &CamTrainSel::coinsText)
      .field("power", &CamTrainSel::power)
      .field("capacity", &CamTrainSel::capacity)
      .field("speed", &CamTrainSel::speed)
      .field("price", &CamTrainSel::price)
      .field("lockImage", &CamTrainSel::lockImage)
      .field("buyBtn", &CamTrainSel::buyBtn)
      .field("chooseBtn", &CamTrainSel::chooseBtn)
      .field("notEnough_coins", &CamTrainSel::notEnough_coins)
      .field("buyConfirm", &CamTrainSel::buyConfirm)
      .field("buyQuestion", &CamTrainSel::buyQuestion)
      .field("priceCoin", &CamTrainSel::priceCoin)
      .field("gameLoading", &CamTrainSel::gameLoading)
      .field("bgMusic", &CamTrainSel::bgMusic)
      .field("bgMusicArray", &CamTrainSel::bgMusicArray)
      .field("btnSound", &CamTrainSel::btnSound)
      .field("mainPeople", &CamTrainSel::mainPeople)
      .op("RightClick", &CamTrainSel::RightClick)
      .op("LeftClick", &CamTrainSel::LeftClick)
      .op("BuyButton", &CamTrainSel::BuyButton)
      .op("close_panel", &CamTrainSel::close_panel)
      .op("ConfirmBuy", &CamTrainSel::ConfirmBuy)
      .op("CancelBuy", &CamTrainSel::CancelBuy)
      .op("ChooseBtn", &CamTrainSel::ChooseBtn)
      .op("BackFromTrainSel", &CamTrainSel::BackFromTrainSel)
      .op("Delay_Scene", &CamTrainSel::Delay_Scene)
      .op("Delay_mainBack", &CamTrainSel::Delay_mainBack)
      .op("Rewarded_ad", &CamTrainSel::Rewarded_ad)
      .op("PlusCoins", &CamTrainSel::PlusCoins)
      .op("WatchVideoFreeCoins", &CamTrainSel::WatchVideoFreeCoins)
      .op("closePopUp", &CamTrainSel::closePopUp);
}

}  // namespace sw
