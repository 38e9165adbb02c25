// Where outside input meets the controls: a recorder sees it there, a watched replay holds it off.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace sw {

class SceneObject;

/// Every input a player or a script gives the game passes here before it acts: pointer presses,
/// drags and slider moves on a control, the key table's calls and field writes, pointer motion,
/// and the script's own commands. The game's own code (autopilot, sequences) does not.
struct InputTap {
  /// Sees each live input: its kind ("down", "up", "click", "drag", "slider", "call", "field",
  /// "axis", "script", "note") and its words. Unset while nothing records.
  static std::function<void(const std::string& kind, const std::vector<std::string>& words)>
      observer;
  /// While set (a replay being watched), live input reaches only the controls it admits;
  /// `target` is null for input not aimed at a control.
  static std::function<bool(const SceneObject* target)> gate;
  /// True while a recorded input is applied: it is neither held off nor observed again.
  static bool replaying;

  /// True when live input may reach `target` now.
  static bool admits(const SceneObject* target) { return replaying || !gate || gate(target); }
  /// Hands a live input to the observer, if any.
  static void observe(const std::string& kind, const std::vector<std::string>& words) {
    if (observer && !replaying) observer(kind, words);
  }
  /// True while something records (callers skip building words nobody reads).
  static bool observing() { return observer && !replaying; }
};

/// Applies a recorded input while it runs: sets InputTap::replaying for its lifetime.
class ReplayingInput {
 public:
  ReplayingInput() : was_(InputTap::replaying) { InputTap::replaying = true; }
  ~ReplayingInput() { InputTap::replaying = was_; }
  ReplayingInput(const ReplayingInput&) = delete;
  ReplayingInput& operator=(const ReplayingInput&) = delete;

 private:
  bool was_;
};

}  // namespace sw
