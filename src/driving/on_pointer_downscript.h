// The hold brake the hurdles and the revive drive.
#pragma once
#include "driving/brake_hold.h"

namespace sw {

/// A held brake ("OnPointerDownscript"), the same behaviour as BreakTrigger.
class OnPointerDownscript : public BrakeHold {
 public:
  static Ref<OnPointerDownscript>
      instance;  ///< the component of the running scene, set when it starts
  void start() override;
  static void describe(TypeInfo<OnPointerDownscript>& t);
};

}  // namespace sw
