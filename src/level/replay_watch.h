// Watching a kept drive again: the replay in the gameplay scene with its own bar of controls.
#pragma once
#include <filesystem>
#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/controls.h"

namespace sw {

/// One watched replay at a time. While it plays, the player's stored progress is set aside (the
/// replay credits its coins to a store of its own), the player's input reaches only the replay
/// bar, and the bar offers pause, 1x, 2x, 4x, the next camera view and the way back to the menu.
class ReplayWatch {
 public:
  /// Starts watching a record (the gameplay scene loads at the end of this frame); false, with
  /// `why` naming what differs or is wrong, when the record is refused.
  static bool watch(Engine& engine, const std::filesystem::path& file, std::string& why);
  /// True from watch() until the menu is back.
  static bool watching();
  /// A bar control: "pause" (toggles), "1x", "2x", "4x", "camera" or "menu".
  static void act(Engine& engine, const std::string& action);
  /// Ends a watch without going anywhere (the game is closing): the player's store comes back.
  static void abandon();
  /// Installs the scene hooks (once per engine; the game does it at registration).
  static void install(Engine& engine);
};

/// A control of the replay bar; a click runs its action.
class ReplayControl : public Behaviour, public PointerHandler {
 public:
  std::string action;
  void onPointerClick() override;
  static void describe(TypeInfo<ReplayControl>& t);
};

/// "Watch replay": on a level button (the level's best run, shown only when there is one) or on
/// the complete panel (`last`: the drive that just ended).
class ReplayButton : public Behaviour, public PointerHandler {
 public:
  int mode = 1;  ///< 1 classic, 2 cargo
  int index = 0;
  bool last = false;
  void start() override;
  void onPointerClick() override;
  bool clickableByKeys() const override { return true; }
  static void describe(TypeInfo<ReplayButton>& t);

 private:
  std::filesystem::path file() const;
};

/// The replay bar's label: the level, the time into the replay, the speed or "PAUSED", and
/// "REPLAY OVER" at its end.
class ReplayBar : public Behaviour {
 public:
  Ref<Text> label;
  Ref<Text> pauseCaption;
  void update() override;
  static void describe(TypeInfo<ReplayBar>& t);
};

}  // namespace sw
