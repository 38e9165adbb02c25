// Tests for menu prefabs: parameters filled by type, the using node's keys, and load errors that
// name the spot.
#include <gtest/gtest.h>
#include <unistd.h>

#include "frontend_fixture.h"
#include "platform/engine/scene_loader.h"
#include "platform/ui/rect_transform.h"

namespace sw {
namespace {

using MenuPrefabTest = testing::FrontendTest;

// Checks how a menu prefab is expanded into a scene node. The helper puts one expand block on
// /Canvas/Go, beside a /Target object for the button to act on, and the tests load the result
// through the engine. One test looks at the finished objects, the other at the text of the load
// errors. Canvas is the second object and Go its first child, so errors must point to
// /objects/1/children/0.
json sceneWith(const json& expand) {
  return json{{"objects",
               json::array({{{"name", "Target"}},
                            {{"name", "Canvas"},
                             {"children", json::array({{{"name", "Go"}, {"expand", expand}}})}}})}};
}

TEST_F(MenuPrefabTest, FillsParametersByTypeAndInsideText) {
  const json ex = {{"kind", "menuPrefab"},
                   {"prefab", "menu_icon_button"},
                   {"args",
                    {{"x", 12},
                     {"y", -7},
                     {"icon", "star"},
                     {"target", "/Target"},
                     {"op", "SetActive"},
                     {"arg", false}}}};
  engine().loadSceneJson(sceneWith(ex), "T", "inline.json");
  SceneObject& go = at("/Canvas/Go");
  EXPECT_EQ(go.get<RectTransform>()->anchoredPosition, Vec2(12, -7));
  EXPECT_EQ(go.get<RectTransform>()->sizeDelta, Vec2(96, 96));  // the prefab's default
  EXPECT_EQ(at("/Canvas/Go/Icon").get<Image>()->sprite, "icon:star");
  // The click runs the call built from target, op and arg, so SetActive with false must switch
  // /Target off.
  ASSERT_TRUE(go.get<Button>()->click());
  EXPECT_FALSE(at("/Target").activeSelf());
}

TEST_F(MenuPrefabTest, ErrorsNameTheFileThePathAndTheParameter) {
  struct Case {
    json expand;
    std::string message;
  };
  // The last case passes the same set of arguments as the test above and adds only colour, so the
  // unknown name is the one thing wrong with it.
  const Case cases[] = {
      {{{"kind", "menuPrefab"}, {"prefab", "menu_nothing"}},
       "cannot open 'prefabs/menu_nothing.json'"},
      {{{"kind", "menuPrefab"}, {"prefab", "../scenes/list"}}, "must be a plain file name"},
      {{{"kind", "menuPrefab"},
        {"prefab", "menu_icon_button"},
        {"args", {{"x", 1}, {"y", 1}, {"icon", "star"}, {"op", "SetActive"}}}},
       "needs an argument 'target'"},
      {{{"kind", "menuPrefab"},
        {"prefab", "menu_icon_button"},
        {"args",
         {{"x", 1},
          {"y", 1},
          {"icon", "star"},
          {"target", "/Target"},
          {"op", "SetActive"},
          {"arg", true},
          {"colour", "#FFFFFF"}}}},
       "has no parameter 'colour'"},
  };
  for (const Case& c : cases) {
    try {
      engine().loadSceneJson(sceneWith(c.expand), "T", "inline.json");
      // Reached only if the load did not throw; otherwise a broken prefab that loads quietly would
      // pass.
      ADD_FAILURE() << "loaded despite: " << c.message;
    } catch (const SceneLoadError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("inline.json"), std::string::npos) << what;
      EXPECT_NE(what.find("/objects/1/children/0"), std::string::npos) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace sw
