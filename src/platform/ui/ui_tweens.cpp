// UI tweens on the engine's tween list; each also ends with the component it drives.
#include "platform/ui/ui_tweens.h"

#include <memory>

namespace sw::tween {
namespace {
// The tween's handlers reach the component through its handle, never a raw pointer.
template <class T>
T* alive(Handle h) {
  auto* t = static_cast<T*>(detail::lookup(h));
  return t && !t->destroyed() ? t : nullptr;
}
}  // namespace

Tween fade(Image& image, float to, double seconds) {
  const Handle h = image.handle();
  auto from = std::make_shared<float>(0);
  return Tweens::of(image.engine())
      .start(image.object(), seconds,
             {[h, from] {
                if (Image* i = alive<Image>(h)) *from = i->color.a;
              },
              [h, from, to](float p) {
                if (Image* i = alive<Image>(h)) i->color.a = *from + (to - *from) * p;
              }})
      .owner(image);
}

// Images and texts both carry a `color`; one tween serves them.
template <class Control>
Tween colorOf(Control& control, const Color& to, double seconds) {
  const Handle h = control.handle();
  return tween::color(
             control.object(),
             [h] {
               Control* c = alive<Control>(h);
               return c ? c->color : Color{};
             },
             [h](const Color& c) {
               if (Control* t = alive<Control>(h)) t->color = c;
             },
             to, seconds)
      .owner(control);
}

Tween color(Image& image, const Color& to, double seconds) {
  return colorOf(image, to, seconds);
}

Tween color(Text& text, const Color& to, double seconds) {
  return colorOf(text, to, seconds);
}

Tween moveAnchored(RectTransform& rect, Axis axis, float to, double seconds) {
  const Handle h = rect.handle();
  const int a = axis == Axis::Y ? 1 : 0;
  auto from = std::make_shared<float>(0);
  return Tweens::of(rect.engine())
      .start(rect.object(), seconds,
             {[h, a, from] {
                if (auto* r = alive<RectTransform>(h)) *from = r->anchoredPosition[a];
              },
              [h, a, from, to](float p) {
                if (auto* r = alive<RectTransform>(h))
                  r->anchoredPosition[a] = *from + (to - *from) * p;
              }})
      .owner(rect);
}

}  // namespace sw::tween
