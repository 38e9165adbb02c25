// The player's hold brake, also driven by the level's sequence hooks; its twin comes along.
#pragma once
#include "driving/brake_hold.h"
#include "driving/on_pointer_downscript.h"

namespace sw {

/// A held brake ("BreakTrigger").
class BreakTrigger : public BrakeHold {
 public:
  static Ref<BreakTrigger> instance;  ///< the brake of the running scene, set when it starts
  void start() override;
  static void describe(TypeInfo<BreakTrigger>& t);
};

}  // namespace sw
