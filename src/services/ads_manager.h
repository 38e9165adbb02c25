// The ads service: drives the two ad networks, pays rewarded videos and forwards analytics events.
#pragma once
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/sdk/sdk.h"

namespace sw {

/// The run-long ads service ("AdsManager"), placed in the splash scene; the first one started
/// keeps itself, later copies go. Every network callback is handed to the main thread and runs
/// in a later frame, so nothing the networks do touches the game between frames.
class AdsManager : public Behaviour {
 public:
  static constexpr const char* kInterstitialPlacement = "Interstitial_Android";
  static constexpr const char* kRewardedPlacement = "Rewarded_Android";

  static Ref<AdsManager> Instance;  ///< the living service, or absent

  int BannerAdPosition = 0;  ///< where the standard banner is created (the networks' numbering)
  std::string BannerAdID;
  std::string RectBannerAdID;
  std::string splashInterstitial;
  std::string inGameInterstitial;
  std::string secondaryId;
  bool IsShowTestAds = false;
  bool ShowDebugLogs = false;
  bool isBannerAdShowing = false;
  std::unique_ptr<sdk::BannerView> myBannerView;
  std::unique_ptr<sdk::InterstitialAd> myInGameInterstitialAd;
  std::unique_ptr<sdk::InterstitialAd> mySplashIntertitialAd;
  std::unique_ptr<sdk::BannerView> myRectBannerView;
  int Option = 0;  ///< what the next completed rewarded video pays: 0 coins, 1 level rewards
  bool isNetworkAvailable = true;
  bool isCompatible = true;
  bool isCompatibleSecondary = true;
  bool revive = false;  ///< the pending rewarded video buys a revive
  sdk::DependencyStatus dependencyStatus = sdk::DependencyStatus::UnavailableOther;
  bool once = false;       ///< InitMainMenuAd has run in this app run
  bool onceaward = false;  ///< the current rewarded video has paid
  bool isInitAd = false;
  bool isVideoLoaded = false;
  bool isRewardedVideoLoaded = false;
  /// Shown for noticeSeconds of real time when a rewarded video cannot play ("no video
  /// available"), so an offer never looks dead.
  Ref<SceneObject> noVideoNotice;
  float noticeSeconds = 2;

  AdsManager();
  void start() override;
  void update() override;
  void onDestroy() override;

  // ---- what the menus and the level call ----
  /// Once per run: requests the in-game interstitial and starts the secondary network.
  void InitMainMenuAd();
  void ShowBannerAd();
  void HideBannerAd();
  /// Shows the rectangle at a position (5: bottom right).
  void ShowRectBannerAd(int position);
  void HideRectBannerAd();
  /// The primary interstitial, or the secondary video when it is not there.
  void ShowInGameInterstitialAd();
  void ShowSplashInterstitialAd();
  /// The secondary video, or the primary interstitial when it is not there.
  void ShowSecondaryVideo();
  /// The rewarded video; when it cannot play the player is told "no video available".
  void ShowSecondaryRewardedVideo();
  /// Sends one analytics event (dropped offline, on small devices, or with collection off).
  void LogEvent(const std::string& name);
  /// The settings panel's switch: stores the player's choice and applies it to the service.
  void SetAnalyticsCollection(bool on);
  /// True unless the player switched collection off.
  static bool collectionAllowed();
  /// Stores the player's choice (the key "Analytics").
  static void storeCollectionChoice(bool on);

  // ---- start-up ----
  /// The start-up chain: splash interstitial, banner, rectangle, then the analytics start.
  Sequence intitADs();
  void InitAnalytics();
  void RequestInGameInterstitial();
  void RequestSplashInterstitialAd();
  void RequestBannerAd();
  void RequestRectBannerAd();
  void LoadSecondaryVideoAd();
  void LoadRewardedSecondaryVideoAd();

  // ---- network callbacks, run on the main thread ----
  void HandleOncompletion();
  void HandleOnInterstatialAdLoaded();
  void HandleOnInterstatialAdFailedToLoad(const std::string& message);
  void HandleOnInterstatialAdOpened();
  void HandleOnInterstatialAdClosed();
  void OnInitializationComplete();
  void OnInitializationFailed(const std::string& error, const std::string& message);
  void OnSecondaryAdsAdLoaded(const std::string& placement);
  void OnSecondaryAdsFailedToLoad(const std::string& placement, const std::string& message);
  void OnSecondaryAdsShowFailure(const std::string& placement, const std::string& message);
  void OnSecondaryAdsShowStart(const std::string& placement);
  void OnSecondaryAdsShowClick(const std::string& placement);
  void OnSecondaryAdsShowComplete(const std::string& placement, sdk::ShowCompletionState state);
  /// Pays the completed rewarded video by Option.
  void OnRewardedVideoComplete();
  /// The analytics dependency check's result.
  void OnAnalyticsDependencies(sdk::DependencyStatus status);

  /// Network calls waiting for the main thread (tests).
  size_t pendingCallbacks() const { return mailbox_->pending(); }

  static void describe(TypeInfo<AdsManager>& t);

 private:
  class Listener;
  int memoryMB() const;
  void debug(const std::string& line) const;
  void tellNoVideo();
  void tellAudience();

  std::shared_ptr<MainThreadQueue> mailbox_;
  std::shared_ptr<Listener> listener_;
  sdk::PrimaryAdNetwork* primary_ = nullptr;
  sdk::SecondaryAdNetwork* secondary_ = nullptr;
  sdk::AnalyticsService* analytics_ = nullptr;
  double noticeLeft_ = 0;
  const Scene* audienceScene_ = nullptr;
  int audienceDue_ = 0;
};

/// Sends an analytics event through the living ads service; without one, only logs that it was
/// skipped (the menus and the level send every event through here).
void sendEvent(const std::string& name);

}  // namespace sw
