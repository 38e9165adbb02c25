// Layers drawn over the game in the window (help, inspector, and whatever comes next): each sees
// the window's events before the game does.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

union SDL_Event;

namespace sw {

/// What an overlay draws with in one frame.
struct OverlayFrame {
  Engine& engine;
  float width = 0;           ///< window points
  float height = 0;          ///< window points
  const std::string& stats;  ///< the last frame's time and draw-call line
};

/// One layer over the game, drawn with ImGui between NewFrame and Render.
class DesktopOverlay {
 public:
  virtual ~DesktopOverlay() = default;
  /// Sees a window event before the game; true when the overlay used it up.
  virtual bool handleEvent(const SDL_Event&) { return false; }
  /// True while the overlay takes mouse presses for itself (the game's controls get none).
  virtual bool capturesPointer() const { return false; }
  /// Draws one frame.
  virtual void draw(const OverlayFrame& frame) = 0;
};

/// The overlays in event order (first sees events first) and drawing order (first draws first).
class OverlayStack {
 public:
  void add(std::unique_ptr<DesktopOverlay> o) { overlays_.push_back(std::move(o)); }
  /// Offers an event to the overlays in order; true when one used it up.
  bool handleEvent(const SDL_Event& e) {
    for (auto& o : overlays_)
      if (o->handleEvent(e)) return true;
    return false;
  }
  bool capturesPointer() const {
    for (auto& o : overlays_)
      if (o->capturesPointer()) return true;
    return false;
  }
  void draw(const OverlayFrame& f) {
    for (auto& o : overlays_) o->draw(f);
  }

 private:
  std::vector<std::unique_ptr<DesktopOverlay>> overlays_;
};

}  // namespace sw
