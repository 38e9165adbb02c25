// The house-ad network: a thread that serves the game's own creatives with latency and fill.
#include "platform/sdk/house_ads.h"

#include <algorithm>

#include "platform/device/device_facts.h"
#include "platform/engine/log.h"
#include "platform/engine/portable.h"

namespace sw::sdk {
namespace {
// Simulates two ad networks on a clock that moves only in advance(). Requests become jobs stamped
// with a due time; a worker thread, or advance() itself where there is none, runs them one at a
// time, and a load job picks a creative through serve() and reports to its listener, if any. One
// mutex guards the jobs, the ad states and the single full-screen slot. Jobs run with it released,
// and listener calls are made without it, because they may come back in. Methods ending in Locked
// expect it held, while schedule() and serve() take it themselves.
HouseAds* g_current = nullptr;

const char* kBannerUnit = "house-test-banner";
const char* kInterstitialUnit = "house-test-interstitial";
}  // namespace

// Keeps the cast within 0..6: both 7 and -1 give Bottom.
AdPosition adPositionFromInt(int p) {
  return p >= 0 && p <= 6 ? static_cast<AdPosition>(p) : AdPosition::Bottom;
}

const char* showCompletionName(ShowCompletionState s) {
  switch (s) {
    case ShowCompletionState::Skipped:
      return "skipped";
    case ShowCompletionState::Completed:
      return "completed";
    case ShowCompletionState::Unknown:
      // Leaves the switch so that Unknown and a value outside the enum share the return below.
      break;
  }
  return "unknown";
}

std::vector<HouseCreative> readHouseCreatives(const std::filesystem::path& file) {
  const json j = readJsonFile(file);
  // The type and key tests come first because operator[] on a const json needs the key to exist.
  if (!j.is_object() || !j.contains("creatives") || !j["creatives"].is_array() ||
      j["creatives"].empty())
    throw std::runtime_error(file.string() + ": expected a non-empty \"creatives\" array");
  std::vector<HouseCreative> out;
  for (size_t i = 0; i < j["creatives"].size(); ++i) {
    const json& c = j["creatives"][i];
    const std::string where = file.string() + ": /creatives/" + std::to_string(i);
    HouseCreative h;
    // Ties each required key to the field it fills. The first bad entry throws, so a caller gets
    // the full list or none.
    for (auto [key, dst] :
         {std::pair{"art", &h.art}, {"headline", &h.headline}, {"line", &h.line}}) {
      if (!c.is_object() || !c.contains(key) || !c[key].is_string())
        throw std::runtime_error(where + ": \"" + key + "\" must be a string");
      *dst = c[key].get<std::string>();
    }
    if (c.contains("about")) {
      if (!c["about"].is_string()) throw std::runtime_error(where + ": \"about\" must be a string");
      h.about = c["about"].get<std::string>();
    }
    out.push_back(std::move(h));
  }
  return out;
}

// The first pass refuses what is being played or already had, the second only what is being
// played. With 3 creatives and `from` 2 the order is 2, 0, 1: if 2 is playing, 0 is had and 1 is
// new, 1 wins; if 1 is had too, the second pass returns 0. An empty list also gives 0, so callers
// must not index without checking.
size_t chooseHouseCreative(const std::vector<HouseCreative>& creatives,
                           const HouseAudience& audience, size_t from) {
  const size_t n = creatives.size();
  // An empty subject matches nothing, so general ads stay eligible in both passes.
  auto in = [](const std::vector<std::string>& v, const std::string& about) {
    return !about.empty() && std::find(v.begin(), v.end(), about) != v.end();
  };
  for (const bool allowHad : {false, true})
    for (size_t k = 0; k < n; ++k) {
      const HouseCreative& c = creatives[(from + k) % n];
      if (!in(audience.playing, c.about) && (allowHad || !in(audience.has, c.about)))
        return (from + k) % n;
    }
  return n ? from % n : 0;
}

// ---------------- the two faces ----------------

namespace {
// A handle over state it shares with the network. banners_ holds that state weakly while queued
// jobs hold it strongly, so a late job can still read `destroyed`. The network must outlive the
// handle, whose destructor locks its mutex.
class HouseBanner : public BannerView {
 public:
  HouseBanner(HouseAds& n, std::shared_ptr<HouseAds::BannerState> s) : net_(n), s_(std::move(s)) {}
  ~HouseBanner() override { destroy(); }
  void loadAd() override { net_.loadBanner(s_); }
  void show() override {
    set([&] { s_->shown = true; });
  }
  void hide() override {
    set([&] { s_->shown = false; });
  }
  void setPosition(AdPosition p) override {
    set([&] { s_->position = p; });
  }
  void destroy() override {
    set([&] {
      s_->destroyed = true;
      s_->shown = false;
    });
  }

 private:
  // Every change goes through here under the network's mutex and is ignored once destroyed, which
  // makes destroy() followed by the destructor harmless. Only a step from hidden to shown takes a
  // new stamp; repeating show() does not move a banner ahead of another.
  template <class F>
  void set(F&& f) {
    std::lock_guard lock(net_.mutex());
    if (s_->destroyed) return;
    const bool was = s_->shown;
    f();
    if (s_->shown && !was) s_->shownAt = net_.nextShowStamp();
  }
  HouseAds& net_;
  std::shared_ptr<HouseAds::BannerState> s_;
};

class HouseInterstitial : public InterstitialAd {
 public:
  HouseInterstitial(HouseAds& n, std::shared_ptr<HouseAds::InterstitialState> s)
      : net_(n), s_(std::move(s)) {}
  ~HouseInterstitial() override { destroy(); }
  // The lock matters because a finishing load reads the listener on the network's thread; that
  // load reports to whichever listener is set by then.
  void setListener(std::shared_ptr<InterstitialListener> l) override {
    std::lock_guard lock(net_.mutex());
    s_->listener = std::move(l);
  }
  void loadAd() override { net_.loadInterstitial(s_); }
  bool isLoaded() const override {
    std::lock_guard lock(net_.mutex());
    return !s_->destroyed && s_->creative.has_value();
  }
  void show() override { net_.showInterstitial(s_); }
  // Drops the loaded ad but does not close one on screen, which runs on its own copy of the
  // creative and listener.
  void destroy() override {
    std::lock_guard lock(net_.mutex());
    s_->destroyed = true;
    s_->creative.reset();
  }

 private:
  HouseAds& net_;
  std::shared_ptr<HouseAds::InterstitialState> s_;
};
}  // namespace

class HouseAds::Primary : public PrimaryAdNetwork {
 public:
  explicit Primary(HouseAds& n) : net_(n) {}
  void initialize(std::function<void()> done) override { net_.initializePrimary(std::move(done)); }
  std::unique_ptr<BannerView> createBanner(const std::string& unit, BannerSize size,
                                           AdPosition p) override {
    // The view and the network's jobs share one state object, so a job may outlast the view.
    return std::make_unique<HouseBanner>(net_, net_.newBanner(unit, size, p));
  }
  std::unique_ptr<InterstitialAd> createInterstitial(const std::string& unit) override {
    return std::make_unique<HouseInterstitial>(net_, net_.newInterstitial(unit));
  }
  std::string testBannerUnit() const override { return kBannerUnit; }
  std::string testInterstitialUnit() const override { return kInterstitialUnit; }

 private:
  HouseAds& net_;
};

class HouseAds::Secondary : public SecondaryAdNetwork {
 public:
  explicit Secondary(HouseAds& n) : net_(n) {}
  // The first two arguments have no effect here; only the listener is passed on.
  void initialize(const std::string&, bool, std::shared_ptr<SecondaryAdsListener> l) override {
    net_.initializeSecondary(std::move(l));
  }
  bool isInitialized() const override { return net_.secondaryInitialized(); }
  void load(const std::string& p, std::shared_ptr<SecondaryAdsListener> l) override {
    net_.loadPlacement(p, std::move(l));
  }
  void show(const std::string& p, std::shared_ptr<SecondaryAdsListener> l) override {
    net_.showPlacement(p, std::move(l));
  }

 private:
  HouseAds& net_;
};

// ---------------- the network ----------------

HouseAds::HouseAds(HouseAdConfig config, std::filesystem::path creativesFile)
    : config_(std::move(config)),
      creativesFile_(std::move(creativesFile)),
      primary_(std::make_unique<Primary>(*this)),
      secondary_(std::make_unique<Secondary>(*this)),
      rng_(config_.seed) {
  // With one thread (the browser) advance() runs the due jobs itself.
  if (workerThreads()) worker_ = std::thread([this] { run(); });
  // The most recently built network becomes the current one, even while an older one lives.
  g_current = this;
}

HouseAds::~HouseAds() {
  {
    // Set under the lock so the worker cannot test stop_, miss the notification and then sleep for
    // good.
    std::lock_guard lock(m_);
    stop_ = true;
  }
  wake_.notify_all();
  idle_.notify_all();
  // A job already running finishes first; the members it uses are destroyed only after this.
  if (worker_.joinable()) worker_.join();
  // Leaves the pointer alone if a newer network has replaced this one.
  if (g_current == this) g_current = nullptr;
}

HouseAds* HouseAds::current() {
  return g_current;
}

PrimaryAdNetwork& HouseAds::primary() {
  return *primary_;
}
SecondaryAdNetwork& HouseAds::secondary() {
  return *secondary_;
}

void HouseAds::setPaced(bool paced) {
  std::lock_guard lock(m_);
  paced_ = paced;
}

bool HouseAds::paced() const {
  std::lock_guard lock(m_);
  return paced_;
}

double HouseAds::now() const {
  std::lock_guard lock(m_);
  return now_;
}

// The due time counts from the network's clock: 0.8 asked for at 10 falls due at 10.8. A delay of
// 0 is due at once, so the worker need not wait for the next advance().
void HouseAds::scheduleLocked(double delay, std::function<void()> fn) {
  jobs_.push_back({now_ + std::max(0.0, delay), nextOrder_++, std::move(fn)});
  wake_.notify_all();
}

// Must not be called with the mutex held: std::mutex is not recursive, so it would deadlock.
void HouseAds::schedule(double delay, std::function<void()> fn) {
  std::lock_guard lock(m_);
  scheduleLocked(delay, std::move(fn));
}

// The order counts: the clock moves first, then videos end and refreshes are queued, and only then
// are due jobs looked for. The completion call of a video that ends here is therefore handled
// within the same call when paced or without a worker.
void HouseAds::advance(double dt) {
  std::unique_lock lock(m_);
  now_ += dt;
  if (fullscreen_ && fullscreen_->video) {
    const double elapsed = now_ - fullscreen_->startedAt;
    // An unattended video ends on its first frame the way the behaviour file says.
    if (config_.videoEnd == "completed" ||
        (config_.videoEnd == "player" && elapsed >= config_.videoSeconds))
      endFullscreenLocked(ShowCompletionState::Completed);
    else if (config_.videoEnd == "skipped")
      endFullscreenLocked(ShowCompletionState::Skipped);
    else if (config_.videoEnd == "unknown")
      endFullscreenLocked(ShowCompletionState::Unknown);
  }
  // A shown banner takes the next ad every so often, as networks refresh theirs: the top banner
  // used to advertise the same first level for the whole run, in every scene.
  for (const auto& w : banners_) {
    auto b = w.lock();
    // The first ad has to come from loadBanner(); a banner without a creative is not refreshed.
    if (!b || b->destroyed || !b->shown || !b->creative || b->refreshing) continue;
    // Armed on the first frame the banner is shown with an ad: at 5 with a refresh of 30 it
    // becomes 35. Hiding does not reset it, so a banner shown again after 35 asks at once.
    if (b->refreshAt < 0) b->refreshAt = now_ + config_.bannerRefresh;
    if (now_ < b->refreshAt) continue;
    // Stops later frames from queueing another request while this one waits out its latency.
    b->refreshing = true;
    const std::string kind = b->size == BannerSize::Standard ? "banner" : "rectangle";
    scheduleLocked(config_.latency, [this, b, kind, online = b->online] {
      std::string why;
      // serve() locks the mutex itself, so it has to run before the lock below.
      auto c = serve(kind, online, why);
      std::lock_guard inner(m_);
      b->refreshing = false;
      // Counted from the landing, not the request: asked at 35 with 0.8 latency, it lands about
      // 35.8 and next falls due about 65.8. A failed refresh keeps the old ad and waits just as
      // long.
      b->refreshAt = now_ + config_.bannerRefresh;
      if (c && !b->destroyed) b->creative = *c;
    });
  }
  // The worker sleeps until a job falls due; waking it every frame for nothing cost a thread
  // switch a frame.
  const bool due =
      std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.due <= now_; });
  if (!worker_.joinable()) {
    runDueJobs(lock);
    return;
  }
  // Moving the clock is what can make a queued job due, and the sleeping worker tests that only
  // when woken.
  if (due) wake_.notify_all();
  if (!paced_) return;
  idle_.wait(lock, [&] {
    if (stop_) return true;
    // A running job has already left jobs_, so without this test the wait could end before the job
    // does.
    if (busy_) return false;
    return std::none_of(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.due <= now_; });
  });
}

// Needs a due job in jobs_, which both callers test under the same lock; on an empty vector
// min_element would give end().
void HouseAds::runOneJob(std::unique_lock<std::mutex>& lock) {
  // The earliest due job first; jobs due together run in the order they were asked for.
  auto it = std::min_element(jobs_.begin(), jobs_.end(), [&](const Job& a, const Job& b) {
    const bool ad = a.due <= now_, bd = b.due <= now_;
    if (ad != bd) return ad;
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  // Taken out before unlocking, since another thread may then add a job and invalidate the
  // iterator.
  Job job = std::move(*it);
  jobs_.erase(it);
  busy_ = true;
  lock.unlock();
  // An exception leaving the worker's function would end the process; a standard one is logged and
  // the next job still runs.
  try {
    job.run();
  } catch (const std::exception& e) {
    log::error(std::string("house ads: a network call failed: ") + e.what());
  }
  lock.lock();
  busy_ = false;
}

void HouseAds::runDueJobs(std::unique_lock<std::mutex>& lock) {
  // A job may queue another that is due at once; that one runs on this frame too, as the thread
  // would have run it before advance() returned.
  while (!stop_ &&
         std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.due <= now_; }))
    runOneJob(lock);
}

void HouseAds::run() {
  std::unique_lock lock(m_);
  for (;;) {
    // The predicate covers early wakes too: scheduling notifies even when the new job is not yet
    // due.
    wake_.wait(lock, [&] {
      return stop_ ||
             std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.due <= now_; });
    });
    // Tested before taking a job, so what is still queued at shutdown is dropped.
    if (stop_) return;
    runOneJob(lock);
    idle_.notify_all();
  }
}

std::optional<HouseCreative> HouseAds::serve(const std::string& kind, bool online,
                                             std::string& why) {
  if (!online) {
    why = "no connection";
    return std::nullopt;
  }
  // A real network would fetch the ad here; the house one reads its creatives from disk, on
  // this thread, so the game's frames never wait for it.
  std::vector<HouseCreative> creatives;
  // Read before the lock is taken, so a slow disk does not hold up calls from the main thread. The
  // file is read on each load that gets this far, so an edit shows at the next one.
  try {
    creatives = readHouseCreatives(creativesFile_);
  } catch (const std::exception& e) {
    why = e.what();
    return std::nullopt;
  }
  std::lock_guard lock(m_);
  if (config_.fails("load") || config_.fails(kind)) {
    why = "told to fail loads of '" + kind + "'";
    return std::nullopt;
  }
  // The draw lies in [0, 1): a fill of 1 refuses nothing, 0 refuses everything, and 0.25 refuses a
  // draw of 0.3. Loads refused earlier use up no draw, so they do not shift the sequence for a
  // seed.
  if (std::uniform_real_distribution<double>(0, 1)(rng_) >= config_.fill) {
    why = "no fill";
    return std::nullopt;
  }
  // Lets setAudience() swap a banner's ad without touching the disk.
  lastRead_ = creatives;
  const size_t i = chooseHouseCreative(creatives, audience_, nextCreative_);
  // May equal the list's size; chooseHouseCreative() wraps it.
  nextCreative_ = i + 1;
  return creatives[i];
}

void HouseAds::setAudience(HouseAudience audience) {
  std::lock_guard lock(m_);
  // An unchanged audience costs only the comparison.
  if (audience == audience_) return;
  audience_ = std::move(audience);
  // The player has just started what a shown banner advertises (its level loaded under it): a
  // house ad needs no fetch, so the swap is at once rather than at the next refresh.
  const auto& playing = audience_.playing;
  for (const auto& w : banners_) {
    auto b = w.lock();
    // Hidden banners are swapped as well, since `shown` is not tested. The test for an empty
    // lastRead_ guards the index below.
    if (!b || b->destroyed || !b->creative || lastRead_.empty() || b->creative->about.empty() ||
        std::find(playing.begin(), playing.end(), b->creative->about) == playing.end())
      continue;
    const size_t i = chooseHouseCreative(lastRead_, audience_, nextCreative_);
    nextCreative_ = i + 1;
    b->creative = lastRead_[i];
  }
}

// ---- primary ----

std::shared_ptr<HouseAds::BannerState> HouseAds::newBanner(const std::string& unit, BannerSize size,
                                                           AdPosition p) {
  auto b = std::make_shared<BannerState>();
  b->unit = unit;
  b->size = size;
  b->position = p;
  std::lock_guard lock(m_);
  // Expired entries are removed only here; the loops over banners_ skip them until then.
  std::erase_if(banners_, [](const auto& w) { return w.expired(); });
  banners_.push_back(b);
  return b;
}

std::shared_ptr<HouseAds::InterstitialState> HouseAds::newInterstitial(const std::string& unit) {
  auto i = std::make_shared<InterstitialState>();
  i->unit = unit;
  return i;
}

void HouseAds::loadBanner(const std::shared_ptr<BannerState>& b) {
  const std::string kind = b->size == BannerSize::Standard ? "banner" : "rectangle";
  // Whether the device is online is read here, on the main thread, when the request is made.
  const bool online = deviceFacts().internetReachable();
  {
    std::lock_guard lock(m_);
    // Kept for later refreshes, which repeat this answer and do not ask the device again.
    b->online = online;
  }
  schedule(config_.latency, [this, b, kind, online] {
    std::string why;
    auto c = serve(kind, online, why);
    std::lock_guard lock(m_);
    // There is no listener to tell, so a failed load simply leaves the previous ad in place.
    if (c && !b->destroyed) b->creative = *c;
  });
}

void HouseAds::loadInterstitial(const std::shared_ptr<InterstitialState>& i) {
  const bool online = deviceFacts().internetReachable();
  schedule(config_.latency, [this, i, online] {
    std::string why;
    auto c = serve("interstitial", online, why);
    std::shared_ptr<InterstitialListener> l;
    {
      std::lock_guard lock(m_);
      // An ad destroyed while its load was pending gets neither a creative nor a listener call.
      if (i->destroyed) return;
      if (c) i->creative = *c;
      // Copied under the lock and called after it, so a listener may call loadAd() or show()
      // without deadlock.
      l = i->listener;
    }
    if (!l) return;
    if (c)
      l->onAdLoaded();
    else
      l->onAdFailedToLoad(why);
  });
}

void HouseAds::showInterstitial(const std::shared_ptr<InterstitialState>& i) {
  std::lock_guard lock(m_);
  // Not being loaded and being told to fail both end silently here; the listener hears nothing.
  if (i->destroyed || !i->creative || config_.fails("show")) return;
  Fullscreen f;
  f.creative = *i->creative;
  f.interstitial = i->listener;
  if (!startFullscreenLocked(std::move(f))) return;
  // Spent only once the ad is up: if another ad holds the screen, this one stays loaded.
  i->creative.reset();
  // Queued because the mutex is held here and listeners belong on the network's thread.
  if (auto l = i->listener) scheduleLocked(0, [l] { l->onAdOpening(); });
}

void HouseAds::initializePrimary(std::function<void()> done) {
  // Thrown straight to the caller, before anything is queued, so `done` is not called.
  if (config_.fails("init"))
    throw std::runtime_error("house ads: the primary network refused to start (told to fail)");
  schedule(config_.initLatency, [done = std::move(done)] {
    if (done) done();
  });
}

// ---- secondary ----

void HouseAds::initializeSecondary(std::shared_ptr<SecondaryAdsListener> l) {
  const bool online = deviceFacts().internetReachable();
  schedule(config_.initLatency, [this, l, online] {
    const bool ok = online && !config_.fails("secondary_init");
    {
      std::lock_guard lock(m_);
      // Once ready, the network stays ready; a later failed initialisation does not undo it. Set
      // before the listener is called, so a load started from there finds it.
      secondaryReady_ = secondaryReady_ || ok;
    }
    if (!l) return;
    if (ok)
      l->OnInitializationComplete();
    else
      l->OnInitializationFailed("INTERNAL_ERROR",
                                online ? "told to fail the initialisation" : "no connection");
  });
}

bool HouseAds::secondaryInitialized() const {
  std::lock_guard lock(m_);
  return secondaryReady_;
}

void HouseAds::loadPlacement(const std::string& placement,
                             std::shared_ptr<SecondaryAdsListener> l) {
  const bool online = deviceFacts().internetReachable();
  schedule(config_.latency, [this, placement, l, online] {
    std::string why;
    bool ready = false;
    {
      std::lock_guard lock(m_);
      // Tested when the job runs, not when the load is asked for: with both requested at 0 and the
      // default delays, initialisation lands at 0.3 and the load at 0.8 finds it ready.
      ready = secondaryReady_;
    }
    std::optional<HouseCreative> c;
    if (ready)
      c = serve(placement, online, why);
    else
      why = "the network is not initialised";
    {
      std::lock_guard lock(m_);
      // A failed load leaves an earlier ad for this placement available.
      if (c) placements_[placement] = *c;
    }
    if (!l) return;
    if (c)
      l->OnAdLoaded(placement);
    else
      l->OnFailedToLoad(placement, "NO_FILL", why);
  });
}

void HouseAds::showPlacement(const std::string& placement,
                             std::shared_ptr<SecondaryAdsListener> l) {
  std::lock_guard lock(m_);
  // Failures are queued like other listener calls, since the mutex is held throughout this method.
  // The placement stays as loaded as it was.
  auto fail = [&](const std::string& error, const std::string& message) {
    if (l)
      scheduleLocked(
          0, [l, placement, error, message] { l->OnShowFailure(placement, error, message); });
  };
  auto it = placements_.find(placement);
  if (!secondaryReady_) return fail("NOT_INITIALIZED", "the network is not initialised");
  if (it == placements_.end() || !it->second)
    return fail("NOT_READY", "'" + placement + "' is not loaded");
  if (config_.fails("show")) return fail("INTERNAL_ERROR", "told to fail shows");
  Fullscreen f;
  f.video = true;
  f.rewarded = std::find(config_.rewardedPlacements.begin(), config_.rewardedPlacements.end(),
                         placement) != config_.rewardedPlacements.end();
  f.placement = placement;
  f.creative = *it->second;
  f.secondary = l;
  if (!startFullscreenLocked(std::move(f)))
    return fail("ALREADY_SHOWING", "another ad is on screen");
  // One load pays for one show. The map entry remains with an empty optional, which the NOT_READY
  // test above also covers.
  it->second.reset();
  if (l) scheduleLocked(0, [l, placement] { l->OnShowStart(placement); });
}

// ---- the screen ----

bool HouseAds::startFullscreenLocked(Fullscreen f) {
  // Interstitials and videos share this one slot, so whichever starts first keeps it until it
  // ends.
  if (fullscreen_) return false;
  f.startedAt = now_;
  fullscreen_ = std::move(f);
  return true;
}

void HouseAds::endFullscreenLocked(ShowCompletionState state) {
  if (!fullscreen_) return;
  // Moved out and cleared first, so the slot is free by the time a listener runs and may show the
  // next ad.
  Fullscreen f = std::move(*fullscreen_);
  fullscreen_.reset();
  // An interstitial's listener gets no completion state; only the secondary one does.
  if (f.interstitial) scheduleLocked(0, [l = f.interstitial] { l->onAdClosed(); });
  if (f.secondary)
    scheduleLocked(0, [l = f.secondary, p = f.placement, state] { l->OnShowComplete(p, state); });
}

HouseDisplay HouseAds::display() const {
  std::lock_guard lock(m_);
  HouseDisplay d;
  // Stamps start at 1, so the first shown banner of a size beats these zeros.
  uint64_t bannerAt = 0, rectAt = 0;
  for (const auto& w : banners_) {
    auto b = w.lock();
    if (!b || b->destroyed || !b->shown || !b->creative) continue;
    const bool standard = b->size == BannerSize::Standard;
    uint64_t& at = standard ? bannerAt : rectAt;
    // Picks by stamp, not by position in the list: of two rectangles stamped 3 and 5, the second
    // is drawn.
    if (b->shownAt < at) continue;
    at = b->shownAt;
    (standard ? d.banner : d.rectangle) = {true, b->position, *b->creative};
  }
  if (fullscreen_) {
    auto& f = d.fullscreen;
    f.visible = true;
    f.video = fullscreen_->video;
    f.rewarded = fullscreen_->rewarded;
    f.creative = fullscreen_->creative;
    f.elapsed = now_ - fullscreen_->startedAt;
    f.length = f.video ? config_.videoSeconds : config_.closeAfter;
    // closeFullscreen() makes the same comparison, so the button and the call it leads to agree on
    // the moment.
    f.closable = !f.video && f.elapsed >= config_.closeAfter;
  }
  return d;
}

void HouseAds::closeFullscreen() {
  std::lock_guard lock(m_);
  // Too early a close is ignored, not remembered; the player has to ask again.
  if (!fullscreen_ || fullscreen_->video || now_ - fullscreen_->startedAt < config_.closeAfter)
    return;
  endFullscreenLocked(ShowCompletionState::Completed);
}

void HouseAds::skipVideo() {
  std::lock_guard lock(m_);
  if (!fullscreen_ || !fullscreen_->video) return;
  endFullscreenLocked(ShowCompletionState::Skipped);
}

void HouseAds::clickFullscreen() {
  std::lock_guard lock(m_);
  // Interstitials carry no secondary listener, so a tap on one does nothing. A tap on a video is
  // reported and leaves it playing.
  if (!fullscreen_ || !fullscreen_->secondary) return;
  scheduleLocked(0,
                 [l = fullscreen_->secondary, p = fullscreen_->placement] { l->OnShowClick(p); });
}

}  // namespace sw::sdk
