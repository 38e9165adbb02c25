// The house-ad network: both ad networks served locally from the game's own creatives, loading
// on a thread of their own with a latency, a fill rate and failures when told.
#pragma once
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdk/house_ad_config.h"
#include "platform/sdk/primary_ad_network.h"
#include "platform/sdk/secondary_ad_network.h"

namespace sw::sdk {

/// One house ad: the picture (a sprite name the painter knows) and its two lines of text.
struct HouseCreative {
  std::string art;
  std::string headline;
  std::string line;
  std::string about;  ///< what it advertises ("level:classic:0", "train:2"); empty: the game
};

/// What the player is doing and already has, as the game tells the network. An ad about what is
/// `playing` is never served (a banner for the level on screen under it); one about what the
/// player `has` (a level done, a train owned) only when nothing else is left.
struct HouseAudience {
  std::vector<std::string> playing;
  std::vector<std::string> has;
  bool operator==(const HouseAudience&) const = default;
};

/// The creative the rotation serves from `from` on (wrapping): the first the audience is neither
/// playing nor has, else the first it is not playing, else the one at `from`. Its index.
size_t chooseHouseCreative(const std::vector<HouseCreative>& creatives,
                           const HouseAudience& audience, size_t from);

/// What the screen shows this frame; a copy, so the screen never holds the network's lock.
struct HouseDisplay {
  struct Banner {
    bool visible = false;
    AdPosition position = AdPosition::Top;
    HouseCreative creative;
  };
  struct Fullscreen {
    bool visible = false;
    bool video = false;
    bool rewarded = false;  ///< a video that pays when it runs out
    HouseCreative creative;
    double elapsed = 0;     ///< seconds on screen
    double length = 0;      ///< the video's countdown, or the interstitial's close delay
    bool closable = false;  ///< the interstitial's close button is offered
  };
  Banner banner;
  Banner rectangle;
  Fullscreen fullscreen;
};

/// The network's two faces and its thread. Ad objects and calls are for the main thread; loads,
/// initialisations and every listener call run on the network's thread. Its clock is the engine's
/// real time handed in by advance(), so a load takes the same frames headless and in a window.
class HouseAds {
 public:
  /// Starts the thread; the creatives are read from `creativesFile` at every load.
  HouseAds(HouseAdConfig config, std::filesystem::path creativesFile);
  /// Stops the thread; calls still queued are dropped.
  ~HouseAds();
  HouseAds(const HouseAds&) = delete;
  HouseAds& operator=(const HouseAds&) = delete;

  PrimaryAdNetwork& primary();
  SecondaryAdNetwork& secondary();
  const HouseAdConfig& config() const { return config_; }

  /// Paced (headless runs, tests, screenshots): advance() returns once the thread has handled
  /// everything due, so a load lands on the same frame every run. Unpaced (a player's window):
  /// advance() never waits.
  void setPaced(bool paced);
  bool paced() const;
  /// Moves the network's clock on by `dt` real seconds and ends videos whose countdown ran out.
  void advance(double dt);
  /// Seconds on the network's clock.
  double now() const;
  /// The network thread's id (callbacks come from it); with one thread (workerThreads() false)
  /// no thread runs and advance() calls back on its caller's thread.
  std::thread::id threadId() const { return worker_.get_id(); }

  /// What is on screen now.
  HouseDisplay display() const;
  /// The player closes the interstitial (only once its close button is offered).
  void closeFullscreen();
  /// The player skips the video.
  void skipVideo();
  /// The player taps the full-screen ad.
  void clickFullscreen();

  /// The live network of this process, or nullptr.
  static HouseAds* current();

  /// Tells the network what the player is doing now; a shown banner that advertises it takes
  /// another ad at once.
  void setAudience(HouseAudience audience);

  // ---- the network's side (used by its ad objects) ----
  struct BannerState;
  struct InterstitialState;
  std::shared_ptr<BannerState> newBanner(const std::string& unit, BannerSize size, AdPosition p);
  std::shared_ptr<InterstitialState> newInterstitial(const std::string& unit);
  void loadBanner(const std::shared_ptr<BannerState>& b);
  void loadInterstitial(const std::shared_ptr<InterstitialState>& i);
  void showInterstitial(const std::shared_ptr<InterstitialState>& i);
  void initializePrimary(std::function<void()> done);
  void initializeSecondary(std::shared_ptr<SecondaryAdsListener> l);
  void loadPlacement(const std::string& placement, std::shared_ptr<SecondaryAdsListener> l);
  void showPlacement(const std::string& placement, std::shared_ptr<SecondaryAdsListener> l);
  bool secondaryInitialized() const;
  std::mutex& mutex() const { return m_; }
  /// A rising stamp for banner shows (the caller holds mutex()).
  uint64_t nextShowStamp() { return ++showStamp_; }

 private:
  struct Job {
    double due;
    uint64_t order;
    std::function<void()> run;
  };
  struct Fullscreen {
    bool video = false;
    bool rewarded = false;
    std::string placement;
    HouseCreative creative;
    double startedAt = 0;
    std::shared_ptr<InterstitialListener> interstitial;
    std::shared_ptr<SecondaryAdsListener> secondary;
  };
  class Primary;
  class Secondary;

  // Runs `fn` on the network's thread `delay` seconds from now. Caller holds m_.
  void scheduleLocked(double delay, std::function<void()> fn);
  void schedule(double delay, std::function<void()> fn);
  // On the network's thread: one served ad, or the reason there is none.
  std::optional<HouseCreative> serve(const std::string& kind, bool online, std::string& why);
  void endFullscreenLocked(ShowCompletionState state);
  bool startFullscreenLocked(Fullscreen f);
  void run();
  // Runs the earliest due job with m_ released while it runs (the caller holds `lock`, and
  // holds it again after).
  void runOneJob(std::unique_lock<std::mutex>& lock);
  // One thread: every job due now, on the caller's thread.
  void runDueJobs(std::unique_lock<std::mutex>& lock);

  const HouseAdConfig config_;
  const std::filesystem::path creativesFile_;
  std::unique_ptr<Primary> primary_;
  std::unique_ptr<Secondary> secondary_;

  mutable std::mutex m_;
  std::condition_variable wake_;  // the thread: a job may be due, or stop
  std::condition_variable idle_;  // advance(): the thread finished what was due
  std::vector<Job> jobs_;
  uint64_t nextOrder_ = 0;
  double now_ = 0;
  bool busy_ = false;
  bool stop_ = false;
  bool paced_ = true;
  bool secondaryReady_ = false;
  size_t nextCreative_ = 0;
  HouseAudience audience_;
  std::vector<HouseCreative> lastRead_;  // the creatives as the last load read them
  uint64_t showStamp_ = 0;
  std::mt19937_64 rng_;
  std::vector<std::weak_ptr<BannerState>> banners_;
  std::map<std::string, std::optional<HouseCreative>> placements_;
  std::optional<Fullscreen> fullscreen_;
  std::thread worker_;
};

/// The ad object state the network keeps (guarded by its mutex).
struct HouseAds::BannerState {
  std::string unit;
  BannerSize size = BannerSize::Standard;
  AdPosition position = AdPosition::Top;
  bool shown = false;
  bool destroyed = false;
  uint64_t shownAt = 0;  // later shows win when two banners of a size are up
  std::optional<HouseCreative> creative;
  bool online = false;    // as the device was when the banner was loaded
  double refreshAt = -1;  // when a shown banner asks for its next ad; -1 until it is shown
  bool refreshing = false;
};
struct HouseAds::InterstitialState {
  std::string unit;
  bool destroyed = false;
  std::optional<HouseCreative> creative;
  std::shared_ptr<InterstitialListener> listener;
};

/// The creatives of a house-ads file ({"creatives": [{"art", "headline", "line"}, ...]});
/// throws naming the file and the entry on bad data.
std::vector<HouseCreative> readHouseCreatives(const std::filesystem::path& file);

}  // namespace sw::sdk
