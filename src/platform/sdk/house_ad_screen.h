// The house network's ads on screen: the top banner, the rectangle, the full-screen interstitial
// and the rewarded video, as UI layers every input and the script player can reach.
#pragma once
#include "platform/engine/engine.h"
#include "platform/sdk/house_ads.h"

namespace sw {

/// Shows what the house network has on screen, every frame. Each layer holds the children "Art"
/// (Image), "Headline" and "Line" (Texts); the interstitial also "Close" (a button) and
/// "Countdown" (Text), the video "Countdown", "Progress" (an Image filled as it plays) and "Skip".
class HouseAdScreen : public Behaviour {
 public:
  Ref<SceneObject> banner;
  Ref<SceneObject> rectangle;
  Ref<SceneObject> interstitial;
  Ref<SceneObject> video;

  void update() override;
  /// Closes the interstitial once its close button is offered.
  void Close();
  /// Skips the video: it pays nothing.
  void Skip();
  /// A tap on the full-screen ad.
  void AdClicked();
  /// True while a full-screen ad covers the game.
  bool covering() const;

  static void describe(TypeInfo<HouseAdScreen>& t);

 private:
  void showBanner(SceneObject& layer, const sdk::HouseDisplay::Banner& b);
  void showFullscreen(SceneObject& layer, const sdk::HouseDisplay::Fullscreen& f);
};

}  // namespace sw
