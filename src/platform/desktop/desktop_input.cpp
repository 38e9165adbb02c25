// Window input: routes SDL events to the UI pointer router, the key table (as names) and the
// pointer axes.
#include "platform/desktop/desktop_input.h"

#include <SDL.h>
#include <imgui_impl_sdl.h>

#include "platform/desktop/desktop_window.h"
#include "platform/desktop/overlay.h"
#include "platform/engine/content.h"
#include "platform/ui/input.h"
#include "platform/ui/ui_focus.h"

namespace sw {

// Presses, releases and axis moves all take their table name from here, so a release finds the
// entry its press used.
std::string inputKeyName(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Shift+Tab walks the focus backwards; it is the one chord the table knows.
      if (e.key.keysym.sym == SDLK_TAB && (e.key.keysym.mod & KMOD_SHIFT)) return "Shift+Tab";
      return SDL_GetKeyName(e.key.keysym.sym);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const char* n = SDL_GameControllerGetStringForButton(
          static_cast<SDL_GameControllerButton>(e.cbutton.button));
      // SDL gives null for a button it has no name for, and that becomes an empty name. The prefix
      // keeps a pad's "pad:a" apart from the keyboard's "A".
      return n ? std::string("pad:") + n : std::string();
    }
    case SDL_CONTROLLERAXISMOTION: {
      const char* n =
          SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
      return n ? std::string("pad:") + n : std::string();
    }
    default:
      return {};
  }
}

DesktopInput::DesktopInput(Engine& engine) : engine_(engine), keys_(engine.service<InputMap>()) {
  // The session reads the table once for every front end; a bare engine (a tool, a test) reads it
  // here.
  if (keys_.loaded()) return;
  try {
    keys_.loadFile(contentDir() / "input_map.json");
  } catch (const std::exception& e) {
    // A table that fails to load is logged and construction goes on, so pointer and touch still
    // work.
    log::error(std::string("keys: ") + e.what());
  }
}

DesktopInput::~DesktopInput() {
  releaseAll();
  keys_.setLayout(nullptr);  // the table outlives the window's layout
  for (auto& [id, c] : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
}

void DesktopInput::releaseAll() {
  router_.cancelAll();
  keys_.releaseAll();
}

bool DesktopInput::pump(DesktopWindow& window, const UiLayout& layout, OverlayStack& overlays) {
  int winW = 0, winH = 0;
  window.pointSize(winW, winH);
  // Keys see the controls as the pointer does, and focus lands on what is open now.
  UiFocus& focus = engine_.service<UiFocus>();
  focus.refresh(layout);
  // The table is handed a pointer, so the layout must stay alive until the next pump replaces it
  // or the destructor clears it.
  keys_.setLayout(&layout);
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    switch (e.type) {
      case SDL_QUIT:
        // The loop still drains the queue after a quit; the result is only reported at the end.
        open = false;
        break;
      case SDL_WINDOWEVENT:
        // Without focus the key and button releases may go elsewhere, which would leave controls
        // held.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
        break;
      case SDL_KEYDOWN:
        // Only the first F11 press toggles, or holding the key would flip the mode at the repeat
        // rate.
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat)
          window.toggleFullscreen();
        else if (!overlays.handleEvent(e))
          e.key.repeat ? keys_.repeat(inputKeyName(e)) : keys_.press(inputKeyName(e));
        break;
      case SDL_KEYUP:
        // Releases skip the overlays, so a key held when one opens is still let go.
        keys_.release(inputKeyName(e));
        break;
      case SDL_CONTROLLERDEVICEADDED:
        // Here `which` is a device index, but in the removal event it is the instance id, so the
        // map is keyed by the latter.
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
          pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
          SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
          pads_.erase(it);
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
        keys_.press(inputKeyName(e));
        break;
      case SDL_CONTROLLERBUTTONUP:
        keys_.release(inputKeyName(e));
        break;
      case SDL_CONTROLLERAXISMOTION:
        // Scales SDL's 16-bit range to about -1..1: 16384 gives roughly 0.5.
        keys_.moveAxis(inputKeyName(e), e.caxis.value / 32767.0f);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID &&
            !overlays.capturesPointer()) {
          focus.hide();  // a pointer player needs no focus ring
          router_.down(layout, 0, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          Input::setPointerHeld(true);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
          // Not gated by the overlays, so a press begun before one took the pointer still ends.
          router_.up(layout, 0, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          Input::setPointerHeld(false);
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        Input::setPointerPosition(Vec2(e.motion.x, e.motion.y));
        if (e.motion.state & SDL_BUTTON_LMASK) {
          router_.move(layout, 0, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
          // Several motions can arrive in one pump, so they add up: 3 then 5 points make 8.
          dragX_ += static_cast<float>(e.motion.xrel);
          dragY_ += static_cast<float>(e.motion.yrel);
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // SDL reports touches as shares of the window: 0.25 across 1280 points is 320.
        const float x = e.tfinger.x * winW, y = e.tfinger.y * winH;
        // Finger ids start at 1 because the mouse is pointer 0.
        const int id = 1 + static_cast<int>(e.tfinger.fingerId & 0xFFFF);
        Input::setPointerPosition(Vec2(x, y));
        if (e.type == SDL_FINGERDOWN) {
          focus.hide();
          router_.down(layout, id, x, y);
          Input::setPointerHeld(true);
        } else if (e.type == SDL_FINGERUP) {
          router_.up(layout, id, x, y);
          // Lifting one finger keeps the pointer held while others remain on that device.
          Input::setPointerHeld(SDL_GetNumTouchFingers(e.tfinger.touchId) > 0);
        } else {
          router_.move(layout, id, x, y);
          dragX_ += e.tfinger.dx * winW;
          dragY_ += e.tfinger.dy * winH;
        }
        break;
      }
      default:
        break;
    }
  }
  return open;
}

void DesktopInput::beforeGameFrame(int i) {
  Input::setDeviceAxis("Mouse X", i == 0 ? dragX_ * Input::kPixelsToAxis : 0.0f);
  // Screen y grows downwards, so the sign is turned to make an upward drag positive.
  Input::setDeviceAxis("Mouse Y", i == 0 ? -dragY_ * Input::kPixelsToAxis : 0.0f);
  keys_.frame(Clock::kFrame);
}

void DesktopInput::afterGameFrames(int n) {
  // A draw that ran no game frame keeps its drag: 4 points now and 6 by the next draw count as 10.
  if (n > 0) dragX_ = dragY_ = 0;
}

}  // namespace sw
