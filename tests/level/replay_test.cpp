// Drives recorded by scripts and played back: the same state at every hundredth frame, the same
// results, the shelf of kept drives, and records that do not fit refused.
#include "platform/automation/replay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../platform/engine/engine_test_util.h"
#include "app/register_all.h"
#include "core/level_selection.h"
#include "driving/ghost_run.h"
#include "driving/timer.h"
#include "level/drive_records.h"
#include "level/replay_watch.h"
#include "platform/automation/automation.h"
#include "platform/automation/script.h"
#include "platform/render/light.h"
#include "platform/track/track_train.h"

namespace sw::test {
namespace {

// A drive with every kind of input a player gives: the throttle, the held brake,
// the one-shot brake, the camera button and the map; then full speed to the end.
const char* kManualDrive = R"(store TrainSpeed 20
store TrainChosen 1
store TotalScore 300
select classic 0
load "Train simulation"
frames 1
click /Canvas/HUD/CameraControls/cam_btn
slider /Canvas/HUD/Throttle 0.6
wait 4
wait-until /Canvas/HUD active 60
press /Canvas/HUD/BrakeButton
wait 1.5
release /Canvas/HUD/BrakeButton
slider /Canvas/HUD/Throttle 1
click /Canvas/HUD/Driver/MapButton
wait 4
click /Canvas/HUD/OneShotBrake
slider /Canvas/HUD/Throttle 1
wait 20
)";

void resetStatics() {
  LevelSelection::reset();
  Timer::timeRemaining = Timer::levelTime = 0;
  Timer::timerIsRunning = false;
  Automation::autopilot = false;
  RenderSettings::resetCurrent();
}

// What the state is at a frame: every object's activity, texts, sliders and buttons, the time,
// and the train's speed and place.
std::string stateOf(Engine& e) {
  ScriptRunner r(e);
  json d = r.dump();
  if (TrackTrain* t = TrackTrain::instance.get()) {
    d["speed"] = t->Speed;
    const Vec3 p = t->object().position();
    d["train"] = json::array({p.x, p.y, p.z});
  }
  return d.dump();
}

// Dumps the state at the start of every hundredth frame since `base`.
struct Dumps {
  std::vector<std::string> states;
  void watch(Engine& e, const uint64_t* base) {
    e.frameStarting.push_back([this, &e, base] {
      if ((e.clock().frameCount - *base) % 100 == 0) states.push_back(stateOf(e));
    });
  }
};

class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetStatics();
    registerAllTypes();
  }
  void TearDown() override { resetStatics(); }

  // Runs a script in a fresh data folder while recording; the record's text.
  std::string record(const std::string& script, Dumps* dumps = nullptr) {
    TempDir dir;
    GameSession s(dir.path);
    uint64_t base = 0;
    if (dumps) dumps->watch(*s.engine, &base);
    InputRecorder rec(*s.engine, currentFacts(*s.engine));
    base = s.engine->clock().frameCount;
    ScriptRunner runner(*s.engine);
    auto failure = runner.runText(script, "drive");
    EXPECT_FALSE(failure) << failure->message;
    return rec.finish(RecordHooks::results(*s.engine));
  }

  // Plays a record in a fresh data folder; the outcome.
  ReplayOutcome replay(const std::string& text, Dumps* dumps = nullptr) {
    resetStatics();
    TempDir dir;
    GameSession s(dir.path);
    uint64_t base = 0;
    const Record r = parseRecord(text, "drive");
    if (dumps) {
      // The replay's frame 0 begins once its start scene is loaded.
      s.engine->sceneLoaded.push_back([&](Scene&) { base = s.engine->clock().frameCount; });
      dumps->watch(*s.engine, &base);
    }
    return replayHeadless(*s.engine, r);
  }
};

TEST_F(ReplayTest, AManualDriveReplaysToTheSameStateAtEveryHundredthFrame) {
  Dumps original, first, second;
  const std::string text = record(kManualDrive, &original);
  const Record r = parseRecord(text, "drive");
  EXPECT_EQ(r.result("level"), "classic 0");
  const auto a = replay(text, &first);
  const auto b = replay(text, &second);
  EXPECT_EQ(a.problem, "");
  EXPECT_EQ(a.results, r.results);
  EXPECT_EQ(b.results, r.results);
  ASSERT_GT(first.states.size(), 10u);
  EXPECT_EQ(first.states, second.states);
  // And the replay is the recorded run itself, not only a repeatable one.
  ASSERT_GE(original.states.size(), first.states.size());
  for (size_t i = 1; i < first.states.size(); ++i)
    EXPECT_EQ(first.states[i], original.states[i]) << "frame " << i * 100;
}

TEST_F(ReplayTest, AScriptedAutopilotDriveReplaysToItsCoinsAndProgressInAFreshFolder) {
  const std::string text = record(R"(store TrainSpeed 20
store TotalScore 250
select cargo 0
load "Train simulation"
frames 1
autopilot on
wait 120
)");
  const Record r = parseRecord(text, "drive");
  EXPECT_EQ(r.result("outcome"), "completed");
  resetStatics();
  TempDir dir;
  GameSession s(dir.path);
  const auto out = replayHeadless(*s.engine, r);
  EXPECT_EQ(out.problem, "");
  EXPECT_EQ(out.results, r.results);
  EXPECT_EQ(s.store->getInt("TotalScore"), 250 + std::stoi(r.result("coins")));
  EXPECT_EQ(s.store->getInt("CurrentLevelmode2"), 1);
}

TEST_F(ReplayTest, ARecordIsNeverPlayedIntoAnotherLevel) {
  const std::string text = record(R"(store TrainSpeed 20
select classic 1
load "Train simulation"
frames 1
slider /Canvas/HUD/Throttle 1
wait 2
)");
  // The same inputs with the selection changed before the load: another level starts.
  Record r = parseRecord(text, "drive");
  for (auto& e : r.events)
    if (e.kind == "script" && e.words.size() == 3 && e.words[0] == "select") e.words[2] = "2";
  resetStatics();
  TempDir dir;
  GameSession s(dir.path);
  const auto out = replayHeadless(*s.engine, r);
  EXPECT_NE(out.problem.find("the record drove classic 1, but this replay is in classic 2"),
            std::string::npos)
      << out.problem;
  EXPECT_LT(out.frames, r.frames);
}

TEST_F(ReplayTest, TheDrivesOfThePlayerAreKeptBestPerLevelAndRotated) {
  TempDir dir;
  GameSession s(dir.path);
  DriveRecords drives(*s.engine, dir.path);
  ScriptRunner runner(*s.engine);
  auto drive = [&](const std::string& level, const char* how) {
    const std::string text =
        "store TrainSpeed 20\nselect " + level + "\nload \"Train simulation\"\nframes 1\n" + how;
    auto failure = runner.runText(text, "drive");
    ASSERT_FALSE(failure) << failure->message;
  };
  // A slow completed drive, then one given up, then a faster completed one.
  drive("classic 0", "slider /Canvas/HUD/Throttle 0.7\nautopilot on\nwait 120\nautopilot off\n");
  const auto slow = parseRecord(
      [&] {
        std::ifstream in(drives.shelf().bestFile("classic 0"));
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
      }(),
      "best");
  EXPECT_EQ(slow.result("outcome"), "completed");
  drive("classic 0", "slider /Canvas/HUD/Throttle 1\nwait 3\nload Splash\nframes 1\n");
  auto best = drives.shelf().best("classic 0");
  ASSERT_TRUE(best);
  EXPECT_EQ(best->result("time"), slow.result("time"));  // the give-up is not better
  // The ghost of the best run is raced on the next drive of the level.
  drive("classic 0", "frames 1\n");
  EXPECT_FALSE(GhostRun::trace.empty());
  EXPECT_EQ(GhostRun::stations.size(), 1u);
  runner.runLine("load Splash");
  EXPECT_TRUE(GhostRun::trace.empty());
  for (int i = 0; i < RecordShelf::kKeep + 2; ++i) drive("cargo 1", "wait 1\nload Splash\n");
  const auto recent = drives.shelf().recent();
  EXPECT_EQ(recent.size(), static_cast<size_t>(RecordShelf::kKeep));
  // The newest are kept, numbered on from the oldest.
  EXPECT_EQ(recent.back().filename(), "drive-" + std::to_string(RecordShelf::kKeep + 5) + ".rec");
  EXPECT_TRUE(std::filesystem::exists(drives.shelf().bestFile("cargo 1")));
  EXPECT_TRUE(std::filesystem::exists(drives.shelf().bestFile("classic 0")));
}

TEST_F(ReplayTest, TheShelfKeepsToItsByteBound) {
  TempDir dir;
  const std::string text = record(
      "store TrainSpeed 20\nselect classic 0\nload \"Train simulation\"\n"
      "frames 1\nslider /Canvas/HUD/Throttle 1\nwait 5\n");
  // Room for the best and two drives: the oldest drive goes to make room, then nothing more fits.
  RecordShelf shelf(dir.path, betterRun, text.size() * 3 + 10);
  EXPECT_FALSE(shelf.keep(text, "classic 0").empty());
  EXPECT_FALSE(shelf.keep(text, "classic 0").empty());
  EXPECT_FALSE(shelf.keep(text, "classic 0").empty());
  EXPECT_LE(shelf.bytes(), text.size() * 3 + 10);
  EXPECT_EQ(shelf.recent().size(), 2u);
  RecordShelf tiny(dir.path / "tiny", betterRun, text.size() / 2);
  EXPECT_TRUE(tiny.keep(text, "classic 0").empty());
}

TEST_F(ReplayTest, ARecordFilledToTheSizeBoundReplays) {
  const std::string text = record(kManualDrive);
  const Record r = parseRecord(text, "drive");
  // Padding that changes nothing (a still pointer) after the drive's last input, to the bound.
  RecordWriter w(r.facts);
  for (const auto& e : r.events) ASSERT_TRUE(w.event(e.frame, e.kind, e.words));
  while (w.event(r.frames, "axis", {"Mouse X", "0"})) {
  }
  w.results(r.results);
  const std::string full = w.finish(r.frames);
  EXPECT_GT(full.size(), kMaxRecordBytes - RecordWriter::kTailRoom);
  EXPECT_LE(full.size(), kMaxRecordBytes);
  const auto out = replay(full);
  EXPECT_EQ(out.problem, "");
  EXPECT_EQ(out.results, r.results);
}

TEST_F(ReplayTest, AKeptDriveIsWatchedFromTheCompletePanelAndTheMenuComesBack) {
  TempDir dir;
  GameSession s(dir.path);
  DriveRecords drives(*s.engine, dir.path);
  ScriptRunner runner(*s.engine);
  auto run = [&](const std::string& text) {
    auto failure = runner.runText(text, "watch");
    ASSERT_FALSE(failure) << failure->message;
  };
  run(R"(store TrainSpeed 20
store TotalScore 100
select classic 0
load "Train simulation"
frames 1
autopilot on
wait-until /Canvas/CompletePanel active 120
frames 2
expect /Canvas/CompletePanel/Box/WatchReplay active
)");
  const int coins = s.store->getInt("TotalScore");
  ASSERT_GT(coins, 100);
  const Record kept = readRecordFile(drives.lastDrive());
  run(R"(click /Canvas/CompletePanel/Box/WatchReplay
frames 1
expect scene "Train simulation"
expect /ReplayBar/Bar active
)");
  EXPECT_FALSE(Automation::autopilot);
  EXPECT_TRUE(ReplayWatch::watching());
  // The player's hands reach only the bar while the drive plays by itself.
  run("wait-until /Canvas/HUD/Throttle active 30\nslider /Canvas/HUD/Throttle 0.5");
  EXPECT_NE(s.engine->findObject("/Canvas/HUD/Throttle")->get<Slider>()->value, 0.5f);
  run("click /ReplayBar/Bar/Speed4\nclick /ReplayBar/Bar/Pause\nframes 30");
  ASSERT_NE(Replayer::current(), nullptr);
  EXPECT_TRUE(Replayer::current()->paused);
  EXPECT_EQ(Replayer::current()->speed, 4);
  run("click /ReplayBar/Bar/Pause\nclick /ReplayBar/Bar/Camera");
  while (!Replayer::current()->done()) runner.frames(1);
  EXPECT_EQ(Replayer::current()->problem(), "");
  EXPECT_EQ(RecordHooks::results(*s.engine), kept.results);
  run("frames 1\nexpect text /ReplayBar/Bar/Label/Text \"REPLAY OVER  classic 0\"");
  // The coins the replay credited went to its own store; the player's are as they were.
  EXPECT_NE(SettingsStore::current(), s.store.get());
  run("click /ReplayBar/Bar/Menu\nframes 1\nexpect scene MainMenu");
  EXPECT_FALSE(ReplayWatch::watching());
  EXPECT_EQ(SettingsStore::current(), s.store.get());
  EXPECT_EQ(s.store->getInt("TotalScore"), coins);
  EXPECT_EQ(drives.shelf().recent().size(), 1u);  // the watch was not kept as a drive
  // The level button of the menu offers the best run now.
  run("call MainMenu.ClassicModeSel\nframes 2\nexpect /Canvas/LevelSel/Levels/Level1/Watch active\n"
      "expect /Canvas/LevelSel/Levels/Level2/Watch inactive");
}

TEST_F(ReplayTest, ARecordOfOtherContentIsRefusedOnTheLevelButtonSayingSo) {
  TempDir dir;
  GameSession s(dir.path);
  DriveRecords drives(*s.engine, dir.path);
  ScriptRunner runner(*s.engine);
  // A sound record of content that has changed since: the same drive under another identity.
  Record made = parseRecord(record("store TrainSpeed 20\nselect classic 3\n"
                                   "load \"Train simulation\"\nframes 10\n"),
                            "made");
  made.facts.content = "0000000000000000";
  RecordWriter w(made.facts);
  for (const auto& e : made.events) w.event(e.frame, e.kind, e.words);
  const std::string text = w.finish(made.frames);
  std::filesystem::create_directories(drives.shelf().folder());
  std::ofstream(drives.shelf().bestFile("classic 3")) << text;
  auto shown = runner.runText(
      "load MainMenu\ncall MainMenu.ClassicModeSel\nframes 2\n"
      "expect /Canvas/LevelSel/Levels/Level4/Watch active\n");
  ASSERT_FALSE(shown) << shown->message;
  std::string why;
  EXPECT_FALSE(ReplayWatch::watch(*s.engine, drives.shelf().bestFile("classic 3"), why));
  EXPECT_NE(why.find("made with other content (identity 0000000000000000"), std::string::npos)
      << why;
  EXPECT_FALSE(ReplayWatch::watching());
  EXPECT_NE(s.engine->findObject("/ReplayRefused/Note"), nullptr);
}

}  // namespace
}  // namespace sw::test
