// Window input for the game: mouse, touch, keys and gamepads onto the laid-out UI and the key
// table.
#pragma once
#include <map>

#include "platform/desktop/input_map.h"
#include "platform/engine/engine.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/ui_layout.h"

namespace sw {

class DesktopWindow;
class OverlayStack;

/// Turns the window's events into presses on UI controls, key-table actions and pointer axes.
class DesktopInput {
 public:
  explicit DesktopInput(Engine& engine);
  ~DesktopInput();
  DesktopInput(const DesktopInput&) = delete;
  DesktopInput& operator=(const DesktopInput&) = delete;

  /// Handles every waiting event (overlays first); false once the window was closed.
  bool pump(DesktopWindow& window, const UiLayout& layout, OverlayStack& overlays);
  /// Before game frame `i` of this draw: the drag since the last draw counts once, in frame 0.
  void beforeGameFrame(int i);
  /// After a draw's game frames ran (`n` of them): a drag that was counted is used up.
  void afterGameFrames(int n);
  /// Lets go of every press and held key (focus lost, scene changed, shutting down).
  void releaseAll();

  PointerRouter& router() { return router_; }
  const InputMap& keys() const { return keys_; }
  InputMap& keys() { return keys_; }

 private:
  Engine& engine_;
  PointerRouter router_;
  InputMap keys_;
  std::map<int, void*> pads_;  // joystick instance id -> SDL_GameController
  float dragX_ = 0, dragY_ = 0;
};

}  // namespace sw
