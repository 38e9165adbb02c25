// The F2 key help overlay.
#include "platform/desktop/help_overlay.h"

#include <SDL.h>
#include <imgui.h>

#include "platform/ui/input_map.h"

namespace sw {

// Builds its tab-separated lines once: a heading, the key table's own lines, then keys fixed in
// code. handleEvent flips visible_ and claims the event; draw paints nothing while the flag is
// off.
HelpOverlay::HelpOverlay(const UiPainter& painter, const InputMap& keys) : painter_(painter) {
  lines_ = {"Keys"};
  for (auto& l : keys.helpLines()) lines_.push_back(l);
  lines_.insert(
      lines_.end(),
      {"Arrows / Tab / Return\tmenus: move the focus, press\tpad d-pad, RB / LB, A",
       "Mouse / touch\tpress the on-screen controls, drag to look", "F1\tinspector",
       "F2 / ?\tthis help", "F11\tfullscreen", "F12\tscreenshot into the pictures folder"});
}

bool HelpOverlay::handleEvent(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
  const SDL_Keycode k = e.key.keysym.sym;
  // SDL reports a key by its unshifted symbol, so "?" on many layouts arrives as slash with Shift
  // held.
  if (k == SDLK_F2 || k == SDLK_QUESTION || (k == SDLK_SLASH && (e.key.keysym.mod & KMOD_SHIFT))) {
    visible_ = !visible_;
    return true;
  }
  return false;
}

void HelpOverlay::draw(const OverlayFrame& f) {
  if (visible_) painter_.paintHelp(lines_, f.width, f.height, *ImGui::GetForegroundDrawList());
}

}  // namespace sw
