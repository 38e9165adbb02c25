// A level button's best grade, for the mode the level selection shows.
#pragma once
#include "platform/engine/engine.h"
#include "platform/ui/controls.h"

namespace sw {

/// On a level button: shows the best grade stored for its level in the chosen mode ("A" to "D"),
/// nothing before a first completion.
class LevelGrade : public Behaviour {
 public:
  int mode = 0;     ///< 1 classic, 2 cargo; 0: the mode the menu has chosen
  int index = 0;    ///< the level index the button opens
  Ref<Text> label;  ///< the grade letter
  void update() override;
  static void describe(TypeInfo<LevelGrade>& t);
};

}  // namespace sw
