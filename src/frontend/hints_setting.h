// The settings' switch that brings the first drive's hints back.
#pragma once
#include "platform/engine/engine.h"
#include "platform/ui/controls.h"

namespace sw {

/// On the menu's settings panel: `ShowAgain` forgets which first-drive hints were shown, so the
/// next drive of classic level 1 teaches again.
class HintsSetting : public Behaviour {
 public:
  Ref<Text> label;  ///< the button's caption, told when the hints will show again
  void ShowAgain();
  static void describe(TypeInfo<HintsSetting>& t);
};

}  // namespace sw
