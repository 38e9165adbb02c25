// Control behaviour shared by the pointer router, the keyboard mapping and the automation.
#include "platform/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/clear_of_controls.h"
#include "platform/ui/focus_scope.h"
#include "platform/ui/input.h"
#include "platform/ui/modal_cover.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen_edge_reserve.h"

namespace sw {

// Holds the reflection tables of the UI controls, the click and value logic behind buttons and
// sliders, and the common test of whether an object may be pressed. A slider drag turns a position
// within the control into a value and hands it to setValue, which clamps it and notifies on a
// change. pointerRefusal works from outside the controls: it looks at the object, the modal cover
// and the PointerHandler components, and gives a reason as text, with an empty string meaning go
// ahead.
void Text::describe(TypeInfo<Text>& t) {
  t.field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("color", &Text::color)
      .field("alignment", &Text::alignment)
      .field("bold", &Text::bold);
}

void Image::describe(TypeInfo<Image>& t) {
  t.field("color", &Image::color)
      .field("sprite", &Image::sprite)
      .field("fillAmount", &Image::fillAmount)
      .field("fillMethod", &Image::fillMethod)
      .field("raycastTarget", &Image::raycastTarget);
}

bool Button::click() {
  // Tests the button's own state and visibility; being under a modal cover is not looked at here
  // but in pointerRefusal.
  if (!interactable || !isActiveAndEnabled()) return false;
  onClick.invoke();
  return true;
}

void Button::describe(TypeInfo<Button>& t) {
  t.field("interactable", &Button::interactable).field("onClick", &Button::onClick);
}

float Slider::clampValue(float v) const {
  // The limits are sorted first because std::clamp needs low <= high, and a slider may have
  // minValue above maxValue.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::setValue(float v) {
  v = clampValue(v);
  // Compared after clamping, so pushing past an end is silent: at 1 on a 0..1 slider,
  // setValue(1.4) becomes 1 and returns.
  if (v == value) return;
  value = v;
  onValueChanged.invoke(value);
}

void Slider::setValueWithoutNotify(float v) {
  value = clampValue(v);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero below.
  if (maxValue == minValue) return 0;
  return (value - minValue) / (maxValue - minValue);
}

void Slider::onPointerDrag(float nx, float ny) {
  float n = 0;
  switch (direction) {
    case LeftToRight:
      n = nx;
      break;
    case RightToLeft:
      n = 1 - nx;
      break;
    case BottomToTop:
      n = ny;
      break;
    case TopToBottom:
      n = 1 - ny;
      break;
  }
  // A drag may run outside the rect, hence the clamp. RightToLeft at nx 0.25 gives n 0.75, which
  // on a 0..10 slider is 7.5.
  setValue(minValue + std::clamp(n, 0.0f, 1.0f) * (maxValue - minValue));
}

void Slider::describe(TypeInfo<Slider>& t) {
  t.field("value", &Slider::value)
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .field("direction", &Slider::direction)
      .field("interactable", &Slider::interactable)
      .field("onValueChanged", &Slider::onValueChanged)
      .field("onPointerDown", &Slider::onPointerDownEvent)
      .field("onPointerUp", &Slider::onPointerUpEvent)
      .op("SetValue", &Slider::setValue);
}

void PointerEvents::describe(TypeInfo<PointerEvents>& t) {
  t.field("pointerDown", &PointerEvents::pointerDown)
      .field("pointerUp", &PointerEvents::pointerUp)
      .field("pointerClick", &PointerEvents::pointerClick);
}

std::string pointerRefusal(const SceneObject& o) {
  if (o.destroyed()) return "'" + o.path() + "' is destroyed";
  if (!o.activeInHierarchy()) return "'" + o.path() + "' is hidden";
  // While a modal cover is up, only the cover itself and its descendants can be pressed; the walk
  // starts at the object and climbs to the root.
  if (const SceneObject* cover = activeModalCover()) {
    bool inside = false;
    for (const SceneObject* p = &o; p && !inside; p = p->parent()) inside = p == cover;
    if (!inside) return "'" + o.path() + "' is covered by '" + cover->path() + "'";
  }
  bool any = false;
  for (auto& c : o.components()) {
    auto* h = dynamic_cast<const PointerHandler*>(c.get());
    if (!h) continue;
    any = true;
    // One disabled or refusing handler is enough to refuse the whole object, even when another
    // handler on it would accept.
    if (!c->enabled()) return "'" + o.path() + "' is disabled";
    if (!h->acceptsPointer()) return "'" + o.path() + "' is not interactable";
  }
  if (!any) return "'" + o.path() + "' is not a control";
  return {};
}

void registerUiTypes(Registry& r) {
  r.add<Text>("Text");
  r.add<Image>("Image");
  r.add<Button>("Button");
  r.add<Slider>("Slider");
  r.add<PointerEvents>("PointerEvents");
  r.add<RectTransform>("RectTransform");
  r.add<Canvas>("Canvas");
  r.add<ModalCover>("ModalCover");
  r.add<RectMask>("RectMask");
  r.add<ScreenEdgeReserve>("ScreenEdgeReserve");
  r.add<ClearOfControls>("ClearOfControls");
  r.add<FocusScope>("FocusScope");
}

}  // namespace sw
