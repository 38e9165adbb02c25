// A strip along the top or bottom of the screen that the game's own UI keeps clear of: a banner
// ad there must never hide the countdown or a menu's title.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

/// Put on a layer flush with the top or bottom edge (a banner). While it shows, every canvas
/// drawn under it lays its children out in the rest of the screen; its own canvas and the
/// canvases above it keep the whole screen.
class ScreenEdgeReserve : public Behaviour {
 public:
  static void describe(TypeInfo<ScreenEdgeReserve>&) {}
};

}  // namespace sw
