// Analytics events recorded locally: the catalogue along a scripted road, offline and switched-off
// runs that record nothing, the report, and a writer that never stalls the caller.
#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

#include "ads_fixture.h"
#include "core/settings_keys.h"
#include "platform/engine/log.h"
#include "platform/engine/portable.h"
#include "services/analytics_report.h"

namespace sw::test {
namespace {

// The counts of a report's level row, single-spaced ("2 2 2 1 0"), or "" when it has none.
std::string reportRow(const std::string& report, const std::string& level) {
  const size_t at = report.find("\n" + level + " ");
  if (at == std::string::npos) return "";
  std::istringstream row(
      report.substr(at + 1 + level.size(), report.find('\n', at + 1) - at - 1 - level.size()));
  std::string out, w;
  while (row >> w) out += (out.empty() ? "" : " ") + w;
  return out;
}

class Analytics : public AdsTest {
 protected:
  std::vector<std::string> recorded() {
    session->analytics->flush();
    std::vector<std::string> names;
    for (const auto& e : sdk::LocalAnalytics::read(dir.path / "analytics.db"))
      names.push_back(e.name);
    return names;
  }
};

// Menu, cargo level 10 with the sixth train, two pauses, a failure, a fresh attempt and its
// completion.
TEST_F(Analytics, AScriptedRoadRecordsTheCatalogueInOrder) {
  toMenu();
  store().setInt(keys::CurrentLevelmode2, 9);
  store().setInt(keys::TotalScore, 0);
  script("call MainMenu.MenuToModes\ncall MainMenu.SecondModeSel\ncall MainMenu.LevelSeleced 9");
  closeAnyAd();
  ASSERT_TRUE(until([&] { return scene() == "Train Selection"; }, 6));
  store().setInt(keys::unlockedTrain(5), 1);
  script("call CamTrainSel.LeftClick\ncall CamTrainSel.ChooseBtn");
  ASSERT_TRUE(until([&] { return scene() == "Train simulation"; }, 6));
  seconds(0.2);
  GameManger& gm = *GameManger::gm;
  for (int i = 0; i < 2; ++i) {
    gm.Pause();
    closeAnyAd();
    gm.BackFromPause();
  }
  gm.failed();
  seconds(7.2);
  closeAnyAd();
  gm.BackFromFailed();  // a fresh attempt of the same level
  ASSERT_TRUE(until([&] { return GameManger::gm.get() != &gm; }, 6));
  seconds(0.2);
  GameManger::gm->Complete();
  seconds(2.2);

  const std::vector<std::string> want = {"main_menu",
                                         "Mode_Selection",
                                         "cargo_mode_selected",
                                         "cargo_mode_10_selected",
                                         "train_6_selected",
                                         "Cargo_mode_10_Started",
                                         "Cargo_mode_10_Paused",
                                         "Cargo_mode_10_Paused",
                                         "Cargo_mode_10_Failed",
                                         "Cargo_mode_10_Started",
                                         "Cargo_mode_10_Completed"};
  EXPECT_EQ(recorded(), want);
  const auto events = sdk::LocalAnalytics::read(dir.path / "analytics.db");
  for (const auto& e : events) {
    EXPECT_EQ(e.run, session->analytics->runId());
    EXPECT_EQ(e.time.size(), 24u) << e.time;  // 2026-12-23T15:32:38.123Z
  }
}

// Airplane mode in the menu: the event is lost, not sent later; later events are kept.
TEST_F(Analytics, EventsSentOfflineAreDroppedForGood) {
  boot(2048, true);
  engine().loadSceneNow("Splash");
  seconds(4.9);
  deviceOverrides().network = false;
  seconds(0.5);
  ASSERT_EQ(scene(), "MainMenu");
  script("call MainMenu.MenuToModes");
  deviceOverrides().network = true;
  script("call MainMenu.ModeToMainMenu\ncall MainMenu.MenuToModes\nframes 2");
  EXPECT_EQ(recorded(), std::vector<std::string>{"Mode_Selection"});
}

// The settings panel's switch: off, nothing is written, not even what the menu sends at once.
TEST_F(Analytics, CollectionSwitchedOffInTheSettingsWritesNothing) {
  toMenu();
  script(
      "call MainMenu.SettingsPanel\nclick /Canvas/SettingsPanel/AnalyticsRow/Switch\n"
      "expect text /Canvas/SettingsPanel/AnalyticsRow/Switch/Label OFF\n"
      "expect store Analytics 0\ncall MainMenu.BackFromSetting");
  EXPECT_FALSE(session->analytics->collectionEnabled());
  const size_t before = recorded().size();  // main_menu, sent before the switch
  script("call MainMenu.MenuToModes\ncall MainMenu.ClassicModeSel\nframes 2");
  EXPECT_EQ(recorded().size(), before);
  // It sticks: a new run starts with it off and records nothing.
  session.reset();
  std::filesystem::remove(dir.path / "analytics.db");
  toMenu();
  script(
      "call MainMenu.SettingsPanel\n"
      "expect text /Canvas/SettingsPanel/AnalyticsRow/Switch/Label OFF\n"
      "call MainMenu.BackFromSetting\ncall MainMenu.MenuToModes");
  EXPECT_TRUE(recorded().empty());
  // And back on, events are recorded again.
  script(
      "call MainMenu.ModeToMainMenu\ncall MainMenu.SettingsPanel\n"
      "click /Canvas/SettingsPanel/AnalyticsRow/Switch\ncall MainMenu.BackFromSetting\n"
      "call MainMenu.MenuToModes");
  EXPECT_EQ(recorded(), std::vector<std::string>{"Mode_Selection"});
}

// 1200 MB: the service is never started and no event is sent.
TEST_F(Analytics, ASmallDeviceSendsNoEvents) {
  toMenu(1200, true);
  script("call MainMenu.MenuToModes");
  EXPECT_TRUE(recorded().empty());
}

TEST_F(Analytics, TheServiceRefusesBadNamesAndTheCallerGoesOn) {
  sdk::LocalAnalytics a(dir.path / "a.db");
  a.setCollectionEnabled(true);
  for (const char* bad : {"", "9lives", "has space", "semi;colon", "x'); DROP TABLE events; --"})
    EXPECT_THROW(a.logEvent(bad), std::invalid_argument) << bad;
  toMenu();
  log::Capture logs;
  ads().LogEvent("has space");
  EXPECT_EQ(logs.count("'has space' is no event name"), 1);
}

// With one thread (the browser) the game's frames write the events: a road through the menus
// reaches the file with no flush and no writer's thread.
TEST_F(Analytics, OnOneThreadTheFramesWriteTheEvents) {
  setWorkerThreads(false);
  struct Restore {
    ~Restore() { setWorkerThreads(true); }
  } restore;
  toMenu();
  script("call MainMenu.MenuToModes\ncall MainMenu.SecondModeSel");
  seconds(0.1);
  EXPECT_EQ(session->analytics->threadId(), std::thread::id());
  std::vector<std::string> names;
  for (const auto& e : sdk::LocalAnalytics::read(dir.path / "analytics.db"))
    names.push_back(e.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"main_menu", "Mode_Selection", "cargo_mode_selected"}));
}

// The writer batches on its own thread: a thousand events cost the caller no disk time.
TEST_F(Analytics, LoggingNeverWaitsForTheDisk) {
  sdk::LocalAnalytics a(dir.path / "many.db");
  a.setCollectionEnabled(true);
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 1000; ++i) a.logEvent("classic_mode_1_Started");
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  a.flush();
  EXPECT_EQ(sdk::LocalAnalytics::read(dir.path / "many.db").size(), 1000u);
  RecordProperty("log_1000_ms", std::to_string(ms));
}

TEST_F(Analytics, TheReportCountsEachLevelsFunnelAcrossRuns) {
  std::vector<sdk::RecordedEvent> ev;
  auto add = [&](const char* run, const char* name) { ev.push_back({"t", run, name}); };
  for (const char* run : {"r1", "r2"}) {
    add(run, "main_menu");
    add(run, "cargo_mode_10_selected");
    add(run, "Cargo_mode_10_Started");
    add(run, "Cargo_mode_10_Paused");
  }
  add("r2", "Cargo_mode_10_Failed");
  add("r1", "classic_mode_3_selected");
  add("r1", "classic_mode_3_Started");
  add("r1", "classic_mode_3_Completed");
  const auto f = levelFunnels(ev);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].level, "classic 3");
  EXPECT_EQ(f[0].completed, 1);
  EXPECT_EQ(f[1].level, "cargo 10");
  EXPECT_EQ(f[1].selected, 2);
  EXPECT_EQ(f[1].started, 2);
  EXPECT_EQ(f[1].paused, 2);
  EXPECT_EQ(f[1].failed, 1);
  EXPECT_EQ(f[1].completed, 0);
  const std::string r = analyticsReport(ev);
  EXPECT_NE(r.find("12 events in 2 runs"), std::string::npos) << r;
  EXPECT_EQ(reportRow(r, "cargo 10"), "2 2 2 1 0") << r;
}

// The binary prints the report of its data folder and exits.
TEST_F(Analytics, TheBinaryPrintsTheFunnelOfItsDataFolder) {
  {
    sdk::LocalAnalytics a(dir.path / "analytics.db");
    a.setCollectionEnabled(true);
    a.logEvent("classic_mode_1_selected");
    a.logEvent("classic_mode_1_Started");
  }
  const std::string cmd =
      std::string(STEELWAY_BINARY) + " --analytics-report --data-dir " + dir.path.string();
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[256];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  ASSERT_EQ(p ? pclose(p) : -1, 0) << out;
  EXPECT_NE(out.find("2 events in 1 run"), std::string::npos) << out;
  EXPECT_EQ(reportRow(out, "classic 1"), "1 1 0 0 0") << out;
}

}  // namespace
}  // namespace sw::test

namespace sw::test {
namespace {
// With the writer's thread the check answers from it; with one thread (the browser) nothing
// answers or reaches the file until the frame's pump(), which answers on the caller's thread.
TEST(LocalAnalyticsService, TheDependencyCheckAnswersFromTheWriterOrThePump) {
  for (const bool threads : {true, false}) {
    SCOPED_TRACE(threads ? "the writer's thread" : "one thread");
    setWorkerThreads(threads);
    TempDir dir;
    std::thread::id from;
    sdk::DependencyStatus got = sdk::DependencyStatus::UnavailableOther;
    bool answered = false;
    {
      sdk::LocalAnalytics a(dir.path / "a.db");
      a.setCollectionEnabled(true);
      a.checkDependencies([&](sdk::DependencyStatus s) {
        got = s;
        answered = true;
        from = std::this_thread::get_id();
      });
      a.logEvent("main_menu");
      if (!threads) {
        EXPECT_FALSE(answered) << "answered before the frame's pump";
        EXPECT_TRUE(sdk::LocalAnalytics::read(dir.path / "a.db").empty());
        a.pump();
        EXPECT_TRUE(answered);
        EXPECT_EQ(sdk::LocalAnalytics::read(dir.path / "a.db").size(), 1u);
        a.logEvent("Mode_Selection");  // left queued: the service writes it as it goes
      }
      a.flush();
      EXPECT_EQ(from, threads ? a.threadId() : std::this_thread::get_id());
    }
    EXPECT_EQ(got, sdk::DependencyStatus::Available);
    EXPECT_EQ(sdk::LocalAnalytics::read(dir.path / "a.db").size(), threads ? 1u : 2u);
    // A folder that cannot hold the file: the service says so and drops events.
    sdk::LocalAnalytics bad("/proc/no/such/place/a.db");
    bad.checkDependencies([&](sdk::DependencyStatus s) { got = s; });
    bad.flush();
    EXPECT_EQ(got, sdk::DependencyStatus::UnavailableOther);
  }
  setWorkerThreads(true);
}
}  // namespace
}  // namespace sw::test
