// Keys and pad buttons, by name, drive the scene's own controls exactly as pointers do.
#include "platform/ui/input_map.h"

#include "../ui/ui_test_scene.h"
#include "app/register_all.h"
#include "platform/engine/content.h"
#include "platform/ui/key_bindings.h"
#include "platform/ui/pointer_router.h"

namespace sw {
namespace {
using test::calls;
using test::rect;
using test::UiProbe;

// The rows cover the ways a target can be written. The first row lists a path that keysScene lacks
// before Driver.throttle, so the W checks also prove that the look-up falls through to the next
// candidate. "Driver.throttle" goes through a component's reference field, and "~UiProbe.Down"
// finds the control whose own binding calls that operation, here the brake pad. A call row needs
// no control at all.
const char* kMap = R"({"bindings": [
  {"keys": ["W", "Up"], "action": "slider_step", "target": ["/Canvas/Missing", "Driver.throttle"], "step": 0.1, "repeat": 0.1, "help": "throttle up"},
  {"keys": ["S", "Down"], "action": "slider_step", "target": "Driver.throttle", "step": -0.1, "repeat": 0},
  {"keys": ["Space", "pad:a", "pad:righttrigger"], "action": "hold", "target": "~UiProbe.Down"},
  {"keys": ["H"], "action": "click", "target": "/Canvas/Horn"},
  {"keys": ["A"], "action": "slider_set", "target": "/Canvas/Branch", "value": 0},
  {"keys": ["C"], "action": "call", "op": "UiProbe.Hit"}
]})";

// The probe doubles as the "driver" whose reference names the throttle.
class Driver : public Behaviour {
 public:
  // Filled from the path "/Canvas/Throttle" in the scene JSON; the throttle rows reach the slider
  // through this reference and not by its path.
  Ref<Slider> throttle;
  // The resting value is 1. The hold_axis row writes here while the trigger is held, and the value
  // must be back at 1 after it lets go.
  float strength = 1;
  // Registering the fields by name is what lets both the scene JSON and the binding table refer to
  // them.
  static void describe(TypeInfo<Driver>& t) {
    t.field("throttle", &Driver::throttle).field("strength", &Driver::strength);
  }
};

// A canvas with a throttle, a branch slider, a brake pad and a horn button, one to a corner.
json keysScene() {
  // Positions matter to the pointer test: in a 1280 x 720 layout the 100 x 100 brake in the lower
  // right corner has its middle at 1230, 670, and the horn in the upper right at 1230, 50. Branch
  // starts at 0.5 so that setting it to 0 is a visible change.
  const json objects = json::array(
      {{{"name", "Probe"},
        {"components",
         {{{"type", "UiProbe"}}, {{"type", "Driver"}, {"throttle", "/Canvas/Throttle"}}}}},
       {{"name", "Canvas"},
        {"components", {{{"type", "Canvas"}}}},
        {"children",
         {{{"name", "Throttle"},
           {"components",
            {rect({0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 40}),
             {{"type", "Slider"}, {"onValueChanged", calls("Value")}}}}},
          {{"name", "Branch"},
           {"components",
            {rect({0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 40}),
             {{"type", "Slider"}, {"value", 0.5}}}}},
          {{"name", "Brake"},
           {"components",
            {rect({1, 0}, {1, 0}, {1, 0}, {0, 0}, {100, 100}),
             {{"type", "Image"}},
             {{"type", "PointerEvents"},
              {"pointerDown", calls("Down")},
              {"pointerUp", calls("Up")}}}}},
          {{"name", "Horn"},
           {"components",
            {rect({1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100}),
             {{"type", "Image"}},
             {{"type", "Button"}, {"onClick", calls("Hit")}}}}}}}}});
  return {{"objects", objects}};
}

// Each test gets a new engine with the scene loaded, kMap in force and a layout built. The map is
// not given that layout, so keys act without a cover check until a test calls setLayout.
struct InputMapTest : ::testing::Test {
  // Types are registered first, because both the scene and the table name them and a table naming
  // an unknown component type is refused.
  void SetUp() override {
    test::registerUiTestTypes();
    registry().add<Driver>("Driver");
    engine.loadSceneJson(keysScene(), "Keys", "keys.json");
    map.load(json::parse(kMap), "input_map.json");
    layout.build(engine, 1280, 720);
  }
  Engine engine;
  // A reference to the engine's own service, so engine has to be declared, and thus constructed,
  // before it.
  InputMap& map = engine.service<InputMap>();
  UiLayout layout;
  PointerRouter router;
  // Looked up afresh on each call, so after a second scene load it gives the new scene's probe,
  // whose counters start at zero.
  UiProbe& probe() { return *engine.findObject("/Probe")->get<UiProbe>(); }
  Slider& slider(const char* p) { return *engine.findObject(p)->get<Slider>(); }
  // Advances the map's clock by one second in 60 steps without running engine frames, so repeats
  // and axis rates are tested on their own.
  void second() {
    for (int i = 0; i < 60; ++i) map.frame(1.0 / 60);
  }
};

TEST_F(InputMapTest, KeysDriveTheSameControlsAsPointers) {
  // Through the pointer: hold the brake, tap the horn.
  router.down(layout, 0, 1230, 670);
  router.up(layout, 0, 1230, 670);
  router.down(layout, 0, 1230, 50);
  router.up(layout, 0, 1230, 50);
  // The counts after the pointer pass are the baseline for the keys. The plain numbers expected of
  // downs further on (2, 3, 4) build on the 1 checked here.
  const int downs = probe().downs, ups = probe().ups, hits = probe().hits;
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(hits, 1);
  // Through the keys: the same calls on the same bindings.
  EXPECT_TRUE(map.press("Space"));
  EXPECT_EQ(probe().downs, 2);
  EXPECT_EQ(probe().ups, ups);
  EXPECT_TRUE(map.release("space")) << "names are read without case";
  EXPECT_EQ(probe().ups, ups + 1);
  map.press("H");
  map.release("H");
  EXPECT_EQ(probe().hits, hits + 1);
  // The pad's A is the same hold, and so is its right trigger past half travel, with room
  // between pressing and letting go so a shaky finger does not chatter.
  map.press("pad:a");
  map.release("pad:a");
  EXPECT_EQ(probe().downs, 3);
  EXPECT_EQ(probe().ups, ups + 2);
  // The trigger's travel goes 0.45, 0.6, 0.3, 0.2: the press comes at 0.6, 0.3 keeps it although
  // it is under half, and 0.2 ends it.
  map.moveAxis("pad:righttrigger", 0.45f);
  EXPECT_EQ(probe().downs, 3) << "under half travel";
  map.moveAxis("pad:righttrigger", 0.6f);
  map.moveAxis("pad:righttrigger", 0.3f);
  EXPECT_EQ(probe().downs, 4);
  EXPECT_EQ(probe().ups, ups + 2) << "still held above the release point";
  map.moveAxis("pad:righttrigger", 0.2f);
  EXPECT_EQ(probe().ups, ups + 3);
  EXPECT_FALSE(map.press("F5")) << "unmapped keys are left to others";
  EXPECT_FALSE(map.press("")) << "an event with no name is none of the table's";
}

TEST_F(InputMapTest, SliderStepsRepeatWhileHeldAndNotifyLikeADrag) {
  map.press("W");
  EXPECT_NEAR(slider("/Canvas/Throttle").value, 0.1f, 1e-5f);
  EXPECT_NEAR(probe().last, 0.1f, 1e-5f) << "the slider's value-changed binding ran";
  EXPECT_TRUE(map.repeat("W"));
  EXPECT_NEAR(slider("/Canvas/Throttle").value, 0.1f, 1e-5f) << "system key repeat is ignored";
  for (int i = 0; i < 30; ++i) map.frame(1.0 / 60);  // 0.5 s: first repeat after 0.3 s, then 0.1 s
  // The press gave 0.1 and two repeats add 0.1 each. The tolerance is wider than for a single step
  // because rounding adds up.
  EXPECT_NEAR(slider("/Canvas/Throttle").value, 0.3f, 1e-4f);
  map.release("W");
  // A whole second without the key shows that the release stopped the repeat.
  second();
  EXPECT_NEAR(slider("/Canvas/Throttle").value, 0.3f, 1e-4f);
  // Down is the second key of the S row, whose step is negative: 0.3 - 0.1 = 0.2.
  map.press("Down");
  map.release("Down");
  EXPECT_NEAR(slider("/Canvas/Throttle").value, 0.2f, 1e-4f);
  map.press("A");
  EXPECT_NEAR(slider("/Canvas/Branch").value, 0.0f, 1e-5f);
  map.press("C");
  // No horn was pressed in this test, so the one hit comes from C's direct call of UiProbe.Hit.
  EXPECT_EQ(probe().hits, 1);
}

TEST_F(InputMapTest, RefusedAndCoveredControlsIgnoreKeysAsTheyIgnoreFingers) {
  // Three kinds of refusal: a slider that is not interactable, an inactive object, and a button
  // that is not interactable.
  slider("/Canvas/Throttle").interactable = false;
  engine.findObject("/Canvas/Brake")->setActive(false);
  engine.findObject("/Canvas/Horn")->get<Button>()->interactable = false;
  map.press("W");
  map.press("Space");
  map.press("H");
  EXPECT_EQ(slider("/Canvas/Throttle").value, 0);
  EXPECT_EQ(probe().downs, 0);
  EXPECT_EQ(probe().hits, 0);
  // A panel over the horn takes it out of reach of keys that see the layout.
  engine.findObject("/Canvas/Horn")->get<Button>()->interactable = true;
  // Created last under the canvas, stretched from corner to corner with no extra size, and given
  // an Image so that it blocks what lies beneath.
  SceneObject& cover = engine.createObject("Cover", engine.findObject("/Canvas"));
  auto& r = *cover.add<RectTransform>();
  r.anchorMin = Vec2(0, 0);
  r.anchorMax = Vec2(1, 1);
  r.sizeDelta = Vec2(0, 0);
  cover.add<Image>();
  // The layout built in SetUp does not contain the cover, so it has to be built again before the
  // map can see the horn as covered.
  layout.build(engine, 1280, 720);
  map.setLayout(&layout);
  map.press("H");
  EXPECT_EQ(probe().hits, 0) << "covered";
  map.setLayout(nullptr);
  map.press("H");
  EXPECT_EQ(probe().hits, 1) << "with no layout every shown target answers";
}

TEST_F(InputMapTest, AHeldKeyIsReleasedWhenFocusGoes) {
  map.press("Space");
  // Letting go of everything must send the brake its pointerUp, or the control would stay held
  // with no key down.
  map.releaseAll();
  EXPECT_EQ(probe().ups, 1);
  map.release("Space");
  EXPECT_EQ(probe().ups, 1) << "the late key-up finds nothing held";
}

// Targets are looked up once per scene: a key finds the next scene's controls, not the last
// one's (a look-up kept across loads pressed a control that was gone).
TEST_F(InputMapTest, TargetsAreLookedUpAgainInEachNewScene) {
  map.press("H");
  map.release("H");
  EXPECT_EQ(probe().hits, 1);
  // The same JSON under another name gives equal paths but new objects, so a target remembered
  // from the first scene would show up as a missing hit or an unmoved throttle.
  engine.loadSceneJson(keysScene(), "Keys again", "keys.json");
  map.press("H");
  map.release("H");
  map.press("W");
  EXPECT_EQ(probe().hits, 1) << "a fresh probe in the new scene";
  EXPECT_NEAR(slider("/Canvas/Throttle").value, 0.1f, 1e-5f) << "the new scene's throttle";
}

TEST_F(InputMapTest, TheAnalogueStickAndTriggerWorkOnlyWhenSwitchedOn) {
  // This load replaces kMap. Each row's "analog" value is the name that setAnalog switches on
  // below.
  map.load(json::parse(R"({"bindings": [
    {"keys": ["pad:lefty"], "action": "slider_axis", "analog": "throttle", "target": "Driver.throttle", "rate": 0.5},
    {"keys": ["pad:lefttrigger"], "action": "hold_axis", "analog": "brake", "target": "/Canvas/Brake",
     "strength": 3, "fields": ["Driver.strength"]}
  ]})"),
           "analog.json");
  Driver& d = *engine.findObject("/Probe")->get<Driver>();
  map.moveAxis("pad:lefty", -1);
  second();
  EXPECT_EQ(slider("/Canvas/Throttle").value, 0) << "off: the stick does nothing";
  map.setAnalog("throttle", true);
  map.setAnalog("brake", true);
  // The position is sent again because the earlier move came while the setting was off. Forward is
  // -1 and raises the lever: 0.5 per second for one second gives about 0.5.
  map.moveAxis("pad:lefty", -1);  // full forward
  second();
  EXPECT_NEAR(slider("/Canvas/Throttle").value, 0.5f, 0.02f) << "half the range in a second";
  // 1000 / 32767 is about 0.03, a stick's small offset at rest, which must not move the lever.
  map.moveAxis("pad:lefty", 1000 / 32767.0f);  // back to rest: the lever stays
  second();
  EXPECT_NEAR(slider("/Canvas/Throttle").value, 0.5f, 0.02f);
  // The trigger holds the brake with a strength that follows its travel, and lets go at rest.
  map.moveAxis("pad:lefttrigger", 1);
  EXPECT_EQ(probe().downs, 1);
  EXPECT_NEAR(d.strength, 3, 1e-3);
  map.moveAxis("pad:lefttrigger", 16000 / 32767.0f);
  EXPECT_EQ(probe().downs, 1) << "still the same hold";
  // The first 0.15 of travel counts as rest and the remaining 0.85 is scaled to 0..1. Here 16000 /
  // 32767 is about 0.488, so (0.488 - 0.15) / 0.85 is about 0.398, and times 3 the strength is
  // about 1.19.
  EXPECT_NEAR(d.strength, 3 * (16000 / 32767.0 - 0.15) / 0.85, 0.01);
  map.moveAxis("pad:lefttrigger", 0);
  EXPECT_EQ(probe().ups, 1);
  EXPECT_EQ(d.strength, 1) << "a button's strength again";
}

// The table is read once: its rows with an id are the rebindable actions, and a rebinding
// reaches the keys at once, the action's other keys kept.
TEST_F(InputMapTest, RebindingAChosenKeyReachesTheTable) {
  map.load(json::parse(R"({"bindings": [
    {"id": "horn", "label": "Horn", "keys": ["H", "pad:y"], "action": "click", "target": "/Canvas/Horn"},
    {"id": "brake", "keys": ["Space", "B"], "action": "hold", "target": "/Canvas/Brake"}
  ]})"),
           "rebind.json");
  KeyBindings& kb = engine.service<KeyBindings>();
  ASSERT_EQ(kb.actions().size(), 2u);
  EXPECT_EQ(kb.find("horn")->label, "Horn");
  // The brake row has no label, so its id stands in.
  EXPECT_EQ(kb.find("brake")->label, "brake");
  // Binding replaces the row's keyboard key and leaves its pad button, which is why pad:y still
  // sounds the horn below.
  ASSERT_TRUE(kb.bind("horn", "J"));
  map.press("J");
  EXPECT_EQ(probe().hits, 1);
  EXPECT_FALSE(map.press("H")) << "J took H's place";
  map.press("pad:y");
  EXPECT_EQ(probe().hits, 2);
  // A capture asked by the settings page takes the next key before the game sees it.
  std::string got;
  // The callback writes to a local by reference, so the capture must end within this test; the
  // Space press ends it. That press is reported as handled, yet the brake gets no pointerDown.
  kb.beginCapture([&](const std::string& k) { got = k; });
  EXPECT_TRUE(map.press("Space"));
  EXPECT_EQ(got, "Space");
  EXPECT_EQ(probe().downs, 0);
}

// UiProbe has to be registered, or the rows that name a missing operation would fail on the type
// instead.
TEST(InputMapLoad, BadTablesNameTheFileAndTheEntry) {
  test::registerUiTestTypes();
  // Each message is searched for as a part of the error text, so a row may leave out the file name
  // or the rest of the wording.
  struct Case {
    const char* table;
    const char* message;
  } cases[] = {
      {R"({"bindings": [{"keys": ["Wubble"], "action": "click", "target": "/X"}]})",
       "map.json: /bindings/0/keys: unknown key 'Wubble'"},
      {R"({"bindings": [{"keys": ["W"], "action": "poke", "target": "/X"}]})",
       "map.json: /bindings/0/action: unknown action 'poke'"},
      {R"({"bindings": [{"keys": ["W"], "action": "click"}]})",
       "/bindings/0/target: a click binding needs a target"},
      {R"({"bindings": [{"keys": ["pad:z"], "action": "click", "target": "/X"}]})",
       "unknown gamepad button 'z'"},
      {R"({"bindings": [{"keys": ["W"], "action": "call", "op": "UiProbe.Nope"}]})",
       "no operation 'UiProbe.Nope'"},
      {R"({"bindings": [{"keys": ["W"], "action": "click", "target": ["/X", "~UiProbe.Nope"]}]})",
       "map.json: /bindings/0/target/1: UiProbe has no operation 'Nope'"},
      {R"({"bindings": [{"keys": ["W"], "action": "click", "target": "~Nobody.Hit"}]})",
       "/bindings/0/target: unknown component type 'Nobody'"},
      {R"({"bindings": [{"keys": ["W"], "action": "click", "target": "/X", "tagret": 1}]})",
       "unknown field 'tagret'"},
      {R"({"bindings": [{"keys": ["pad:lefty"], "action": "slider_axis", "target": "/X"}]})",
       "/bindings/0/analog: an axis binding names the gamepad setting"},
      {R"({"bindings": [{"id": "a", "keys": ["A"], "action": "click", "target": "/X"},
                        {"id": "a", "keys": ["B"], "action": "click", "target": "/X"}]})",
       "/bindings/1/id: a second action named 'a'"},
      {R"({"bindings": [{"id": "a", "keys": ["A"], "action": "click", "target": "/X"},
                        {"id": "b", "keys": ["a"], "action": "click", "target": "/X"}]})",
       "/bindings/1/keys: 'A' already serves 'a' in the drive group"},
      {R"({"keys": []})", "expected an object with a \"bindings\" array"},
  };
  // A new engine for each table keeps the loaded() check free of what an earlier case left behind.
  for (const Case& c : cases) {
    Engine engine;
    InputMap& m = engine.service<InputMap>();
    try {
      m.load(json::parse(c.table), "map.json");
      ADD_FAILURE() << "accepted " << c.table;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // A refused table must leave the map unloaded, not half filled.
    EXPECT_FALSE(m.loaded());
  }
  // Every problem is told, not only the first.
  const auto all = InputMap::problems(json::parse(R"({"bindings": [
    {"keys": ["Wubble"], "action": "click", "target": "/X"},
    {"keys": ["W"], "action": "poke", "target": "/X"}]})"),
                                      "map.json");
  // problems() returns its findings where load() throws, so the two bad rows can be counted: one
  // for the key, one for the action.
  EXPECT_EQ(all.size(), 2u) << ::testing::PrintToString(all);
}

TEST(InputMapLoad, TheShippedTableLoads) {
  // The shipped table names the game's own components, so the full set of types is needed here and
  // not just the test ones.
  registerAllTypes();
  Engine engine;
  InputMap& m = engine.service<InputMap>();
  ASSERT_NO_THROW(m.loadFile(contentDir() / "input_map.json"));
  // Lower bounds, not exact counts, so adding rows to the table does not break the test.
  EXPECT_GE(m.helpLines().size(), 8u);
  EXPECT_GE(engine.service<KeyBindings>().actions().size(), 10u);
}

}  // namespace
}  // namespace sw
