// The player's level choice; a process-lifetime record, so it outlives the menu scene.
#pragma once

namespace sw {

/// The last level index of each mode: levels run 0 to kLastLevel in both.
inline constexpr int kLastLevel = 9;
/// How many levels each mode has.
inline constexpr int kLevelsPerMode = kLastLevel + 1;

/// Which mode and level the gameplay scene sets up. The menu writes it, `next` raises the index.
struct LevelSelection {
  static int mode1;           ///< 1 when the classic mode was picked
  static int mode2;           ///< 1 when the cargo mode was picked
  static int currentLevelM1;  ///< classic level index 0..kLastLevel
  static int curren_levelm2;  ///< cargo level index 0..kLastLevel

  /// What the mode button and then a level button do: mode flag, other flag cleared, index set.
  static void selectClassic(int index);
  static void selectCargo(int index);
  static void reset();
};

}  // namespace sw
