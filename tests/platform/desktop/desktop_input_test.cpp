// The window hands the key table names: each SDL key, pad button and pad axis by the name the
// table's rows use, so every key and button does in the window what it does in a script.
#ifdef STEELWAY_HAS_DESKTOP
#include "platform/desktop/desktop_input.h"

#include <gtest/gtest.h>

#include "platform/ui/key_names.h"
#include "sdl_test_events.h"

namespace sw {
namespace {
using test::key;
using test::pad;

SDL_Event axis(SDL_GameControllerAxis a) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = static_cast<Uint8>(a);
  return e;
}

TEST(DesktopInput, EventsBecomeTheNamesTheKeyTableKnows) {
  SDL_Event shiftTab = key(SDLK_TAB, true);
  shiftTab.key.keysym.mod = KMOD_LSHIFT;
  const std::pair<SDL_Event, const char*> cases[] = {
      {key(SDLK_w, true), "W"},
      {key(SDLK_UP, false), "Up"},
      {key(SDLK_SPACE, true), "Space"},
      {key(SDLK_RETURN, true), "Return"},
      {key(SDLK_KP_ENTER, true), "Keypad Enter"},
      {key(SDLK_ESCAPE, true), "Escape"},
      {key(SDLK_BACKSPACE, true), "Backspace"},
      {key(SDLK_TAB, true), "Tab"},
      {shiftTab, "Shift+Tab"},
      {pad(SDL_CONTROLLER_BUTTON_A, true), "pad:a"},
      {pad(SDL_CONTROLLER_BUTTON_START, false), "pad:start"},
      {pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true), "pad:rightshoulder"},
      {pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), "pad:dpleft"},
      {pad(SDL_CONTROLLER_BUTTON_LEFTSTICK, true), "pad:leftstick"},
      {axis(SDL_CONTROLLER_AXIS_LEFTY), "pad:lefty"},
      {axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT), "pad:lefttrigger"},
      {axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), "pad:righttrigger"},
  };
  for (const auto& [event, name] : cases) {
    EXPECT_EQ(inputKeyName(event), name);
    EXPECT_EQ(keyNameOf(keyCode(name)), name) << name << " is one of the table's names";
  }
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  EXPECT_EQ(inputKeyName(motion), "") << "the pointer is no key";
}

}  // namespace
}  // namespace sw
#endif
