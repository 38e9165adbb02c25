// The player's key bindings: the key table's actions with their default and chosen keys.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace sw {

/// One action of the key table that the player may rebind.
struct KeyAction {
  std::string id;     ///< stable name ("throttle_up"), also the stored key's suffix
  std::string group;  ///< "drive" or "menu": a key may mean one thing in each
  std::string label;  ///< what the settings panel calls it ("Throttle up")
  bool axis = false;  ///< a stick or trigger row: it takes pad axes only, no keyboard key
  std::vector<std::string> defaultKeys, defaultPads;  ///< as the table ships them
  std::string key, pad;  ///< the player's choice; empty keeps the defaults, kUnbound has none
};

/// The choice of an action that gave its only key away and got none back.
inline constexpr const char* kUnbound = "none";

/// The rebindable actions of one engine (a service): the key table's rows that carry an "id". A
/// chosen key (or pad button) takes the place of the table's first one, the rest stay; a key taken
/// from another action of the same group is swapped, so that action gets the old key and nothing
/// is left unbound. The key table applies the effective keys whenever version() changes.
class KeyBindings {
 public:
  explicit KeyBindings(Engine&) {}
  /// Takes the rebindable actions as the key table (InputMap) read them; every choice is
  /// forgotten.
  void setActions(std::vector<KeyAction> actions);
  const std::vector<KeyAction>& actions() const { return actions_; }
  const KeyAction* find(const std::string& id) const;
  /// Keyboard keys and pad buttons an action answers to now.
  std::vector<std::string> keysOf(const std::string& id) const;
  std::vector<std::string> padsOf(const std::string& id) const;
  /// Binds a key ("J") or a pad button ("pad:x") to an action; false (nothing changed) for an
  /// unknown action, a name that cannot be bound, or a key or button on a stick row (and a stick
  /// on any other).
  bool bind(const std::string& id, const std::string& name);
  /// Sets an action's choices as they were saved (no swaps); unknown ids and names are ignored.
  void restore(const std::string& id, const std::string& key, const std::string& pad);
  /// Forgets every choice: the table's keys again.
  void resetAll();
  /// Counts changes, so front ends notice them.
  int version() const { return version_; }

  /// The next key or pad button pressed goes to `done` instead of the game (the settings panel's
  /// "press a key"); Escape cancels with an empty name.
  void beginCapture(std::function<void(const std::string&)> done);
  bool capturing() const { return static_cast<bool>(capture_); }
  /// Drops a pending capture without calling it (the page that asked closed).
  void cancelCapture() { capture_ = nullptr; }
  /// Front ends offer every key and button press here first; true when the capture took it.
  bool offerCapture(const std::string& name);

 private:
  KeyAction* findMutable(const std::string& id);
  std::vector<std::string> effective(const KeyAction& a, bool pad) const;
  std::vector<KeyAction> actions_;
  std::function<void(const std::string&)> capture_;
  int version_ = 0;
};

}  // namespace sw
