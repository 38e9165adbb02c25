// The F2 key help over the game: the key table's lines and the fixed window keys.
#pragma once
#include <string>
#include <vector>

#include "platform/desktop/overlay.h"
#include "platform/desktop/ui_painter.h"

namespace sw {

class InputMap;

/// Toggled by F2 or "?"; lists what every key and pad button does.
class HelpOverlay : public DesktopOverlay {
 public:
  HelpOverlay(const UiPainter& painter, const InputMap& keys);
  bool handleEvent(const SDL_Event& e) override;
  void draw(const OverlayFrame& frame) override;
  bool visible() const { return visible_; }

 private:
  const UiPainter& painter_;
  std::vector<std::string> lines_;
  bool visible_ = false;
};

}  // namespace sw
