// The train selection controller: browse six trains, buy with coins, choose one and start the
// level.
#pragma once
#include <memory>
#include <vector>

#include "frontend/menu_rules.h"
#include "platform/engine/engine.h"
#include "platform/ui/controls.h"

namespace sw {

class AudioSource;
class AudioClip;

/// One per train selection scene.
class CamTrainSel : public Behaviour {
 public:
  int activeObjectIndex = 0;  ///< the train in view, 0..5; its scene value is the first train shown
  std::vector<Ref<SceneObject>> camPositions;  ///< one camera stand point per train
  Ref<SceneObject> setCamPos;                  ///< the stand point the camera glides to
  Ref<SceneObject> cam;                        ///< the camera object that moves
  float camLerpSpeed = 2;
  Ref<Text> trainTag;
  Ref<Text> train_Price;
  Ref<Text> coinsText;
  Ref<Image> power;
  Ref<Image> capacity;
  Ref<Image> speed;
  std::vector<int> price;  ///< coin price of each train
  Ref<SceneObject> lockImage;
  Ref<SceneObject> buyBtn;
  Ref<SceneObject> chooseBtn;
  Ref<SceneObject> notEnough_coins;
  Ref<SceneObject> buyConfirm;  ///< the question before a purchase; unset, BUY buys at once
  Ref<Text> buyQuestion;        ///< its line: which train, for how many coins
  Ref<SceneObject> priceCoin;   ///< the coin beside the price, hidden for a train already owned
  Ref<SceneObject> gameLoading;
  std::shared_ptr<AsyncLoad> asyncLoad;
  Ref<AudioSource> bgMusic;
  std::vector<Ref<AudioClip>> bgMusicArray;  ///< at least five; the first five are picked from
  Ref<AudioSource> btnSound;
  std::vector<Ref<SceneObject>> mainPeople;  ///< the fourteen characters on the platform

  /// Picks the music clip at random among the first five.
  void onEnable() override;
  /// Camera stand point, the first train owned, volumes, music, the characters' idle animations.
  void start() override;
  /// The camera glide, the price and coin labels.
  void update() override;

  /// Next train (5 wraps to 0).
  void RightClick();
  /// Previous train (0 wraps to 5).
  void LeftClick();
  /// Buys the train in view when it is locked and the coins cover its price; else the message.
  void BuyButton();
  /// Hides the not-enough-coins message.
  void close_panel();
  /// Yes on the purchase question: the train in view is bought.
  void ConfirmBuy();
  /// No on the purchase question (or back): nothing is spent.
  void CancelBuy();
  /// Chooses the train in view: "TrainChosen", "TrainSpeed", the level scene in 4 s.
  void ChooseBtn();
  /// Back to the main menu in 4 s.
  void BackFromTrainSel();
  /// Starts loading "Train simulation".
  void Delay_Scene();
  /// Starts loading "MainMenu".
  void Delay_mainBack();
  /// A coins video from the ads service; nothing without one.
  void Rewarded_ad();
  void PlusCoins();
  void WatchVideoFreeCoins();
  /// The splash interstitial when the ads service exists.
  void closePopUp();

  static void describe(TypeInfo<CamTrainSel>& t);

 private:
  void click();
  void browse(int step);
  void showOwnership(bool owned);
  void showTrain(trains::Step dir);
  void buyNow();
};

}  // namespace sw
