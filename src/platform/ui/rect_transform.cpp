// Rect layout components and the canvas scale rule.
#include "platform/ui/rect_transform.h"

#include <cmath>

namespace sw {

void RectTransform::describe(TypeInfo<RectTransform>& t) {
  t.field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("anchoredPosition", &RectTransform::anchoredPosition)
      .field("sizeDelta", &RectTransform::sizeDelta);
}

float Canvas::scaleFor(float screenW, float screenH) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenW <= 0 || screenH <= 0)
    return 1;
  // Blending in log space keeps a 2x wider and 2x shorter screen at the same scale for match 0.5.
  const float lw = std::log2(screenW / referenceResolution.x);
  const float lh = std::log2(screenH / referenceResolution.y);
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(lw + (lh - lw) * m);
}

void Canvas::describe(TypeInfo<Canvas>& t) {
  t.field("referenceResolution", &Canvas::referenceResolution)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace sw
