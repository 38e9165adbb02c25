// A scene's first look: the colour of an opaque full-window cover that nothing draws over, and
// nothing for any UI that leaves more than one colour on the window.
#ifdef STEELWAY_HAS_DESKTOP
#include "platform/desktop/first_look.h"

#include <gtest/gtest.h>

#include "app/register_all.h"
#include "platform/engine/engine.h"

namespace sw {
namespace {

struct LookCase {
  const char* what;
  const char* cover;  // the components of /Fader/Black after its RectTransform
  const char* above;  // a node drawn after the fader, or ""
  bool hasLook;
  const char* rect =
      R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})";
};

// A canvas with a label under the fader, as a splash has.
std::string sceneWith(const LookCase& c) {
  return std::string(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Go"}]}]},
    {"name": "Fader", "components": [{"type": "Canvas", "sortingOrder": 100}], "children": [
      {"name": "Black", "components": [)") +
         c.rect + ", " + c.cover + "]}]}" + (*c.above ? std::string(", ") + c.above : "") + "]}";
}

const char* kBlack = R"({"type": "Image", "sprite": "solid", "color": "#05080D"})";

TEST(FirstLook, IsTheColourOfAnOpaqueCoverOverTheWholeWindowWithNothingAbove) {
  registerAllTypes();
  const LookCase cases[] = {
      {"the fader's black", kBlack, "", true},
      {"a canvas with nothing to draw above", kBlack,
       R"({"name": "Ads", "components": [{"type": "Canvas", "sortingOrder": 900}]})", true},
      {"a label above", kBlack,
       R"({"name": "Top", "components": [{"type": "Canvas", "sortingOrder": 900},
         {"type": "Text", "text": "Hi"}]})",
       false},
      {"already fading", R"({"type": "Image", "sprite": "solid", "color": "#05080DF0"})", "",
       false},
      {"a rounded panel", R"({"type": "Image", "sprite": "panel", "color": "#05080D"})", "", false},
      {"a button, which may be drawn dimmed",
       R"({"type": "Image", "sprite": "solid", "color": "#05080D"}, {"type": "Button"})", "",
       false},
      {"short of the window's edge", kBlack, "", false,
       R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.9, 1], "sizeDelta": [0, 0]})"},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine;
    engine.loadSceneJson(json::parse(sceneWith(c)), "Look", "look.json");
    UiLayout layout;
    layout.build(engine, 1280, 720);
    const auto look = firstLookColour(layout, 1280, 720);
    ASSERT_EQ(look.has_value(), c.hasLook);
    if (look) {
      EXPECT_EQ(*look, (Color{5 / 255.0f, 8 / 255.0f, 13 / 255.0f, 1}));
    }
  }
}

}  // namespace
}  // namespace sw
#endif
