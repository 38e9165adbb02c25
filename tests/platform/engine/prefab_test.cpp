// Prefabs: references relative to a prefab's root, parameters, errors named in their own file, and
// parts placed to be built on demand.
#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "platform/engine/content.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"

namespace sw {
namespace {

using test::TempDir;

class PfTarget : public Behaviour {
 public:
  int hits = 0;
  void Hit(int n) { hits += n; }
  void Go() { ++hits; }
  static void describe(TypeInfo<PfTarget>& t) {
    t.field("hits", &PfTarget::hits).op("Hit", &PfTarget::Hit).op("Go", &PfTarget::Go);
  }
};

class PfHolder : public Behaviour {
 public:
  int count = 0;
  Ref<PfTarget> target;
  Ref<SceneObject> other;
  Event onGo;
  static void describe(TypeInfo<PfHolder>& t) {
    t.field("count", &PfHolder::count)
        .field("target", &PfHolder::target)
        .field("other", &PfHolder::other)
        .field("onGo", &PfHolder::onGo);
  }
};

class PrefabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry().add<PfTarget>("PfTarget");
    registry().add<PfHolder>("PfHolder");
    setContentDir(dir.path);
  }
  void TearDown() override { setContentDir({}); }
  void load(const std::string& scene) {
    engine.loadSceneJson(json::parse(scene), "Prefabs", (dir.path / "scene.json").string());
  }
  // The errors of a scene that must not load.
  std::vector<std::string> errorsOf(const std::string& scene) {
    try {
      load(scene);
    } catch (const SceneLoadError& e) {
      return e.errors();
    }
    ADD_FAILURE() << "the scene loaded";
    return {};
  }
  std::string file(const std::string& rel) const { return (dir.path / rel).string(); }
  SceneObject& obj(const std::string& path) {
    SceneObject* o = engine.findObject(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  TempDir dir;
  Engine engine;
};

// A crossing with a gate, a cab whose mount aims at the gate, a lamp that is a prefab of its own,
// and a call to the signal standing beside wherever the crossing is placed.
const char* kCrossing = R"({"name": "Crossing",
  "components": [{"type": "PfHolder", "target": "./Gate", "other": ".",
    "onGo": [{"target": "./Gate", "op": "PfTarget.Go"}, {"target": "../Signal", "op": "Hit", "arg": 2}]}],
  "children": [
    {"name": "Gate", "components": [{"type": "PfTarget"}]},
    {"name": "Cab", "children": [{"name": "Mount", "components": [{"type": "PfHolder", "target": "./Gate"}]}]},
    {"name": "Lamp", "include": "prefabs/lamp.json"}]})";
const char* kLamp = R"({"name": "Lamp",
  "components": [{"type": "PfHolder", "target": "./Bulb", "other": "../Cab/Mount"}],
  "children": [{"name": "Bulb", "components": [{"type": "PfTarget"}]}]})";

TEST_F(PrefabTest, OnePrefabPlacedThreeTimesBindsEachCopysRelativeReferencesToItsOwnParts) {
  dir.write("prefabs/crossing.json", kCrossing);
  dir.write("prefabs/lamp.json", kLamp);
  load(R"({"objects": [
    {"name": "Road", "children": [
      {"name": "A", "include": "prefabs/crossing.json"},
      {"name": "Signal", "components": [{"type": "PfTarget"}]}]},
    {"name": "Rail", "children": [
      {"name": "B", "include": "prefabs/crossing.json"},
      {"name": "Signal", "components": [{"type": "PfTarget"}]},
      {"name": "Yard", "children": [{"name": "C", "include": "prefabs/crossing.json"},
                                    {"name": "Signal", "components": [{"type": "PfTarget"}]}]}]},
    {"name": "Signal", "components": [{"type": "PfTarget"}]}]})");

  const std::pair<const char*, const char*> copies[] = {{"/Road/A", "/Road/Signal"},
                                                        {"/Rail/B", "/Rail/Signal"},
                                                        {"/Rail/Yard/C", "/Rail/Yard/Signal"}};
  for (const auto& [root, signal] : copies) {
    SCOPED_TRACE(root);
    const std::string r = root;
    PfTarget* gate = obj(r + "/Gate").get<PfTarget>();
    auto* holder = obj(r).get<PfHolder>();
    EXPECT_EQ(holder->target.get(), gate);
    EXPECT_EQ(holder->other.get(), &obj(r)) << "'.' is the prefab's root itself";
    EXPECT_EQ(obj(r + "/Cab/Mount").get<PfHolder>()->target.get(), gate)
        << "relative paths start at the prefab's root, not at the object holding them";
    // The lamp is a prefab inside the prefab: its "./" is the lamp, its "../" the crossing.
    EXPECT_EQ(obj(r + "/Lamp").get<PfHolder>()->target.get(),
              obj(r + "/Lamp/Bulb").get<PfTarget>());
    EXPECT_EQ(obj(r + "/Lamp").get<PfHolder>()->other.get(), &obj(r + "/Cab/Mount"));
    holder->onGo.invoke();
    EXPECT_EQ(gate->hits, 1);
    EXPECT_EQ(obj(signal).get<PfTarget>()->hits, 2) << "'../Signal' is the copy's own neighbour";
  }
  EXPECT_EQ(obj("/Signal").get<PfTarget>()->hits, 0);
}

// Loads keep parsed files; an edit that keeps the file's size (and, written at once, its time)
// must still be seen, and so must a broken edit and its repair.
TEST_F(PrefabTest, AnIncludedFileEditedBetweenLoadsIsReadAfresh) {
  const std::string scene = R"({"objects": [{"name": "A", "include": "prefabs/p.json"}]})";
  auto prefab = [](int hits) {
    return R"({"name": "P", "components": [{"type": "PfTarget", "hits": )" + std::to_string(hits) +
           "}]}";
  };
  dir.write("prefabs/p.json", prefab(1));
  load(scene);
  EXPECT_EQ(obj("/A").get<PfTarget>()->hits, 1);
  dir.write("prefabs/p.json", prefab(2));
  load(scene);
  EXPECT_EQ(obj("/A").get<PfTarget>()->hits, 2);
  dir.write("prefabs/p.json", R"({"name": "P")");
  EXPECT_EQ(errorsOf(scene).size(), 1u);
  EXPECT_EQ(obj("/A").get<PfTarget>()->hits, 2) << "a scene that fails to load leaves the last one";
  dir.write("prefabs/p.json", prefab(3));
  load(scene);
  EXPECT_EQ(obj("/A").get<PfTarget>()->hits, 3);
}

TEST_F(PrefabTest, ArgumentsFillAPrefabsParametersAndTheDefaultsStandInForMissingOnes) {
  dir.write("prefabs/counter.json", R"({"name": "Counter", "defaults": {"count": 1},
    "components": [{"type": "PfHolder", "count": "$count", "target": "$target"}]})");
  load(R"({"objects": [
    {"name": "T", "components": [{"type": "PfTarget"}]},
    {"name": "One", "include": "prefabs/counter.json", "args": {"target": "/T"}},
    {"name": "Five", "include": "prefabs/counter.json", "args": {"target": "/T", "count": 5}}]})");
  EXPECT_EQ(obj("/One").get<PfHolder>()->count, 1);
  EXPECT_EQ(obj("/Five").get<PfHolder>()->count, 5);
  EXPECT_EQ(obj("/Five").get<PfHolder>()->target.get(), obj("/T").get<PfTarget>());

  const auto errors = errorsOf(R"({"objects": [
    {"name": "A", "include": "prefabs/counter.json", "args": {"count": 2, "colour": "red"}}]})");
  ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
  EXPECT_EQ(errors[0], file("scene.json") +
                           ": /objects/0/args: prefab 'prefabs/counter.json' needs an argument "
                           "'target'");
  EXPECT_EQ(errors[1], file("scene.json") +
                           ": /objects/0/args/colour: prefab 'prefabs/counter.json' has no "
                           "parameter 'colour'");
}

// Parameters inside a longer text: each "$name" is the longest run of name characters, a number
// is written as JSON, and a '$' that names nothing stays as written.
TEST_F(PrefabTest, ParametersInsideATextAreFilledAndALoneDollarStays) {
  dir.write("prefabs/sign.json", R"({"name": "$label-$$-$n x$ $n$label", "defaults": {"n": 3},
    "children": [{"name": "$label_2"}]})");
  load(R"({"objects": [
    {"name": "S", "include": "prefabs/sign.json", "args": {"label": "Gate", "label_2": "Kid"}}]})");
  EXPECT_NE(engine.findObject("/S/Kid"), nullptr);

  dir.write("prefabs/sign2.json", R"({"name": "$label-$$-$n x$ $n$label", "defaults": {"n": 3}})");
  load(R"({"objects": [{"include": "prefabs/sign2.json", "args": {"label": "Gate"}}]})");
  EXPECT_NE(engine.findObject("/Gate-$$-3 x$ 3Gate"), nullptr);

  const auto errors = errorsOf(R"({"objects": [
    {"name": "S", "include": "prefabs/sign.json", "args": {"label": "Gate"}}]})");
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_EQ(errors[0], file("scene.json") +
                           ": /objects/0/args: prefab 'prefabs/sign.json' needs an argument "
                           "'label_2'");
}

struct IncludedErrorCase {
  const char* what;
  const char* scene;
  const char* error;  // the whole message, "@" standing for the content folder
};

// Every error names the file the author wrote it in and the JSON path inside that file, and, for
// a placed prefab, where it was placed.
const IncludedErrorCase kIncludedErrors[] = {
    {"unknown field in an included component",
     R"({"objects": [{"name": "A", "include": "prefabs/bad_field.json"}]})",
     "@/prefabs/bad_field.json: /children/0/components/0/cuont: PfHolder has no field 'cuont' "
     "(placed at @/scene.json: /objects/0)"},
    {"relative reference to a missing part",
     R"({"objects": [{"name": "Road", "children": [{"name": "A", "include": "prefabs/crossing.json"}]}]})",
     "@/prefabs/crossing.json: /components/0/onGo/1/target: no object at '/Road/Signal' (written "
     "'../Signal') (placed at @/scene.json: /objects/0/children/0)"},
    {"error in a prefab inside a prefab",
     R"({"objects": [{"name": "A", "include": "prefabs/outer.json"}]})",
     "@/prefabs/bad_field.json: /children/0/components/0/cuont: PfHolder has no field 'cuont' "
     "(placed at @/prefabs/outer.json: /children/1, placed at @/scene.json: /objects/0)"},
    {"the placing node's own child stays in the scene",
     R"({"objects": [{"name": "A", "include": "prefabs/plain.json",
         "children": [{"name": "Extra", "components": [{"type": "PfHolder", "target": "./Nope"}]}]}]})",
     "@/scene.json: /objects/0/children/0/components/0/target: no object at '/A/Nope' (written "
     "'./Nope')"},
    {"the placing node's own key stays in the scene",
     R"({"objects": [{"name": "A", "include": "prefabs/plain.json", "position": [1, 2]}]})",
     "@/scene.json: /objects/0/position: expected [x, y, z]"},
    {"an included file that is not JSON",
     R"({"objects": [{"name": "A", "include": "prefabs/not_json.json"}]})",
     "@/prefabs/not_json.json: /: [json.exception.parse_error.101] parse error at line 1, column "
     "13: syntax error while parsing object - unexpected end of input; expected '}' (placed at "
     "@/scene.json: /objects/0/include)"},
    {"a relative path climbing above the scene",
     R"({"objects": [{"name": "A", "components": [{"type": "PfHolder", "other": "../../B"}]}]})",
     "@/scene.json: /objects/0/components/0/other: '../../B' climbs above the scene (it starts at "
     "'/')"},
};

class IncludedErrorTest : public PrefabTest,
                          public ::testing::WithParamInterface<IncludedErrorCase> {};

TEST_P(IncludedErrorTest, NamesTheFileAndThePathInsideIt) {
  dir.write("prefabs/crossing.json", kCrossing);
  dir.write("prefabs/lamp.json", kLamp);
  dir.write(
      "prefabs/bad_field.json",
      R"({"name": "Bad", "children": [{"name": "Kid", "components": [{"type": "PfHolder", "cuont": 1}]}]})");
  dir.write(
      "prefabs/outer.json",
      R"({"name": "Outer", "children": [{"name": "Fine"}, {"name": "Inner", "include": "prefabs/bad_field.json"}]})");
  dir.write("prefabs/not_json.json", R"({"name": "A")");
  dir.write("prefabs/plain.json", R"({"name": "Plain", "children": [{"name": "Kid"}]})");
  std::string want = GetParam().error;
  for (size_t at; (at = want.find('@')) != std::string::npos;)
    want.replace(at, 1, dir.path.string());
  const auto errors = errorsOf(GetParam().scene);
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_EQ(errors[0], want);
}

INSTANTIATE_TEST_SUITE_P(Table, IncludedErrorTest, ::testing::ValuesIn(kIncludedErrors));

// Parts of a scene built on demand: a stand-in at load, the contents when first shown, references
// from the rest of the scene filled then, and errors that still name their file and spot.
// A holder outside the parts points into both; the yard is a prefab with relative references.
const char* kPartYard = R"({"name": "Yard",
  "components": [{"type": "PfHolder", "target": "./Gate", "other": "/Station"}],
  "children": [{"name": "Gate", "components": [{"type": "PfTarget"}]}]})";
const char* kPartScene = R"({"objects": [
  {"name": "Station", "components": [{"type": "PfHolder", "target": "/Yard/Gate",
    "other": "/Depot/Shed", "onGo": [{"target": "/Yard/Gate", "op": "Hit", "arg": 3}]}]},
  {"name": "Gone", "components": [{"type": "PfHolder", "target": "/Yard/Gate"}]},
  {"name": "Yard", "include": "prefabs/yard.json", "active": false, "onDemand": true},
  {"name": "Depot", "onDemand": true, "children": [{"name": "Shed"}]}]})";

TEST_F(PrefabTest, APartIsBuiltWhenFirstShownAndTheReferencesIntoItAreFilledThen) {
  dir.write("prefabs/yard.json", kPartYard);
  load(kPartScene);
  // A part shown from the start is built within the load.
  EXPECT_FALSE(obj("/Depot").unbuilt());
  auto& station = *obj("/Station").get<PfHolder>();
  EXPECT_EQ(station.other.get(), &obj("/Depot/Shed"));
  // The hidden one is only its stand-in, under its own name.
  SceneObject& yard = obj("/Yard");
  EXPECT_TRUE(yard.unbuilt());
  EXPECT_FALSE(yard.activeSelf());
  EXPECT_EQ(engine.findObject("/Yard/Gate"), nullptr);
  EXPECT_FALSE(station.target);
  // A holder that goes before the part is built is left alone.
  engine.destroy(obj("/Gone"));
  engine.frame();

  yard.setActive(true);
  EXPECT_FALSE(yard.unbuilt());
  auto& gate = *obj("/Yard/Gate").get<PfTarget>();
  EXPECT_TRUE(gate.isActiveAndEnabled()) << "shown as it was built: its components wake at once";
  EXPECT_EQ(station.target.get(), &gate);
  station.onGo.invoke();
  EXPECT_EQ(gate.hits, 3);
  auto& inYard = *yard.get<PfHolder>();
  EXPECT_EQ(inYard.target.get(), &gate) << "'./' starts at the part's own root";
  EXPECT_EQ(inYard.other.get(), &obj("/Station"));
  // Building is once: hiding and showing again changes nothing.
  yard.setActive(false);
  yard.setActive(true);
  EXPECT_EQ(yard.children().size(), 1u);
}

// A fault inside a part is found when the part is built (or by a checking build), and names the
// file it is written in and where that file was placed, as it would have at load.
TEST_F(PrefabTest, AFaultInAPartIsReportedWithItsFileAndPathWhenBuiltAndByACheck) {
  dir.write("prefabs/yard.json", R"({"name": "Yard",
    "children": [{"name": "Gate", "components": [{"type": "PfTarget", "hitz": 1}]}]})");
  const std::string scene = R"({"objects": [
    {"name": "Station", "components": [{"type": "PfHolder", "other": "/Yard/Shed"}]},
    {"name": "Yard", "include": "prefabs/yard.json", "active": false, "onDemand": true}]})";
  const std::string yardFile = (dir.path / "prefabs/yard.json").string();
  const std::vector<std::string> want = {
      yardFile + ": /children/0/components/0/hitz: PfTarget has no field 'hitz' (placed at " +
          file("scene.json") + ": /objects/1)",
      file("scene.json") + ": /objects/0/components/0/other: no object at '/Yard/Shed'"};

  load(scene);  // nothing of the part is read yet
  std::vector<std::string> errors;
  try {
    engine.buildPart(obj("/Yard"));
  } catch (const SceneLoadError& e) {
    errors = e.errors();
  }
  EXPECT_EQ(errors, want);

  SceneLoader::BuildReport report;
  SceneLoader(engine).build(json::parse(scene), "Parts", file("scene.json"), &report);
  EXPECT_EQ(report.errors, want);

  // A part the scene needs at once fails the load itself, and the running scene stays.
  SceneLoader::registerNeededParts(
      "test yard", [](Scene& s) { return std::vector<SceneObject*>{s.find("/Yard")}; });
  const Scene* before = engine.activeScene();
  EXPECT_THROW(load(scene), SceneLoadError);
  SceneLoader::registerNeededParts("test yard", [](Scene&) { return std::vector<SceneObject*>{}; });
  EXPECT_EQ(engine.activeScene(), before);
}

}  // namespace
}  // namespace sw
