// Keyboard focus: reading order, moves on screen, what a modal overlay hides, where focus settles.
#include "platform/ui/ui_focus.h"

#include "platform/ui/focus_scope.h"
#include "ui_test_scene.h"

namespace sw {
namespace {
using test::calls;
using test::rect;
using test::UiProbe;

// Loads small UI scenes from JSON, lays them out at 1280 by 720 and checks which controls keyboard
// focus can reach, where it settles and what confirm presses. Each check follows the same path:
// object states change, the layout is built, the focus is refreshed from it, and only then are
// moves and presses tried. Presses travel through the scene's bindings to counters on a probe
// object, so a test sees the effect of a key and not just the focused name.
json button(const std::string& name, float x, float y, const std::string& op = "Hit",
            bool interactable = true) {
  // Both anchors and the pivot sit at the middle, so x and y run from the parent's centre to the
  // button's centre. A at (-200, 100) therefore spans x from -260 to -140 and y from 70 to 130.
  return {{"name", name},
          {"components",
           {rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, {120, 60}),
            {{"type", "Image"}},
            {{"type", "Button"}, {"interactable", interactable}, {"onClick", calls(op)}}}}};
}

// A menu of two rows of three (the middle of the lower row locked), a volume slider under them,
// a HUD that keys drive directly, and a hidden dialog over a full-screen shade.
json scene() {
  json menu = json::array({button("A", -200, 100), button("B", 0, 100), button("C", 200, 100),
                           button("D", -200, 0), button("Locked", 0, 0, "Hit", false),
                           button("F", 200, 0)});
  menu.push_back({{"name", "Volume"},
                  {"components",
                   {rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -100}, {300, 40}),
                    {{"type", "Slider"}, {"value", 0.5}, {"onValueChanged", calls("Value")}}}}});
  // Anchors at opposite corners with a zero size delta stretch the object over its whole parent.
  const json full = rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // The probe must stay a root object of this name, because every binding made by calls() targets
  // the path /Probe.
  return {{"objects",
           {{{"name", "Probe"}, {"components", {{{"type", "UiProbe"}}}}},
            {{"name", "Canvas"},
             {"components", {{{"type", "Canvas"}}}},
             {"children",
              {{{"name", "Menu"}, {"components", {full}}, {"children", menu}},
               {{"name", "Hud"},
                {"components", {full, {{"type", "FocusScope"}, {"navigable", false}}}},
                {"children", {button("Horn", -500, -300)}}},
               {{"name", "Dialog"},
                {"active", false},
                {"components",
                 {full,
                  {{"type", "Image"}, {"color", "#00000080"}},
                  {{"type", "FocusScope"}, {"first", "/Canvas/Dialog/No"}}}},
                {"children", {button("Yes", -100, 0, "Down"), button("No", 100, 0, "Up")}}}}}}}}};
}

struct FocusTest : ::testing::Test {
  void SetUp() override {
    // Types come before the load, since the scene names its components by registered type name.
    test::registerUiTestTypes();
    engine.loadSceneJson(scene(), "Focus", "focus.json");
    refresh();
  }
  // The layout has to be built first, because the focus works from it. Call this after each
  // setActive and before reading the focus again.
  void refresh() {
    layout.build(engine, 1280, 720);
    focus.refresh(layout);
  }
  // A dash stands for no focus, so a test can compare names without touching a null pointer.
  std::string focused() { return focus.focused() ? focus.focused()->name : "-"; }
  // The path must exist, as the result is dereferenced unchecked; inactive objects such as the
  // closed dialog are found too.
  SceneObject& obj(const std::string& p) { return *engine.findObject(p); }
  UiProbe& probe() { return *obj("/Probe").get<UiProbe>(); }
  // Declared before the focus, which is constructed from it and must be destroyed first.
  Engine engine;
  UiLayout layout;
  UiFocus focus{engine};
};

TEST_F(FocusTest, OrderFollowsTheLayoutAndMovesGoWhereTheKeysPoint) {
  std::string order;
  for (SceneObject* o : focus.controls()) order += o->name + " ";
  // Locked buttons and the HUD take no focus; rows read top to bottom, left to right.
  EXPECT_EQ(order, "A B C D F Volume ");
  EXPECT_EQ(focused(), "A");
  // Each step starts where the last one ended. Right from C stays on C, while Previous from A and
  // Next from Volume wrap round the list. Left from F skips the locked button and lands on D; Down
  // from B skips it too and reaches the slider.
  struct Step {
    FocusMove move;
    const char* to;
  } steps[] = {{FocusMove::Right, "B"},         {FocusMove::Right, "C"}, {FocusMove::Right, "C"},
               {FocusMove::Down, "F"},          {FocusMove::Left, "D"},  {FocusMove::Up, "A"},
               {FocusMove::Previous, "Volume"}, {FocusMove::Next, "A"},  {FocusMove::Next, "B"},
               {FocusMove::Down, "Volume"}};
  for (const Step& s : steps) {
    focus.move(s.move);
    EXPECT_EQ(focused(), s.to);
  }
}

TEST_F(FocusTest, ConfirmPressesTheFocusedButtonAndSidewaysKeysStepAFocusedSlider) {
  focus.move(FocusMove::Right);
  EXPECT_TRUE(focus.confirm());
  EXPECT_EQ(probe().hits, 1);
  ASSERT_TRUE(focus.focus(obj("/Canvas/Menu/Volume")));
  focus.move(FocusMove::Right);
  // The slider starts at 0.5, so one key step here is 0.1; the two Lefts below bring 0.6 back
  // through 0.5 to 0.4.
  EXPECT_FLOAT_EQ(probe().last, 0.6f);
  focus.move(FocusMove::Left);
  focus.move(FocusMove::Left);
  EXPECT_FLOAT_EQ(probe().last, 0.4f);
  // Sideways keys are spent on the value, so they don't leave the slider; Up does.
  EXPECT_EQ(focused(), "Volume");
  EXPECT_FALSE(focus.confirm());  // a slider has nothing to press
  focus.move(FocusMove::Up);
  EXPECT_NE(focused(), "Volume");
  // Asking for a control directly obeys the same limits as moving: neither a locked button nor one
  // in a scope that is not navigable is accepted.
  EXPECT_FALSE(focus.focus(obj("/Canvas/Menu/Locked")));
  EXPECT_FALSE(focus.focus(obj("/Canvas/Hud/Horn")));
}

TEST_F(FocusTest, ADialogTakesTheFocusToItsFirstAndGivesItBackWhenItCloses) {
  focus.move(FocusMove::Right);  // B
  obj("/Canvas/Dialog").setActive(true);
  refresh();
  // The shade covers the menu: only the dialog's buttons can be reached, as with a finger.
  EXPECT_EQ(focus.controls().size(), 2u);
  // Yes lies further left and would come first in reading order, but the scope's "first" path
  // names No.
  EXPECT_EQ(focused(), "No");
  focus.move(FocusMove::Left);
  EXPECT_EQ(focused(), "Yes");
  obj("/Canvas/Dialog").setActive(false);
  refresh();
  // The focus held before the dialog opened is restored, not the menu's first control, A.
  EXPECT_EQ(focused(), "B");
}

TEST_F(FocusTest, AControlThatGoesAwayHandsTheFocusToItsNearestNeighbour) {
  focus.move(FocusMove::Next);
  focus.move(FocusMove::Next);  // C
  obj("/Canvas/Menu/C").setActive(false);
  refresh();
  // From C at (200, 100), F's centre is 100 away and B's is 200.
  EXPECT_EQ(focused(), "F");  // right under it, nearer than B beside it
  obj("/Canvas/Menu").setActive(false);
  refresh();
  // With the menu hidden and the dialog closed, only the HUD's horn is left, and its scope keeps
  // it out.
  EXPECT_EQ(focus.focused(), nullptr);
  EXPECT_FALSE(focus.confirm());
}

// A HUD the keys drive directly with a hint inside it, and a full-screen ad whose body is one tap
// target and whose close button shows late.
TEST(FocusScopes, TheNearestScopeDecidesAndAClosedScopesFirstStaysReachable) {
  test::registerUiTestTypes();
  Engine engine;
  const json full = rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  json close = button("Close", 500, 300, "Up");
  close["active"] = false;
  // The hint's scope sits inside the HUD's and leaves "navigable" unset, so the two disagree about
  // Ok. The ad's scope is not navigable but takes the focus, and its "first" is a button that
  // starts hidden.
  const json scene = {{"objects",
                       {{{"name", "Probe"}, {"components", {{{"type", "UiProbe"}}}}},
                        {{"name", "Canvas"},
                         {"components", {{{"type", "Canvas"}}}},
                         {"children",
                          {{{"name", "Hud"},
                            {"components", {full, {{"type", "FocusScope"}, {"navigable", false}}}},
                            {"children",
                             {button("Pause", -500, 300),
                              {{"name", "Hint"},
                               {"components", {full, {{"type", "FocusScope"}}}},
                               {"children", {button("Ok", 0, 0)}}}}}},
                           {{"name", "Ad"},
                            {"active", false},
                            {"components",
                             {full,
                              {{"type", "Image"}},
                              {{"type", "PointerEvents"}, {"pointerClick", calls("Down")}},
                              {{"type", "FocusScope"},
                               {"first", "/Canvas/Ad/Close"},
                               {"navigable", false},
                               {"takeFocus", true}}}},
                            {"children", {close}}}}}}}}};
  engine.loadSceneJson(scene, "Scopes", "scopes.json");
  UiLayout layout;
  UiFocus focus{engine};
  // Rebuilds the layout on each call, so every check sees the active states set just before it.
  auto focused = [&] {
    layout.build(engine, 1280, 720);
    focus.refresh(layout);
    return focus.focused() ? focus.focused()->name : std::string("-");
  };
  EXPECT_EQ(focused(), "Ok") << "the hint inside the HUD, never the HUD's pause";
  engine.findObject("/Canvas/Hud/Hint")->setActive(false);
  EXPECT_EQ(focused(), "-") << "Return presses nothing of the HUD";
  engine.findObject("/Canvas/Ad")->setActive(true);
  EXPECT_EQ(focused(), "-") << "Return must not click the ad";
  EXPECT_FALSE(focus.confirm());
  // The ad's body is bound to Down, so a zero here proves that confirm did not reach it.
  EXPECT_EQ(engine.findObject("/Probe")->get<test::UiProbe>()->downs, 0);
  engine.findObject("/Canvas/Ad/Close")->setActive(true);
  // Close can be focused inside a scope that is not navigable because "first" names it.
  EXPECT_EQ(focused(), "Close");
}

// A click control made in code, as the replay buttons are: no Button, only a pointer handler.
class CodeClick : public Behaviour, public PointerHandler {
 public:
  bool byKeys = true;
  int clicks = 0;
  void onPointerClick() override { ++clicks; }
  bool clickableByKeys() const override { return byKeys; }
  // Describing the field lets the scene JSON set it for each control.
  static void describe(TypeInfo<CodeClick>& t) { t.field("byKeys", &CodeClick::byKeys); }
};

TEST(FocusCodeControls, AClickControlMadeInCodeIsFocusedAndClickedByKeysWhenItSaysSo) {
  test::registerUiTestTypes();
  registry().add<CodeClick>("CodeClick");
  Engine engine;
  auto control = [](const std::string& name, float x, bool byKeys) {
    return json{{"name", name},
                {"components",
                 {rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {200, 60}),
                  {{"type", "Image"}},
                  {{"type", "CodeClick"}, {"byKeys", byKeys}}}}};
  };
  const json scene = {
      {"objects",
       {{{"name", "Canvas"},
         {"components", {{{"type", "Canvas"}}}},
         {"children", {control("Replay", -200, true), control("Drag", 200, false)}}}}}};
  engine.loadSceneJson(scene, "Code", "code.json");
  UiLayout layout;
  layout.build(engine, 1280, 720);
  UiFocus focus{engine};
  focus.refresh(layout);
  // Both controls have the same components and differ only in byKeys and position, so the flag
  // alone decides.
  ASSERT_EQ(focus.controls().size(), 1u) << "only the control that says keys may click it";
  EXPECT_EQ(focus.focused(), engine.findObject("/Canvas/Replay"));
  // The press arrives through onPointerClick, with no Button or binding between.
  EXPECT_TRUE(focus.confirm());
  EXPECT_EQ(engine.findObject("/Canvas/Replay")->get<CodeClick>()->clicks, 1);
}

}  // namespace
}  // namespace sw
