// The shine loop: one tween per sweep, a zero-length one for the jump back.
#include "frontend/btn_shine.h"

#include <algorithm>

#include "platform/ui/ui_tweens.h"

namespace sw {

// Runs an endless chain of tweens: a sweep, then a zero-length jump back, whose completion starts
// the next sweep. tween_ holds the current link, so cancelling it on disable breaks the chain.
Tween btnShine::moveX(float to, double seconds) {
  SceneObject& stripe = *shine;
  if (auto* rect = stripe.get<RectTransform>())
    return tween::moveAnchored(*rect, Axis::X, to, seconds);
  return tween::moveLocal(stripe, Axis::X, to, seconds);
}

void btnShine::sweep() {
  // Ordering the bounds keeps the range valid when they are swapped in the scene.
  const float pause =
      engine().random().range(std::min(minDelay, maxDelay), std::max(minDelay, maxDelay));
  tween_ = moveX(offset, speed).delay(pause).ease(Ease::Linear).owner(*this).onComplete([this] {
    tween_ = moveX(-offset, 0).owner(*this).onComplete([this] { sweep(); });
  });
}

void btnShine::start() {
  started_ = true;
  sweep();
}

void btnShine::onEnable() {
  // Before start has run this does nothing; otherwise the first sweep would be launched twice.
  if (started_) sweep();
}

void btnShine::onDisable() {
  tween_.cancel();
}

void btnShine::describe(TypeInfo<btnShine>& t) {
  t.field("shine", &btnShine::shine)
      .field("offset", &btnShine::offset)
      .field("speed", &btnShine::speed)
      .field("minDelay", &btnShine::minDelay)
      .field("maxDelay", &btnShine::maxDelay);
}

}  // namespace sw
