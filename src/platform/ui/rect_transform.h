// Rect layout components: a control's rect against its parent, and the canvas that scales a screen.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

/// A UI object's rect: anchors and pivot as fractions of the parent rect, offsets in canvas units.
/// Canvas units point y up, as scene data writes anchored positions (a lever moved "down" goes
/// negative).
class RectTransform : public Behaviour {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};  ///< pivot offset from the anchor reference point
  Vec2 sizeDelta{100, 100};     ///< size added to the anchors' span
  static void describe(TypeInfo<RectTransform>& t);
};

/// The root of a UI tree: lays its subtree out against a reference resolution, scaled to the
/// screen.
class Canvas : public Behaviour {
 public:
  Vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight =
      0.5f;              ///< 0 scales by width, 1 by height, between blends (logarithmically)
  int sortingOrder = 0;  ///< higher canvases draw over lower ones
  /// Canvas-unit to pixel factor for a screen of the given size.
  float scaleFor(float screenW, float screenH) const;
  static void describe(TypeInfo<Canvas>& t);
};

/// Clips the drawing (and pointer hits) of its object's descendants to the object's own rect: a
/// shine sweeping across a button stays on the button.
class RectMask : public Behaviour {
 public:
  static void describe(TypeInfo<RectMask>&) {}
};

}  // namespace sw
