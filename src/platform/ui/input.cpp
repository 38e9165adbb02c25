// Pointer axes and state.
#include "platform/ui/input.h"

#include <map>

#include "platform/ui/input_tap.h"
#include "platform/ui/pointer_router.h"

namespace sw {
namespace {
// Keeps axis and pointer state in one function-local static that the Input methods read and write.
// Device and pinned values sit in separate maps, so device motion is still stored while a pin
// hides it and shows again once the pin is released.
struct State {
  // The transparent comparator lets find take a string_view without building a string.
  std::map<std::string, float, std::less<>> device, pinned;
  bool held = false;
  Vec2 position{0, 0};
};
State& state() {
  static State s;
  return s;
}
}  // namespace

float Input::axis(std::string_view name) {
  State& s = state();
  // Pins are looked up first, which is what makes them win over the device.
  if (auto it = s.pinned.find(name); it != s.pinned.end()) return it->second;
  if (auto it = s.device.find(name); it != s.device.end()) return it->second;
  return 0;
}
void Input::setDeviceAxis(std::string_view name, float value) {
  // A still pointer is the rule; only motion is worth a line of a record.
  if (value != 0 && InputTap::observing())
    InputTap::observe("axis", {std::string(name), floatWord(value)});
  state().device[std::string(name)] = value;
}
void Input::pinAxis(std::string_view name, float value) {
  state().pinned[std::string(name)] = value;
}
void Input::releaseAxis(std::string_view name) {
  auto& p = state().pinned;
  if (auto it = p.find(name); it != p.end()) p.erase(it);
}
bool Input::pointerHeld() {
  return state().held;
}
void Input::setPointerHeld(bool held) {
  state().held = held;
}
Vec2 Input::pointerPosition() {
  return state().position;
}
void Input::setPointerPosition(Vec2 p) {
  state().position = p;
}
void Input::reset() {
  state() = State{};
}

}  // namespace sw
