// User-interface controls: texts, images, buttons, sliders and pointer hooks.
#pragma once
#include <string>

#include "platform/engine/engine.h"

namespace sw {

/// Components that react to a pointer pressing, releasing or clicking their object.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void onPointerDown() {}
  virtual void onPointerUp() {}
  virtual void onPointerClick() {}
  /// Drag with the pointer at a normalised position (0..1) across the control's rect.
  virtual void onPointerDrag(float /*nx*/, float /*ny*/) {}
  /// False while the control refuses pointer input (a non-interactable button or slider).
  virtual bool acceptsPointer() const { return true; }
  /// True for a click control made in code rather than of a Button: keys focus it and Return
  /// clicks it, so nothing a finger can press is out of a keyboard player's reach.
  virtual bool clickableByKeys() const { return false; }
};

/// A text label.
class Text : public Behaviour {
 public:
  std::string text;
  float fontSize = 24;
  Color color{1, 1, 1, 1};
  int alignment = 1;  ///< 0 left, 1 centre, 2 right
  bool bold = false;
  static void describe(TypeInfo<Text>& t);
};

/// An image: a coloured, optionally textured rect with a fill amount and opacity.
class Image : public Behaviour {
 public:
  enum FillMethod { Horizontal = 0, Vertical = 1, Radial = 2 };
  Color color{1, 1, 1, 1};
  std::string sprite;    ///< named look the renderer knows ("panel", "round", "icon:pause", ...)
  float fillAmount = 1;  ///< 0..1, how much of the image shows
  FillMethod fillMethod = Horizontal;
  bool raycastTarget = true;
  static void describe(TypeInfo<Image>& t);
};
template <>
struct EnumNames<Image::FillMethod> {
  static constexpr std::pair<Image::FillMethod, const char*> values[] = {
      {Image::Horizontal, "Horizontal"}, {Image::Vertical, "Vertical"}, {Image::Radial, "Radial"}};
};

/// A push button; click runs onClick when the button is shown and interactable.
class Button : public Behaviour, public PointerHandler {
 public:
  bool interactable = true;
  Event onClick;
  /// Presses the button as a pointer would; false (and nothing runs) when refused.
  bool click();
  void onPointerClick() override { click(); }
  bool acceptsPointer() const override { return interactable; }
  static void describe(TypeInfo<Button>& t);
};

/// A slider with a value in [minValue, maxValue]; a change runs onValueChanged with the value.
class Slider : public Behaviour, public PointerHandler {
 public:
  enum Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
  float value = 0;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Direction direction = LeftToRight;
  bool interactable = true;
  Event onValueChanged;
  Event onPointerDownEvent;
  Event onPointerUpEvent;

  /// Sets the value (clamped, rounded when whole numbers) and notifies when it changed.
  void setValue(float v);
  /// Sets the value without notifying.
  void setValueWithoutNotify(float v);
  float normalizedValue() const;
  void onPointerDrag(float nx, float ny) override;
  void onPointerDown() override { onPointerDownEvent.invoke(); }
  void onPointerUp() override { onPointerUpEvent.invoke(); }
  bool acceptsPointer() const override { return interactable; }
  static void describe(TypeInfo<Slider>& t);

 private:
  float clampValue(float v) const;
};
template <>
struct EnumNames<Slider::Direction> {
  static constexpr std::pair<Slider::Direction, const char*> values[] = {
      {Slider::LeftToRight, "LeftToRight"},
      {Slider::RightToLeft, "RightToLeft"},
      {Slider::BottomToTop, "BottomToTop"},
      {Slider::TopToBottom, "TopToBottom"}};
};

/// Scene-wired pointer events on any object (hold buttons, drag pads).
class PointerEvents : public Behaviour, public PointerHandler {
 public:
  Event pointerDown;
  Event pointerUp;
  Event pointerClick;
  void onPointerDown() override { pointerDown.invoke(); }
  void onPointerUp() override { pointerUp.invoke(); }
  void onPointerClick() override { pointerClick.invoke(); }
  static void describe(TypeInfo<PointerEvents>& t);
};

/// Why a pointer action on an object was refused, or empty when it may go ahead.
std::string pointerRefusal(const SceneObject& o);

/// Registers the control types.
void registerUiTypes(Registry& r);

}  // namespace sw
