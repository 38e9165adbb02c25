// Keys and pad buttons drive the scene's own controls exactly as pointers do (synthetic SDL
// events).
#ifdef STEELWAY_HAS_DESKTOP
#include "platform/desktop/input_map.h"

#include "../ui/ui_test_scene.h"
#include "app/register_all.h"
#include "platform/engine/content.h"
#include "platform/ui/pointer_router.h"
#include "sdl_test_events.h"

namespace sw {
namespace {
using test::calls;
using test::rect;
using test::UiProbe;

using test::key;
using test::pad;

// Sends synthetic key, pad and axis events to an input map over a small scene, and checks them by
// the calls a probe counts and the values its sliders hold. The fixture loads scene, then table,
// then a layout that only the pointer presses use. Presses act at once in handle, while repeats
// and stick movement need map.frame to pass time. The throttle is reached through a reference on
// Driver, tried after a first target that does not exist. The load tests at the end need no scene
// and check how tables are accepted or refused.
const char* kMap = R"({"bindings": [
  {"keys": ["W", "Up"], "action": "slider_step", "target": ["/Canvas/Missing", "Driver.throttle"], "step": 0.1, "repeat": 0.1, "help": "throttle up"},
  {"keys": ["S", "Down"], "action": "slider_step", "target": "Driver.throttle", "step": -0.1, "repeat": 0},
  {"keys": ["Space", "pad:a"], "action": "hold", "target": "~UiProbe.Down"},
  {"keys": ["H"], "action": "click", "target": "/Canvas/Horn"},
  {"keys": ["A"], "action": "slider_set", "target": "/Canvas/Branch", "value": 0},
  {"keys": ["C"], "action": "call", "op": "UiProbe.Hit"}
]})";

// The probe doubles as the "driver" whose reference names the throttle.
class Driver : public Behaviour {
 public:
  // Filled from the path "/Canvas/Throttle" in the scene, so the target "Driver.throttle" leads to
  // that slider.
  Ref<Slider> throttle;
  // The analogue trigger overwrites this while it holds the brake; 1 is the value expected back at
  // release.
  float strength = 1;
  static void describe(TypeInfo<Driver>& t) {
    t.field("throttle", &Driver::throttle).field("strength", &Driver::strength);
  }
};

// SDL axis values are signed 16-bit, so the value must lie between -32768 and 32767 to survive the
// cast.
SDL_Event axis(SDL_GameControllerAxis a, int value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = static_cast<Uint8>(a);
  e.caxis.value = static_cast<Sint16>(value);
  return e;
}

struct InputMapTest : ::testing::Test {
  void SetUp() override {
    // Types are registered before anything is loaded: the scene names UiProbe and Driver as
    // components, and an operation such as UiProbe.Hit is looked up when the table loads.
    test::registerUiTestTypes();
    registry().add<Driver>("Driver");
    // In a 1280x720 window the brake fills the 100x100 bottom right corner and the horn the top
    // right one, so pointers at (1230, 670) and (1230, 50) land on their centres. Branch starts at
    // 0.5, so that setting it to 0 is a visible change.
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
    engine.loadSceneJson({{"objects", objects}}, "Keys", "keys.json");
    map.load(json::parse(kMap), "input_map.json");
    layout.build(engine, 1280, 720);
  }
  Engine engine;
  InputMap map;
  UiLayout layout;
  PointerRouter router;
  UiProbe& probe() { return *engine.findObject("/Probe")->get<UiProbe>(); }
  Slider& slider(const char* p) { return *engine.findObject(p)->get<Slider>(); }
};

TEST_F(InputMapTest, KeysDriveTheSameControlsAsPointers) {
  // Through the pointer: hold the brake, tap the horn.
  router.down(layout, 0, 1230, 670);
  router.up(layout, 0, 1230, 670);
  router.down(layout, 0, 1230, 50);
  router.up(layout, 0, 1230, 50);
  // Baselines after the pointer presses; the key checks below count up from them.
  const int downs = probe().downs, ups = probe().ups, hits = probe().hits;
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(hits, 1);
  // Through the keys: the same calls on the same bindings.
  EXPECT_TRUE(map.handle(key(SDLK_SPACE, true), engine));
  // The hold target names a call, not a path, and reaches the brake whose pointerDown makes that
  // call. Up must wait for the key's release.
  EXPECT_EQ(probe().downs, 2);
  EXPECT_EQ(probe().ups, ups);
  EXPECT_TRUE(map.handle(key(SDLK_SPACE, false), engine));
  EXPECT_EQ(probe().ups, ups + 1);
  map.handle(key(SDLK_h, true), engine);
  map.handle(key(SDLK_h, false), engine);
  EXPECT_EQ(probe().hits, hits + 1);
  // The pad's A is the same hold.
  map.handle(pad(SDL_CONTROLLER_BUTTON_A, true), engine);
  map.handle(pad(SDL_CONTROLLER_BUTTON_A, false), engine);
  // One press each from the pointer, Space and the pad.
  EXPECT_EQ(probe().downs, 3);
  EXPECT_EQ(probe().ups, ups + 2);
  EXPECT_FALSE(map.handle(key(SDLK_F5, true), engine)) << "unmapped keys are left to others";
}

TEST_F(InputMapTest, SliderStepsRepeatWhileHeldAndNotifyLikeADrag) {
  map.handle(key(SDLK_w, true), engine);
  EXPECT_NEAR(slider("/Canvas/Throttle").value, 0.1f, 1e-5f);
  EXPECT_NEAR(probe().last, 0.1f, 1e-5f) << "the slider's value-changed binding ran";
  map.handle(key(SDLK_w, true, /*repeat=*/true), engine);
  EXPECT_NEAR(slider("/Canvas/Throttle").value, 0.1f, 1e-5f) << "system key repeat is ignored";
  for (int i = 0; i < 30; ++i)
    map.frame(engine, 1.0 / 60);  // 0.5 s: first repeat after 0.3 s, then every 0.1 s
  // The press gave 0.1 and two repeats of 0.1 make 0.3. The half second ends just where a third
  // would be due, so a change in the delay or the timer's rounding shows up here.
  EXPECT_NEAR(slider("/Canvas/Throttle").value, 0.3f, 1e-4f);
  map.handle(key(SDLK_w, false), engine);
  for (int i = 0; i < 60; ++i) map.frame(engine, 1.0 / 60);
  // A further second of frames after the release must add nothing.
  EXPECT_NEAR(slider("/Canvas/Throttle").value, 0.3f, 1e-4f);
  // Down has a step of -0.1 and no repeat, so one tap takes 0.3 to 0.2.
  map.handle(key(SDLK_DOWN, true), engine);
  map.handle(key(SDLK_DOWN, false), engine);
  EXPECT_NEAR(slider("/Canvas/Throttle").value, 0.2f, 1e-4f);
  map.handle(key(SDLK_a, true), engine);
  EXPECT_NEAR(slider("/Canvas/Branch").value, 0.0f, 1e-5f);
  map.handle(key(SDLK_c, true), engine);
  EXPECT_EQ(probe().hits, 1);
}

// Covers three refusals: a slider and a button that are not interactable, and a brake whose object
// is inactive.
TEST_F(InputMapTest, RefusedControlsIgnoreKeysAsTheyIgnoreFingers) {
  slider("/Canvas/Throttle").interactable = false;
  engine.findObject("/Canvas/Brake")->setActive(false);
  engine.findObject("/Canvas/Horn")->get<Button>()->interactable = false;
  map.handle(key(SDLK_w, true), engine);
  map.handle(key(SDLK_SPACE, true), engine);
  map.handle(key(SDLK_h, true), engine);
  EXPECT_EQ(slider("/Canvas/Throttle").value, 0);
  EXPECT_EQ(probe().downs, 0);
  EXPECT_EQ(probe().hits, 0);
}

TEST_F(InputMapTest, AHeldKeyIsReleasedWhenFocusGoes) {
  map.handle(key(SDLK_SPACE, true), engine);
  // Letting go must run the brake's Up call, or the game would go on braking with no key down.
  map.releaseAll(engine);
  EXPECT_EQ(probe().ups, 1);
  map.handle(key(SDLK_SPACE, false), engine);
  EXPECT_EQ(probe().ups, 1) << "the late key-up finds nothing held";
}

TEST_F(InputMapTest, TheAnalogueStickAndTriggerWorkOnlyWhenSwitchedOn) {
  map.load(json::parse(R"({"bindings": [
    {"keys": ["pad:lefty"], "action": "slider_axis", "analog": "throttle", "target": "Driver.throttle", "rate": 0.5},
    {"keys": ["pad:lefttrigger"], "action": "hold_axis", "analog": "brake", "target": "/Canvas/Brake",
     "strength": 3, "fields": ["Driver.strength"]}
  ]})"),
           "analog.json");
  Driver& d = *engine.findObject("/Probe")->get<Driver>();
  // One second of game time in 60 steps; a held stick moves the lever only as frames pass.
  auto second = [&] {
    for (int i = 0; i < 60; ++i) map.frame(engine, 1.0 / 60);
  };
  map.handle(axis(SDL_CONTROLLER_AXIS_LEFTY, -32767), engine);
  second();
  EXPECT_EQ(slider("/Canvas/Throttle").value, 0) << "off: the stick does nothing";
  map.setAnalog("throttle", true);
  map.setAnalog("brake", true);
  // The position is sent again after switching on, so the test does not depend on the map
  // remembering what came while it was off.
  map.handle(axis(SDL_CONTROLLER_AXIS_LEFTY, -32767), engine);  // full forward
  second();
  // Rate 0.5 at full deflection for one second gives 0.5. The tolerance of 0.02 covers a frame
  // more or less, which is worth about 0.008.
  EXPECT_NEAR(slider("/Canvas/Throttle").value, 0.5f, 0.02f) << "half the range in a second";
  map.handle(axis(SDL_CONTROLLER_AXIS_LEFTY, 1000), engine);  // back to rest: the lever stays
  second();
  EXPECT_NEAR(slider("/Canvas/Throttle").value, 0.5f, 0.02f);
  // The trigger holds the brake with a strength that follows its travel, and lets go at rest.
  map.handle(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767), engine);
  EXPECT_EQ(probe().downs, 1);
  EXPECT_NEAR(d.strength, 3, 1e-3);
  map.handle(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16000), engine);
  EXPECT_EQ(probe().downs, 1) << "still the same hold";
  // The first 15 % of travel is dead and the rest is stretched to 0..1, then multiplied by the
  // binding's strength of 3. Here 16000 / 32767 is about 0.488, which gives 0.398 and a strength
  // of about 1.19.
  EXPECT_NEAR(d.strength, 3 * (16000 / 32767.0 - 0.15) / 0.85, 0.01);
  map.handle(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0), engine);
  EXPECT_EQ(probe().ups, 1);
  EXPECT_EQ(d.strength, 1) << "a button's strength again";
}

// Each message is searched for as a part of the error text, so a case may give only the piece it
// cares about.
TEST(InputMapLoad, BadTablesNameTheFileAndTheEntry) {
  test::registerUiTestTypes();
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
      {R"({"bindings": [{"keys": ["W"], "action": "click", "target": "/X", "tagret": 1}]})",
       "unknown field 'tagret'"},
      {R"({"keys": []})", "expected an object with a \"bindings\" array"},
  };
  for (const Case& c : cases) {
    InputMap m;
    try {
      m.load(json::parse(c.table), "map.json");
      // Reached only when load did not throw, which means a bad table was taken.
      ADD_FAILURE() << "accepted " << c.table;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(InputMapLoad, TheShippedTableLoads) {
  // The shipped table is loaded against the game's own types, not just the probe's.
  registerAllTypes();
  InputMap m;
  ASSERT_NO_THROW(m.loadFile(contentDir() / "input_map.json"));
  // A lower bound, so adding bindings does not break the test.
  EXPECT_GE(m.helpLines().size(), 8u);
}

}  // namespace
}  // namespace sw
#endif
