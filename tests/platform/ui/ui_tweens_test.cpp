// UI tweens: image opacity, text colour and anchored moves, each ending with its component.
#include "platform/ui/ui_tweens.h"

#include "ui_test_scene.h"

namespace sw {
namespace {

// Runs three one-second tweens on one label and samples them halfway, then at the end. Between the
// two samples the text is destroyed, and one frame later its tween handle must read false while
// the image and the position still finish on their exact targets.
TEST(UiTweens, DriveTheirControlAndEndWithIt) {
  test::registerUiTestTypes();
  Engine engine;
  engine.loadSceneJson({{"objects",
                         {{{"name", "Label"},
                           {"components",
                            {{{"type", "RectTransform"}, {"anchoredPosition", {10, 20}}},
                             {{"type", "Image"}, {"color", "#FFFFFF"}},
                             {{"type", "Text"}, {"color", "#000000"}}}}}}}},
                       "Tw", "tw.json");
  SceneObject& o = *engine.findObject("/Label");
  Image& img = *o.get<Image>();
  Text& text = *o.get<Text>();
  RectTransform& rect = *o.get<RectTransform>();
  tween::fade(img, 0, 1);
  Tween colour = tween::color(text, Color{1, 0, 0, 0.5f}, 1);
  tween::moveAnchored(rect, Axis::Y, -20, 1).ease(Ease::InQuad);
  engine.run(0.5);
  EXPECT_NEAR(img.color.a, 0.5f, 1e-3);
  EXPECT_NEAR(text.color.r, 0.5f, 1e-3);
  EXPECT_NEAR(text.color.a, 0.75f, 1e-3);
  // InQuad squares the progress, so half the time gives 0.25 of the way: 20 - 40 * 0.25 = 10. The
  // two tweens above have no ease set and stand at half, alpha 1 to 0.5 giving 0.75.
  EXPECT_NEAR(rect.anchoredPosition.y, 20 - 40 * 0.25f, 1e-3);
  EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 10);
  engine.destroy(text);
  engine.frame();
  EXPECT_FALSE(colour) << "the text went, its tween with it";
  engine.run(0.5);
  EXPECT_FLOAT_EQ(img.color.a, 0);
  EXPECT_FLOAT_EQ(rect.anchoredPosition.y, -20);
}

}  // namespace
}  // namespace sw
