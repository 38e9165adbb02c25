// Callback order, activation, creation and destruction mid-frame, broken references, persistence.
#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "platform/engine/engine.h"

namespace sw {
namespace {

using test::journal;
using test::journalOf;

// Writes every callback it receives into the journal as "<who>.<callback>".
class LcProbe : public Behaviour {
 public:
  // A probe's awake runs inside add(), before the caller can set who, so the name has to be
  // waiting when the constructor runs.
  static std::string nextWho;  // names a probe made by code before its awake
  std::string who = "p";
  bool timed = false;       // start a delayed call and a sequence from start()
  bool quietFixed = false;  // leave fixed steps out of the journal where frame lengths vary
  int updates = 0;

  LcProbe() {
    // The exchange empties nextWho, so one name goes to one probe and later probes fall back to
    // "p".
    if (!nextWho.empty()) who = std::exchange(nextWho, {});
  }

  void note(const std::string& what) { journal().push_back(who + "." + what); }
  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override {
    note("start");
    if (timed) {
      // A delay of 0 does not run the call at once: Ping first appears in the frame after start.
      // The sequence, by contrast, runs to its first co_await inside startSequence.
      invoke("Ping", 0);
      startSequence(Steps());
    }
  }
  void fixedUpdate() override {
    if (!quietFixed) note("fixedUpdate");
  }
  void update() override {
    ++updates;
    note("update");
  }
  void lateUpdate() override { note("lateUpdate"); }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }
  void Ping() { note("Ping"); }
  // The 100 second wait outlasts the time the tests simulate, so step2 is not expected in a
  // journal and the sequence stays alive until something stops it.
  Sequence Steps() {
    note("step0");
    co_await nextFrame();
    note("step1");
    co_await seconds(100);
    note("step2");
  }
  static void describe(TypeInfo<LcProbe>& t) {
    // Registering Ping as an operation lets invoke find it by its string name, and the who field
    // lets scene JSON name a probe.
    t.field("who", &LcProbe::who).field("timed", &LcProbe::timed).op("Ping", &LcProbe::Ping);
  }
};

// Creates one probe object per update, under the object it sits on.
class LcSpawner : public Behaviour {
 public:
  // The size before each push numbers the probes, so made[0] is s0 from the first update and
  // made[1] is s1 from the second.
  std::vector<LcProbe*> made;
  void update() override {
    auto& o = engine().createObject("spawned" + std::to_string(made.size()), &object());
    // Set before add(), because awake and onEnable are journalled during that call.
    LcProbe::nextWho = "s" + std::to_string(made.size());
    made.push_back(o.add<LcProbe>());
    made.back()->quietFixed = true;
  }
  static void describe(TypeInfo<LcSpawner>&) {}
};

// Destroys another object from inside its update.
class LcKiller : public Behaviour {
 public:
  Ref<SceneObject> victim;
  bool armed = false;
  // Starts true so the test fails if the update never reaches the destroy; only a lookup that
  // finds nothing sets it false.
  bool sawVictimAfterDestroy = true;
  void update() override {
    if (!armed || !victim) return;
    // Disarmed before destroying, so the kill happens once. The test arms it only after a first
    // frame has let the victim start.
    armed = false;
    engine().destroy(*victim);
    sawVictimAfterDestroy = engine().findObject("/Victim") != nullptr;
  }
  static void describe(TypeInfo<LcKiller>& t) { t.field("victim", &LcKiller::victim); }
};

// Reads through an unset reference in every callback kind the engine guards.
class LcBroken : public Behaviour {
 public:
  // Left unset by the tests, so each use through -> raises a missing reference error.
  Ref<SceneObject> target;
  int updates = 0;
  void update() override {
    // Counted before the failing line, so the counter shows that update was called even though it
    // did not finish.
    ++updates;
    target->setActive(true);
  }
  void Later() { target->setActive(true); }
  Sequence Walk() {
    // Waiting a frame first makes the failure happen when the engine resumes the sequence, not
    // inside the startSequence call.
    co_await nextFrame();
    target->setActive(true);
  }
  static void describe(TypeInfo<LcBroken>& t) {
    // The log quotes the field name given here, which is how a message can say 'target'.
    t.field("target", &LcBroken::target).op("Later", &LcBroken::Later);
  }
};

// Keeps itself across loads and removes any later copy of itself at its start.
class LcKeeper : public Behaviour {
 public:
  static Ref<LcKeeper> instance;
  int serial = 0;
  // Done in awake, so a copy is already persistent before its start decides whether it stays.
  // Between the two, both keepers exist.
  void awake() override { engine().dontDestroyOnLoad(object()); }
  void start() override {
    // The first keeper to start wins. A later copy finds instance set to another object and
    // destroys its own object, leaving instance untouched.
    if (instance && instance.get() != this) {
      engine().destroy(object());
      return;
    }
    instance = this;
  }
  static void describe(TypeInfo<LcKeeper>& t) {
    t.field("serial", &LcKeeper::serial).staticField("instance", &LcKeeper::instance);
  }
};
Ref<LcKeeper> LcKeeper::instance;
std::string LcProbe::nextWho;

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry().add<LcProbe>("LcProbe");
    registry().add<LcSpawner>("LcSpawner");
    registry().add<LcKiller>("LcKiller");
    registry().add<LcBroken>("LcBroken");
    registry().add<LcKeeper>("LcKeeper");
    // The journal is one static list for the whole process, so entries from an earlier test would
    // otherwise break the exact comparisons.
    journal().clear();
    log::setMinLevel(log::Level::Error);
  }
  // The log level is global too, and is put back for tests outside this fixture.
  void TearDown() override { log::setMinLevel(log::Level::Info); }
  Engine engine;
};

TEST_F(LifecycleTest, CallbacksRunInEngineOrderOverFrames) {
  auto& o = engine.createObject("A");
  auto* p = o.add<LcProbe>();
  // Setting this after add() still works, because start waits for the first frame.
  p->timed = true;
  EXPECT_EQ(journal(), (std::vector<std::string>{"p.awake", "p.onEnable"}));

  journal().clear();
  engine.frame();  // 1/60 s: less than one fixed step has passed
  EXPECT_EQ(journal(),
            (std::vector<std::string>{"p.start", "p.step0", "p.update", "p.lateUpdate"}));

  journal().clear();
  engine.frame();  // 2/60 s: the first 0.02 s step is due
  // Ping was requested before the sequence began, yet it runs after step1: resumed sequences come
  // before delayed calls, and both fall between update and lateUpdate.
  EXPECT_EQ(journal(), (std::vector<std::string>{"p.fixedUpdate", "p.update", "p.step1", "p.Ping",
                                                 "p.lateUpdate"}));

  journal().clear();
  o.setActive(false);
  EXPECT_EQ(journal(), (std::vector<std::string>{"p.onDisable"}));
  engine.destroy(o);
  EXPECT_EQ(journal().size(), 1u) << "onDisable is not repeated for an already hidden object";
  engine.frame();
  // destroy() only marks the end: onDestroy waits until the next frame finishes, and onDisable is
  // still there just once.
  EXPECT_EQ(journal(), (std::vector<std::string>{"p.onDisable", "p.onDestroy"}));
  EXPECT_EQ(engine.findObject("/A"), nullptr);
}

// Components that take only some callbacks: one of each kind, an override inherited from a base
// component, and a type attached without the engine seeing it (which gets every callback).
class LcUpdateOnly : public Behaviour {
 public:
  std::string who;
  void update() override { journal().push_back(who + ".update"); }
};
class LcInherits : public LcUpdateOnly {};
class LcLateOnly : public Behaviour {
 public:
  void lateUpdate() override { journal().push_back("late.lateUpdate"); }
  int order() const override { return 50; }
};
class LcStartOnly : public Behaviour {
 public:
  void start() override { journal().push_back("start.start"); }
};

TEST_F(LifecycleTest, EachCallbackReachesTheTypesThatTakeItInRegistrationOrder) {
  // The mask covers only the per-frame callbacks. A type that overrides start alone has an empty
  // mask, yet its start still runs below.
  EXPECT_EQ(callbacksOf<LcStartOnly>(), 0);
  EXPECT_EQ(callbacksOf<LcInherits>(), kUpdateCallback);
  EXPECT_EQ(callbacksOf<LcLateOnly>(), kLateUpdateCallback);
  EXPECT_EQ(callbacksOf<LcProbe>(), kFixedUpdateCallback | kUpdateCallback | kLateUpdateCallback);
  // Created first but journalled last, since the lateUpdate phase comes after every update
  // whatever the creation order.
  engine.createObject("L").add<LcLateOnly>();
  engine.createObject("A").add<LcUpdateOnly>()->who = "a";
  engine.createObject("S").add<LcStartOnly>();
  engine.createObject("B").add<LcInherits>()->who = "b";
  // Passed on as a plain Behaviour pointer, the concrete type is hidden, so the engine cannot tell
  // which callbacks it overrides. The object takes ownership; raw is kept only for looking at it.
  auto* raw = new LcInherits();
  raw->who = "raw";
  engine.createObject("R").attach(std::unique_ptr<Behaviour>(raw));
  EXPECT_EQ(raw->callbacks(), kAllCallbacks);
  engine.frame();
  EXPECT_EQ(journal(), (std::vector<std::string>{"start.start", "a.update", "b.update",
                                                 "raw.update", "late.lateUpdate"}));
}

TEST_F(LifecycleTest, SeveralFixedStepsRunBeforeUpdateInALongFrame) {
  engine.createObject("A").add<LcProbe>();
  // Gets start out of the way and leaves 1/60 s unspent. Without that remainder, 0.065 s would
  // hold only three fixed steps.
  engine.frame();
  journal().clear();
  engine.frame(0.065);  // 0.0167 + 0.065 = 0.0817 s: four 0.02 s steps are due
  EXPECT_EQ(journal(), (std::vector<std::string>{"p.fixedUpdate", "p.fixedUpdate", "p.fixedUpdate",
                                                 "p.fixedUpdate", "p.update", "p.lateUpdate"}));
}

TEST_F(LifecycleTest, DeactivationDisablesTheSubtreeAndStopsItsSequencesButNotDelayedCalls) {
  auto& parent = engine.createObject("Parent");
  auto& child = engine.createObject("Child", &parent);
  auto* p = child.add<LcProbe>();
  // Fixed steps depend on the time left over from earlier frames, so they are kept out of the
  // exact comparisons below.
  p->quietFixed = true;
  engine.frame();
  p->invoke("Ping", 0.5f);
  // Runs step0 at once and then waits, so exactly one sequence is live when the parent is hidden.
  p->startSequence(p->Steps());
  ASSERT_EQ(p->runningSequences(), 1);
  journal().clear();

  parent.setActive(false);
  EXPECT_EQ(journal(), (std::vector<std::string>{"p.onDisable"}));
  // Hiding the parent changes whether the child is active in the hierarchy but not the child's own
  // flag, which is why showing the parent again is enough to bring it back.
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  EXPECT_EQ(p->runningSequences(), 0);

  journal().clear();
  // One second passes the 0.5 second delay, so a delayed call that had been dropped would show up
  // as an empty journal.
  engine.run(1.0);
  EXPECT_EQ(journal(), (std::vector<std::string>{"p.Ping"}))
      << "the delayed call fires on the hidden object; its sequence and updates do not run";

  journal().clear();
  parent.setActive(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"p.onEnable"})) << "no second awake";
  engine.frame();
  EXPECT_EQ(journal(), (std::vector<std::string>{"p.onEnable", "p.update", "p.lateUpdate"}))
      << "no second start, and the stopped sequence stays stopped";
}

TEST_F(LifecycleTest, HidingAChildUnderAHiddenParentChangesNothingUntilTheParentShows) {
  auto& parent = engine.createObject("Parent");
  auto& child = engine.createObject("Child", &parent);
  child.add<LcProbe>();
  parent.setActive(false);
  journal().clear();
  // Only the child's own flag changes here, as it is already disabled through its parent. When the
  // parent shows, that flag keeps the child hidden, so no callback runs until the child is shown
  // itself.
  child.setActive(false);
  parent.setActive(true);
  EXPECT_TRUE(journal().empty());
  child.setActive(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"p.onEnable"}));
}

TEST_F(LifecycleTest, ObjectsCreatedDuringUpdateGetTheirFirstUpdateNextFrame) {
  auto* spawner = engine.createObject("Spawner").add<LcSpawner>();
  engine.frame();
  ASSERT_EQ(spawner->made.size(), 1u);
  // Awake and onEnable run during creation, but start, update and even the lateUpdate of the same
  // frame wait for the next one.
  EXPECT_EQ(journalOf("s0."), (std::vector<std::string>{"s0.awake", "s0.onEnable"}));
  EXPECT_EQ(spawner->made[0]->updates, 0);

  engine.frame();
  EXPECT_EQ(spawner->made[0]->updates, 1);
  // The second frame makes s1, which is again too new to update, while s0 gets its start and first
  // update.
  EXPECT_EQ(spawner->made[1]->updates, 0);
  EXPECT_EQ(journalOf("s0."), (std::vector<std::string>{"s0.awake", "s0.onEnable", "s0.start",
                                                        "s0.update", "s0.lateUpdate"}));
}

TEST_F(LifecycleTest, AnObjectDestroyedMidFrameIsGoneAtOnceAndRemovedAtTheFrameEnd) {
  // The killer updates first, so the victim's update of the same frame must be skipped.
  auto& killerObj = engine.createObject("Killer");
  auto* killer = killerObj.add<LcKiller>();
  auto& victim = engine.createObject("Victim");
  LcProbe::nextWho = "v";
  auto* vp = victim.add<LcProbe>();
  vp->quietFixed = true;
  // Lets the victim start while the killer is unarmed, so the journal of the next frame holds
  // nothing but the destruction.
  engine.frame();
  killer->victim = &victim;
  killer->armed = true;
  // Raw pointers such as vp dangle once the frame ends. These references turn empty instead, which
  // is what the checks after the frame read.
  Ref<LcProbe> probeRef = vp;
  Ref<SceneObject> objRef = &victim;
  journal().clear();

  engine.frame();
  EXPECT_FALSE(killer->sawVictimAfterDestroy);
  // No v.update appears: the victim was still due in this frame but is skipped after being
  // destroyed.
  EXPECT_EQ(journal(), (std::vector<std::string>{"v.onDisable", "v.onDestroy"}));
  EXPECT_FALSE(probeRef);
  EXPECT_FALSE(objRef);
  EXPECT_TRUE(engine.activeScene()->roots().size() == 1);
}

TEST_F(LifecycleTest, ComponentsOfInactiveObjectsAwakenOnFirstActivation) {
  // Inner is active itself but sits under an inactive parent, so it must sleep as well. The who
  // values are read before awake, since the awake entries already carry them.
  const json scene = json::parse(R"({"objects": [
    {"name": "Sleeper", "active": false, "components": [{"type": "LcProbe", "who": "z"}],
     "children": [{"name": "Inner", "components": [{"type": "LcProbe", "who": "i"}]}]},
    {"name": "Awake", "components": [{"type": "LcProbe", "who": "a"}]}]})");
  engine.loadSceneJson(scene, "S", "s.json");
  engine.frame();
  EXPECT_TRUE(journalOf("z.").empty());
  EXPECT_TRUE(journalOf("i.").empty());
  EXPECT_EQ(journalOf("a."), (std::vector<std::string>{"a.awake", "a.onEnable", "a.start",
                                                       "a.update", "a.lateUpdate"}));

  journal().clear();
  engine.findObject("/Sleeper")->setActive(true);
  // Activation wakes the whole subtree inside setActive; only start waits for the next frame, as
  // entry 2 after awake and onEnable.
  EXPECT_EQ(journalOf("z."), (std::vector<std::string>{"z.awake", "z.onEnable"}));
  EXPECT_EQ(journalOf("i."), (std::vector<std::string>{"i.awake", "i.onEnable"}));
  engine.frame();
  EXPECT_EQ(journalOf("z.")[2], "z.start");
}

TEST_F(LifecycleTest, AMissingReferenceLogsOneLineAndTheGameRunsOn) {
  auto& o = engine.createObject("Broken");
  auto* broken = o.attach(registry().find("LcBroken")->make());
  // Created after the broken component, so it updates later and would miss its turn if the failure
  // ended the frame.
  auto* after = engine.createObject("After").add<LcProbe>();
  log::Capture cap;
  engine.frame();
  ASSERT_EQ(cap.count("missing reference"), 1) << ::testing::PrintToString(cap.lines());
  // The line must identify the component type, the field, the callback and the object's path.
  const std::string& line = cap.lines()[0];
  EXPECT_NE(line.find("LcBroken"), std::string::npos) << line;
  EXPECT_NE(line.find("'target'"), std::string::npos) << line;
  EXPECT_NE(line.find("update"), std::string::npos) << line;
  EXPECT_NE(line.find("/Broken"), std::string::npos) << line;
  EXPECT_EQ(after->updates, 1) << "a later component still updates in the same frame";

  engine.frame();
  // A failure does not disable the component: it is called again the next frame and fails again.
  EXPECT_EQ(static_cast<LcBroken*>(broken)->updates, 2);
  EXPECT_EQ(cap.count("missing reference"), 2) << "one line per failed callback, every frame";
  EXPECT_EQ(after->updates, 2);
}

TEST_F(LifecycleTest, MissingReferencesInDelayedCallsAndSequencesNameTheirOperation) {
  auto* broken =
      static_cast<LcBroken*>(engine.createObject("B").attach(registry().find("LcBroken")->make()));
  broken->setEnabled(false);  // keep update quiet; timed calls still run
  broken->invoke("Later", 0);
  // The name given here is what the log prints after "in sequence". Walk pauses at its first wait,
  // so its failure falls inside the captured frame.
  engine.startSequence(*broken, broken->Walk().named("Walk"));
  log::Capture cap;
  engine.frame();
  ASSERT_EQ(cap.lines().size(), 2u) << ::testing::PrintToString(cap.lines());
  EXPECT_EQ(cap.count("missing reference 'target' in Later"), 1);
  EXPECT_EQ(cap.count("missing reference 'target' in sequence Walk"), 1);
}

TEST_F(LifecycleTest, APersistentSingletonSurvivesLoadsAndLaterCopiesRemoveThemselves) {
  const json withKeeper = json::parse(
      R"({"objects": [{"name": "Keeper", "components": [{"type": "LcKeeper", "serial": 1}]},
                      {"name": "Level"}]})");
  const json plain = json::parse(R"({"objects": [{"name": "Other"}]})");
  // The static outlives each test's engine, so it is cleared before use and again at the end, when
  // the object it points to is about to go with the engine.
  LcKeeper::instance = nullptr;
  engine.loadSceneJson(withKeeper, "Splash", "splash.json");
  engine.frame();
  ASSERT_TRUE(LcKeeper::instance);
  LcKeeper* first = LcKeeper::instance.get();

  // The walk covers persistent objects as well as the loaded scene, so it counts the survivor and
  // any copy together.
  auto keepers = [&] {
    int n = 0;
    engine.walk([&](SceneObject& o) { n += o.get<LcKeeper>() ? 1 : 0; });
    return n;
  };
  engine.loadSceneJson(plain, "Menu", "menu.json");
  engine.frame();
  engine.loadSceneJson(withKeeper, "Splash", "splash.json");
  EXPECT_EQ(keepers(), 2) << "the copy lives until its start";
  engine.frame();
  EXPECT_EQ(keepers(), 1);
  EXPECT_EQ(LcKeeper::instance.get(), first);
  // Copies also become persistent in awake, so one root here shows the copy's object was really
  // removed. Level is an ordinary object, and the check below finds it in the reloaded scene.
  EXPECT_EQ(engine.persistentScene().roots().size(), 1u);
  EXPECT_NE(engine.findObject("/Level"), nullptr);

  engine.loadSceneJson(withKeeper, "Splash", "splash.json");
  engine.frame();
  engine.frame();
  EXPECT_EQ(keepers(), 1);
  EXPECT_EQ(LcKeeper::instance.get(), first);
  LcKeeper::instance = nullptr;
}

TEST_F(LifecycleTest, UnloadingASceneDisablesThenDestroysEveryComponentAndPublishesAbsentStatics) {
  engine.loadSceneJson(json::parse(R"({"objects": [
    {"name": "A", "components": [{"type": "LcProbe", "who": "a"}]},
    {"name": "B", "components": [{"type": "LcProbe", "who": "b"}]}]})"),
                       "One", "one.json");
  engine.frame();
  Ref<LcProbe> a = engine.findObject("/A")->get<LcProbe>();
  journal().clear();
  engine.loadSceneJson(json::parse(R"({"objects": []})"), "Two", "two.json");
  // Checked without running a frame: loading tears the old scene down at once, and every onDisable
  // comes before the first onDestroy.
  EXPECT_EQ(journal(),
            (std::vector<std::string>{"a.onDisable", "b.onDisable", "a.onDestroy", "b.onDestroy"}));
  EXPECT_FALSE(a);
  // Reading through a reference to a destroyed component throws instead of touching freed memory.
  EXPECT_THROW((void)a->who, MissingReference);
}

}  // namespace
}  // namespace sw
