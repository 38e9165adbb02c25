// Pointer routing: presses, drags, releases and clicks go to the topmost control under the pointer.
#pragma once
#include <map>

#include "platform/ui/controls.h"
#include "platform/ui/ui_layout.h"

namespace sw {

/// Routes mouse and touch pointers (by id) to controls of a layout, as a pointer would press them.
/// A point hits the topmost active raycast target; the control is that object or its nearest
/// ancestor with a pointer handler, taken only when pointerRefusal() is empty (hidden, disabled
/// and non-interactable controls are passed over). A raycast target with no handler above it
/// (a panel background) blocks what lies under it.
class PointerRouter {
 public:
  /// The control a pointer at a screen point would reach, or nullptr.
  static SceneObject* hit(const UiLayout& layout, float x, float y);
  /// A pointer went down: pointer-down on the hit control (and a drag to the point for sliders).
  /// Returns the control, or nullptr when the pointer hit nothing.
  SceneObject* down(const UiLayout& layout, int pointer, float x, float y);
  /// A held pointer moved: a drag on the control it pressed, normalised to that control's rect.
  void move(const UiLayout& layout, int pointer, float x, float y);
  /// A pointer went up: pointer-up on the control it pressed; a click too when released over it.
  void up(const UiLayout& layout, int pointer, float x, float y);
  /// Releases every held pointer without clicks (focus lost, scene changed).
  void cancelAll();
  /// The control a pointer holds, or nullptr.
  SceneObject* held(int pointer) const;
  /// True while any pointer is down on a control.
  bool anyHeld() const;

 private:
  std::map<int, Ref<SceneObject>> pressed_;
};

/// Pointer-down, up, click or drag on every live handler of an object (no refusal check). These
/// are the live inputs of a player or a script: the input tap sees them and may hold them off.
void sendPointerDown(SceneObject& o);
void sendPointerUp(SceneObject& o);
void sendPointerClick(SceneObject& o);
void sendPointerDrag(SceneObject& o, float nx, float ny);
/// A player's or a script's move of a slider to a value (keys, pad sticks, `slider`); false when
/// the object has no slider or the input tap holds the input off.
bool sendSliderValue(SceneObject& o, float v);
/// A key's confirm of the focused button: its click alone (not the other pointer handlers of the
/// object); false when refused or held off.
bool confirmButton(SceneObject& o);
/// A float as the shortest text that reads back to the same bits.
std::string floatWord(float v);

}  // namespace sw
