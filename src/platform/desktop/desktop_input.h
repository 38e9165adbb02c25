// Window input for the game: mouse and touch onto the laid-out UI, keys and gamepads by name onto
// the key table.
#pragma once
#include <SDL.h>

#include <map>
#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/input_map.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/ui_layout.h"

namespace sw {

class DesktopWindow;
class OverlayStack;

/// Turns the window's events into presses on UI controls, key and pad names for the engine's key
/// table, and pointer axes.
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
  InputMap& keys() { return keys_; }

 private:
  Engine& engine_;
  PointerRouter router_;
  InputMap& keys_;
  std::map<int, void*> pads_;  // joystick instance id -> SDL_GameController
  float dragX_ = 0, dragY_ = 0;
};

/// The name the key table knows a key or controller event by ("W", "Shift+Tab", "pad:a",
/// "pad:lefttrigger"), empty for other events.
std::string inputKeyName(const SDL_Event& e);

}  // namespace sw
