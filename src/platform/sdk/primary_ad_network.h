// The primary ad network as the game reaches it: standard banner, medium rectangle, interstitials.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace sw::sdk {

/// Where a network places a banner, in the networks' own numbering (5 is bottom right).
enum class AdPosition {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6
};
/// A position from its number; out-of-range numbers give Bottom, as the networks do.
AdPosition adPositionFromInt(int p);

/// The two banner sizes the game asks for.
enum class BannerSize { Standard, MediumRectangle };

/// One banner ad object: it loads an ad and shows it at its position until hidden or destroyed.
class BannerView {
 public:
  virtual ~BannerView() = default;
  /// Loads an ad with a default, empty request.
  virtual void loadAd() = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void setPosition(AdPosition p) = 0;
  /// Takes the banner off the screen for good; the object does nothing afterwards.
  virtual void destroy() = 0;
};

/// What an interstitial reports; called on the network's own thread.
class InterstitialListener {
 public:
  virtual ~InterstitialListener() = default;
  virtual void onAdLoaded() {}
  virtual void onAdFailedToLoad(const std::string& /*message*/) {}
  virtual void onAdOpening() {}
  virtual void onAdClosed() {}
};

/// One full-screen interstitial ad object.
class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  /// Replaces the listener; the network keeps it alive while it may still call it.
  virtual void setListener(std::shared_ptr<InterstitialListener> l) = 0;
  /// Loads an ad with a default, empty request.
  virtual void loadAd() = 0;
  /// True once an ad has loaded and has not been shown yet.
  virtual bool isLoaded() const = 0;
  /// Shows the loaded ad full screen; does nothing when none is loaded.
  virtual void show() = 0;
  virtual void destroy() = 0;
};

/// The network: initialisation and the ad objects it makes. Used from the main thread only.
class PrimaryAdNetwork {
 public:
  virtual ~PrimaryAdNetwork() = default;
  /// Starts the network; `done` runs once on the network's thread. Throws when it cannot start.
  virtual void initialize(std::function<void()> done) = 0;
  virtual std::unique_ptr<BannerView> createBanner(const std::string& unitId, BannerSize size,
                                                   AdPosition position) = 0;
  virtual std::unique_ptr<InterstitialAd> createInterstitial(const std::string& unitId) = 0;
  /// The network's published test unit for banners (both sizes).
  virtual std::string testBannerUnit() const = 0;
  /// The network's published test unit for interstitials.
  virtual std::string testInterstitialUnit() const = 0;
};

}  // namespace sw::sdk
