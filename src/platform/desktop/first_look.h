// A scene's first look, shown as soon as the window exists when the scene starts under a cover.
#pragma once
#include <optional>

#include "platform/ui/ui_layout.h"

namespace sw {

class DesktopWindow;

/// The one colour the laid-out UI leaves on the whole window of w x h points, when the last thing
/// it draws is an opaque image over all of it (the black a scene fades in from): a plain sprite
/// ("solid" or "rect"), whole, at full alpha, unclipped, on an object that is not a control, with
/// only nodes that draw nothing after it. The channels are those the painter gives the GPU.
std::optional<Color> firstLookColour(const UiLayout& layout, float w, float h);

/// Presents the loaded scene's first look when it has one (firstLookColour), before the renderer,
/// the sound device and the first game frame are made; the first game frame then draws over it as
/// it always does. Returns true when a frame was presented.
bool presentFirstLook(Engine& engine, DesktopWindow& window, float uiScale);

}  // namespace sw
