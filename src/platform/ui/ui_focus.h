// Keyboard and gamepad focus: which control of the open panel has it, moved and confirmed by keys.
#pragma once
#include <vector>

#include "platform/ui/ui_layout.h"

namespace sw {

/// Where a focus key moves: a direction on screen, or the next and previous in reading order.
enum class FocusMove { Up, Down, Left, Right, Next, Previous };

/// The focus of one engine (a service). Focusable are the controls a pointer could press at their
/// centre right now (shown, interactable, not under a modal overlay, not in a FocusScope with
/// `navigable` off): buttons, click controls and sliders. Their order is the reading order of the
/// layout (rows top to bottom, left to right in a row). When the focused control goes away, focus
/// moves to a newly opened panel's FocusScope `first`, else to the control nearest to where it
/// was, else (a panel seen before) to where it was on that panel, else to the panel's first; but
/// never by itself into a FocusScope with `focusOnOpen` off, which only a move reaches.
class UiFocus {
 public:
  explicit UiFocus(Engine&) {}
  /// Re-reads the focusable controls from a fresh layout and settles the focus.
  void refresh(const UiLayout& layout);
  /// The focused control, or nullptr when the open panel has none.
  SceneObject* focused() const;
  /// Its screen rect at the last refresh.
  UiRect focusedRect() const;
  /// The focusable controls in reading order.
  std::vector<SceneObject*> controls() const;
  /// Moves focus (or steps a focused slider along its axis); false when nothing changed.
  bool move(FocusMove m);
  /// Presses the focused control as a tap would; false when there is none or it is a slider.
  bool confirm();
  /// Focuses a control when it is focusable now; false otherwise.
  bool focus(const SceneObject& o);
  /// True while the focus is shown (after keys or pad buttons, until the pointer is used).
  bool visible() const { return visible_; }
  void show() { visible_ = true; }
  void hide() { visible_ = false; }
  /// Forgets the focus (a new scene).
  void clear();

 private:
  struct Item {
    Ref<SceneObject> object;
    UiRect rect;
    bool keysOnly = false;  // in a scope that opens unfocused: only a focus key lands here
  };
  int indexOf(const SceneObject* o) const;
  std::vector<Item> items_;
  Ref<SceneObject> focused_;
  std::vector<Ref<SceneObject>> history_;  // focus left behind on panels that closed
  UiRect lastRect_;
  bool visible_ = false;
};

/// True when an object is a control focus can land on (a button, a click control or a slider).
bool isFocusableControl(const SceneObject& o);

}  // namespace sw
