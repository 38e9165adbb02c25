// The bindable names: SDL's key names and controller button names, in a fixed order.
#include "platform/ui/key_names.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace sw {
namespace {

// Append only: a key's stored number is its position here plus one.
const char* const kNames[] = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Up",
    "Down", "Left", "Right", "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "Insert",
    "Home", "End", "PageUp", "PageDown", "Left Shift", "Right Shift", "Left Ctrl", "Right Ctrl",
    "Left Alt", "Right Alt", "CapsLock", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9",
    "F10", "F11", "F12", "Keypad 0", "Keypad 1", "Keypad 2", "Keypad 3", "Keypad 4", "Keypad 5",
    "Keypad 6", "Keypad 7", "Keypad 8", "Keypad 9", "Keypad +", "Keypad -", "Keypad *", "Keypad /",
    "Keypad .", "Keypad Enter", ",", ".", "/", ";", "'", "[", "]", "\\", "-", "=", "`", "Shift+Tab",
    // gamepad buttons and axes, as the controller database names them
    "pad:a", "pad:b", "pad:x", "pad:y", "pad:back", "pad:guide", "pad:start", "pad:leftstick",
    "pad:rightstick", "pad:leftshoulder", "pad:rightshoulder", "pad:dpup", "pad:dpdown",
    "pad:dpleft", "pad:dpright", "pad:lefttrigger", "pad:righttrigger", "pad:leftx", "pad:lefty",
    "pad:rightx", "pad:righty"};

// Compares two names without regard to case. The sizes are tested first because std::equal reads
// as many characters from b as a has, and would run past the end of a shorter b. The casts to
// unsigned char matter as well, since std::tolower is undefined for negative values other than
// EOF.
bool same(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

// Searches the table in order and returns the position plus one, which leaves 0 free to mean an
// unknown name. "a" and "A" both give 1; "Up" follows 26 letters and 10 digits, so it gives 37.
// Inserting or moving an entry would shift the codes after it.
int keyCode(std::string_view name) {
  for (size_t i = 0; i < std::size(kNames); ++i)
    if (same(kNames[i], name)) return static_cast<int>(i) + 1;
  return 0;
}

std::string keyNameOf(int code) {
  // Code 0 lands here too, so an unknown name passed through keyCode and back gives an empty
  // string. For a known name the same trip gives the table's spelling, which KeyBindings relies on
  // when it compares names.
  if (code < 1 || code > static_cast<int>(std::size(kNames))) return {};
  return kNames[code - 1];
}

bool isPadKey(std::string_view name) {
  // Only the prefix is tested, not whether the table has the name. At least one character must
  // follow it, so a bare "pad:" is not a pad key.
  return name.size() > 4 && same(name.substr(0, 4), "pad:");
}

bool isPadAxis(std::string_view name) {
  // The triggers count as axes along with the four stick directions. A caller that means sticks
  // alone has to exclude them, as KeyBindings::bind does.
  for (const char* a : {"pad:leftx", "pad:lefty", "pad:rightx", "pad:righty", "pad:lefttrigger",
                        "pad:righttrigger"})
    if (same(a, name)) return true;
  return false;
}

std::string keyLabel(std::string_view name) {
  // Keyboard names are already readable and are returned as they came, in the caller's spelling.
  if (!isPadKey(name)) return std::string(name);
  static const std::pair<const char*, const char*> kPad[] = {{"a", "A"},
                                                             {"b", "B"},
                                                             {"x", "X"},
                                                             {"y", "Y"},
                                                             {"back", "Back"},
                                                             {"guide", "Guide"},
                                                             {"start", "Start"},
                                                             {"leftstick", "L3"},
                                                             {"rightstick", "R3"},
                                                             {"leftshoulder", "LB"},
                                                             {"rightshoulder", "RB"},
                                                             {"dpup", "D-pad up"},
                                                             {"dpdown", "D-pad down"},
                                                             {"dpleft", "D-pad left"},
                                                             {"dpright", "D-pad right"},
                                                             {"lefttrigger", "LT"},
                                                             {"righttrigger", "RT"},
                                                             {"leftx", "Left stick"},
                                                             {"lefty", "Left stick"},
                                                             {"rightx", "Right stick"},
                                                             {"righty", "Right stick"}};
  // Drops the four characters of "pad:", which isPadKey has already found, so "pad:dpup" is looked
  // up as "dpup" and reads "Pad D-pad up". Both axes of a stick share one label: "pad:leftx" and
  // "pad:lefty" each read "Pad Left stick".
  const std::string_view b = name.substr(4);
  for (auto [n, l] : kPad)
    if (same(n, b)) return std::string("Pad ") + l;
  // A pad name without a label still gets a readable text made from its own suffix.
  return "Pad " + std::string(b);
}

}  // namespace sw
