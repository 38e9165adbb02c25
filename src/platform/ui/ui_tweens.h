// Ready-made tweens for UI controls: image opacity, image and text colours, rect positions.
#pragma once
#include "platform/engine/tween.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"

namespace sw::tween {

/// Fades an image's opacity (its colour's alpha) from where it is to `to`.
Tween fade(Image& image, float to, double seconds);
/// Eases an image's colour, alpha included, to `to`.
Tween color(Image& image, const Color& to, double seconds);
/// Eases a text's colour, alpha included, to `to`.
Tween color(Text& text, const Color& to, double seconds);
/// Moves one coordinate (X or Y) of a control's anchored position: a UI object's local position.
Tween moveAnchored(RectTransform& rect, Axis axis, float to, double seconds);

}  // namespace sw::tween
