// The house-ad layers follow the network's display state each frame.
#include "platform/sdk/house_ad_screen.h"

#include <cmath>

#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"

namespace sw {
namespace {
// Copies the ad network's state into four UI layers every frame and passes the player's taps back.
// update() takes one snapshot, switches the layers on or off from it and fills those that show;
// the small helpers look up children by name and skip those that are missing or lack the
// component. No ad state is kept here: Close(), Skip() and AdClicked() only ask the network, and
// the result reaches the layers at the next update(). With no live network, the default snapshot
// hides them all.
template <class T>
T* part(SceneObject& layer, const char* name) {
  SceneObject* o = layer.find(name);
  return o ? o->get<T>() : nullptr;
}

void setText(SceneObject& layer, const char* name, const std::string& text) {
  if (Text* t = part<Text>(layer, name)) t->text = text;
}

// update() comes through here every frame, so the object's own setActive() is reached only on a
// real change.
void setActive(SceneObject& o, bool on) {
  if (o.activeSelf() != on) o.setActive(on);
}

// Anchors and pivot of a position: the banner sits flush against that edge or corner.
void place(RectTransform& rt, sdk::AdPosition p) {
  // The starting value serves Center and a value outside the enum.
  Vec2 a{0.5f, 0.5f};
  switch (p) {
    case sdk::AdPosition::Top:
      a = {0.5f, 1};
      break;
    case sdk::AdPosition::Bottom:
      a = {0.5f, 0};
      break;
    case sdk::AdPosition::TopLeft:
      a = {0, 1};
      break;
    case sdk::AdPosition::TopRight:
      a = {1, 1};
      break;
    case sdk::AdPosition::BottomLeft:
      a = {0, 0};
      break;
    case sdk::AdPosition::BottomRight:
      a = {1, 0};
      break;
    case sdk::AdPosition::Center:
      break;
  }
  // With equal anchors and the same pivot, a zero offset lays the layer's own edge on its
  // parent's: {1, 1} puts its top right corner in the parent's.
  rt.anchorMin = rt.anchorMax = rt.pivot = a;
  rt.anchoredPosition = {0, 0};
}

// Rounds up, so 5.2 reads 6. The small subtraction keeps a rounding error such as 3.0000001 from
// reading 4.
std::string wholeSeconds(double s) {
  return std::to_string(static_cast<int>(std::ceil(std::max(0.0, s) - 1e-6)));
}
}  // namespace

void HouseAdScreen::showBanner(SceneObject& layer, const sdk::HouseDisplay::Banner& b) {
  setActive(layer, b.visible);
  // A hidden layer keeps its old picture and texts; they are filled again once the banner is
  // visible.
  if (!b.visible) return;
  if (RectTransform* rt = layer.get<RectTransform>()) place(*rt, b.position);
  if (Image* art = part<Image>(layer, "Art")) art->sprite = b.creative.art;
  setText(layer, "Headline", b.creative.headline);
  setText(layer, "Line", b.creative.line);
}

void HouseAdScreen::showFullscreen(SceneObject& layer, const sdk::HouseDisplay::Fullscreen& f) {
  if (Image* art = part<Image>(layer, "Art")) art->sprite = f.creative.art;
  setText(layer, "Headline", f.creative.headline);
  setText(layer, "Line", f.creative.line);
  const double left = f.length - f.elapsed;
  if (f.video) {
    // Only a rewarded video may promise a reward: the one played on pause or failure pays
    // nothing and used to count down "Reward in 6 s" all the same.
    setText(layer, "Countdown",
            (f.rewarded ? "Reward in " : "Video ends in ") + wholeSeconds(left) + " s");
    // The length is the configured video length, for which apply() takes no less than 0.1, so the
    // division below has no zero. At 1.5 s of 6 the bar is a quarter full.
    if (Image* bar = part<Image>(layer, "Progress"))
      bar->fillAmount = static_cast<float>(std::clamp(f.elapsed / f.length, 0.0, 1.0));
  } else {
    setText(layer, "Countdown", f.closable ? "" : "Close in " + wholeSeconds(left));
    if (SceneObject* close = layer.find("Close")) setActive(*close, f.closable);
  }
}

void HouseAdScreen::update() {
  sdk::HouseAds* ads = sdk::HouseAds::current();
  const sdk::HouseDisplay d = ads ? ads->display() : sdk::HouseDisplay{};
  showBanner(*banner, d.banner);
  showBanner(*rectangle, d.rectangle);
  const bool full = d.fullscreen.visible;
  setActive(*interstitial, full && !d.fullscreen.video);
  setActive(*video, full && d.fullscreen.video);
  if (full) showFullscreen(d.fullscreen.video ? *video : *interstitial, d.fullscreen);
}

void HouseAdScreen::Close() {
  if (sdk::HouseAds* ads = sdk::HouseAds::current()) ads->closeFullscreen();
}

void HouseAdScreen::Skip() {
  if (sdk::HouseAds* ads = sdk::HouseAds::current()) ads->skipVideo();
}

void HouseAdScreen::AdClicked() {
  if (sdk::HouseAds* ads = sdk::HouseAds::current()) ads->clickFullscreen();
}

// Reads the layers rather than the network, so a new ad counts as covering only after the next
// update().
bool HouseAdScreen::covering() const {
  return (interstitial && interstitial->activeSelf()) || (video && video->activeSelf());
}

void HouseAdScreen::describe(TypeInfo<HouseAdScreen>& t) {
  t.field("banner", &HouseAdScreen::banner)
      .field("rectangle", &HouseAdScreen::rectangle)
      .field("interstitial", &HouseAdScreen::interstitial)
      .field("video", &HouseAdScreen::video)
      .op("Close", &HouseAdScreen::Close)
      .op("Skip", &HouseAdScreen::Skip)
      .op("AdClicked", &HouseAdScreen::AdClicked);
}

}  // namespace sw
