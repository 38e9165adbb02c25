// Pointer routing: topmost control wins, refused controls are passed over, clicks and slider drags.
#include "platform/ui/pointer_router.h"

#include "platform/automation/script.h"
#include "platform/ui/input.h"
#include "ui_test_scene.h"

namespace sw {
namespace {
using test::calls;
using test::rect;
using test::UiProbe;

// Two buttons share the middle of the screen; Front is the later sibling, so it draws on top.
// Front's caption has no handler of its own and passes presses to Front.
json scene(const json& extraChildren = json::array()) {
  // Both buttons get this same centred rect, x 440..840 and y 260..460 at 1280x720, so a tap at
  // (640, 360) lies on both and only the drawing order decides.
  const json full = rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
  // The bindings tell the tests who took a press: Front counts as a hit and Back as a down. Hold
  // uses down, up and hit, so its whole press can be followed.
  json children = json::array({
      {{"name", "Back"},
       {"components",
        {full, {{"type", "Image"}}, {{"type", "Button"}, {"onClick", calls("Down")}}}}},
      {{"name", "Front"},
       {"components", {full, {{"type", "Image"}}, {{"type", "Button"}, {"onClick", calls("Hit")}}}},
       {"children",
        {{{"name", "Caption"},
          {"components", {{{"type", "Text"}, {"text", "Go"}}, {{"type", "Image"}}}}}}}},
      {{"name", "Throttle"},
       {"components",
        {rect({0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 40}),
         {{"type", "Slider"}, {"onValueChanged", calls("Value")}}}}},
      {{"name", "Hold"},
       {"components",
        {rect({1, 0}, {1, 0}, {1, 0}, {0, 0}, {100, 100}),
         {{"type", "Image"}},
         {{"type", "PointerEvents"},
          {"pointerDown", calls("Down")},
          {"pointerUp", calls("Up")},
          {"pointerClick", calls("Hit")}}}}},
  });
  // Extras go last among the siblings, which puts them above Front; the cover test depends on
  // that.
  for (const auto& c : extraChildren) children.push_back(c);
  return {{"objects",
           {{{"name", "Probe"}, {"components", {{{"type", "UiProbe"}}}}},
            {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", children}}}}};
}

struct RouterTest : ::testing::Test {
  void SetUp() override {
    test::registerUiTestTypes();
    // Input is reached through static calls and not owned by the engine, so an axis set in one
    // test could otherwise carry over to the next.
    Input::reset();
  }
  Engine engine;
  UiLayout layout;
  PointerRouter router;
  void load(const json& s) {
    engine.loadSceneJson(s, "Router", "router.json");
    relayout();
  }
  // The router works from this layout, not from the scene, so tests rebuild it after hiding or
  // disabling a control. The pointer coordinates in the tests assume the default size unless they
  // pass another.
  void relayout(float w = 1280, float h = 720) { layout.build(engine, w, h); }
  // Looked up on each call, because some tests load the scene several times and each load brings a
  // new probe with its counts at zero.
  UiProbe& probe() { return *engine.findObject("/Probe")->get<UiProbe>(); }
  SceneObject* obj(const std::string& p) { return engine.findObject(p); }
  void tap(float x, float y) {
    router.down(layout, 0, x, y);
    router.up(layout, 0, x, y);
  }
};

TEST_F(RouterTest, TheTopmostControlTakesThePointerAndCaptionsPassItToTheirButton) {
  load(scene());
  // The caption's image lies on top here, yet the hit names the button that handles the press, not
  // the caption.
  EXPECT_EQ(PointerRouter::hit(layout, 640, 360), obj("/Canvas/Front"));
  tap(640, 360);
  EXPECT_EQ(probe().hits, 1);
  EXPECT_EQ(probe().downs, 0);
  EXPECT_EQ(PointerRouter::hit(layout, 10, 10), nullptr);
}

TEST_F(RouterTest, HiddenDisabledAndNonInteractableControlsArePassedOver) {
  struct Case {
    const char* name;
    std::function<void(SceneObject&)> change;
  } cases[] = {
      {"hidden", [](SceneObject& f) { f.setActive(false); }},
      {"button disabled", [](SceneObject& f) { f.get<Button>()->setEnabled(false); }},
      {"not interactable", [](SceneObject& f) { f.get<Button>()->interactable = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh scene for each case keeps one case's change, and its counts, out of the next.
    load(scene());
    c.change(*obj("/Canvas/Front"));
    relayout();
    tap(640, 360);
    EXPECT_EQ(probe().hits, 0);
    EXPECT_EQ(probe().downs, 1) << "the button underneath takes the click";
  }
}

TEST_F(RouterTest, ArtworkWithoutAHandlerBlocksUnlessTransparentOrNotATarget) {
  // Anchors at opposite corners with zero extra size stretch the cover over the whole canvas.
  const json cover = rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  struct Case {
    json image;
    bool blocks;
  } cases[] = {
      {{{"type", "Image"}, {"color", "#00000080"}}, true},
      {{{"type", "Image"}, {"color", "#00000000"}}, false},
      {{{"type", "Image"}, {"raycastTarget", false}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image.dump());
    // The cover is drawn above Front, so Front is hit only if the cover lets the press through.
    // Half-transparent black still blocks; only zero alpha or a cleared raycastTarget lets it
    // pass.
    load(scene(json::array({{{"name", "Cover"}, {"components", {cover, c.image}}}})));
    tap(640, 360);
    EXPECT_EQ(probe().hits, c.blocks ? 0 : 1);
  }
}

TEST_F(RouterTest, AClickNeedsDownAndUpOnTheSameControlButAHoldAlwaysEnds) {
  load(scene());
  router.down(layout, 0, 1230, 670);  // on Hold
  EXPECT_TRUE(router.anyHeld());
  // The up goes to the control that pointer 0 pressed, wherever it is released, so Hold is never
  // left held.
  router.up(layout, 0, 640, 360);  // released over Front
  EXPECT_EQ(probe().downs, 1);
  EXPECT_EQ(probe().ups, 1);
  EXPECT_EQ(probe().hits, 0) << "no click on Hold, and Front never saw a down";
  tap(1230, 670);
  EXPECT_EQ(probe().hits, 1);

  // Two fingers hold independently; cancelling releases whatever is still held.
  router.down(layout, 1, 1230, 670);
  router.down(layout, 2, 640, 360);
  // Cancelling sends the up without a click, although finger 2 is still over Front, where a normal
  // release would have clicked.
  router.cancelAll();
  // One up from the release over Front, one from the tap and one from the cancel; Front has no up
  // binding to add another.
  EXPECT_EQ(probe().ups, 3);
  EXPECT_EQ(probe().hits, 1);
}

TEST_F(RouterTest, DraggingASliderSetsItsValueAndRunsItsBindingWithTheValue) {
  load(scene());
  // The slider spans x 100..300 and y 580..620 on a 1280x720 screen.
  router.down(layout, 0, 150, 600);
  // The press alone moves the slider, before any drag: (150 - 100) / 200 = 0.25.
  EXPECT_NEAR(probe().last, 0.25f, 1e-4f);
  router.move(layout, 0, 250, 600);
  EXPECT_NEAR(probe().last, 0.75f, 1e-4f);
  // Unclamped this would be (900 - 100) / 200 = 4. The height does not matter either, since the
  // slider is horizontal.
  router.move(layout, 0, 900, 100);
  EXPECT_NEAR(probe().last, 1.0f, 1e-4f) << "the drag follows the pointer off the control, clamped";
  const int changes = probe().values;
  router.move(layout, 0, 950, 100);
  EXPECT_EQ(probe().values, changes) << "an unchanged value does not notify";
  router.up(layout, 0, 950, 100);

  Slider& s = *obj("/Canvas/Throttle")->get<Slider>();
  s.direction = Slider::RightToLeft;
  // The same spot that gave 0.25 now gives 1 - 0.25 = 0.75.
  router.down(layout, 0, 150, 600);
  EXPECT_NEAR(s.value, 0.75f, 1e-4f);
  router.up(layout, 0, 150, 600);

  s.interactable = false;
  // Still right to left, x 250 would set 0.25 if the press were taken, so an unchanged 0.75 proves
  // that it was ignored.
  router.down(layout, 0, 250, 600);
  EXPECT_NEAR(s.value, 0.75f, 1e-4f) << "a non-interactable slider ignores the pointer";
}

TEST_F(RouterTest, RoutingFollowsTheLayoutAtAPhoneSizedWindow) {
  load(scene());
  // Only the layout is rebuilt, the scene stays loaded: Front follows the centre and Hold the
  // bottom right corner of the smaller window.
  relayout(800, 450);
  EXPECT_EQ(PointerRouter::hit(layout, 400, 225), obj("/Canvas/Front"));
  EXPECT_EQ(PointerRouter::hit(layout, 790, 440), obj("/Canvas/Hold"));
  EXPECT_EQ(PointerRouter::hit(layout, 1230, 670), nullptr) << "off screen at this size";
}

TEST_F(RouterTest, AMaskClipsItsDescendantsDrawingAndHits) {
  // The mask spans x 0..200, y 0..100 of the screen; its child button is 600 wide around it, and
  // the button's own child sits inside two masks.
  const json wide = rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100});
  // Wide is centred on the mask's middle, (100, 50), so its 600 width runs from x -200 to 400 and
  // sticks out on both sides.
  load(scene(json::array(
      {{{"name", "Mask"},
        {"components", {rect({0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 100}), {{"type", "RectMask"}}}},
        {"children",
         {{{"name", "Wide"},
           {"components",
            {wide, {{"type", "Image"}}, {{"type", "Button"}, {"onClick", calls("Hit")}}}},
           {"children",
            {{{"name", "Inner"},
              {"components",
               {rect({0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {150, 0}),
                {{"type", "RectMask"}}}}}}}}}}}})));
  const UiNode* mask = layout.find(obj("/Canvas/Mask"));
  const UiNode* button = layout.find(obj("/Canvas/Mask/Wide"));
  const UiNode* inner = layout.find(obj("/Canvas/Mask/Wide/Inner"));
  ASSERT_TRUE(mask && button && inner);
  EXPECT_FALSE(mask->clipped) << "a mask clips what is under it, not itself";
  EXPECT_TRUE(button->clipped);
  EXPECT_EQ(button->clip, (UiRect{0, 0, 200, 100}));
  EXPECT_EQ(button->rect, (UiRect{-200, 0, 600, 100}));
  // Inner carries a mask too, but its own clip is still the outer one, because a mask limits only
  // what lies below it.
  EXPECT_EQ(inner->clip, (UiRect{0, 0, 200, 100})) << "a nested mask clips within the outer one";
  EXPECT_EQ(PointerRouter::hit(layout, 100, 50), obj("/Canvas/Mask/Wide"));
  EXPECT_EQ(PointerRouter::hit(layout, 300, 50), nullptr) << "the button's rect, but clipped away";
}

TEST_F(RouterTest, ScriptsPinThePointerAxes) {
  load(scene());
  ScriptRunner run(engine);
  // The device value stays underneath while a script pins the axis, and shows again once the pin
  // is released. An empty reply from runLine means that the line was accepted.
  Input::setDeviceAxis("Mouse X", 0.5f);
  EXPECT_EQ(run.runLine("axis \"Mouse X\" 2.5"), "");
  EXPECT_FLOAT_EQ(Input::axis("Mouse X"), 2.5f);
  EXPECT_EQ(run.runLine("axis \"Mouse X\" release"), "");
  EXPECT_FLOAT_EQ(Input::axis("Mouse X"), 0.5f);
  // Both lines must return an error text: the first for its axis name, the second for a value that
  // is not a number.
  EXPECT_NE(run.runLine("axis Wheel 1"), "");
  EXPECT_NE(run.runLine("axis \"Mouse Y\" fast"), "");
}

}  // namespace
}  // namespace sw
