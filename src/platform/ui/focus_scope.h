// Marks a panel for keyboard and gamepad focus: where focus lands when it opens, or that it has
// none.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

/// On a panel object: `first` is the control focused when the panel opens (the reading-order
/// first otherwise); `navigable` false keeps focus out of the panel's subtree (a HUD that the key
/// table drives directly; a full-screen ad, whose body is no control) but for `first` itself and
/// up to a scope nested in it, which decides for its own subtree;
/// `takeFocus` makes `first` take the focus whenever it appears, from any control (a close
/// button that shows late on an ad); `focusOnOpen` false keeps the focus off the panel's
/// controls until a focus key (an arrow, Tab) moves it there: nothing has it while the panel is
/// up, so the press that opened the panel, pressed again, presses nothing (a rewarded video's
/// SKIP, which a second Return gave the reward up by).
class FocusScope : public Behaviour {
 public:
  Ref<SceneObject> first;
  bool navigable = true;
  bool takeFocus = false;
  bool focusOnOpen = true;
  static void describe(TypeInfo<FocusScope>& t);
};

}  // namespace sw
