// Storage of the level choice.
#include "core/level_selection.h"

namespace sw {
// Keeps the choice in statics shared by the whole process. Each select leaves exactly one mode
// flag set and does not touch the other mode's index.
int LevelSelection::mode1 = 0;
int LevelSelection::mode2 = 0;
int LevelSelection::currentLevelM1 = 0;
int LevelSelection::curren_levelm2 = 0;

void LevelSelection::selectClassic(int index) {
  mode1 = 1;
  mode2 = 0;
  currentLevelM1 = index;
}
void LevelSelection::selectCargo(int index) {
  mode1 = 0;
  mode2 = 1;
  curren_levelm2 = index;
}
void LevelSelection::reset() {
  mode1 = mode2 = currentLevelM1 = curren_levelm2 = 0;
}
}  // namespace sw
