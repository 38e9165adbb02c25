// Scene files: the error report of broken data, the scene list, deferred, async and repeated loads.
#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "platform/engine/content.h"
#include "platform/engine/engine.h"

namespace sw {
namespace {

using test::TempDir;

// Bindings call this component and scene data fills it. Hit adds its argument and Go adds one, so
// the single counter shows which operations ran: Hit with 5 followed by Go leaves 6. The two
// operations cover both shapes a binding can name, one with an int argument and one without.
class ScTarget : public Behaviour {
 public:
  int hits = 0;
  void Hit(int n) { hits += n; }
  void Go() { ++hits; }
  // These strings are what the scene texts use: "hits" as a component key, "Hit" and "Go" as the
  // op of a binding, written bare or as "ScTarget.Hit". A name changed here has to change in the
  // JSON and in the expected error texts too.
  static void describe(TypeInfo<ScTarget>& t) {
    t.field("hits", &ScTarget::hits).op("Hit", &ScTarget::Hit).op("Go", &ScTarget::Go);
  }
};

// Holds one field of each kind the loader has to convert: a plain integer, a reference written as
// an object path, and an event written as a list of bindings. The table breaks each of the three
// in turn.
class ScHolder : public Behaviour {
 public:
  int count = 0;
  Ref<ScTarget> target;
  Event onGo;
  static void describe(TypeInfo<ScHolder>& t) {
    t.field("count", &ScHolder::count)
        .field("target", &ScHolder::target)
        .field("onGo", &ScHolder::onGo);
  }
};

// Counts destructions so a failed load can be shown to leave the live scene alone.
class ScWatch : public Behaviour {
 public:
  // Static, because the count must stay readable after the components are gone. It therefore also
  // carries over between tests, and a test has to zero it before it measures.
  static int destroyed;
  void onDestroy() override { ++destroyed; }
  static void describe(TypeInfo<ScWatch>&) {}
};
int ScWatch::destroyed = 0;

// SetUp calls this before each test, so the same three types are added to the registry many times
// in one process and a repeated add has to be harmless. It must run before a load, since the
// loader looks component types up by these strings.
void registerSceneTestTypes() {
  registry().add<ScTarget>("ScTarget");
  registry().add<ScHolder>("ScHolder");
  registry().add<ScWatch>("ScWatch");
}

// One row of the table. The fragment is searched in the first reported error, so a scene text
// should hold one fault; a second one could come first and hide the one meant.
struct BrokenCase {
  const char* what;
  const char* text;
  const char* fragment;  // expected inside the error, after the file name
};

// Each scene breaks exactly one rule; the report must name the JSON path and the problem.
const BrokenCase kBroken[] = {
    {"parse error", R"({"objects": [ {"name": "A",  ]})", "parse error"},
    {"not an object list", R"({"things": []})", "/: expected an object with an \"objects\" array"},
    {"missing name", R"({"objects": [{"tag": "x"}]})",
     "/objects/0/name: every object needs a name"},
    {"unknown component type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
     "/objects/0/components/0/type: unknown component type 'Nope'"},
    {"unknown field",
     R"({"objects": [{"name": "A", "components": [{"type": "ScHolder", "cuont": 1}]}]})",
     "/objects/0/components/0/cuont: ScHolder has no field 'cuont'"},
    {"wrong field type",
     R"({"objects": [{"name": "A", "components": [{"type": "ScHolder", "count": "three"}]}]})",
     "/objects/0/components/0/count: expected an integer"},
    {"bad reference path",
     R"({"objects": [{"name": "A", "components": [{"type": "ScHolder", "target": "/Nowhere"}]}]})",
     "/objects/0/components/0/target: no object at '/Nowhere'"},
    {"reference to an object lacking the component",
     R"({"objects": [{"name": "A", "components": [{"type": "ScHolder", "target": "/B"}]}, {"name": "B"}]})",
     "/objects/0/components/0/target: '/B' has no ScTarget component"},
    {"binding with an unknown op",
     R"({"objects": [{"name": "A", "components": [{"type": "ScHolder",
        "onGo": [{"target": "/B", "op": "ScTarget.Explode"}]}]},
        {"name": "B", "components": [{"type": "ScTarget"}]}]})",
     "/objects/0/components/0/onGo/0/op: '/B' has no component with an operation "
     "'ScTarget.Explode'"},
    {"binding with an unknown type",
     R"({"objects": [{"name": "A", "components": [{"type": "ScHolder",
        "onGo": [{"target": "/A", "op": "Nobody.Go"}]}]}]})",
     "/objects/0/components/0/onGo/0/op: unknown component type 'Nobody'"},
    {"binding arg of the wrong kind",
     R"({"objects": [{"name": "A", "components": [{"type": "ScHolder",
        "onGo": [{"target": "/B", "op": "ScTarget.Hit", "arg": "lots"}]}]},
        {"name": "B", "components": [{"type": "ScTarget"}]}]})",
     "/objects/0/components/0/onGo/0/arg: 'ScTarget.Hit' expects an int argument"},
    {"binding arg to an operation without one",
     R"({"objects": [{"name": "A", "components": [{"type": "ScHolder",
        "onGo": [{"target": "/B", "op": "Go", "arg": 3}]}]},
        {"name": "B", "components": [{"type": "ScTarget"}]}]})",
     "/objects/0/components/0/onGo/0/arg: 'Go' takes no argument"},
    {"unknown object key", R"({"objects": [{"name": "A", "colour": "red"}]})",
     "/objects/0/colour: unknown object key 'colour'"},
    {"nested object error",
     R"({"objects": [{"name": "A", "children": [{"name": "B", "position": [1, 2]}]}]})",
     "/objects/0/children/0/position: expected [x, y, z]"},
    {"bad include", R"({"objects": [{"name": "A", "include": "prefabs/missing.json"}]})",
     "/objects/0/include: cannot open 'prefabs/missing.json'"},
    {"include outside the content folder",
     R"({"objects": [{"name": "A", "include": "../secret.json"}]})",
     "/objects/0/include: '../secret.json' must be a path inside content/"},
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerSceneTestTypes();
    // The level is set through a free function, not on the engine, so it outlasts the fixture.
    // TearDown sets Info again so that later tests in the same process are not left at Error.
    log::setMinLevel(log::Level::Error);
  }
  void TearDown() override { log::setMinLevel(log::Level::Info); }
  // A list of scenes, one file each, in the given order.
  void writeList(const std::vector<std::pair<std::string, std::string>>& scenes) {
    // The nested braces build an object with one key, and the explicit json::array() makes its
    // value an array even when no scene is passed.
    json list = {{"scenes", json::array()}};
    for (const auto& [name, text] : scenes) {
      // The position in this array becomes the scene's build index, so the order of the argument
      // matters. A scene named "Second" gets the file "Second.json", given relative to the folder
      // that also holds list.json.
      list["scenes"].push_back({{"name", name}, {"file", name + ".json"}});
      dir.write(name + ".json", text);
    }
    dir.write("list.json", list.dump());
    // The list is loaded last, when each file it names is already on disk, so it makes no
    // difference whether the engine reads the scenes now or later.
    engine.loadSceneList(dir.path / "list.json");
  }
  // Declared before the engine, so it is destroyed after it: the engine never outlives the folder
  // its scene files came from.
  TempDir dir;
  Engine engine;
};

// Takes the parameter through WithParamInterface because SceneTest already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class BrokenSceneTest : public SceneTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSceneTest, ReportsFileJsonPathAndProblemAndLeavesTheRunningSceneAlone) {
  // The scene that must survive is built from JSON in memory. The last argument is the source name
  // used in error reports, and no file of that name has to exist.
  engine.loadSceneJson(
      json::parse(R"({"objects": [{"name": "Live", "components": [{"type": "ScWatch"}]}]})"),
      "Live", "live.json");
  // One frame runs before the snapshot, so that work left over from this load cannot shift the
  // values compared later.
  engine.frame();
  Scene* before = engine.activeScene();
  // Zeroed after the live scene is up, since earlier cases may have left destroyed watchers in the
  // shared count.
  ScWatch::destroyed = 0;
  const size_t entities = detail::liveEntities();

  const auto file = dir.write("broken.json", GetParam().text);
  try {
    engine.loadSceneFile(file, "Broken");
    // FAIL returns from the test function and does not throw, so the handler below never mistakes
    // it for a load error.
    FAIL() << GetParam().what << ": loaded";
  } catch (const SceneLoadError& e) {
    // An assertion that ends the test is needed here, because front() on an empty vector is
    // undefined.
    ASSERT_FALSE(e.errors().empty());
    const std::string& first = e.errors().front();
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the error begins with the file path followed by a colon and a space.
    EXPECT_EQ(first.rfind(file.string() + ": ", 0), 0u) << first;
    EXPECT_NE(first.find(GetParam().fragment), std::string::npos)
        << GetParam().what << "\n  got: " << first;
  }
  // Comparing the pointer is stricter than comparing the name: a scene torn down and rebuilt as
  // "Live" would be likely to pass the name check alone.
  EXPECT_EQ(engine.activeScene(), before);
  EXPECT_EQ(engine.activeScene()->name, "Live");
  EXPECT_EQ(ScWatch::destroyed, 0);
  // No frame has run since the failed load, so whatever it had built must be released before the
  // exception gets here, not at the next frame end.
  EXPECT_EQ(detail::liveEntities(), entities) << "the half-built scene was not freed";
  ASSERT_NE(engine.findObject("/Live"), nullptr);
  EXPECT_TRUE(engine.findObject("/Live")->get<ScWatch>()->isActiveAndEnabled());
  // A last frame lets anything the failed load may have left queued show itself while the live
  // scene is running.
  engine.frame();
}

// Each row of the table becomes a test of its own with a fresh engine and folder, so a new rule
// needs no more than a new row.
INSTANTIATE_TEST_SUITE_P(Table, BrokenSceneTest, ::testing::ValuesIn(kBroken));

// Four faults are spread over three objects. The first component has two of them, a fraction in an
// integer field and a dead reference, so one bad field must not end the checks of its neighbours.
// The exact count also catches an error reported twice or a follow-on error.
TEST_F(SceneTest, EveryErrorOfAFileIsReportedNotJustTheFirst) {
  const json data = json::parse(R"({"objects": [
    {"name": "A", "components": [{"type": "ScHolder", "count": 1.5, "target": "/Gone"}]},
    {"tag": "no name"},
    {"name": "C", "components": [{"type": "Missing"}]}]})");
  try {
    engine.loadSceneJson(data, "Multi", "multi.json");
    FAIL();
  } catch (const SceneLoadError& e) {
    EXPECT_EQ(e.errors().size(), 4u) << e.what();
    const std::string all = e.what();
    for (const char* s : {"/objects/0/components/0/count", "/objects/0/components/0/target",
                          "/objects/1/name", "/objects/2/components/0/type"})
      EXPECT_NE(all.find(s), std::string::npos) << s << " missing from\n" << all;
  }
}

// Shows the three merge rules at once: the including name "Copy" wins over "Base", the tag and
// components missing from the including object come from the file, and the children of both are
// kept side by side.
TEST_F(SceneTest, AnIncludedObjectFileIsMergedUnderTheIncludingKeys) {
  dir.write("prefabs/target.json",
            R"({"name": "Base", "tag": "T", "components": [{"type": "ScTarget", "hits": 4}],
                "children": [{"name": "Inner"}]})");
  // Include paths are resolved against this folder, which is set globally and not per engine.
  setContentDir(dir.path);
  engine.loadSceneJson(
      json::parse(R"({"objects": [{"include": "prefabs/target.json", "name": "Copy",
                                        "children": [{"name": "Extra"}]}]})"),
      "Inc", "inc.json");
  // Cleared before the first ASSERT, which would leave the test at once and hand the folder on to
  // later tests.
  setContentDir({});
  SceneObject* o = engine.findObject("/Copy");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->tag, "T");
  EXPECT_EQ(o->get<ScTarget>()->hits, 4);
  EXPECT_NE(engine.findObject("/Copy/Inner"), nullptr);
  EXPECT_NE(engine.findObject("/Copy/Extra"), nullptr);
}

struct IncludeCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> files;  // under content/
  const char* scene;
  const char* fragment;
};

// Includes and expanders that never end are refused before they grow: the chain names the
// way round, the budget stops what doubles without a cycle.
TEST_F(SceneTest, IncludesThatNeverEndAreRefusedNamingTheChain) {
  std::vector<std::pair<std::string, std::string>> doubling;
  // Each of d0 to d12 includes the next file twice, so d0 is placed once, d1 twice, d2 four times,
  // up to 8192 leaves of d13. That makes 16383 placements in all. The levels down to d11 give
  // 4095, so the budget of 4096 is passed among the d12 files, with no file ever including itself.
  for (int i = 0; i < 13; ++i)
    doubling.push_back({"prefabs/d" + std::to_string(i) + ".json",
                        R"({"name": "D", "children": [{"name": "a", "include": "prefabs/d)" +
                            std::to_string(i + 1) +
                            R"(.json"}, {"name": "b", "include": "prefabs/d)" +
                            std::to_string(i + 1) + R"(.json"}]})"});
  doubling.push_back({"prefabs/d13.json", R"({"name": "Leaf"})"});
  // The first fragment spells out the full message: the file and path where the loop closes, the
  // chain, and the place in the outer scene where it began. The others check the part that is
  // particular to their case.
  const IncludeCase cases[] = {
      {"itself twice",
       {{"prefabs/trees.json",
         R"({"name": "Trees", "children": [{"name": "a", "include": "prefabs/trees.json"},
                                              {"name": "b", "include": "prefabs/trees.json"}]})"}},
       R"({"objects": [{"name": "T", "include": "prefabs/trees.json"}]})",
       "prefabs/trees.json: /children/0/include: prefabs/trees.json includes itself: "
       "prefabs/trees.json -> prefabs/trees.json (placed at inc.json: /objects/0)"},
      {"the long way round",
       {{"prefabs/a.json",
         R"({"name": "A", "children": [{"name": "b", "include": "prefabs/b.json"}]})"},
        {"prefabs/b.json",
         R"({"name": "B", "children": [{"name": "a", "include": "prefabs/a.json"}]})"}},
       R"({"objects": [{"name": "T", "include": "prefabs/a.json"}]})",
       "prefabs/a.json includes itself: prefabs/a.json -> prefabs/b.json -> prefabs/a.json"},
      {"a menu prefab expanding itself",
       {{"prefabs/loop.json",
         R"({"name": "L", "children": [{"name": "x", "expand": {"kind": "menuPrefab", "prefab": "loop"}}]})"}},
       R"({"objects": [{"name": "T", "expand": {"kind": "menuPrefab", "prefab": "loop"}}]})",
       "prefabs/loop.json: /children/0/expand: prefabs/loop.json includes itself"},
      {"a doubling without a cycle", doubling,
       R"({"objects": [{"name": "T", "include": "prefabs/d0.json"}]})",
       "more than 4096 files included or expanded in one scene"},
  };
  for (const IncludeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case keeps one case's prefabs from satisfying the includes of another.
    TempDir content;
    for (const auto& [name, text] : c.files) content.write(name, text);
    setContentDir(content.path);
    try {
      engine.loadSceneJson(json::parse(c.scene), "Inc", "inc.json");
      // Records the failure without returning, so the content folder is still reset and the
      // remaining cases still run.
      ADD_FAILURE() << "loaded";
    } catch (const SceneLoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
    }
    setContentDir({});
  }
}

TEST_F(SceneTest, TheListLoadsByNameAndByPositionAtTheFrameEnd) {
  writeList({{"First", R"({"objects": [{"name": "One"}]})"},
             {"Second", R"({"objects": [{"name": "Two"}]})"},
             {"Third", R"({"objects": [{"name": "Three"}]})"}});
  ASSERT_EQ(engine.sceneList().size(), 3u);
  engine.loadSceneNow("Second");
  EXPECT_EQ(engine.activeScene()->name, "Second");
  // Build indexes count from zero, so the second entry has index 1.
  EXPECT_EQ(engine.activeScene()->buildIndex, 1);
  EXPECT_NE(engine.findObject("/Two"), nullptr);

  // Unlike loadSceneNow, this only files a request. The old scene stays active until the frame
  // ends, so code running in that frame does not lose its objects midway.
  engine.loadScene(2);
  EXPECT_EQ(engine.activeScene()->name, "Second") << "a requested load waits for the frame end";
  engine.frame();
  EXPECT_EQ(engine.activeScene()->name, "Third");
  EXPECT_EQ(engine.findObject("/Two"), nullptr);

  engine.loadScene("First");
  engine.frame();
  EXPECT_EQ(engine.activeScene()->buildIndex, 0);

  log::Capture cap;
  // The bad position is counted before a frame runs, so it has to be reported by the call itself.
  // The bad name is checked after a frame. Both requests leave "First" active, while the immediate
  // load of an unknown name throws.
  engine.loadScene(7);
  EXPECT_EQ(cap.count("no scene at list position 7"), 1);
  engine.loadScene("Nowhere");
  engine.frame();
  EXPECT_EQ(cap.count("no scene named 'Nowhere'"), 1);
  EXPECT_EQ(engine.activeScene()->name, "First");
  EXPECT_THROW(engine.loadSceneNow("Nowhere"), std::runtime_error);
}

TEST_F(SceneTest, AnAsyncLoadReportsDoneOnlyOnceTheSceneIsIn) {
  writeList(
      {{"Menu", R"({"objects": [{"name": "M"}]})"}, {"Game", R"({"objects": [{"name": "G"}]})"}});
  engine.loadSceneNow("Menu");
  auto load = engine.loadSceneAsync("Game");
  EXPECT_FALSE(load->isDone);
  int frames = 0;
  // While the handle says it is not done, the old scene must still be the active one, so the flag
  // and the scene change have to show up in the same frame. The limit of 10 turns a load that
  // never finishes into a failed check instead of a hang.
  while (!load->isDone && frames < 10) {
    EXPECT_EQ(engine.activeScene()->name, "Menu");
    engine.frame();
    ++frames;
  }
  EXPECT_TRUE(load->isDone);
  EXPECT_GE(frames, 1);
  EXPECT_FLOAT_EQ(load->progress, 1.0f);
  EXPECT_EQ(engine.activeScene()->name, "Game");
}

TEST_F(SceneTest, ReloadBuildsTheSceneAfreshAndKeepsThePersistentSet) {
  writeList({{"Level", R"({"objects": [{"name": "T", "components": [{"type": "ScTarget"}]}]})"}});
  engine.loadSceneNow("Level");
  auto& keep = engine.createObject("Service");
  engine.dontDestroyOnLoad(keep);
  ScTarget* first = engine.findObject("/T")->get<ScTarget>();
  // Moves the counter off its default, so that the 0 found later proves a component built from the
  // data and not the old one kept.
  first->hits = 9;
  // The raw pointer dangles once the reload has run. The Ref can still be asked, and it turns
  // false when its component is destroyed.
  Ref<ScTarget> old = first;
  engine.reloadScene();
  engine.frame();
  ASSERT_NE(engine.findObject("/T"), nullptr);
  EXPECT_FALSE(old);
  EXPECT_EQ(engine.findObject("/T")->get<ScTarget>()->hits, 0);
  EXPECT_EQ(engine.activeScene()->name, "Level");
  // The address is compared, so the persistent object must be the same one and not a copy.
  EXPECT_EQ(engine.findObject("/Service"), &keep);
}

TEST_F(SceneTest, ReloadWorksForASceneLoadedStraightFromItsFile) {
  const auto file = dir.write(
      "loose.json", R"({"objects": [{"name": "T", "components": [{"type": "ScTarget"}]}]})");
  // Without a name argument the scene is named after its file, so "loose.json" gives "loose".
  engine.loadSceneFile(file);
  EXPECT_EQ(engine.activeScene()->name, "loose");
  engine.findObject("/T")->get<ScTarget>()->hits = 3;
  log::Capture cap;
  engine.reloadScene();
  engine.frame();
  // This scene is in no list, so a reload that looked its name up there would log "no scene". The
  // engine has to remember the file it came from.
  EXPECT_EQ(cap.count("no scene"), 0) << ::testing::PrintToString(cap.lines());
  ASSERT_NE(engine.findObject("/T"), nullptr);
  EXPECT_EQ(engine.findObject("/T")->get<ScTarget>()->hits, 0);
}

TEST_F(SceneTest, BindingsReachPersistentObjectsAndRunInOrder) {
  auto& svc = engine.createObject("Svc");
  auto* target = svc.add<ScTarget>();
  // The service must exist before the load, because the scene's "/Svc" paths are resolved while it
  // loads.
  engine.dontDestroyOnLoad(svc);
  // The third binding points to a child written after the component that names it, so bindings can
  // be resolved only once the objects exist. SetActive works on Kid although it has no components.
  engine.loadSceneJson(json::parse(R"({"objects": [
    {"name": "A", "components": [{"type": "ScHolder", "target": "/Svc",
      "onGo": [{"target": "/Svc", "op": "ScTarget.Hit", "arg": 5}, {"target": "/Svc", "op": "Go"},
               {"target": "/A/Kid", "op": "SetActive", "arg": false}]}],
     "children": [{"name": "Kid"}]}]})"),
                       "S", "s.json");
  auto* holder = engine.findObject("/A")->get<ScHolder>();
  EXPECT_EQ(holder->target.get(), target);
  holder->onGo.invoke();
  // Hit adds 5 and Go adds 1, so 6 means that each ran once.
  EXPECT_EQ(target->hits, 6);
  EXPECT_FALSE(engine.findObject("/A/Kid")->activeSelf());
}

TEST_F(SceneTest, ABrokenSceneListNamesTheFileAndTheEntry) {
  // The first entry names a file that does not exist, yet the error must point to entry 1, whose
  // name is a number and whose file is absent.
  dir.write("list.json", R"({"scenes": [{"name": "A", "file": "a.json"}, {"name": 3}]})");
  try {
    engine.loadSceneList(dir.path / "list.json");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("list.json: /scenes/1"), std::string::npos) << e.what();
  }
  EXPECT_THROW(engine.loadSceneList(dir.path / "absent.json"), std::runtime_error);
}

}  // namespace
}  // namespace sw
