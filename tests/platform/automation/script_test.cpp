// The automation script language: every command, refused pointer actions, failure reports, the
// binary.
#include "platform/automation/script.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "../engine/engine_test_util.h"
#include "app/register_all.h"
#include "core/level_selection.h"
#include "platform/audio/listener.h"
#include "platform/device/device.h"
#include "platform/ui/controls.h"

namespace sw {
namespace {

using test::TempDir;

// The component the scripts poke at: counters, a label reference, a camera list and a static.
class ScrProbe : public Behaviour {
 public:
  // Raised by Add and Bump. The panel's Go, Locked and Hidden buttons all call Bump, so a click
  // that should have been refused shows up here.
  int count = 0;
  // Goes up by one per update, which lets the tests count the frames that ran since the scene was
  // loaded.
  int updates = 0;
  float speed = 0;
  std::string title;
  Ref<Text> label;
  std::vector<Ref<SceneObject>> cam;
  // Keeps the order of presses and releases, which two counters could not show.
  std::vector<std::string> calls;
  // Shared by all probes and kept across scenes and tests, so SetUp puts it back to 0.
  static int level;

  void update() override { ++updates; }
  void Add(int n) { count += n; }
  void Bump() { ++count; }
  void Speed(float v) { speed = v; }
  void Down() { calls.push_back("down"); }
  void Up() { calls.push_back("up"); }
  void Rename(std::string s) { title = s; }
  // Scripts and scene files reach the probe through the names given here, not the C++ names, so a
  // member left out cannot be set, read or called by a script. Add takes an int and Speed a float,
  // which gives the failure cases one operation of each number type to overflow.
  static void describe(TypeInfo<ScrProbe>& t) {
    t.field("count", &ScrProbe::count)
        .field("updates", &ScrProbe::updates)
        .field("speed", &ScrProbe::speed)
        .field("title", &ScrProbe::title)
        .field("label", &ScrProbe::label)
        .field("cam", &ScrProbe::cam)
        .staticField("level", &ScrProbe::level)
        .op("Add", &ScrProbe::Add)
        .op("Bump", &ScrProbe::Bump)
        .op("Speed", &ScrProbe::Speed)
        .op("Down", &ScrProbe::Down)
        .op("Up", &ScrProbe::Up)
        .op("Rename", &ScrProbe::Rename);
  }
};
int ScrProbe::level = 0;

// Each object serves a particular case. Probe comes before Probe2, so a bare ScrProbe reference
// means Probe. /Cams/B is inactive, and it is cam[1] of Probe but cam[0] of Probe2, which tells
// the two apart. Go keeps its text in a child, Locked and Hidden are wired to Bump although clicks
// on them must fail, and Plain has no control at all.
const char* kPanel = R"({"objects": [
  {"name": "Probe", "components": [{"type": "ScrProbe", "label": "/Canvas/Label", "cam": ["/Cams/A", "/Cams/B"]}]},
  {"name": "Probe2", "components": [{"type": "ScrProbe", "cam": ["/Cams/B"]}]},
  {"name": "Cams", "children": [{"name": "A"}, {"name": "B", "active": false}]},
  {"name": "Canvas", "children": [
    {"name": "Label", "components": [{"type": "Text", "text": "Ready"}]},
    {"name": "Go", "components": [{"type": "Button", "onClick": [{"target": "/Probe", "op": "ScrProbe.Bump"}]}],
     "children": [{"name": "Caption", "components": [{"type": "Text", "text": "Go!"}]}]},
    {"name": "Locked", "components": [{"type": "Button", "interactable": false,
      "onClick": [{"target": "/Probe", "op": "ScrProbe.Bump"}]}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Button",
      "onClick": [{"target": "/Probe", "op": "ScrProbe.Bump"}]}]},
    {"name": "Throttle", "components": [{"type": "Slider", "maxValue": 1,
      "onValueChanged": [{"target": "/Probe", "op": "ScrProbe.Speed"}]}]},
    {"name": "Frozen", "components": [{"type": "Slider", "interactable": false}]},
    {"name": "Hold", "components": [{"type": "PointerEvents",
      "pointerDown": [{"target": "/Probe", "op": "Down"}], "pointerUp": [{"target": "/Probe", "op": "Up"}]}]},
    {"name": "Plain"}]}]})";

class ScriptTest : public ::testing::Test {
 protected:
  // Also called by hand in the failing-line test, so it must work on a fixture that has already
  // been used. It resets the static level and the level selection because neither belongs to the
  // session and both would carry over from the test before.
  void SetUp() override {
    registerAllTypes();
    registry().add<ScrProbe>("ScrProbe");
    // Keeps lower-level messages out of the test output, as many scripts here fail on purpose;
    // TearDown puts Info back.
    log::setMinLevel(log::Level::Error);
    session = std::make_unique<GameSession>(dir.path);
    // The panel is appended to the existing scene list, so the scenes already there can still be
    // loaded by name.
    auto list = session->engine->sceneList();
    list.push_back({"Panel", dir.write("panel.json", kPanel)});
    session->engine->setSceneList(list);
    runner = std::make_unique<ScriptRunner>(*session->engine);
    ScrProbe::level = 0;
    LevelSelection::reset();
  }
  // The listener volume and the local clock are global. Left changed, they would reach later
  // tests, such as the dump test that expects volume 1.
  void TearDown() override {
    AudioListener::volume = 1;
    LocalClock::reset();
    log::setMinLevel(log::Level::Info);
  }
  Engine& engine() { return *session->engine; }
  // Looks the probe up afresh on each call, so the tests hold no pointer across a load. It finds
  // the probe on /Probe, the first in the panel.
  ScrProbe* probe() { return engine().findFirst<ScrProbe>(); }
  // Runs a script that must pass, reporting the failure otherwise.
  void pass(const std::string& text) {
    // The result is empty when the script passed and otherwise holds the failure. The check is an
    // EXPECT, so a test goes on to its own checks after a failed script.
    auto f = runner->runText(text);
    EXPECT_FALSE(f) << (f ? f->message : "");
  }

  // The order of these three matters: members are destroyed in reverse, so the runner goes before
  // the engine it was built on, and the session before the folder it was opened with.
  TempDir dir;
  std::unique_ptr<GameSession> session;
  std::unique_ptr<ScriptRunner> runner;
};

TEST_F(ScriptTest, TimeCommandsAdvanceUnscaledFrames) {
  pass("load \"Panel\"\n# a comment line\n\nframes 3\n");
  // Exactly 3, so load itself runs no update.
  EXPECT_EQ(probe()->updates, 3);
  engine().clock().timeScale = 0;
  // Half a second at 60 frames a second is 30 frames, which with the 3 before makes 33. A wait
  // counted in scaled time would never end here, as the time scale is 0.
  pass("wait 0.5   # trailing comment\n");
  EXPECT_EQ(probe()->updates, 33) << "wait counts real time, even with the game paused";
  EXPECT_NEAR(engine().clock().realTime, 33 / 60.0, 1e-9);
}

TEST_F(ScriptTest, LoadSelectAndStoreWriteWhatTheGameReads) {
  pass(R"(load "Panel"
expect scene "Panel"
select classic 4
store TotalScore 250
store Music 0.3
store UnlockedTrain3 1
expect store TotalScore 250
expect store Music 0.3
)");
  EXPECT_EQ(LevelSelection::mode1, 1);
  EXPECT_EQ(LevelSelection::mode2, 0);
  EXPECT_EQ(LevelSelection::currentLevelM1, 4);
  EXPECT_EQ(session->store->getInt("TotalScore"), 250);
  EXPECT_FLOAT_EQ(session->store->getFloat("Music"), 0.3f) << "Music is a float key";
  // The script names no type; the key decides it. Music went in as a float, so reading it as an
  // int gives the default 0.
  EXPECT_EQ(session->store->getInt("Music"), 0);
  EXPECT_EQ(session->store->getInt("UnlockedTrain3"), 1);
  // Choosing one mode must also clear the other, so both flags are checked after each select.
  pass("select cargo 2\n");
  EXPECT_EQ(LevelSelection::mode1, 0);
  EXPECT_EQ(LevelSelection::mode2, 1);
  EXPECT_EQ(LevelSelection::curren_levelm2, 2);
}

TEST_F(ScriptTest, CallAndSetReachTheFirstLiveComponentAndStatics) {
  // Add 3 and Bump give the count of 4. The unquoted 42 goes into a string field and must stay the
  // text "42". The label is given as an object path and ends up pointing at the Text component on
  // that object.
  pass(R"(load "Panel"
call ScrProbe.Add 3
call ScrProbe.Bump
call ScrProbe.Rename "Station Ahead"
set ScrProbe.speed 0.5
set ScrProbe.title 42
set ScrProbe.level 7
set ScrProbe.label /Canvas/Go/Caption
expect field ScrProbe.count 4
expect field ScrProbe.level 7
expect field ScrProbe.title "42"
expect text ScrProbe.label "Go!"
)");
  EXPECT_EQ(probe()->count, 4);
  EXPECT_FLOAT_EQ(probe()->speed, 0.5f);
  EXPECT_EQ(ScrProbe::level, 7);
  EXPECT_EQ(probe()->label->text, "Go!");
  EXPECT_EQ(probe()->title, "42");
}

TEST_F(ScriptTest, PointerCommandsActLikeAPointer) {
  // The slider is moved twice, and each value reaches the probe through onValueChanged and Speed.
  // The second, 7, lies above maxValue 1, so the probe must end with 1 and not 7.
  pass(R"(load "Panel"
click /Canvas/Go
click /Canvas/Go
press /Canvas/Hold
release /Canvas/Hold
slider /Canvas/Throttle 0.25
slider /Canvas/Throttle 7
)");
  EXPECT_EQ(probe()->count, 2);
  EXPECT_EQ(probe()->calls, (std::vector<std::string>{"down", "up"}));
  EXPECT_FLOAT_EQ(probe()->speed, 1.0f) << "the slider clamps to its range and passes its value on";
}

TEST_F(ScriptTest, ExpectationsAndPrintsReadObjectsTextsFieldsAndState) {
  session->store->setFloat("Sound", 0.75f);
  // Set before the script loads the scene, so the later "expect volume 0.5" also shows that a load
  // leaves the volume alone.
  AudioListener::volume = 0.5f;
  // 0.30005 must match a speed of 0.3, while the failure table refuses 0.0002 against 0, so the
  // two lines together bound the tolerance of number checks. The list for cam has no spaces
  // because expect field takes one value, and the table shows the spaced form being refused.
  pass(R"(load "Panel"
slider /Canvas/Throttle 0.3
expect /Cams/A active
expect /Cams/B inactive
expect ScrProbe.cam[0] active
expect ScrProbe.cam[1] inactive
expect /Canvas/Hidden inactive
expect text /Canvas/Label "Ready"
expect text /Canvas/Go "Go!"
expect field ScrProbe.speed 0.30005
expect field ScrProbe.cam ["/Cams/A","/Cams/B"]
expect timescale 1
expect volume 0.5
print field ScrProbe.speed
print store Sound
print store TotalScore
print text ScrProbe.label
print scene
)");
  // Prints add one line each and passing expectations add none. The float shows as 0.3 rather than
  // its longer stored value, and TotalScore, which was not stored, prints as 0.
  EXPECT_EQ(runner->output(),
            (std::vector<std::string>{"ScrProbe.speed = 0.3", "Sound = 0.75", "TotalScore = 0",
                                      "ScrProbe.label = Ready", "scene = Panel"}));
}

// One REF grammar for every command: an object path, Type.field, or /Path:Type.field for the
// component of one object (two probes here, so the first live one is not the one meant); the
// transform and colours read as fields.
TEST_F(ScriptTest, OneRefGrammarNamesOneObjectsComponentInEveryCommand) {
  // The wait-until lines name a state that already holds, so they pass without using up their
  // second. /Cams has no transform of its own in the panel, which is why position and
  // localPosition of /Cams/A read the same.
  pass(R"(load "Panel"
set /Probe2:ScrProbe.count 7
expect field /Probe2:ScrProbe.count 7
expect field ScrProbe.count 0
expect field /Probe:ScrProbe.count 0
print field /Probe2:ScrProbe.count
expect /Probe2:ScrProbe.cam[0] inactive
wait-until /Probe2:ScrProbe.cam[0] inactive 1
wait-until ScrProbe.cam[1] inactive 1
set /Cams/A:Transform.position [1,2,3]
set /Cams/A:Transform.rotation [0,90,0]
set /Cams/A:Transform.scale [2,2,2]
expect field /Cams/A:Transform.position [1,2,3]
expect field /Cams/A:Transform.localPosition [1,2,3]
expect field /Cams/A:Transform.rotation [0,90,0]
expect field /Cams/A:Transform.scale [2,2,2]
set /Canvas/Label:Text.color [1,0,0,1]
expect field /Canvas/Label:Text.color [1,0,0,1]
print field /Cams/A:Transform.position
expect-missing /Cams/C
)");
  // The label before the equals sign is the reference as the script wrote it, path included.
  EXPECT_EQ(runner->output(), (std::vector<std::string>{"/Probe2:ScrProbe.count = 7",
                                                        "/Cams/A:Transform.position = [1, 2, 3]"}));
  EXPECT_EQ(engine().findObject("/Probe2")->get<ScrProbe>()->count, 7);
  EXPECT_EQ(engine().findObject("/Probe")->get<ScrProbe>()->count, 0);
}

// A REF that names nothing fails at once, in every command and whatever state is expected: a
// misspelt path used to pass as inactive, and wait-until waited out its whole time.
TEST_F(ScriptTest, ARefThatNamesNothingFailsAtOnce) {
  // The wait-until lines ask for 50 seconds, which would be 3000 frames, so a wait that ran
  // despite the bad reference shows in the frame count. /Cams/B is inactive but still exists, so
  // expect-missing must fail on it and say so.
  const std::pair<const char*, const char*> cases[] = {
      {"expect /Missing inactive", "no object at '/Missing'"},
      {"expect /Missing active", "no object at '/Missing'"},
      {"wait-until /Missing inactive 50", "no object at '/Missing'"},
      {"wait-until ScrProbe.nothing active 50", "ScrProbe has no field 'nothing'"},
      {"wait-until Nobody.field active 50", "unknown component type 'Nobody'"},
      {"wait-until ScrProbe.count active 50", "ScrProbe.count names no object (0)"},
      {"expect field /Missing:ScrProbe.count 0", "no object at '/Missing'"},
      {"expect field /Cams/A:ScrProbe.count 0", "'/Cams/A' has no ScrProbe"},
      {"print field /Cams/A:Transform.spin", "Transform has no field 'spin'"},
      {"print field /Cams/A", "'/Cams/A' names an object"},
      {"set /Missing:Transform.position [0,0,0]", "no object at '/Missing'"},
      {"set /Cams/A:Transform.position north", "expected [x, y, z]"},
      {"expect-missing /Cams/B", "expected no object at '/Cams/B', found one (inactive)"},
      {"expect-missing ScrProbe.cam", "expected expect-missing /Path"},
  };
  for (const auto& [line, message] : cases) {
    SCOPED_TRACE(line);
    pass("load \"Panel\"");
    // Taken after the load, so that any frame counted from here on belongs to the failing line.
    const uint64_t before = engine().clock().frameCount;
    auto f = runner->runText(line);
    // Must stop the test here, as the next line reads the message through f.
    ASSERT_TRUE(f) << "passed";
    EXPECT_NE(f->message.find(message), std::string::npos) << f->message;
    EXPECT_EQ(engine().clock().frameCount, before) << "failed at once, without waiting";
  }
}

TEST_F(ScriptTest, DumpWritesTheLoadedObjectsAsJson) {
  pass("load \"Panel\"\nslider /Canvas/Throttle 0.5\ndump " + (dir.path / "state.json").string() +
       "\n");
  std::ifstream in(dir.path / "state.json");
  // Stops before the parse, which would throw on a missing file and hide the real cause.
  ASSERT_TRUE(in);
  const json d = json::parse(in);
  EXPECT_EQ(d["scene"], "Panel");
  EXPECT_EQ(d["timescale"], 1.0);
  EXPECT_EQ(d["volume"], 1.0);
  // Keyed by path so that the checks do not depend on the order in which objects are dumped.
  std::map<std::string, json> byPath;
  for (const auto& o : d["objects"]) byPath[o["path"]] = o;
  // Inactive objects are written too, with their state; leaving them out would make them look
  // missing.
  EXPECT_EQ(byPath["/Cams/B"]["active"], false);
  EXPECT_EQ(byPath["/Cams/A"]["active"], true);
  EXPECT_EQ(byPath["/Canvas/Label"]["text"], "Ready");
  // 0.5 has an exact float form, so an exact comparison works; 0.3 could come back with extra
  // digits.
  EXPECT_EQ(byPath["/Canvas/Throttle"]["slider"], 0.5);
  EXPECT_EQ(byPath["/Canvas/Locked"]["interactable"], false);
}

// Seeding again must restart the sequence from its beginning, so five draws after each seed are
// compared as whole lists. No scene is loaded, so nothing else in a scene can draw numbers in
// between.
TEST_F(ScriptTest, SeedMakesRandomNumbersRepeat) {
  pass("seed 42\n");
  std::vector<int> a;
  for (int i = 0; i < 5; ++i) a.push_back(engine().random().range(0, 1000));
  pass("seed 42\n");
  std::vector<int> b;
  for (int i = 0; i < 5; ++i) b.push_back(engine().random().range(0, 1000));
  EXPECT_EQ(a, b);
}

TEST_F(ScriptTest, ClockSetsTheLocalTimeWhichThenRunsOn) {
  // 2024 is a leap year, so the 29th is accepted, while the failure table has the 30th refused.
  pass("clock 2024-02-29 23:59:58\n");
  LocalDateTime t = LocalClock::now();
  EXPECT_EQ(t.day, 29);
  EXPECT_EQ(t.second, 58);
  // Two seconds before midnight plus 3 gives 00:00:01 on 1 March, so second, day and month all
  // roll over in one wait.
  pass("wait 3\n");
  t = LocalClock::now();
  EXPECT_EQ(t.month, 3);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.second, 1);
}

struct FailCase {
  const char* line;
  const char* fragment;  // of the message, which also carries "script:3:"
};

// Each runs after "load Panel" and one comment line, so the failing line is line 3.
const FailCase kFailures[] = {
    {"expect field ScrProbe.count 5", "expected ScrProbe.count = 5, got 0"},
    {"expect field ScrProbe.speed 0.0002", "expected ScrProbe.speed = 0.0002, got 0"},
    {"expect field ScrProbe.cam[5] x", "ScrProbe.cam[5] is out of range"},
    {"expect field ScrProbe.cam[one] x",
     "expected a whole number from 0 to 2147483647 for the index of ScrProbe.cam[one]"},
    {"expect field ScrProbe.ghost 1", "ScrProbe has no field 'ghost'"},
    {"expect text /Canvas/Label \"Nope\"",
     "expected text \"Nope\" at /Canvas/Label, got \"Ready\""},
    {"expect text /Cams/A \"x\"", "'/Cams/A' has no text"},
    {"expect /Cams/B active", "expected /Cams/B active, got inactive"},
    {"expect /Cams/A inactive", "expected /Cams/A inactive, got active"},
    {"expect /Cams/A visible", "expected 'active' or 'inactive'"},
    {"expect store TotalScore 1", "expected store TotalScore = 1, got 0"},
    {"expect scene \"Other\"", "expected scene \"Other\", got \"Panel\""},
    {"expect timescale 0.5", "expected timescale 0.5, got 1"},
    {"expect volume 0.2", "expected volume 0.2, got 1"},
    {"click /Canvas/Locked", "click refused: '/Canvas/Locked' is not interactable"},
    {"click /Canvas/Hidden", "click refused: '/Canvas/Hidden' is hidden"},
    {"press /Canvas/Plain", "press refused: '/Canvas/Plain' is not a control"},
    {"slider /Canvas/Frozen 0.5", "slider refused: '/Canvas/Frozen' is not interactable"},
    {"slider /Canvas/Go 1", "'/Canvas/Go' is not a slider"},
    {"slider /Canvas/Throttle half", "for slider, got 'half'"},
    {"slider /Canvas/Throttle nan", "for slider, got 'nan'"},
    {"click /Canvas/Gone", "no object at '/Canvas/Gone'"},
    {"call ScrProbe.Add many", "ScrProbe.Add expects an int argument"},
    {"call ScrProbe.Add 99999999999", "ScrProbe.Add expects an int argument inside the int range"},
    {"call ScrProbe.Speed 1e300", "expects a float argument inside the float range, got 1e+300"},
    {"call ScrProbe.Fly", "ScrProbe has no operation 'Fly'"},
    {"call Nobody.Go", "unknown component type 'Nobody'"},
    {"call Text", "expected call Type.Op"},
    {"set ScrProbe.nope 1", "ScrProbe has no field 'nope'"},
    {"expect field ScrProbe.cam [\"/Cams/A\", \"/Cams/B\"]", "expect field takes one value"},
    {"set ScrProbe.count lots", "expected an integer"},
    {"set ScrProbe.label /Cams/A", "'/Cams/A' has no Text component"},
    {"load \"Nowhere\"", "no scene named 'Nowhere'"},
    {"wait soon", "expected a number from 0 to 100000 for wait, got 'soon'"},
    {"wait nan", "for wait, got 'nan'"},
    {"wait -5", "for wait, got '-5'"},
    {"wait 1e9", "for wait, got '1e9'"},
    {"frames", "'frames' needs 1 argument(s)"},
    {"key", "expected key NAME [down|up]"},
    {"key W sideways", "expected key NAME [down|up]"},
    {"key Wubble", "unknown key 'Wubble'"},
    {"key F5", "no row of the key table answers to 'F5'"},
    {"frames -5", "expected a whole number from 0 to 10000000 for frames, got '-5'"},
    {"seed -1", "expected a whole number from 0 to 9007199254740991 for seed"},
    {"store TotalScore 2.5",
     "expected a whole number from -2147483648 to 2147483647 for TotalScore, got '2.5'"},
    {"store TotalScore 99999999999", "for TotalScore, got '99999999999'"},
    {"store Music 1e39", "for Music, got '1e39'"},
    {"select cargo 2147483647", "expected a whole number from 0 to 9 for select"},
    {"select classic -1", "expected a whole number from 0 to 9 for select"},
    {"wait-until /Cams/A inactive nan", "for wait-until, got 'nan'"},
    {"store TotalScroe 5", "unknown stored key 'TotalScroe'"},
    {"expect store UnlockedTrain 1", "unknown stored key 'UnlockedTrain'"},
    {"clock 2024-02-30 10:00:00", "expected clock YYYY-MM-DD HH:MM:SS"},
    {"select arcade 1", "expected select classic|cargo N"},
    {"print nothing", "print what?"},
    {"jump 3", "unknown command 'jump'"},
};

TEST_F(ScriptTest, AFailingLineReportsItsNumberAndWhatWasExpected) {
  for (const FailCase& c : kFailures) {
    SCOPED_TRACE(c.line);
    // The runner goes first because it was built on the session's engine. SetUp would otherwise
    // replace the session while the old runner still referred to it.
    runner.reset();
    session.reset();
    SetUp();  // a fresh scene and store per case
    const std::string text =
        std::string("load \"Panel\"\n# then the failing line\n") + c.line + "\nframes 1\n";
    auto f = runner->runText(text);
    ASSERT_TRUE(f) << "passed";
    EXPECT_EQ(f->line, 3);
    EXPECT_EQ(f->message.rfind("script:3: ", 0), 0u) << f->message;
    EXPECT_NE(f->message.find(c.fragment), std::string::npos) << f->message;
    // This also covers refused waits: "wait nan" or "frames -5" must not run a single frame first.
    // For the failed load it shows that the panel stays loaded, as the probe is still found.
    EXPECT_EQ(probe()->updates, 0) << "no line after the failure runs";
    EXPECT_EQ(probe()->count, 0) << "a refused control did nothing";
  }
}

// Runs the real binary on a script; returns its exit status and everything it printed.
std::pair<int, std::string> runBinary(const TempDir& dir, const std::string& script) {
  const auto file = dir.write("run.script", script);
  // The data folder is the same for each call with the same dir, so what one run stores the next
  // can read. Errors are sent to standard output because popen reads just that stream, and the
  // test looks for the failure message in it.
  const std::string cmd = std::string(STEELWAY_BINARY) + " --headless --script " + file.string() +
                          " --data-dir " + (dir.path / "data").string() + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  // A longer line arrives in several pieces, which the loop joins again by appending.
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  const int status = p ? pclose(p) : -1;
  // pclose gives a wait status, not an exit code. A run ended by a signal, or one that could not
  // be started, comes back as -1, so it can't pass for a normal 0.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(ScriptBinaryTest, TheBinaryPlaysAScriptKeepsTheStoreAndReportsTheFailingLine) {
  ASSERT_TRUE(std::filesystem::exists(STEELWAY_BINARY))
      << "build the steelway target before the tests";
  TempDir dir;
  // Made before the first run so that both runs are pointed at an existing folder.
  std::filesystem::create_directories(dir.path / "data");
  auto [ok, okOut] = runBinary(dir, R"(load "Sandbox"
click /Canvas/PressMe
expect field SandboxDemo.presses 1
expect text /Canvas/Label "Pressed 1"
wait 3.5
expect text /Canvas/Status "Go"
store TotalScore 1200
print store TotalScore
)");
  EXPECT_EQ(ok, 0) << okOut;
  EXPECT_NE(okOut.find("TotalScore = 1200"), std::string::npos) << okOut;

  auto [bad, badOut] = runBinary(dir, R"(# a second run sees what the first one stored
expect store TotalScore 1200
load "Sandbox"
expect field SandboxDemo.presses 3
click /Canvas/PressMe
)");
  EXPECT_NE(bad, 0) << badOut;
  // A script read from a file is reported under its file name, where text given straight to the
  // runner is reported as "script".
  EXPECT_NE(badOut.find("run.script:4:"), std::string::npos) << badOut;
  EXPECT_NE(badOut.find("expected SandboxDemo.presses = 3, got 0"), std::string::npos) << badOut;
}

}  // namespace
}  // namespace sw
