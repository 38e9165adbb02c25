// The player's level choice; a process-lifetime record, so it outlives the menu scene.
#pragma once

namespace sw {

/// The index of the last level of each mode (levels are 0 to this).
inline constexpr int kLastLevelIndex = 9;

/// Which mode and level the gameplay scene sets up. The menu writes it, `next` raises the index.
struct LevelSelection {
  static int mode1;           ///< 1 when the classic mode was picked
  static int mode2;           ///< 1 when the cargo mode was picked
  static int currentLevelM1;  ///< classic level index 0..9
  static int curren_levelm2;  ///< cargo level index 0..9

  /// What the mode button and then a level button do: mode flag, other flag cleared, index set.
  static void selectClassic(int index);
  static void selectCargo(int index);
  static void reset();
};

}  // namespace sw
