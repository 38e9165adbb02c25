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

Tween color(Image& image, const Color& to, double seconds) {
  const Handle h = image.handle();
  return tween::color(
             image.object(),
             [h] {
               Image* i = alive<Image>(h);
               return i ? i->color : Color{};
             },
             [h](const Color& c) {
               if (Image* i = alive<Image>(h)) i->color = c;
             },
             to, seconds)
      .owner(image);
}

Tween color(Text& text, const Color& to, double seconds) {
  const Handle h = text.handle();
  return tween::color(
             text.object(),
             [h] {
               Text* t = alive<Text>(h);
               return t ? t->color : Color{};
             },
             [h](const Color& c) {
               if (Text* t = alive<Text>(h)) t->color = c;
             },
             to, seconds)
      .owner(text);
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
