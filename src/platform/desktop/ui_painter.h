// Draws the laid-out UI with ImGui draw lists: images, fills, texts, sliders, and the key help.
#pragma once
#include <string>
#include <vector>

#include "platform/ui/pointer_router.h"
#include "platform/ui/ui_layout.h"

struct ImFont;
struct ImDrawList;

namespace sw {

/// Fonts the painter draws with (loaded into the ImGui atlas by the front end).
struct UiFonts {
  ImFont* regular = nullptr;
  ImFont* bold = nullptr;
  ImFont* small = nullptr;  ///< the inspector's
};

/// Paints a UiLayout into a draw list; pressed controls darken, refused ones dim.
class UiPainter {
 public:
  explicit UiPainter(UiFonts fonts) : fonts_(fonts) {}
  void paint(const UiLayout& layout, const PointerRouter& router, ImDrawList& dl) const;
  /// The keyboard focus: a bright ring around the focused control, breathing with `seconds`.
  void paintFocus(const UiLayout& layout, const SceneObject* focused, double seconds,
                  ImDrawList& dl) const;
  /// A centred panel listing key lines, scaled for the screen height.
  void paintHelp(const std::vector<std::string>& lines, float screenW, float screenH,
                 ImDrawList& dl) const;

 private:
  UiFonts fonts_;
};

}  // namespace sw
