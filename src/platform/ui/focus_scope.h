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
/// button that shows late on an ad).
class FocusScope : public Behaviour {
 public:
  Ref<SceneObject> first;
  bool navigable = true;
  bool takeFocus = false;
  static void describe(TypeInfo<FocusScope>& t);
};

}  // namespace sw
