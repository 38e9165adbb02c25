// Building UI objects in code, for the screens made at run time from data (the key table's rows,
// the replay bar, the strip map's markers): a rect, a text, a label or an image in one call each,
// with what a scene file would give them.
#pragma once
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"

namespace sw::ui {

/// Gives `o` a rect spanning its anchors in the parent, moved by `position` and grown by `size`
/// (canvas units).
RectTransform& rect(SceneObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 position = {0, 0},
                    Vec2 size = {0, 0});
/// Gives `o` a bold text of `size` points, aligned 0 left, 1 centre, 2 right.
Text& text(SceneObject& o, const std::string& words, float size, int alignment = 1);
/// A child `name` of `parent` that fills it (grown by `size`) and holds a bold text.
Text& label(Engine& e, SceneObject& parent, const std::string& name, const std::string& words,
            float size, int alignment = 1, Vec2 sizeDelta = {0, 0});
/// Gives `o` an image of `sprite` in `color`; `hit` false lets pointers through to what lies
/// under it.
Image& image(SceneObject& o, const std::string& sprite, const Color& color, bool hit = true);

}  // namespace sw::ui
