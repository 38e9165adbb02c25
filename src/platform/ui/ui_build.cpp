// The UI builder's calls.
#include "platform/ui/ui_build.h"

namespace sw::ui {

// Each helper adds one component to an object, fills in its fields and returns it for further
// changes, while label() makes a child object first and then goes through rect() and text().
RectTransform& rect(SceneObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size) {
  auto* rt = o.add<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return *rt;
}

Text& text(SceneObject& o, const std::string& words, float size, int alignment) {
  auto* t = o.add<Text>();
  t->text = words;
  t->fontSize = size;
  t->bold = true;
  t->alignment = alignment;
  return *t;
}

Text& label(Engine& e, SceneObject& parent, const std::string& name, const std::string& words,
            float size, int alignment, Vec2 sizeDelta) {
  SceneObject& o = e.createObject(name, &parent);
  // Anchors at opposite corners span the parent, so sizeDelta is only the difference: -20 across a
  // 200 wide parent gives 180.
  rect(o, Vec2(0, 0), Vec2(1, 1), Vec2(0, 0), sizeDelta);
  return text(o, words, size, alignment);
}

Image& image(SceneObject& o, const std::string& sprite, const Color& color, bool hit) {
  auto* img = o.add<Image>();
  img->sprite = sprite;
  img->color = color;
  img->raycastTarget = hit;
  return *img;
}

}  // namespace sw::ui
