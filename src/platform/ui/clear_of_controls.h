// A layer that must never cover the game's controls: the layout finds it a free spot.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

/// Put on a layer drawn over the game (a rectangle ad). The layout keeps it where its
/// RectTransform puts it when that covers no control, label or panel a player can see on the
/// canvases under it; else it moves it to the first free corner or edge, shrinking it down to
/// half its size if it must; where it fits nowhere it is not drawn and takes no presses.
class ClearOfControls : public Behaviour {
 public:
  static void describe(TypeInfo<ClearOfControls>&) {}
};

}  // namespace sw
