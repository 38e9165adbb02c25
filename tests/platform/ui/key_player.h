// A player with a keyboard or a gamepad and nothing else: key and pad names through the shipped
// key table, the screen laid out as the window lays it out, focus as the window keeps it.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../engine/engine_test_util.h"
#include "app/register_all.h"
#include "core/level_selection.h"
#include "driving/follower.h"
#include "platform/engine/content.h"
#include "platform/ui/input_map.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/ui_layout.h"

namespace sw::test {

/// Which device the player holds: the keys it uses for the same intents.
struct Device {
  const char* name;
  std::string next, confirm, back, up, down, left, right, throttleUp, throttleDown, doors;
};

inline const Device kKeyboard{"keyboard", "Tab", "Return", "Escape", "Up", "Down",
                              "A",        "D",   "W",      "S",      "O"};
inline const Device kGamepad{
    "gamepad",    "pad:rightshoulder", "pad:a",    "pad:b",      "pad:dpup",         "pad:dpdown",
    "pad:dpleft", "pad:dpright",       "pad:dpup", "pad:dpdown", "pad:rightshoulder"};

class KeyPlayer {
 public:
  explicit KeyPlayer(const std::filesystem::path& dataDir) : session(dataDir) {
    Follower::reverseLock = false;
    LevelSelection::reset();
    map.setLayout(&layout);
  }
  ~KeyPlayer() { map.setLayout(nullptr); }
  Engine& engine() { return *session.engine; }
  UiFocus& focus() { return engine().service<UiFocus>(); }
  SceneObject* find(const std::string& p) { return engine().findObject(p); }
  bool shown(const std::string& p) {
    SceneObject* o = find(p);
    return o && o->activeInHierarchy();
  }
  std::string scene() { return engine().activeScene() ? engine().activeScene()->name : ""; }
  /// The window's view of one frame: lay out, settle the focus, run the game frame.
  void frame() {
    layout.build(engine(), 1280, 720);
    focus().refresh(layout);
    map.frame(Clock::kFrame);
    engine().frame();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  /// A press and release a few frames apart, as fingers do.
  void press(const std::string& key) {
    layout.build(engine(), 1280, 720);
    focus().refresh(layout);
    map.press(key);
    frames(2);
    map.release(key);
    frames(2);
  }
  /// Walks the focus with the device's next key to a control, then confirms it; false when it
  /// could not be reached.
  bool choose(const Device& d, const std::string& path) {
    for (int i = 0; i < 40; ++i) {
      frame();
      SceneObject* target = find(path);
      if (focus().visible() && target && focus().focused() == target) {
        press(d.confirm);
        return true;
      }
      press(d.next);
    }
    return false;
  }
  /// Runs frames until a condition holds, at most `seconds` of game time.
  bool until(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }

  GameSession session;
  /// The session's table, read from content/input_map.json.
  InputMap& map = session.engine->service<InputMap>();
  UiLayout layout;
};

}  // namespace sw::test
