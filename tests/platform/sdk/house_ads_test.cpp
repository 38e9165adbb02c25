// The house-ad network on its own: latency on its clock, fill, failures when told, its thread,
// its behaviour file, and what its screen offers. Each runs twice: with the network's thread, and
// with one thread as in the browser, where advance() runs the due jobs itself.
#include "platform/sdk/house_ads.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "../engine/engine_test_util.h"
#include "platform/device/device_facts.h"
#include "platform/engine/content.h"
#include "platform/engine/portable.h"

namespace sw::sdk {
namespace {

// Records every call with the thread it came on.
struct Recorder : SecondaryAdsListener, InterstitialListener {
  // note() can run on the network's thread while the test thread calls take(), so both lock this
  // before they touch the list.
  std::mutex m;
  std::vector<std::string> calls;
  // Grows by one entry with each note(), in step with calls. take() does not empty it, so front()
  // stays the thread of the very first callback.
  std::vector<std::thread::id> threads;
  void note(const std::string& c) {
    std::lock_guard lock(m);
    calls.push_back(c);
    threads.push_back(std::this_thread::get_id());
  }
  void OnInitializationComplete() override { note("init"); }
  void OnInitializationFailed(const std::string&, const std::string& msg) override {
    note("init failed: " + msg);
  }
  void OnAdLoaded(const std::string& p) override { note("loaded " + p); }
  void OnFailedToLoad(const std::string& p, const std::string&, const std::string& msg) override {
    note("load failed " + p + ": " + msg);
  }
  void OnShowFailure(const std::string& p, const std::string& e, const std::string&) override {
    note("show failed " + p + " " + e);
  }
  void OnShowStart(const std::string& p) override { note("start " + p); }
  void OnShowComplete(const std::string& p, ShowCompletionState s) override {
    note(std::string("complete ") + p + " " + showCompletionName(s));
  }
  void onAdLoaded() override { note("interstitial loaded"); }
  void onAdFailedToLoad(const std::string& m) override { note("interstitial failed: " + m); }
  void onAdOpening() override { note("interstitial opening"); }
  void onAdClosed() override { note("interstitial closed"); }
  // Hands over what was recorded since the last take and leaves an empty list, so an expectation
  // covers just the steps after the previous one. A take with its result dropped clears setup
  // noise.
  std::vector<std::string> take() {
    std::lock_guard lock(m);
    return std::exchange(calls, {});
  }
};

// Lays the given keys over a default-built config; "test" is the source name handed to apply().
// Text that does not parse, or a key that is refused, throws here and fails the test.
HouseAdConfig config(const std::string& j) {
  HouseAdConfig c;
  c.apply(json::parse(j), "test");
  return c;
}

class HouseAdsTest : public ::testing::TestWithParam<bool> {
 protected:
  std::shared_ptr<Recorder> rec = std::make_shared<Recorder>();
  void SetUp() override { setWorkerThreads(GetParam()); }
  // The device overrides and the thread switch outlive a test. Without this reset, an offline
  // device or the one-thread mode would carry over into whatever runs next in the process.
  void TearDown() override {
    deviceOverrides() = {};
    setWorkerThreads(true);
  }
  std::unique_ptr<HouseAds> make(const std::string& j,
                                 std::filesystem::path creatives = contentDir() /
                                                                   "house_ads.json") {
    // Set before the network is built, so that a test is not at the mercy of the host's own
    // connection. A test that wants to be offline has to change it after make() returns.
    deviceOverrides().network = true;
    return std::make_unique<HouseAds>(config(j), creatives);
  }
};

TEST_P(HouseAdsTest, LoadsLandAfterTheirLatencyOnTheNetworksThreadOrInline) {
  auto net = make(R"({"latency": 1.0, "init_latency": 0.5})");
  net->secondary().initialize("game", true, rec);
  // Time moves by advance() alone. The initialisation is due at 0.5: 0.4 is too early, and 0.4 +
  // 0.1 reaches it exactly, so a job runs at its due time and not just past it. The expectations
  // follow directly, so in both variants the callbacks have to be done when advance() returns.
  net->advance(0.4);
  EXPECT_TRUE(rec->take().empty());
  EXPECT_FALSE(net->secondary().isInitialized());
  net->advance(0.1);
  EXPECT_EQ(rec->take(), std::vector<std::string>{"init"});
  if (GetParam()) {
    EXPECT_NE(rec->threads.front(), std::this_thread::get_id());
    EXPECT_EQ(rec->threads.front(), net->threadId());
  } else {
    EXPECT_EQ(rec->threads.front(), std::this_thread::get_id()) << "one thread calls back inline";
  }

  // Asked for at 0.5 with a latency of 1.0, so due at 1.5: the next steps bring the clock to 1.49,
  // with nothing yet, and then to 1.51.
  net->secondary().load("Rewarded_Android", rec);
  net->advance(0.99);
  EXPECT_TRUE(rec->take().empty());
  net->advance(0.02);
  EXPECT_EQ(rec->take(), std::vector<std::string>{"loaded Rewarded_Android"});
}

// Each way a load or a start can fail, told by the behaviour file or by the device.
TEST_P(HouseAdsTest, FillFailuresAndTheDeviceDecideWhatLoads) {
  struct Case {
    const char* config;
    bool online;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {R"({"fill": 0})", true, {"init", "load failed Rewarded_Android: no fill"}},
      {R"({"fail": "load"})",
       true,
       {"init", "load failed Rewarded_Android: told to fail loads of 'Rewarded_Android'"}},
      {R"({"fail": ["Interstitial_Android"]})", true, {"init", "loaded Rewarded_Android"}},
      {R"({"fail": "secondary_init"})",
       true,
       {"init failed: told to fail the initialisation",
        "load failed Rewarded_Android: the network is not initialised"}},
      {R"({})",
       false,
       {"init failed: no connection",
        "load failed Rewarded_Android: the network is not initialised"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    // Splices the case into a common base by dropping its opening brace: {"fill": 0} becomes
    // {"latency": 0.1, "init_latency": 0.1, "seed": 3, "fill": 0}. An empty case leaves just the
    // closing brace, so the comma has to go too or the text would not parse.
    auto net = make(std::string(R"({"latency": 0.1, "init_latency": 0.1, "seed": 3)") +
                    (std::string(c.config) == "{}" ? "" : ", ") + std::string(c.config).substr(1));
    // Has to come after make(), which turns the network on, and before initialize(), which is
    // expected to report the missing connection.
    deviceOverrides().network = c.online;
    net->secondary().initialize("game", false, rec);
    // Twice the latency, so the outcome of the initialisation is known before the load is asked
    // for. A load without a successful initialisation fails for that reason, as the last two cases
    // expect.
    net->advance(0.2);
    net->secondary().load("Rewarded_Android", rec);
    net->advance(0.2);
    EXPECT_EQ(rec->take(), c.want);
  }
}

TEST_P(HouseAdsTest, AFillRateServesAboutThatShareOfLoads) {
  // At 0.3, 400 loads should fill about 120 times with a standard deviation near 9, so the open
  // range from 90 to 150 allows about three deviations either way. The seed is fixed to keep the
  // count from changing between runs.
  auto net = make(R"({"latency": 0, "init_latency": 0, "fill": 0.3, "seed": 11})");
  net->secondary().initialize("game", false, rec);
  net->advance(0.01);
  for (int i = 0; i < 400; ++i) net->secondary().load("Interstitial_Android", rec);
  net->advance(0.01);
  int loaded = 0;
  // rfind from position 0 is a test for the beginning of the text: "loaded Interstitial_Android"
  // counts and "load failed ..." does not.
  for (const auto& c : rec->take()) loaded += c.rfind("loaded", 0) == 0 ? 1 : 0;
  EXPECT_GT(loaded, 90);
  EXPECT_LT(loaded, 150);
}

TEST_P(HouseAdsTest, APrimaryToldToFailThrowsFromItsInitialisation) {
  // "init" is the primary network's failure and "secondary_init" the other's. The primary throws
  // straight out of the call, with no advance() in between, where the secondary reports through
  // its listener.
  auto net = make(R"({"fail": "init"})");
  EXPECT_THROW(net->primary().initialize([] {}), std::runtime_error);
}

TEST_P(HouseAdsTest, ABrokenCreativesFileFailsTheLoadNamingIt) {
  test::TempDir dir;
  // The one creative has art but no headline. Building the network with this file does not throw;
  // the fault arrives as a failed load, with the file's path and the place inside it,
  // /creatives/0.
  const auto bad = dir.write("ads.json", R"({"creatives": [{"art": "art:train:1"}]})");
  auto net = make(R"({"latency": 0, "init_latency": 0})", bad);
  auto ad = net->primary().createInterstitial("unit");
  ad->setListener(rec);
  ad->loadAd();
  net->advance(0.01);
  const auto calls = rec->take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].find(bad.string() + ": /creatives/0: \"headline\" must be a string"),
            std::string::npos)
      << calls[0];
  EXPECT_FALSE(ad->isLoaded());
}

// The interstitial offers its close button only after its delay; the video pays only when it
// runs to the end; a second full-screen ad never covers the first.
TEST_P(HouseAdsTest, TheScreenOffersCloseAfterItsDelayAndVideosEndCompletedOrSkipped) {
  auto net = make(R"({"latency": 0, "init_latency": 0, "close_after": 2, "video_seconds": 3})");
  auto ad = net->primary().createInterstitial("unit");
  ad->setListener(rec);
  ad->loadAd();
  net->secondary().initialize("game", false, rec);
  net->advance(0.01);
  net->secondary().load("Rewarded_Android", rec);
  net->advance(0.01);
  // Drops the three callbacks of the setup, so the next list starts with the interstitial opening.
  rec->take();
  ASSERT_TRUE(ad->isLoaded());
  ad->show();
  EXPECT_FALSE(ad->isLoaded()) << "a shown ad is used up";
  // The close button is due 2 seconds after show(): at 1.9 it is not offered and closeFullscreen()
  // changes nothing; the 0.2 further down makes it 2.1.
  net->advance(1.9);
  EXPECT_TRUE(net->display().fullscreen.visible);
  EXPECT_FALSE(net->display().fullscreen.closable);
  net->closeFullscreen();  // too early: nothing happens
  EXPECT_TRUE(net->display().fullscreen.visible);
  net->secondary().show("Rewarded_Android", rec);  // refused while the interstitial shows
  net->advance(0.2);
  EXPECT_TRUE(net->display().fullscreen.closable);
  net->closeFullscreen();
  net->advance(0.01);
  EXPECT_FALSE(net->display().fullscreen.visible);
  EXPECT_EQ(rec->take(), (std::vector<std::string>{"interstitial opening",
                                                   "show failed Rewarded_Android ALREADY_SHOWING",
                                                   "interstitial closed"}));

  // The refused show above did not use up the video: it starts here without a second load.
  net->secondary().show("Rewarded_Android", rec);
  // The video lasts 3 seconds. At 2.9 it still plays, and at 3.1 it has ended by itself, with no
  // closing call, which is what makes it "completed".
  net->advance(2.9);
  EXPECT_TRUE(net->display().fullscreen.video);
  net->advance(0.2);
  EXPECT_FALSE(net->display().fullscreen.visible);
  EXPECT_EQ(rec->take(), (std::vector<std::string>{"start Rewarded_Android",
                                                   "complete Rewarded_Android completed"}));
  net->secondary().show("Rewarded_Android", rec);  // used up, not loaded again yet
  net->advance(0.01);
  EXPECT_EQ(rec->take(), std::vector<std::string>{"show failed Rewarded_Android NOT_READY"});
  net->secondary().load("Rewarded_Android", rec);
  net->advance(0.01);
  net->secondary().show("Rewarded_Android", rec);
  // One second into a three-second video, so the end comes from skipVideo() and is reported as
  // "skipped".
  net->advance(1);
  net->skipVideo();
  net->advance(0.01);
  EXPECT_EQ(rec->take(),
            (std::vector<std::string>{"loaded Rewarded_Android", "start Rewarded_Android",
                                      "complete Rewarded_Android skipped"}));
}

TEST_P(HouseAdsTest, BannersShowOnlyOnceLoadedAndShownAtTheirPosition) {
  auto net = make(R"({"latency": 0.5})");
  auto banner = net->primary().createBanner("u", BannerSize::Standard, AdPosition::Bottom);
  banner->loadAd();
  // Shown before its ad is there. The wish is remembered: when the load lands at 0.5 the banner
  // appears without a second show(). Later calls to move, hide or show it are seen in display() at
  // once, with no advance().
  banner->show();
  net->advance(0.4);
  EXPECT_FALSE(net->display().banner.visible) << "nothing loaded yet";
  net->advance(0.2);
  EXPECT_TRUE(net->display().banner.visible);
  EXPECT_EQ(net->display().banner.position, AdPosition::Bottom);
  banner->setPosition(AdPosition::Top);
  EXPECT_EQ(net->display().banner.position, AdPosition::Top);
  banner->hide();
  EXPECT_FALSE(net->display().banner.visible);
  banner->show();
  banner.reset();  // an ad object that goes takes its banner off the screen
  EXPECT_FALSE(net->display().banner.visible);
}

// The top banner used to advertise the same creative for the whole run, in every scene.
TEST_P(HouseAdsTest, AShownBannerTakesTheNextAdAfterItsRefreshTime) {
  auto net = make(R"({"latency": 0.1, "banner_refresh": 5})");
  auto banner = net->primary().createBanner("u", BannerSize::Standard, AdPosition::Top);
  banner->loadAd();
  banner->show();
  net->advance(0.2);
  net->advance(0.01);  // the first frame it is on screen with its ad
  const std::string first = net->display().banner.creative.headline;
  ASSERT_FALSE(first.empty());
  std::vector<std::string> seen{first};
  for (int i = 0; i < 4; ++i) {
    // 4.9 stays short of the 5-second refresh and must still show the old ad. The 0.2 passes the
    // mark at 5.1, and the last 0.1 gives time equal to the load latency before the new headline
    // is read.
    net->advance(4.9);
    EXPECT_EQ(net->display().banner.creative.headline, seen.back()) << "not before its time";
    net->advance(0.2);
    net->advance(0.1);
    seen.push_back(net->display().banner.creative.headline);
    // Compared with the ad just before it and no further back, so a short list of creatives may
    // come round again.
    EXPECT_NE(seen.back(), seen[seen.size() - 2]);
  }
  banner->hide();
  // Four refresh times spent hidden; show() must still bring an ad up at once, without waiting for
  // a load.
  net->advance(20);
  banner->show();
  EXPECT_TRUE(net->display().banner.visible) << "a hidden banner keeps its ad";
}

// Bool() runs each test with false and with true. The names end up in the test's full name, so a
// failure says which threading it came from.
INSTANTIATE_TEST_SUITE_P(Threads, HouseAdsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return i.param ? "NetworkThread" : "OneThread";
                         });

TEST(HouseAdConfig, BadBehaviourNamesTheSourceAndTheKey) {
  // The second text must follow "house_ads.json: " directly in the message, so a match proves that
  // the source is named and comes right before the complaint. The last case is valid JSON of the
  // wrong kind.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"fil": 1})", "\"fil\": unknown key"},
      {R"({"fill": 2})", "\"fill\": must be between 0 and 1"},
      {R"({"fail": ["lod"]})", "\"fail\": unknown failure 'lod'"},
      {R"({"video_end": "maybe"})", "\"video_end\": expected"},
      {R"([1])", "expected a JSON object"},
  };
  for (auto [text, want] : cases) {
    HouseAdConfig c;
    try {
      c.apply(json::parse(text), "house_ads.json");
      ADD_FAILURE() << text << " was accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("house_ads.json: ") + want),
                std::string::npos)
          << e.what();
    }
  }
}

// The data folder's file first, then the option over it.
TEST(HouseAdConfig, TheOptionLaysItsKeysOverTheDataFoldersFile) {
  test::TempDir dir;
  dir.write("house_ads.json", R"({"fill": 0.5, "latency": 2})");
  const HouseAdConfig c = loadHouseAdConfig(dir.path, R"({"latency": 0.1})");
  EXPECT_EQ(c.fill, 0.5);
  EXPECT_EQ(c.latency, 0.1);
  const auto file = dir.write("other.json", R"({"video_end": "skipped"})");
  // The option may also be the path of a file, whose keys are then applied. "{broken" starts like
  // JSON text and has to throw instead of being ignored.
  EXPECT_EQ(loadHouseAdConfig(dir.path, file.string()).videoEnd, "skipped");
  EXPECT_THROW(loadHouseAdConfig(dir.path, "{broken"), std::runtime_error);
  EXPECT_THROW(loadHouseAdConfig(dir.path, R"({"fill": )" + std::string(100000, '[')),
               JsonReadError)
      << "nesting is bounded before anything walks it";
}

}  // namespace
}  // namespace sw::sdk
