// The ads service: start-up by device memory and network, requests, shows with their fallbacks,
// the reward dispatch, and the analytics forwarding.
#include "services/ads_manager.h"

#include "core/level_link.h"
#include "core/settings_keys.h"
#include "core/stored.h"
#include "platform/device/device.h"
#include "platform/store/settings_store.h"
#include "services/ad_audience.h"

namespace sw {

// Keeps one ads service alive across scenes. At start it decides from memory and network what the
// device gets and initialises the primary network, whose ready call begins a staged chain of
// requests. Network callbacks may come on other threads, so Listener turns each into a job in
// mailbox_, which update drains on the main thread; handlers can then change the load flags and
// reward state without locks. InitMainMenuAd starts the secondary network, and a rewarded video
// watched to its end pays out through OnRewardedVideoComplete.
Ref<AdsManager> AdsManager::Instance;

namespace {
// Hands one call to the main thread; the service is looked up there (the handle table lives on
// the main thread), so a call that arrives after the service went runs nothing.
void postTo(const std::shared_ptr<MainThreadQueue>& box, Ref<AdsManager> self, const char* what,
            std::function<void(AdsManager&)> f) {
  // what is kept as a bare pointer until the job runs, so callers must pass a string literal or
  // something that lives as long.
  box->post([self, what, f = std::move(f)] {
    if (AdsManager* a = self.get()) a->engine().guarded(*a, what, [&] { f(*a); });
  });
}
}  // namespace

// The networks call this on their own threads; every call only posts to the main thread.
class AdsManager::Listener : public sdk::InterstitialListener, public sdk::SecondaryAdsListener {
 public:
  Listener(std::shared_ptr<MainThreadQueue> box, Ref<AdsManager> self)
      : box_(std::move(box)), self_(self) {}
  // The primary network's in-game interstitial.
  void onAdLoaded() override {
    post("HandleOnInterstatialAdLoaded", [](AdsManager& a) { a.HandleOnInterstatialAdLoaded(); });
  }
  void onAdFailedToLoad(const std::string& m) override {
    // m is captured by value because the reference belongs to the network's call, which may have
    // returned before the job runs. The callbacks below copy their strings for the same reason.
    post("HandleOnInterstatialAdFailedToLoad",
         [m](AdsManager& a) { a.HandleOnInterstatialAdFailedToLoad(m); });
  }
  void onAdOpening() override {
    post("HandleOnInterstatialAdOpened", [](AdsManager& a) { a.HandleOnInterstatialAdOpened(); });
  }
  void onAdClosed() override {
    post("HandleOnInterstatialAdClosed", [](AdsManager& a) { a.HandleOnInterstatialAdClosed(); });
  }
  // The secondary network.
  void OnInitializationComplete() override {
    post("OnInitializationComplete", [](AdsManager& a) { a.OnInitializationComplete(); });
  }
  void OnInitializationFailed(const std::string& e, const std::string& m) override {
    post("OnInitializationFailed", [e, m](AdsManager& a) { a.OnInitializationFailed(e, m); });
  }
  void OnAdLoaded(const std::string& p) override {
    post("OnSecondaryAdsAdLoaded", [p](AdsManager& a) { a.OnSecondaryAdsAdLoaded(p); });
  }
  void OnFailedToLoad(const std::string& p, const std::string&, const std::string& m) override {
    post("OnSecondaryAdsFailedToLoad",
         [p, m](AdsManager& a) { a.OnSecondaryAdsFailedToLoad(p, m); });
  }
  void OnShowFailure(const std::string& p, const std::string&, const std::string& m) override {
    post("OnSecondaryAdsShowFailure", [p, m](AdsManager& a) { a.OnSecondaryAdsShowFailure(p, m); });
  }
  void OnShowStart(const std::string& p) override {
    post("OnSecondaryAdsShowStart", [p](AdsManager& a) { a.OnSecondaryAdsShowStart(p); });
  }
  void OnShowClick(const std::string& p) override {
    post("OnSecondaryAdsShowClick", [p](AdsManager& a) { a.OnSecondaryAdsShowClick(p); });
  }
  void OnShowComplete(const std::string& p, sdk::ShowCompletionState s) override {
    post("OnSecondaryAdsShowComplete",
         [p, s](AdsManager& a) { a.OnSecondaryAdsShowComplete(p, s); });
  }

 private:
  void post(const char* what, std::function<void(AdsManager&)> f) {
    postTo(box_, self_, what, std::move(f));
  }
  // Shared with the service, so a network that calls late still has a valid queue to post to after
  // the service is destroyed.
  std::shared_ptr<MainThreadQueue> box_;
  Ref<AdsManager> self_;
};

// Members are initialised in declaration order, so mailbox_ has to be declared before listener_,
// which copies it here.
AdsManager::AdsManager()
    : mailbox_(std::make_shared<MainThreadQueue>()),
      listener_(std::make_shared<Listener>(mailbox_, Ref<AdsManager>(this))) {}

int AdsManager::memoryMB() const {
  return Device::systemMemoryMB();
}

// For detail that matters only while ShowDebugLogs is on; lines that must show up regardless go
// straight to log::info.
void AdsManager::debug(const std::string& line) const {
  if (ShowDebugLogs) log::info("AdsManager: " + line);
}

// Without a store or a stored choice the answer is yes; only a stored 0 turns collection off.
bool AdsManager::collectionAllowed() {
  SettingsStore* s = SettingsStore::current();
  return !s || !s->has(keys::Analytics) || s->getInt(keys::Analytics) != 0;
}

// ---------------- lifecycle ----------------

void AdsManager::start() {
  // A second copy, such as one brought in by loading its scene again, removes its own object and
  // leaves before it takes Instance or starts a network.
  if (AdsManager* living = Instance.get(); living && living != this) {
    engine().destroy(object());
    return;
  }
  Instance = this;
  engine().dontDestroyOnLoad(object());
  const sdk::Sdk& sdk = sdk::installed();
  // Each of these may be null, which is why the methods below test the pointer before using it.
  primary_ = sdk.primary;
  secondary_ = sdk.secondary;
  analytics_ = sdk.analytics;

  isCompatible = true;
  const int memory = memoryMB();
  // The memory steps add up: 512 MB stops here, 1000 MB passes but starts neither network, 1200 MB
  // allows the secondary one, and 1500 MB allows both.
  if (memory < 600) {
    isCompatible = false;
    return;
  }
  if (!Device::internetReachable()) {
    isNetworkAvailable = false;
    return;
  }
  isNetworkAvailable = true;
  isCompatibleSecondary = memory >= 1200;
  // The test units must replace the real ones before initialisation, because the requests that
  // follow it read these fields when they create their ads.
  if (IsShowTestAds && primary_) {
    BannerAdID = RectBannerAdID = primary_->testBannerUnit();
    splashInterstitial = inGameInterstitial = primary_->testInterstitialUnit();
  }
  if (memory > 1200 && primary_) {
    try {
      // The callback holds its own share of the queue and a handle instead of this, so it can fire
      // on another thread or after the service is gone. An exception is logged and start still
      // returns normally, only without the request chain.
      primary_->initialize([box = mailbox_, self = Ref<AdsManager>(this)] {
        postTo(box, self, "HandleOncompletion", [](AdsManager& a) { a.HandleOncompletion(); });
      });
    } catch (const std::exception& e) {
      log::error(std::string("Exception Generated ") + e.what());
    }
  }
}

void AdsManager::update() {
  // Network results are handled first, so the rest of the frame sees the flags they set.
  mailbox_->drain();
  tellAudience();
  if (noticeLeft_ > 0) {
    // Unscaled time lets the notice run out even while the game is paused with a time scale of 0.
    noticeLeft_ -= engine().clock().unscaledDeltaTime;
    if (noticeLeft_ <= 0 && noVideoNotice) noVideoNotice->setActive(false);
  }
}

// The house network chooses the banner from what the player does: it advertised the very level
// on screen under it. A new scene tells it at once; progress and purchases within a scene are
// picked up within half a second.
void AdsManager::tellAudience() {
  sdk::HouseAds* net = sdk::HouseAds::current();
  if (!net) return;
  const Scene* scene = engine().activeScene();
  // The counter goes down only while the scene stays the same, since the first test cuts the
  // second off. After a send sets it to 30, the next 29 frames return here and the 30th sends
  // again, about half a second at 60 frames per second.
  if (scene == audienceScene_ && --audienceDue_ > 0) return;
  audienceScene_ = scene;
  audienceDue_ = 30;
  net->setAudience(houseAudience(readAdContext(engine())));
}

void AdsManager::onDestroy() {
  // Calls still in flight from the networks find a closed box.
  mailbox_->close();
}

// ---------------- start-up chain ----------------

void AdsManager::HandleOncompletion() {
  debug("primary network ready");
  startSequence(intitADs().named("intitADs"));
}

// Spreads the requests out instead of making them all in one frame: counted from the start of the
// chain, the splash goes at 0.5 s, the banner at 1.5 s, the rectangle at 2.5 s and analytics at 3
// s. The memory test comes first because this can also be started by name, without passing through
// start.
Sequence AdsManager::intitADs() {
  if (memoryMB() <= 1200) co_return;
  co_await seconds(0.5);
  RequestSplashInterstitialAd();
  co_await seconds(1);
  RequestBannerAd();
  co_await seconds(1);
  RequestRectBannerAd();
  invoke("InitAnalytics", 0.5f);
}

void AdsManager::InitMainMenuAd() {
  // The service outlives the menu scene, so once keeps a return to the menu from replacing the
  // interstitial and initialising the secondary network again.
  if (once) return;
  once = true;
  RequestInGameInterstitial();
  if (isCompatibleSecondary && secondary_)
    secondary_->initialize(secondaryId, IsShowTestAds, listener_);
}

// Replaces the current interstitial: the old one is destroyed before its handle is overwritten.
// The listener is attached before loadAd, so that a quick result cannot be missed.
void AdsManager::RequestInGameInterstitial() {
  if (!isCompatible || !primary_) return;
  if (myInGameInterstitialAd) myInGameInterstitialAd->destroy();
  myInGameInterstitialAd = primary_->createInterstitial(inGameInterstitial);
  myInGameInterstitialAd->setListener(listener_);
  myInGameInterstitialAd->loadAd();
}

// No listener is attached here, so closing the splash triggers no new request;
// ShowSplashInterstitialAd simply asks the ad whether it has loaded.
void AdsManager::RequestSplashInterstitialAd() {
  if (!isCompatible || !primary_) return;
  if (mySplashIntertitialAd) mySplashIntertitialAd->destroy();
  mySplashIntertitialAd = primary_->createInterstitial(splashInterstitial);
  mySplashIntertitialAd->loadAd();
}

void AdsManager::RequestBannerAd() {
  if (!isCompatible || !primary_) return;
  if (myBannerView) myBannerView->destroy();
  myBannerView = primary_->createBanner(BannerAdID, sdk::BannerSize::Standard,
                                        sdk::adPositionFromInt(BannerAdPosition));
  myBannerView->loadAd();
  // Hidden straight after the request, so a banner that finishes loading waits for ShowBannerAd
  // instead of appearing by itself.
  myBannerView->hide();
}

void AdsManager::RequestRectBannerAd() {
  if (!isCompatible || !isNetworkAvailable || !primary_) return;
  if (myRectBannerView) myRectBannerView->destroy();
  // BottomRight is only the starting place; ShowRectBannerAd moves the rectangle to the caller's
  // position each time.
  myRectBannerView = primary_->createBanner(RectBannerAdID, sdk::BannerSize::MediumRectangle,
                                            sdk::AdPosition::BottomRight);
  myRectBannerView->loadAd();
}

// Success comes back through the listener to OnSecondaryAdsAdLoaded, which sets isVideoLoaded; the
// show methods test that flag.
void AdsManager::LoadSecondaryVideoAd() {
  if (secondary_) secondary_->load(kInterstitialPlacement, listener_);
}

void AdsManager::LoadRewardedSecondaryVideoAd() {
  if (secondary_) secondary_->load(kRewardedPlacement, listener_);
}

// ---------------- shows ----------------

void AdsManager::ShowBannerAd() {
  if (memoryMB() <= 1200 || !isCompatible || !isNetworkAvailable || !myBannerView) return;
  isBannerAdShowing = true;
  // The banner goes to the top at every show, whatever BannerAdPosition it was requested with.
  myBannerView->setPosition(sdk::AdPosition::Top);
  myBannerView->show();
}

void AdsManager::HideBannerAd() {
  // Acts only on a banner that ShowBannerAd has put up, so an extra call is harmless.
  if (!myBannerView || !isBannerAdShowing) return;
  isBannerAdShowing = false;
  myBannerView->hide();
}

void AdsManager::ShowRectBannerAd(int position) {
  if (!isCompatible || !isNetworkAvailable || !myRectBannerView) return;
  myRectBannerView->setPosition(sdk::adPositionFromInt(position));
  myRectBannerView->show();
}

void AdsManager::HideRectBannerAd() {
  if (isCompatible && myRectBannerView) myRectBannerView->hide();
}

// Prefers the primary interstitial and falls back to the secondary video. When neither is ready
// nothing is shown and the caller is not told, so game flow must not wait for an ad to close.
void AdsManager::ShowInGameInterstitialAd() {
  if (!isCompatible || memoryMB() <= 1200) return;
  if (myInGameInterstitialAd && myInGameInterstitialAd->isLoaded())
    myInGameInterstitialAd->show();
  else if (secondary_ && secondary_->isInitialized() && isVideoLoaded)
    secondary_->show(kInterstitialPlacement, listener_);
}

void AdsManager::ShowSplashInterstitialAd() {
  if (isCompatible && mySplashIntertitialAd && mySplashIntertitialAd->isLoaded())
    mySplashIntertitialAd->show();
}

// The same two ads as ShowInGameInterstitialAd in the opposite order: the secondary video first,
// the primary interstitial as its fallback.
void AdsManager::ShowSecondaryVideo() {
  if (!isNetworkAvailable || !isCompatibleSecondary) return;
  if (secondary_ && secondary_->isInitialized() && isVideoLoaded)
    secondary_->show(kInterstitialPlacement, listener_);
  else if (myInGameInterstitialAd && myInGameInterstitialAd->isLoaded())
    myInGameInterstitialAd->show();
}

void AdsManager::ShowSecondaryRewardedVideo() {
  if (memoryMB() > 1000 && isCompatible && isCompatibleSecondary && secondary_ &&
      secondary_->isInitialized() && isRewardedVideoLoaded) {
    // Arms the payment for this one show; OnSecondaryAdsShowComplete sets the flag again when it
    // pays, so a repeated completion call gives nothing more.
    onceaward = false;
    secondary_->show(kRewardedPlacement, listener_);
    return;
  }
  // The caller's reward flags stay as they are; only the player is told.
  tellNoVideo();
}

// The log line is written even when no notice object is set. Calling it again while the notice is
// up restarts the full noticeSeconds.
void AdsManager::tellNoVideo() {
  log::info("AdsManager: no video available");
  if (!noVideoNotice) return;
  noVideoNotice->setActive(true);
  noticeLeft_ = noticeSeconds;
}

// ---------------- callbacks ----------------

void AdsManager::HandleOnInterstatialAdLoaded() {
  log::info("AdsManager: in-game interstitial loaded");
}

void AdsManager::HandleOnInterstatialAdFailedToLoad(const std::string& message) {
  log::info("AdsManager: in-game interstitial failed to load: " + message);
}

void AdsManager::HandleOnInterstatialAdOpened() {
  debug("in-game interstitial opened");
}

// This runs as a queued job, so the request can destroy the closed ad outside the network's own
// callback.
void AdsManager::HandleOnInterstatialAdClosed() {
  // A fresh interstitial is always on its way once one was closed.
  RequestInGameInterstitial();
}

// The placements can be loaded only once the network is ready, so both first loads start here;
// later ones follow each completed show.
void AdsManager::OnInitializationComplete() {
  isInitAd = true;
  LoadSecondaryVideoAd();
  LoadRewardedSecondaryVideoAd();
}

void AdsManager::OnInitializationFailed(const std::string& error, const std::string& message) {
  debug("secondary network failed to start: " + error + " " + message);
}

// The two placements have separate flags, so a loaded interstitial video never lets the rewarded
// button start a show.
void AdsManager::OnSecondaryAdsAdLoaded(const std::string& placement) {
  if (placement == kRewardedPlacement) isRewardedVideoLoaded = true;
  if (placement == kInterstitialPlacement) isVideoLoaded = true;
}

void AdsManager::OnSecondaryAdsFailedToLoad(const std::string& placement,
                                            const std::string& message) {
  debug("'" + placement + "' failed to load: " + message);
}

void AdsManager::OnSecondaryAdsShowFailure(const std::string& placement,
                                           const std::string& message) {
  debug("'" + placement + "' could not show: " + message);
  // A rewarded video whose placement the network has no ad for any more: tell the player.
  if (placement == kRewardedPlacement) tellNoVideo();
}

void AdsManager::OnSecondaryAdsShowStart(const std::string& placement) {
  debug("'" + placement + "' started");
}

void AdsManager::OnSecondaryAdsShowClick(const std::string& placement) {
  debug("'" + placement + "' clicked");
}

void AdsManager::OnSecondaryAdsShowComplete(const std::string& placement,
                                            sdk::ShowCompletionState state) {
  debug("'" + placement + "' ended " + sdk::showCompletionName(state));
  // Three conditions guard the payment: the video was watched to its end, it was the rewarded one,
  // and this show has not paid yet. A skipped video or an interstitial pays nothing.
  if (state == sdk::ShowCompletionState::Completed && placement == kRewardedPlacement &&
      !onceaward) {
    // Marked paid first, so a payment step that fails can never be paid a second time.
    onceaward = true;
    OnRewardedVideoComplete();
  }
  // Whatever the outcome, the placement just used is loaded again, so the next show has a video to
  // play.
  if (secondary_) secondary_->load(placement, listener_);
}

// Option, set by whoever offered the video, selects the reward: 0 adds 200 to the stored total
// score, 1 pays inside the running level, and other values pay nothing. With 1, oncereward and
// revive are separate claims, so a single video can settle both if both are set.
void AdsManager::OnRewardedVideoComplete() {
  if (Option == 0) {
    stored::addInt(keys::TotalScore, 200);
    return;
  }
  if (Option != 1) return;
  LevelLink* gm = LevelLink::enabled.get();
  if (!gm) return;
  if (gm->oncereward) {
    // Cleared before the call, so the claim is already used up if Double_Reward leads back here.
    gm->oncereward = false;
    gm->Double_Reward();
  }
  if (revive) {
    // The claim is used up even when the offer has closed, so it cannot revive the player after
    // some later video.
    revive = false;
    if (gm->reviveOfferOpen())
      gm->Revive();
    else
      log::warn("AdsManager: the revive offer had closed before its video ended; no revive");
  }
}

// ---------------- analytics ----------------

void AdsManager::InitAnalytics() {
  debug("analytics starting");
  if (!analytics_) return;
  // The check's answer comes on the service's thread; it is read on the main thread.
  analytics_->checkDependencies(
      [box = mailbox_, self = Ref<AdsManager>(this)](sdk::DependencyStatus s) {
        postTo(box, self, "OnAnalyticsDependencies",
               [s](AdsManager& a) { a.OnAnalyticsDependencies(s); });
      });
}

void AdsManager::OnAnalyticsDependencies(sdk::DependencyStatus status) {
  // Stored before the test because SetAnalyticsCollection reads it to decide whether the service
  // can be told directly.
  dependencyStatus = status;
  debug(std::string("analytics dependencies: ") + sdk::dependencyStatusName(status));
  if (status != sdk::DependencyStatus::Available || !analytics_) return;
  analytics_->defaultInstance();
  // Applies the stored choice, including one the player made before the service became available.
  analytics_->setCollectionEnabled(collectionAllowed());
}

void AdsManager::storeCollectionChoice(bool on) {
  if (SettingsStore* s = SettingsStore::current()) s->setInt(keys::Analytics, on ? 1 : 0);
}

// The choice is stored in every case, but passed on only when the service is available. If the
// player switches off early, OnAnalyticsDependencies reads the stored 0 and applies it then.
void AdsManager::SetAnalyticsCollection(bool on) {
  storeCollectionChoice(on);
  if (analytics_ && dependencyStatus == sdk::DependencyStatus::Available)
    analytics_->setCollectionEnabled(on);
}

// The checks run in order: network, memory, then the player's choice. A device with 1200 MB or
// less returns without a log line, while the other two refusals each leave one. The plain event
// line is written even when there is no analytics service behind it.
void AdsManager::LogEvent(const std::string& name) {
  if (!Device::internetReachable()) {
    log::info("event " + name + " dropped: no network");
    return;
  }
  if (memoryMB() <= 1200) return;
  // The player's switch: off means the event never reaches the service, so nothing is written.
  if (!collectionAllowed()) {
    log::info("event " + name + " not recorded: analytics are off");
    return;
  }
  log::info("event " + name);
  if (!analytics_) return;
  // An event is a side matter for its caller, so a failure in the service is logged and goes no
  // further.
  try {
    analytics_->logEvent(name);
  } catch (const std::exception& e) {
    log::error(std::string("AdsManager: LogEvent: ") + e.what());
  }
}

// Lets code send an event without holding the service; when none is alive, the log still records
// that the event was skipped.
void sendEvent(const std::string& name) {
  if (AdsManager* a = AdsManager::Instance.get())
    a->LogEvent(name);
  else
    log::info("event " + name + " skipped: no ads service");
}

// These strings are how scene data and calls by name reach the members, as with the "Option" and
// "revive" fields, so renaming one breaks its users without a compile error. The spelling of
// intitADs has to stay for the same reason.
void AdsManager::describe(TypeInfo<AdsManager>& t) {
  t.staticField("Instance", &AdsManager::Instance)
      .field("BannerAdPosition", &AdsManager::BannerAdPosition)
      .field("BannerAdID", &AdsManager::BannerAdID)
      .field("RectBannerAdID", &AdsManager::RectBannerAdID)
      .field("splashInterstitial", &AdsManager::splashInterstitial)
      .field("inGameInterstitial", &AdsManager::inGameInterstitial)
      .field("secondaryId", &AdsManager::secondaryId)
      .field("IsShowTestAds", &AdsManager::IsShowTestAds)
      .field("ShowDebugLogs", &AdsManager::ShowDebugLogs)
      .field("isBannerAdShowing", &AdsManager::isBannerAdShowing)
      .field("Option", &AdsManager::Option)
      .field("isNetworkAvailable", &AdsManager::isNetworkAvailable)
      .field("isCompatible", &AdsManager::isCompatible)
      .field("isCompatibleSecondary", &AdsManager::isCompatibleSecondary)
      .field("revive", &AdsManager::revive)
      .field("once", &AdsManager::once)
      .field("onceaward", &AdsManager::onceaward)
      .field("isInitAd", &AdsManager::isInitAd)
      .field("isVideoLoaded", &AdsManager::isVideoLoaded)
      .field("isRewardedVideoLoaded", &AdsManager::isRewardedVideoLoaded)
      .field("noVideoNotice", &AdsManager::noVideoNotice)
      .field("noticeSeconds", &AdsManager::noticeSeconds)
      .op("InitMainMenuAd", &AdsManager::InitMainMenuAd)
      .op("ShowBannerAd", &AdsManager::ShowBannerAd)
      .op("HideBannerAd", &AdsManager::HideBannerAd)
      .op("ShowRectBannerAd", &AdsManager::ShowRectBannerAd)
      .op("HideRectBannerAd", &AdsManager::HideRectBannerAd)
      .op("ShowInGameInterstitialAd", &AdsManager::ShowInGameInterstitialAd)
      .op("ShowSplashInterstitialAd", &AdsManager::ShowSplashInterstitialAd)
      .op("ShowSecondaryVideo", &AdsManager::ShowSecondaryVideo)
      .op("ShowSecondaryRewardedVideo", &AdsManager::ShowSecondaryRewardedVideo)
      .op("LogEvent", &AdsManager::LogEvent)
      .op("SetAnalyticsCollection", &AdsManager::SetAnalyticsCollection)
      .op("intitADs", &AdsManager::intitADs)
      .op("InitAnalytics", &AdsManager::InitAnalytics)
      .op("RequestInGameInterstitial", &AdsManager::RequestInGameInterstitial)
      .op("RequestSplashInterstitialAd", &AdsManager::RequestSplashInterstitialAd)
      .op("RequestBannerAd", &AdsManager::RequestBannerAd)
      .op("RequestRectBannerAd", &AdsManager::RequestRectBannerAd)
      .op("LoadSecondaryVideoAd", &AdsManager::LoadSecondaryVideoAd)
      .op("LoadRewardedSecondaryVideoAd", &AdsManager::LoadRewardedSecondaryVideoAd)
      .op("OnRewardedVideoComplete", &AdsManager::OnRewardedVideoComplete);
}

}  // namespace sw
